// The in-process play scene for benchmarks, driven as the headless driver
// drives the real program.
#include "bench/support/play_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/bench_gl.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "play/my_play_area.h"

namespace trellimar::bench {

// std::exit does not unwind the stack, so a PlayHarness held in a local variable is not destroyed
// on this path.
void fail(const char* what) {
    std::fprintf(stderr, "play harness: %s\n", what);
    std::exit(2);
}

// The order matters: the old scene and its records go first, and createScene takes no level, so
// WhichLevel has to be set before it is called.
PlayHarness::PlayHarness(int level, int width, int height) : level_(level), geometry_(float(width), float(height)) {
    ensureHeadlessWindow(width, height);
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::AudioEngine::getInstance()->clearRecords();
    WhichLevel = level;
    IsPauseScreen = false;
    director->getTextureCache()->removeAllTextures();
    eng::RefPtr<eng::Scene> scene = MyPlayArea::createScene();
    director->runWithScene(scene);
    // The play area has to be the scene's first child. A missing child or one of another type
    // gives null and stops the program, so the other methods use area_ without checking it.
    area_ = scene->getChildren().empty() ? nullptr : dynamic_cast<MyPlayArea*>(scene->getChildren().front());
    if (!area_) fail("the play scene has no play area");
    wait(2.5);
}

PlayHarness::~PlayHarness() {
    eng::Director::getInstance()->reset();
    eng::AudioEngine::getInstance()->clearRecords();
}

void PlayHarness::frame(bool draw) { eng::Director::getInstance()->frame(kFrameSeconds, draw); }

// Rounds to the nearest whole frame. The float 1/60 is slightly too large, so 2.5 s divides to
// just under 150 and plain truncation would run 149 frames.
void PlayHarness::wait(double seconds) {
    const long frames = long(seconds / kFrameSeconds + 0.5);
    for (long i = 0; i < frames; ++i) frame();
}

void PlayHarness::down(eng::Vec2 p) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(eng::Touch(0, p));
    frame();
}

void PlayHarness::move(eng::Vec2 p) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(eng::Touch(0, p));
    frame();
}

void PlayHarness::up(eng::Vec2 p) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(eng::Touch(0, p));
    frame();
}

// The sprite's position is relative to its parent, so the parent converts it to world space before
// the geometry picks a point on the piece at its tray scale.
eng::Vec2 PlayHarness::trayTouchPoint(int piece) const {
    const eng::Sprite* tray = area_->trayPiece(piece);
    return geometry_.pointOnPiece(piece, tray->getParent()->convertToWorldSpace(tray->getPosition()),
                                  tray->getScaleX());
}

eng::Vec2 PlayHarness::fittedCentre(const Placement& p) const { return geometry_.fittedCentre(p); }

void PlayHarness::place(const Placement& p) {
    // Both ends are taken before the touch goes down, so whatever the touch does to the tray piece
    // cannot bend the path.
    const eng::Vec2 from = trayTouchPoint(p.piece), to = fittedCentre(p);
    down(from);
    // 0.3 s makes 18 moves, with t going from 1/18 to 1, so the last move already reaches the
    // target and the release adds no jump.
    const int steps = int(0.3f / kFrameSeconds + 0.5f);
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        move(from + (to - from) * t);
    }
    up(to);
    wait(1.2);
}

// Checks each piece right after its drag, so a failure stops at the first piece that did not fit.
void PlayHarness::placeSolution(int count) {
    const std::vector<Placement>& solution = solutionOf(level_);
    if (count > int(solution.size())) fail("the solution has fewer pieces");
    for (int i = 0; i < count; ++i) {
        place(solution[size_t(i)]);
        if (!area_->isFitted(solution[size_t(i)].piece)) fail("a solution piece was not fitted");
    }
}

// Marks the cells under the placed pieces, then tries positions row by row and returns the first
// that qualifies, so equal inputs give equal answers. The placements must lie within the board, as
// their cells index the grid unchecked.
Placement PlayHarness::overEmptyCell(int piece, const std::vector<Placement>& placed) const {
    const LevelLayout& level = levelLayout(level_);
    bool taken[kBoardSize][kBoardSize] = {};
    for (const Placement& q : placed) {
        const PieceShape& s = pieceShape(q.piece);
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c)
                if (s.filled(r, c)) taken[q.row + r][q.column + c] = true;
    }
    const PieceShape& s = pieceShape(piece);
    // Keeps the piece off the outermost ring of cells: one 2 high tries rows 1 to kBoardSize - 3
    // and so reaches row kBoardSize - 2 at most.
    for (int row = 1; row + s.height <= kBoardSize - 1; ++row) {
        for (int column = 1; column + s.width <= kBoardSize - 1; ++column) {
            bool free = true, overEmpty = false;
            for (int r = 0; r < s.height; ++r) {
                for (int c = 0; c < s.width; ++c) {
                    if (!s.filled(r, c)) continue;
                    const int v = level.cell(row + r, column + c);
                    // One bad cell rules the position out, while a single cell outside the
                    // silhouette is enough for overEmpty.
                    if (taken[row + r][column + c] || v == kCellBlocked) free = false;
                    if (v == kCellOutside) overEmpty = true;
                }
            }
            if (free && overEmpty) return Placement{piece, row, column};
        }
    }
    // fail does not return, so no placement is needed after it.
    fail("no free place over an empty cell");
}

}  // namespace trellimar::bench
