// Windows of every shape show every screen whole: inside the aspect range
// the layout area is the window, outside it the area is centred with the
// backdrop in the bands, and no button leaves the area or lies on another.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/image_file.h"
#include "tests/screens/screen_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_process.h"

namespace trellimar::test {
namespace {

struct Box {
    float x, y, w, h;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // The button's face: its image leaves room round it for a shadow, and
    // for stars above a level.
    Box face() const { return {x + 0.2f * w, y + 0.2f * h, 0.6f * w, 0.6f * h}; }
};

Box boxOf(const nlohmann::json& node) {
    const auto& b = node.at("box");
    return {b.at("x").get<float>(), b.at("y").get<float>(), b.at("w").get<float>(), b.at("h").get<float>()};
}

bool isButton(const std::string& image) {
    return image.find("btn") != std::string::npos || image.find("Btn") != std::string::npos;
}

// The ids of the top-most layer's node and of everything under it: the
// screen the player sees (an overlay covers the screen beneath it).
std::set<int> topScreen(const nlohmann::json& dump) {
    const std::string top = dump.at("layers").back();
    std::set<int> ids;
    for (const auto& n : dump.at("nodes")) {
        const int id = n.at("id"), parent = n.at("parent");
        if ((n.at("type") == "layer" && n.at("class") == top) || ids.count(parent)) ids.insert(id);
    }
    return ids;
}

// What is wrong with one screen's buttons: each visible one that is in play
// (not parked far away) lies inside the area, and no two faces overlap.
std::vector<std::string> buttonFaults(const nlohmann::json& dump, const eng::Rect& area, const std::string& screen) {
    std::vector<std::string> faults;
    constexpr float kSlack = 1;
    std::vector<std::pair<std::string, Box>> buttons;
    const std::set<int> shown = topScreen(dump);
    for (const auto& n : dump.at("nodes")) {
        if (!shown.count(n.at("id").get<int>())) continue;
        if (!n.contains("frame") || !n.at("visible").get<bool>() || n.at("opacity").get<int>() == 0) continue;
        const std::string image = n.at("frame");
        const Box b = boxOf(n);
        if (!isButton(image) || b.x > 5000 || b.y > 5000) continue;
        if (b.x < -kSlack || b.y < -kSlack || b.x + b.w > area.size.width + kSlack ||
            b.y + b.h > area.size.height + kSlack)
            faults.push_back(screen + ": " + image + " leaves the layout area");
        buttons.emplace_back(image, b);
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (buttons[i].second.face().overlaps(buttons[j].second.face()))
                faults.push_back(screen + ": " + buttons[i].first + " lies on " + buttons[j].first);
    return faults;
}

std::string viewportFault(const nlohmann::json& dump, const eng::Rect& area) {
    const auto& v = dump.at("viewport");
    const eng::Rect seen(v.at("x").get<float>(), v.at("y").get<float>(), v.at("w").get<float>(),
                         v.at("h").get<float>());
    if (seen == area) return "";
    return "viewport " + v.dump() + " where the layout area is " + std::to_string(int(area.origin.x)) + "," +
           std::to_string(int(area.origin.y)) + " " + std::to_string(int(area.size.width)) + "x" +
           std::to_string(int(area.size.height));
}

struct Shape {
    int width, height;
    const char* host;
};

std::string nameOf(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height) + " " + s.host; }

TEST(WindowShape, EveryScreenFitsItsLayoutAreaWithButtonsApart) {
    const std::vector<Shape> shapes = {
        {768, 1024, "phone"},  {1000, 1000, "desktop"}, {1280, 1024, "phone"},  {1920, 1080, "desktop"},
        {3440, 1440, "phone"}, {5120, 1440, "desktop"}, {1024, 768, "desktop"},
    };
    const auto results = allAtOnce(shapes, [](const Shape& shape) {
        ScreenGame game(shape.width, shape.height, {"--host", shape.host});
        const eng::Rect area = game.layoutArea();
        const ScreenPoints& at = game.points();
        std::vector<std::string> faults;
        const auto look = [&](const std::string& screen) {
            const nlohmann::json d = game.dump();
            if (const std::string f = viewportFault(d, area); !f.empty()) faults.push_back(screen + ": " + f);
            for (const std::string& f : buttonFaults(d, area, screen)) faults.push_back(f);
        };
        game.toMenu();
        look("main menu");
        game.tap(at.menuInfo());
        game.wait(1.0);
        look("help");
        game.tap(at.helpClose());
        game.wait(1.0);
        game.toLevelSelect();
        look("level select");
        game.openLevel(1);
        look("level");
        game.tap(at.playPause());
        game.wait(1.0);
        look("pause");
        game.tap(at.pauseResume());
        game.wait(1.0);
        const nlohmann::json won = game.solve(1, 3);
        if (!hasLayer(won, "VictoryScreen")) faults.push_back("level 1 was not solved");
        look("victory");
        return faults;
    });
    for (size_t i = 0; i < shapes.size(); ++i)
        for (const std::string& fault : results[i]) ADD_FAILURE() << nameOf(shapes[i]) << ": " << fault;
}

}  // namespace
}  // namespace trellimar::test

