// Windows of every shape show every screen whole: inside the aspect range
// the layout area is the window, outside it the area is centred with the
// backdrop in the bands, and no button leaves the area or lies on another.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/screens/screen_driver.h"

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
