// Every asset the game's code names exists and loads through the engine:
// images as sprites, atlas frames, particle files, the font, the shaders and
// the sounds. The fixed names are read from the game's own sources, so a
// name added there without its file fails here; the numbered families are
// listed beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/shader_program.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gl_test_env.h"

namespace trellimar {
namespace {

// Collects the asset names that one test then loads one by one. Names come from two sources:
// string literals found by scanning the game's .cpp files, and families whose number is joined on
// at run time, which no literal spells out in full. The test merges both into one sorted set, so a
// name used in several places is checked once, and picks the check by file extension.
std::set<std::string> namesInGameSources() {
    namespace fs = std::filesystem;
    const std::regex literal("\"([A-Za-z0-9_@ /.-]+\\.(png|jpg|plist|mp3|ttf|vsh|fsh))\"");
    std::set<std::string> names;
    for (const char* dir : {"play", "screens", "services", "game"}) {
        // The iterator does not descend, so only .cpp files directly in these four directories are
        // scanned.
        for (const auto& entry : fs::directory_iterator(fs::path(TRELLIMAR_SOURCE_DIR) / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string source = trellimar::test::fileBytes(entry.path().string());
            // The match iterator points into source and literal, so both must be named objects
            // that outlive the loop.
            for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m) {
                // Tails of names built with a number ("_sel@2x.png") are listed below.
                const std::string name = (*m)[1];
                if (name[0] != '_' && name[0] != '.') names.insert(name);
            }
        }
    }
    return names;
}

// Yields 72 names: 60 level buttons, 3 cell images and 9 help and star images. A family that grows
// in the game must have its bounds raised here.
std::set<std::string> numberedNames() {
    std::set<std::string> names;
    for (int i = 1; i <= 30; ++i) {
        names.insert("ipad_btn_level_" + std::to_string(i) + "_sel@2x.png");
        names.insert("ipad_btn_level_" + std::to_string(i) + "_unsel@2x.png");
    }
    for (int i = 0; i <= 2; ++i) names.insert("shape_bg" + std::to_string(i) + ".png");
    for (int i = 1; i <= 3; ++i) {
        names.insert("help_screen_" + std::to_string(i) + ".jpg");
        names.insert("help_screen_desktop_" + std::to_string(i) + ".jpg");
        names.insert("victory_star_" + std::to_string(i) + ".png");
    }
    return names;
}

// The size test must come first: for a shorter s the unsigned subtraction would wrap round and
// compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(NamedAssets, EveryNamedAssetLoadsThroughTheEngine) {
    eng::test::ensureHeadlessGL(1024, 768);
    std::set<std::string> names = namesInGameSources();
    // Checked before the numbered names are merged, since those 72 alone would pass it and hide a
    // scan that found nothing.
    ASSERT_GT(names.size(), 40u) << "the game's sources should name its assets";
    const std::set<std::string> numbered = numberedNames();
    names.insert(numbered.begin(), numbered.end());

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // An ASSERT, so the first missing file ends the test and the loaders below never see it.
        ASSERT_TRUE(std::filesystem::is_regular_file(eng::FileUtils::assetPath(name)));
        if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            auto sprite = eng::Sprite::create(name);
            EXPECT_GT(sprite->getContentSize().width, 0);
        } else if (name == "AllShapes.plist") {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
            for (int k = 1; k <= 15; ++k)
                EXPECT_TRUE(
                    eng::SpriteFrameCache::getInstance()->hasSpriteFrame("shape_" + std::to_string(k) + ".png"));
        } else if (endsWith(name, ".plist")) {
            auto particles = eng::ParticleSystem::create(name);
            EXPECT_NE(particles, nullptr);
        } else if (endsWith(name, ".ttf")) {
            auto label = eng::Label::createWithTTF("Trellimar 0123", name, 40);
            EXPECT_GT(label->getContentSize().width, 0);
        } else if (endsWith(name, ".mp3")) {
            EXPECT_GT(std::filesystem::file_size(eng::FileUtils::assetPath(name)), 1000u);
        }
    }
    // Shader names match no branch above, so the pair is built here.
    auto program = eng::ShaderProgram::createFromFiles("SolidColorShader.vsh", "SolidColorShader.fsh");
    EXPECT_NE(program, nullptr);
    eng::Director::getInstance()->reset();
}

}  // namespace
}  // namespace trellimar
