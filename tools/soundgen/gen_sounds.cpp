// Synthesises the game's sound effects and menu music and writes them as the
// MP3 files the screens play. usage: gen_sounds OUT_DIR
#include <cstdio>
#include <string>

#include "tools/soundgen/effects.h"
#include "tools/soundgen/menu_music.h"
#include "tools/soundgen/mp3_file.h"

using namespace trellimar::soundgen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds OUT_DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    writeMp3(buttonClick(), out + "btn_click.mp3");
    writeMp3(correctFit(), out + "correct_fit.mp3");
    writeMp3(wrongFit(), out + "wrong_fit.mp3");
    writeMp3(puzzleSolved(), out + "puzzle_solved.mp3");
    writeMp3(menuMusicLoop(), out + "bg_plomvex.mp3");
    return 0;
}
