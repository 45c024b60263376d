// Pieces played by keys: the same drops by keys and by touch come out the
// same (fits, refusals, see-through placements), Tab, Shift+Tab and the
// digits choose tray pieces and put the carried one back, Return lifts a
// placed piece, a click or a tray key while a piece is carried puts it back
// first, and the marks are nodes of their own that come only with a key.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "play/content/piece_shapes.h"
#include "tests/support/game_session.h"
#include "tests/support/key_play.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 1024, kH = 768;

// A drop: the piece and the board cell its anchor is to land on.
struct Drop {
    int piece;
    Cell at;
};

Placement placementOf(const Drop& d) {
    const PieceShape& s = pieceShape(d.piece);
    return {d.piece, d.at.row - s.anchorCellRow(), d.at.column - s.anchorCellCol()};
}

class KeyLevel {
public:
    explicit KeyLevel(int level)
        : session_(dir_.path(), kW, kH, {"--start-level", std::to_string(level)}), player_(session_, Controls::Keys) {
        session_.wait(2.5);
    }
    GameSession& session() { return session_; }
    KeyPlayer& player() { return player_; }
    nlohmann::json dump() { return session_.dump(); }
    nlohmann::json keys(const std::vector<std::string>& chords) {
        for (const std::string& k : chords) player_.press(k);
        return dump();
    }

private:
    TempDir dir_;
    GameSession session_;
    KeyPlayer player_;
};

const nlohmann::json& keyboard(const nlohmann::json& d) { return d.at("keyboard"); }

TEST(PieceKeys, DropsByKeysAndByTouchComeOutTheSame) {
    struct Case {
        const char* what;
        int level;
        std::vector<Drop> drops;
    };
    const std::vector<Case> cases = {
        {"a fit", 1, {{1, {5, 2}}}},
        {"over a cell outside the shape: placed, see-through", 1, {{1, {1, 1}}}},
        {"into the blocked rim", 1, {{2, {1, 1}}}},
        {"onto a placed piece", 1, {{1, {5, 2}}, {2, {5, 2}}}},
        {"over the rim on the right", 2, {{9, {4, 7}}}},
        {"the whole level", 2, {}},
    };
    const auto run = [](const Case& c, bool byKeys) {
        TempDir dir;
        GameSession s(dir.path(), kW, kH, {"--start-level", std::to_string(c.level)});
        s.wait(2.5);
        std::vector<Drop> drops = c.drops;
        if (drops.empty())
            for (const Placement& p : solutionOf(c.level)) {
                const PieceShape& shape = pieceShape(p.piece);
                drops.push_back({p.piece, {p.row + shape.anchorCellRow(), p.column + shape.anchorCellCol()}});
            }
        KeyPlayer player(s, Controls::Keys);
        const PlayGeometry g{float(kW), float(kH)};
        for (const Drop& d : drops) {
            if (byKeys) {
                if (!player.place(placementOf(d))) return nlohmann::json(player.error);
            } else {
                s.send(g.dragFromTray(s.dump(), placementOf(d)));
                s.wait(0.6);
            }
        }
        s.wait(2.0);
        return outcomeOf(s.dump());
    };
    std::vector<std::future<nlohmann::json>> byKeys, byTouch;
    for (const Case& c : cases) {
        byKeys.push_back(std::async(std::launch::async, run, c, true));
        byTouch.push_back(std::async(std::launch::async, run, c, false));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const nlohmann::json keys = byKeys[i].get(), touch = byTouch[i].get();
        EXPECT_EQ(keys, touch) << cases[i].what;
    }
}

