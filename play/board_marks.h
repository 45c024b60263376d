// What shows the keys' place on the board: the cursor round one cell, and
// the landing mark round the cells a carried piece would take. Both are
// nodes of their own, drawn above the placed pieces and under the carried
// one, and never part of a pixel test; neither exists before the first key.
#pragma once

#include <map>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {
class Node;
class Sprite;
class Texture2D;
}  // namespace eng

namespace trellimar {

class BoardMarks {
public:
    // `scale` takes the marks' design pixels (181 a cell) to the layer's.
    BoardMarks(eng::Node* layer, int z, float scale);
    ~BoardMarks();
    BoardMarks(const BoardMarks&) = delete;
    BoardMarks& operator=(const BoardMarks&) = delete;

    void showCursor(eng::Vec2 cellCentre);
    // `pieceCentre`: where the piece's sprite centre would land.
    void showLanding(int piece, eng::Vec2 pieceCentre);
    void hide();

private:
    eng::Sprite* place(eng::Sprite*& mark, const char* name, int shape, eng::Vec2 at);
    eng::Texture2D* texture(int shape);

    eng::Node* layer_;
    int z_;
    float scale_;
    eng::Sprite* cursor_ = nullptr;
    eng::Sprite* landing_ = nullptr;
    int landingShape_ = -1;
    std::map<int, eng::RefPtr<eng::Texture2D>> textures_;  // 0: one cell; 1..15: that piece's cells
};

}  // namespace trellimar
