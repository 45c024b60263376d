// Writes the particle effect files and their particle images.
// usage: gen_particles OUT_DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/fxgen/particle_effects.h"
#include "tools/fxgen/particle_textures.h"

using namespace trellimar::fxgen;

namespace {

// Renders four particle images and then writes four effect descriptions as property lists, all
// into the directory named on the command line. That directory must already exist, because opening
// an output stream creates no folders. The steps form one chain that stops at the first failure,
// leaving earlier files in place. The exit code is 2 for wrong usage, 1 for a failed write and 0
// on success.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_particles OUT_DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    const bool ok = drawGlowDot(out + "particle_glow.png") && drawSparkle(out + "particle_sparkle.png") &&
                    drawConfetti(out + "particle_confetti.png") && drawBubble(out + "particle_bubble.png") &&
                    writeText(out + "veloriant.plist", particlePlist(ambientBubbles())) &&
                    writeText(out + "Brisquel.plist", particlePlist(celebrationConfetti())) &&
                    writeText(out + "RightSel.plist", particlePlist(buttonSparkle())) &&
                    writeText(out + "VictoryScreen.plist", particlePlist(starSparkle()));
    if (!ok) {
        std::fprintf(stderr, "gen_particles: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
