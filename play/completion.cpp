// Coverage of the silhouette, the completion of the level with its
// celebration, and the level clock.
#include <cstdio>
#include <string>

#include "engine/audio_engine.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "game/state/game_state.h"
#include "play/board_marks.h"
#include "play/cell_name.h"
#include "play/my_play_area.h"
#include "play/overlays.h"
#include "play/play_rules.h"

namespace trellimar {

using namespace play;

// Puts every target cell's name back to flag 1. CheckGameOver only writes 0, so a cell that a
// piece has left stays marked as covered until this runs.
void MyPlayArea::resetCoverage() {
    for (int i = 0; i < kBoardSize; ++i)
        for (int j = 0; j < kBoardSize; ++j)
            if (boardCells[i][j]->getTag() == kTargetTag) boardCells[i][j]->setName(cellName(i, j, 1));
}

void MyPlayArea::CheckGameOver(float) {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (boardCells[i][j]->getTag() != kTargetTag) continue;
            for (int k = 1; k <= kPieceCount; ++k)
                if (collides(boardPieces[k], cellProbes[i][j])) boardCells[i][j]->setName(cellName(i, j, 0));
        }
    }
}

void MyPlayArea::CheckLevelComplete(float) {
    // A piece whose placement mark is still to come may yet turn
    // translucent: the level is not complete before it is marked.
    if (isScheduled("CheckOpacity")) return;
    // The outer ring, rows and columns 0 and 8, is blocked and keeps flag 2 in its names, so
    // reading it here would keep the level from completing.
    for (int i = 1; i <= 7; ++i) {
        for (int j = 1; j <= 7; ++j) {
            const std::vector<std::string> fields = explode(boardCells[i][j]->getName(), ',');
            if (fields.size() < 4 || fields[3] != "0") return;
        }
    }
    // CheckOpacity sets 150 on a piece lying over a cell that is no target, so one such piece
    // holds the level open even when the silhouette is full.
    for (int k = 1; k <= kPieceCount; ++k)
        if (boardPieces[k]->getOpacity() <= 200) return;

    levelSolved = true;
    if (marks_) marks_->hide();
    if (celebrationStarted) return;
    celebrationStarted = true;
    // This also stops the clock and both completion checks. It has to come before the victory
    // screen is scheduled, or that callback would be removed too.
    unscheduleAllCallbacks();
    auto burst = eng::ParticleSystem::create("Brisquel.plist");
    burst->setPosition(1024 * factorX, 768 * factorY);
    addChild(burst, 20000);
    burst->setScale(2 * factorX, 2 * factorY);
    eng::AudioEngine::getInstance()->playEffect("puzzle_solved.mp3", false, 1.0f, 0.0f, 1.0f);
    scheduleOnce([this](float dt) { OpenVictoryScreen(dt); }, 1.5f, "OpenVictoryScreen");
}

void MyPlayArea::OpenVictoryScreen(float) {
    CountMoves = moveCount;
    if (auto overlay = createVictoryOverlay()) addChild(overlay, 999999);
}

void MyPlayArea::updateTimer(float) {
    ++Time;
    // After 59 the count reaches 60 and rolls over, so the label goes from 00:59 to 01:00.
    if (Time == 60) {
        Time = 0;
        ++Minutes;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", Minutes, Time);
    timerLabel->setString(text);
}

}  // namespace trellimar
