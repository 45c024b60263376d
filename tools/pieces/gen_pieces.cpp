// Writes the piece atlas ("AllShapes.png" with its frame list
// "AllShapes.plist"), the three board cell images "shape_bg0..2.png" and the
// board frame "ipad_game_board@2x.png" into the directory given as argument.
#include <cstdio>
#include <string>

#include "play/content/piece_shapes.h"
#include "tools/artlib/canvas.h"
#include "tools/artlib/piece_art.h"
#include "tools/pieces/atlas_layout.h"

namespace {

// Returns true only if the file opened, took all the bytes and closed without error.
bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close comes first in the test so that it runs even after a short write. Its result
    // matters because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool writeAtlas(const std::string& dir) {
    // One layout feeds both the drawing and the frame list, which keeps the coordinates in step.
    // If the image can't be saved, the list isn't written.
    const pieces::AtlasLayout layout = pieces::layOutAtlas();
    art::Canvas atlas(layout.width, layout.height);
    for (const pieces::AtlasFrame& f : layout.frames) art::drawPiece(atlas.cr(), f.piece, f.x, f.y);
    return atlas.savePng(dir + "/AllShapes.png") &&
           writeText(dir + "/AllShapes.plist", pieces::atlasPropertyList(layout, "AllShapes.png"));
}

bool writeCells(const std::string& dir) {
    // The cell value doubles as the digit in the file name.
    for (int value = 0; value <= 2; ++value) {
        art::Canvas cell(trellimar::kCellDesignPx, trellimar::kCellDesignPx);
        art::drawCell(cell.cr(), value, trellimar::kCellDesignPx);
        if (!cell.savePng(dir + "/shape_bg" + std::to_string(value) + ".png")) return false;
    }
    return true;
}

bool writeBoard(const std::string& dir) {
    art::Canvas board(art::kBoardFrameWidth, art::kBoardFrameHeight);
    art::drawBoardFrame(board.cr());
    return board.savePng(dir + "/ipad_game_board@2x.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_pieces OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The first failure skips the remaining steps, but files already written stay in the folder.
    // Exit code 1 means a failed write, 2 a wrong call.
    if (!writeAtlas(dir) || !writeCells(dir) || !writeBoard(dir)) {
        std::fprintf(stderr, "gen_pieces: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
