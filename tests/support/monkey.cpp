// The monkey's choices: how often each kind of event comes, and where its
// touches land.
#include "tests/support/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace trellimar::test {

namespace {

// Turns draws from one random generator and the latest dump into script lines for the game.
// nextEvent draws a kind by weight and passes control to the code that writes its lines; a method
// that finds nothing usable in the dump falls back to a plain tap or drag. Piece grips come from
// PlayGeometry and are tested against the window before a piece is touched. The methods share
// random_, so one draw more or less shifts the events that follow.
struct Weighted {
    int weight;
    bool levelOnly;
};

std::string line(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string tapLine(eng::Vec2 p) { return line("tap %.1f %.1f\n", p.x, p.y); }

struct Box {
    float x, y, w, h;
};

Box boxOf(const nlohmann::json& node) {
    const auto& b = node.at("box");
    return {b.at("x").get<float>(), b.at("y").get<float>(), b.at("w").get<float>(), b.at("h").get<float>()};
}

// The right and bottom edges are outside: in a window 640 wide, x = 639.9 passes and 640 does not.
// A NaN fails the comparisons and so counts as outside.
bool inWindow(eng::Vec2 p, int width, int height) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }

}  // namespace

Monkey::Monkey(uint32_t seed, int width, int height)
    : random_(seed), width_(width), height_(height), geometry_(float(width), float(height)) {}

// Ends at width_ - 1, so the point stays inside by inWindow's rule; width_ must be at least 1, or
// the distribution's bounds would be reversed.
float Monkey::randomX() { return float(uniform(0, width_ - 1)); }
float Monkey::randomY() { return float(uniform(0, height_ - 1)); }

double Monkey::uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }

std::string Monkey::waitLine(double seconds) const {
    char text[32];
    std::snprintf(text, sizeof text, "wait %.3f\n", seconds);
    return text;
}

// The drawn index is cast to Kind, so the table must keep the enum's order. In a level the weights
// add up to 100, which makes TapSeen 26 percent; elsewhere the sum is 71 and TapSeen gets about 37
// percent.
Monkey::Kind Monkey::pick(bool inLevel) {
    // Buttons are the way deeper, so seen things get the most taps; in a
    // level the solution comes often enough to finish one now and then.
    static const Weighted kWeights[] = {
        {26, false},  // TapSeen
        {8, false},   // TapAnywhere
        {8, false},   // DragAnywhere
        {6, false},   // Burst
        {5, false},   // Held
        {2, false},   // Background
        {12, false},  // ShortWait
        {4, false},   // LongWait
        {10, true},   // DragTrayPiece
        {5, true},    // DragBoardPiece
        {14, true},   // Solve
    };
    std::vector<int> weights;
    // A kind that needs a level keeps its place with weight 0, since leaving it out would shift
    // the indices of any kind behind it.
    for (const Weighted& w : kWeights) weights.push_back(w.levelOnly && !inLevel ? 0 : w.weight);
    return Kind(std::discrete_distribution<int>(weights.begin(), weights.end())(random_));
}

std::string Monkey::nextEvent(const nlohmann::json& dump) {
    // The piece methods read the play entry with at(), which throws when it is absent, so their
    // kinds may be drawn only when it is there.
    const bool inLevel = dump.contains("play");
    switch (pick(inLevel)) {
        case Kind::TapSeen:
            return tapSeen(dump);
        case Kind::TapAnywhere:
            return tapLine({randomX(), randomY()});
        case Kind::DragAnywhere:
            return dragAnywhere();
        case Kind::Burst:
            return burst(dump);
        case Kind::Held:
            return held();
        case Kind::Background:
            return "background\n" + waitLine(uniform(0.05, 3.0)) + "foreground\n";
        case Kind::ShortWait:
            return waitLine(uniform(0.02, 0.5));
        case Kind::LongWait:
            return waitLine(uniform(1.0, 3.0));
        case Kind::DragTrayPiece:
            return dragTrayPiece(dump);
        case Kind::DragBoardPiece:
            return dragBoardPiece(dump);
        case Kind::Solve:
            return solveStep(dump);
    }
    return waitLine(0.1);
}