TEST(PieceKeys, TabShiftTabAndTheDigitsChooseAndEscapePutsBack) {
    KeyLevel level(1);
    const nlohmann::json start = level.dump();
    EXPECT_EQ(keyboard(start), nlohmann::json::parse(R"({"mode": "cursor", "piece": 0,
        "cursor": {"row": 4, "column": 4}, "lift": [1, 2, 4, 8]})"));
    // No mark exists before a key.
    EXPECT_EQ(findNode(start, "name", "boardCursor"), nullptr);
    EXPECT_EQ(findNode(start, "name", "landingMark"), nullptr);

    nlohmann::json d = level.keys({"Tab"});
    EXPECT_EQ(keyboard(d).at("mode"), "carry");
    EXPECT_EQ(keyboard(d).at("piece"), 1);
    EXPECT_TRUE(pieceEntry(d, 1).at("held"));
    // The carried piece stands where it would land, and the mark round it.
    const nlohmann::json* mark = findNode(d, "name", "landingMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->at("visible"));
    const PlayGeometry g{float(kW), float(kH)};
    const eng::Vec2 landing = g.fittedCentre(placementOf({1, {4, 4}}));
    EXPECT_NEAR(pieceEntry(d, 1).at("board").at("x").get<float>(), landing.x, 0.01);
    EXPECT_NEAR(pieceEntry(d, 1).at("board").at("y").get<float>(), landing.y, 0.01);
    EXPECT_NEAR(mark->at("x").get<float>(), landing.x, 0.01);
    EXPECT_NEAR(mark->at("y").get<float>(), landing.y, 0.01);

    // Tab takes the next one up and the first goes back to the tray.
    d = level.keys({"Tab"});
    EXPECT_EQ(keyboard(d).at("piece"), 2);
    EXPECT_FALSE(pieceEntry(d, 1).at("held"));
    EXPECT_TRUE(pieceEntry(d, 1).at("inTray"));
    EXPECT_TRUE(pieceEntry(d, 1).at("tray").at("visible"));
    // Shift+Tab goes back down to it.
    d = level.keys({"shift+Tab"});
    EXPECT_EQ(keyboard(d).at("piece"), 1);
    // A digit past the tray's count changes nothing.
    d = level.keys({"9"});
    EXPECT_EQ(keyboard(d).at("piece"), 1);
    d = level.keys({"3"});
    EXPECT_EQ(keyboard(d).at("piece"), keyboard(level.dump()).at("piece"));
    EXPECT_NE(keyboard(d).at("piece"), 1);

    // Escape puts it back: no move, no refusal, the cursor shown again.
    level.session().wait(0.5);
    d = level.keys({"Escape"});
    level.session().wait(0.5);
    d = level.dump();
    EXPECT_EQ(keyboard(d).at("mode"), "cursor");
    EXPECT_EQ(keyboard(d).at("lift").size(), 4u);
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_EQ(soundCount(d, "wrong_fit.mp3"), 0);
    EXPECT_TRUE(findNode(d, "name", "boardCursor")->at("visible"));
    EXPECT_FALSE(findNode(d, "name", "landingMark")->at("visible"));
    // With nothing carried Escape pauses.
    level.keys({"Escape"});
    level.session().wait(0.5);
    EXPECT_EQ(level.dump().at("layers").back(), "PauseScreen");
}

TEST(PieceKeys, ReturnLiftsThePlacedPieceUnderTheCursorAndTheArrowsMoveIt) {
    KeyLevel level(1);
    // Return on an empty cell does nothing.
    nlohmann::json d = level.keys({"Return"});
    EXPECT_EQ(keyboard(d).at("mode"), "cursor");
    ASSERT_TRUE(level.player().place(placementOf({1, {5, 2}})));
    level.session().wait(0.5);
    d = level.dump();
    ASSERT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_EQ(keyboard(d).at("cursor"), nlohmann::json::parse(R"({"row": 5, "column": 2})"));
    // The cursor off the piece's anchor cell still finds it under the cursor
    // only where it lies.
    d = level.keys({"Right", "Return"});
    EXPECT_EQ(keyboard(d).at("mode"), "cursor");
    d = level.keys({"Left", "Return"});
    EXPECT_EQ(keyboard(d).at("mode"), "carry");
    EXPECT_EQ(keyboard(d).at("piece"), 1);
    d = level.keys({"Right", "Return"});
    level.session().wait(0.5);
    d = level.dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 2);
    EXPECT_TRUE(pieceEntry(d, 1).at("fitted"));
    const PlayGeometry g{float(kW), float(kH)};
    EXPECT_NEAR(pieceEntry(d, 1).at("board").at("x").get<float>(), g.fittedCentre(placementOf({1, {5, 3}})).x, 0.01);
}

TEST(PieceKeys, AClickOrATrayKeyWhileCarryingPutsThePieceBackFirst) {
    struct Case {
        const char* what;
        bool click;  // else PageUp
    };
    const std::vector<Case> cases = {{"a click on pause", true}, {"PageUp", false}};
    for (const Case& c : cases) {
        KeyLevel level(30);
        nlohmann::json d = level.keys({"Tab"});
        const int piece = keyboard(d).at("piece");
        ASSERT_NE(piece, 0) << c.what;
        if (c.click) {
            const PlayGeometry g{float(kW), float(kH)};
            char line[64];
            std::snprintf(line, sizeof line, "tap %.2f %.2f\n", 160 * g.factorX, 1209.295f * g.factorY);
            level.session().send(line);
        } else {
            level.player().press("PageUp");
        }
        level.session().wait(0.5);
        d = level.dump();
        EXPECT_FALSE(pieceEntry(d, piece).at("held")) << c.what;
        EXPECT_TRUE(pieceEntry(d, piece).at("inTray")) << c.what;
        EXPECT_EQ(keyboard(d).at("mode"), "cursor") << c.what;
        if (c.click) {
            EXPECT_EQ(d.at("layers").back(), "PauseScreen") << c.what;
            // The click left the keys: their marks went with it.
            EXPECT_FALSE(findNode(d, "name", "landingMark")->at("visible")) << c.what;
        } else {
            EXPECT_TRUE(d.at("play").at("trayRaised")) << c.what;
        }
    }
}

}  // namespace
}  // namespace trellimar::test