namespace trellimar::test {
namespace {

// A level in progress lives through resizes untouched: the same pieces, the
// same moves, a clock that runs on, touches mapped into the scene as it is
// shown; the overlay opened over it fits it, and the next screen lays out
// for the new window.
TEST(WindowShape, AResizeNeverDisturbsALevelAndTheNextScreenTakesTheNewSize) {
    ScreenGame game(1024, 768, {"--start-level", "1"});
    game.wait(3);
    const std::vector<Placement>& solution = solutionOf(1);
    PlayGeometry small(1024, 768);
    game.session().send(small.dragFromTray(game.dump(), solution[0]));
    game.wait(1.2);
    const nlohmann::json before = game.dump();
    ASSERT_EQ(before.at("play").at("moveCount"), 1);

    // 1920 x 1080 shows the 1024 x 768 scene 1080/768 larger, from x = 240.
    game.session().send("resize 1920x1080");
    game.wait(2.0);
    nlohmann::json d = game.dump();
    EXPECT_EQ(d.at("viewport"), (nlohmann::json{{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1080}}));
    EXPECT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_EQ(d.at("state").at("Time"), before.at("state").at("Time").get<int>() + 2);
    EXPECT_EQ(d.at("play").at("pieces"), before.at("play").at("pieces"));
    EXPECT_EQ(d.at("nodes").front().at("box"), before.at("nodes").front().at("box"));  // the scene keeps its size

    // The next piece, dragged where it shows now.
    const float scale = 1080.0f / 768.0f;
    PlayGeometry shown(1024, 768);
    shown.windowOrigin = {240, 0};
    std::string drag = shown.dragFromTray(d, solution[1]);
    {
        float x1, y1, x2, y2, s;
        ASSERT_EQ(std::sscanf(drag.c_str(), "drag %f %f %f %f %f", &x1, &y1, &x2, &y2, &s), 5);
        char line[160];
        std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %.3f\n", 240 + (x1 - 240) * scale, y1 * scale,
                      240 + (x2 - 240) * scale, y2 * scale, s);
        drag = line;
    }
    game.session().send(drag);
    game.wait(1.2);
    d = game.dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 2);
    EXPECT_TRUE(pieceEntry(d, solution[1].piece).at("fitted"));

    // Paused: the overlay covers the scene it opens over.
    game.session().send(touchLine(
        "tap", {240 + ScreenPoints(1024, 768).playPause().x * scale, ScreenPoints(1024, 768).playPause().y * scale}));
    game.wait(0.5);
    d = game.dump();
    ASSERT_TRUE(hasLayer(d, "PauseScreen"));
    for (const auto& n : d.at("nodes")) {
        if (n.at("class") == "PauseScreen") {
            EXPECT_EQ(n.at("box").at("w"), 1024) << "the overlay fits its scene";
        }
    }

    // Retry from the overlay: the new play scene is built for 1920 x 1080.
    game.session().send(touchLine(
        "tap", {240 + ScreenPoints(1024, 768).pauseRetry().x * scale, ScreenPoints(1024, 768).pauseRetry().y * scale}));
    game.wait(1.5);
    d = game.dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_EQ(d.at("nodes").front().at("box").at("w"), 1920);
    EXPECT_EQ(d.at("nodes").front().at("box").at("h"), 1080);
}

// A window narrower than 4:3 shows the same picture in its layout area as a
// window of that area's size does, with the backdrop (not black) round it.
TEST(WindowShape, TheLetterboxedPictureIsTheGameAtItsAreaWithTheBackdropAround) {
    const std::string script = "wait 3\nscreenshot shot\n";
    eng::test::TempDir tall, plain;
    ASSERT_EQ(runScript(tall.path(), script, 768, 1024, {"--start-level", "3"}).exitCode, 0);
    ASSERT_EQ(runScript(plain.path(), script, 768, 576, {"--start-level", "3"}).exitCode, 0);
    const eng::Image a = eng::decodeImage(fileBytes(tall.path() + "/out/shot.png")).image;
    const eng::Image b = eng::decodeImage(fileBytes(plain.path() + "/out/shot.png")).image;
    ASSERT_EQ(a.width, 768);
    ASSERT_EQ(a.height, 1024);
    ASSERT_EQ(b.height, 576);
    const auto pixel = [](const eng::Image& image, int x, int y) {
        const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    // The area starts 224 rows from the top (and from the bottom). Software
    // GL rounds a texture lookup by a level now and then where the same
    // picture lies elsewhere in the window: more than that is a fault.
    const auto apart = [](uint32_t p, uint32_t q) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int(p >> shift & 0xff) - int(q >> shift & 0xff)) > 2) return true;
        return false;
    };
    size_t differing = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 768; ++x)
            if (apart(pixel(a, x, y + 224), pixel(b, x, y))) ++differing;
    EXPECT_EQ(differing, 0u);
    size_t black = 0;
    for (int y : {0, 100, 223, 800, 1023})
        for (int x = 0; x < 768; x += 8) black += pixel(a, x, y) == 0x000000ffu;
    EXPECT_EQ(black, 0u) << "the bands show the backdrop";
}

}  // namespace
}  // namespace trellimar::test