// A point on something the dump shows inside the window; buttons weigh more
// than cells and pictures, full-window backgrounds are left out.
std::string Monkey::tapSeen(const nlohmann::json& dump) {
    std::vector<Box> boxes;
    std::vector<int> weights;
    for (const auto& n : dump.at("nodes")) {
        const std::string type = n.at("type");
        if ((type != "sprite" && type != "label") || n.at("visible") != true || n.at("opacity") == 0) continue;
        const Box b = boxOf(n);
        // Both sides must reach 90 percent to count as a background: in a 640 by 960 window a 600
        // by 900 box is dropped, a 600 by 100 bar stays.
        if (b.w <= 0 || b.h <= 0 || (b.w >= 0.9f * width_ && b.h >= 0.9f * height_)) continue;
        if (!inWindow({b.x + b.w / 2, b.y + b.h / 2}, width_, height_)) continue;
        boxes.push_back(b);
        // One button among six other boxes gets 6 of 12, half of these taps.
        weights.push_back(n.value("frame", "").find("btn") != std::string::npos ? 6 : 1);
    }
    // Drawing from empty weights would yield index 0 and read past the end of boxes.
    if (boxes.empty()) return tapLine({randomX(), randomY()});
    const Box b = boxes[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
    const bool centre = uniform(0, 1) < 0.5;
    eng::Vec2 p = centre ? eng::Vec2(b.x + b.w / 2, b.y + b.h / 2)
                         : eng::Vec2(float(uniform(b.x, b.x + b.w)), float(uniform(b.y, b.y + b.h)));
    // Only the box's centre is known to be inside; a random point of a box that overhangs the edge
    // may not be.
    p.x = std::clamp(p.x, 0.0f, float(width_ - 1));
    p.y = std::clamp(p.y, 0.0f, float(height_ - 1));
    return tapLine(p);
}

// Several taps on one spot with no time between them, or a down and an up
// in consecutive frames at slightly different places.
std::string Monkey::burst(const nlohmann::json& dump) {
    // Reads the place back from tapSeen's text, so that the repeats use the same rounded
    // coordinates; this needs each path of tapSeen to return a single tap line.
    const std::string first = tapSeen(dump);
    float x = 0, y = 0;
    std::sscanf(first.c_str(), "tap %f %f", &x, &y);
    std::string lines = first;
    const int more = std::uniform_int_distribution<int>(1, 5)(random_);
    for (int i = 0; i < more; ++i) {
        if (uniform(0, 1) < 0.5) {
            lines += tapLine({x, y});
        } else {
            lines += line("down %.1f %.1f\n", x, y);
            // The lift strays up to 8 pixels from the press on each axis.
            lines += line("up %.1f %.1f\n", std::clamp(x + uniform(-8, 8), 0.0, width_ - 1.0),
                          std::clamp(y + uniform(-8, 8), 0.0, height_ - 1.0));
        }
    }
    return lines;
}

// A finger that stays down: moves with pauses between them, sometimes a trip
// to the background in the middle, then the lift.
std::string Monkey::held() {
    // p follows the finger: each move starts from the last clamped point and the lift happens
    // there, so no touch stays down after the event.
    eng::Vec2 p{randomX(), randomY()};
    std::string lines = line("down %.1f %.1f\n", p.x, p.y);
    const int moves = std::uniform_int_distribution<int>(1, 6)(random_);
    for (int i = 0; i < moves; ++i) {
        if (uniform(0, 1) < 0.5) lines += waitLine(uniform(0.0, 0.6));
        if (uniform(0, 1) < 0.1) lines += "background\n" + waitLine(uniform(0.05, 2.0)) + "foreground\n";
        p = {std::clamp(p.x + float(uniform(-200, 200)), 0.0f, float(width_ - 1)),
             std::clamp(p.y + float(uniform(-200, 200)), 0.0f, float(height_ - 1))};
        lines += line("move %.1f %.1f\n", p.x, p.y);
    }
    return lines + line("up %.1f %.1f\n", p.x, p.y);
}

std::string Monkey::dragAnywhere() {
    char text[128];
    std::snprintf(text, sizeof text, "drag %.1f %.1f %.1f %.1f %.3f\n", randomX(), randomY(), randomX(), randomY(),
                  uniform(0.02, 0.6));
    return text;
}

namespace {

std::string dragLine(eng::Vec2 from, eng::Vec2 to, double seconds) {
    char text[128];
    std::snprintf(text, sizeof text, "drag %.1f %.1f %.1f %.1f %.3f\n", from.x, from.y, to.x, to.y, seconds);
    return text;
}

eng::Vec2 spriteCentre(const nlohmann::json& sprite) {
    return {sprite.at("x").get<float>(), sprite.at("y").get<float>()};
}

}  // namespace

std::string Monkey::dragTrayPiece(const nlohmann::json& dump) {
    std::vector<int> seen;
    for (int n = 1; n <= 15; ++n)
        if (inWindow(geometry_.trayTouchPoint(dump, n), width_, height_)) seen.push_back(n);
    if (seen.empty()) return dragAnywhere();
    const int n = seen[std::uniform_int_distribution<size_t>(0, seen.size() - 1)(random_)];
    // The finger, not the piece's corner, ends at the centre of the chosen cell.
    const int row = std::uniform_int_distribution<int>(0, 8)(random_);
    const int column = std::uniform_int_distribution<int>(0, 8)(random_);
    return dragLine(geometry_.trayTouchPoint(dump, n), geometry_.cellCentre(row, column), uniform(0.05, 0.5));
}

std::string Monkey::dragBoardPiece(const nlohmann::json& dump) {
    std::vector<eng::Vec2> grips;
    for (int n = 1; n <= 15; ++n) {
        const auto& board = pieceEntry(dump, n).at("board");
        const float scale = board.at("scaleX").get<float>();
        if (scale <= 0) continue;
        const eng::Vec2 grip = geometry_.pointOnPiece(n, spriteCentre(board), scale);
        if (inWindow(grip, width_, height_)) grips.push_back(grip);
    }
    if (grips.empty()) return dragAnywhere();
    const eng::Vec2 from = grips[std::uniform_int_distribution<size_t>(0, grips.size() - 1)(random_)];
    const eng::Vec2 to = uniform(0, 1) < 0.7 ? geometry_.cellCentre(std::uniform_int_distribution<int>(0, 8)(random_),
                                                                    std::uniform_int_distribution<int>(0, 8)(random_))
                                             : eng::Vec2(randomX(), randomY());
    return dragLine(from, to, uniform(0.05, 0.5));
}

// The next placement of the level's solution that is not yet in place: from
// the tray, or from wherever the piece lies on the board.
std::string Monkey::solveStep(const nlohmann::json& dump) {
    const int level = dump.at("state").at("WhichLevel").get<int>();
    // Outside this range solutionOf could throw: level 0 would turn into a huge index.
    if (level < 1 || level > 30) return tapSeen(dump);
    // Gives one drag per call, for the first misplaced piece that can be reached; calls repeated
    // over fresh dumps work through the solution.
    for (const Placement& p : solutionOf(level)) {
        const auto& piece = pieceEntry(dump, p.piece);
        const auto& board = piece.at("board");
        const eng::Vec2 target = geometry_.fittedCentre(p);
        const eng::Vec2 at = spriteCentre(board);
        const float scale = board.at("scaleX").get<float>();
        // The fitted flag alone is not enough, as it does not say where the piece sits; its centre
        // must also lie within 2 pixels of the target on both axes.
        if (piece.at("fitted") == true && std::abs(at.x - target.x) < 2 && std::abs(at.y - target.y) < 2) continue;
        const std::string settle = waitLine(uniform(0.2, 1.4));
        if (inWindow(geometry_.trayTouchPoint(dump, p.piece), width_, height_))
            return geometry_.dragFromTray(dump, p) + settle;
        // With the piece at (100, 100), its target at (160, 130) and the grip at (90, 105), the
        // finger ends at (150, 135), shifted by the same (60, 30).
        const eng::Vec2 grip = geometry_.pointOnPiece(p.piece, at, scale);
        // A piece picked on the board keeps its offset from the finger.
        if (scale > 0 && inWindow(grip, width_, height_)) return dragLine(grip, grip + (target - at), 0.3) + settle;
    }
    return tapSeen(dump);
}

}  // namespace trellimar::test
