// Judging a drop: the contact flags kept up to date every frame and just
// before the decision, the fit or the rejection, the move counter, and the
// translucent mark of a piece that lies over a cell that is not a target.
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "play/my_play_area.h"
#include "play/play_rules.h"

namespace trellimar {

using namespace play;

// Moves each shadow to its piece, then refreshes touchesBlocked and overlapsPiece for the selected
// piece. The first contact found returns at once with its flag set; going on would let a later
// probe or piece without contact clear it again.
void MyPlayArea::StorePrevLocation(float) {
    const int s = selectedPiece;
    if (!validPiece(s)) return;
    for (int k = 1; k <= kPieceCount; ++k) {
        const eng::Vec2 o = shadowOffset(k);
        pieceShadows[k]->setPosition(boardPieces[k]->getPosition() + eng::Vec2(o.x * factorY, o.y * factorY));
    }
    for (int j = 0; j < kBoardSize; ++j) {
        eng::Sprite* probe = cellProbes[kBoardSize - 1][j];
        // The piece's contact with the probe is the same for every k.
        const bool touching = collides(boardPieces[s], probe);
        if (touching && probe->getTag() == kBlockedTag) {
            touchesBlocked = true;
            return;
        }
        if (!touching) touchesBlocked = false;
        for (int k = 1; k <= kPieceCount; ++k) {
            if (collides(pieceShadows[s], pieceShadows[k])) {
                if (k != s) {
                    overlapsPiece = true;
                    return;
                }
            } else {
                overlapsPiece = false;
            }
        }
    }
}

// Refreshes touchesBlocked against the probes of the whole board while a piece is held. One
// blocked contact ends the scan with the flag true; with no piece held the flag keeps its value.
void MyPlayArea::SetDummyPosition(float) {
    const int s = selectedPiece;
    if (!validPiece(s)) return;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            for (int k = 1; k <= kPieceCount; ++k) {
                if (!heldFlags[k]) continue;
                if (collides(boardPieces[s], cellProbes[i][j])) {
                    if (cellProbes[i][j]->getTag() == kBlockedTag) {
                        touchesBlocked = true;
                        return;
                    }
                } else {
                    touchesBlocked = false;
                }
            }
        }
    }
}

// Decides a drop by going through the cells from the top left, row by row. reject and fit both
// clear the held flag, so once either has run the remaining cells skip that piece and it gets one
// decision.
void MyPlayArea::CheckIntersection(float) {
    scheduleOnce([this](float dt) { DisableGravity(dt); }, 1.0f, "DisableGravity");
    const int s = selectedPiece;
    if (validPiece(s)) {
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                for (int k = 1; k <= kPieceCount; ++k) {
                    if (!heldFlags[k]) continue;
                    if (collides(boardPieces[s], cellProbes[i][j]) &&
                        (cellProbes[i][j]->getTag() == kBlockedTag || touchesBlocked)) {
                        reject(s, k);
                        // A refused drop is followed by the same completion
                        // checks as any other decision, so a full board is
                        // still noticed without another release.
                        scheduleCompletionChecks();
                        return;
                    }
                    // These flags do not depend on the cell, so with either one set the piece is
                    // refused at the first cell, before its anchor can fit it anywhere.
                    if (overlapsPiece || touchesBlocked) {
                        reject(s, k);
                    } else if (k != s && collides(pieceShadows[s], pieceShadows[k])) {
                        reject(s, k);
                    } else if (anchorProbe->getBoundingBox().intersectsRect(boardCells[i][j]->getBoundingBox())) {
                        fit(i, j, s, k);
                    }
                }
            }
        }
    }
    // A piece that was neither refused nor fitted, such as one with its anchor over no cell, is
    // still flagged as held here and is let go without a sound or a move.
    for (int k = 1; k <= kPieceCount; ++k) {
        if (!heldFlags[k]) continue;
        heldFlags[k] = false;
        boardPieces[k]->setLocalZOrder(10);
        anchorProbe->setPosition(kAnchorProbeParking);
    }
    scheduleCompletionChecks();
}

void MyPlayArea::scheduleCompletionChecks() {
    schedule([this](float dt) { CheckLevelComplete(dt); }, "CheckLevelComplete");
    schedule([this](float dt) { CheckGameOver(dt); }, "CheckGameOver");
}

// Undoes the drop without counting a move: a fitted piece goes back to its last good place at
// board scale, one that is not fitted goes back to the tray.
void MyPlayArea::reject(int piece, int heldPiece) {
    playEffect(kWrongFitSound);
    boardPieces[piece]->setPosition(lastGoodPositions[piece]);
    heldFlags[heldPiece] = false;
    anchorProbe->setPosition(kAnchorProbeParking);
    boardPieces[piece]->setLocalZOrder(10);
    if (fittedFlags[piece])
        boardPieces[piece]->setScale(factorY);
    else
        returnToTray(piece);
    if (inTrayFlags[piece]) returnToTray(piece);
}

void MyPlayArea::fit(int row, int column, int piece, int heldPiece) {
    heldFlags[heldPiece] = false;
    anchorProbe->setPosition(kAnchorProbeParking);
    boardPieces[piece]->setLocalZOrder(10);
    inTrayFlags[piece] = false;
    playEffect(kCorrectFitSound);
    ++moveCount;
    movesLabel->setString(std::to_string(moveCount));
    const eng::Vec2 centre = boardCells[row][column]->getPosition();
    const eng::Vec2 o = snapOffset(piece);
    // For the two-cell piece 10 the table gives (-86, 0). Its image is 371 wide and its right
    // cell's centre lies 86 right of the middle, so the shift puts that cell on the anchored one.
    boardPieces[piece]->setPosition(centre + eng::Vec2(o.x * factorY, o.y * factorY));
    fittedFlags[piece] = true;
    // Stored after the move, so that a later refusal brings the piece back to the snapped place
    // and not to where it was let go.
    lastGoodPositions[heldPiece] = boardPieces[heldPiece]->getPosition();
}

void MyPlayArea::CheckOpacity(float) {
    const int s = selectedPiece;
    if (!validPiece(s)) return;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (!collides(boardPieces[s], cellProbes[i][j])) continue;
            if (cellProbes[i][j]->getTag() == kTargetTag) {
                boardPieces[s]->setOpacity(255);
            } else {
                // One contact with a non-target is enough. Without the return, a target probe
                // later in the scan would set 255 again.
                boardPieces[s]->setOpacity(150);
                return;
            }
        }
    }
}

}  // namespace trellimar
