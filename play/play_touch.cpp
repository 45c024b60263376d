// The input side of the play area: the four buttons, picking a piece from
// the tray or the board, dragging it, and releasing it onto the tray, a
// no-drop zone or the board, after which the fit is judged. Also the tray's
// physics switch and the up button's dimming.
//
// One touch holds at most one piece. A touch that begins while the last
// release is still waiting for its judgement first has that release judged,
// so a piece is never left held, unjudged, under a finger that let it go.
#include <algorithm>

#include "engine/action.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "play/key_taps.h"
#include "play/my_play_area.h"
#include "play/overlays.h"
#include "play/play_rules.h"
#include "services/native_interface.h"
#include "services/pixel_collision.h"

namespace trellimar {

using namespace play;

bool MyPlayArea::collides(eng::Sprite* a, eng::Sprite* b) const {
    return PixelCollision::getInstance()->collidesWithSprite(a, b, true);
}

void MyPlayArea::playEffect(const char* file) const {
    eng::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

eng::Vec2 MyPlayArea::touchToPoint(eng::Touch* touch) const { return touch->getLocation(); }

void MyPlayArea::listenForKeysAndWheel() {
    const KeyTapBegan began = [this](eng::Touch* t) { return onTouchBegan(t); };
    const KeyTapEnded ended = [this](eng::Touch* t) { onTouchEnded(t); };
    const auto tapButton = [this, began, ended](const eng::Sprite* button) {
        beforeKeyTap();
        tapThrough(button, began, ended);
    };
    listenForKeys(this, [this, tapButton](const eng::KeyEvent& e) {
        if (onPieceKey(e)) return;
        if (isKey(e, eng::KeyCode::Escape) || isKey(e, eng::KeyCode::P))
            tapButton(pauseButton);
        else if (isKey(e, eng::KeyCode::PageUp))
            tapButton(upButton);
        else if (isKey(e, eng::KeyCode::PageDown))
            tapButton(downButton);
    });
    auto wheel = eng::WheelListener::create();
    wheel->setSwallowScrolls(true);
    wheel->onMouseScroll = [this, began, ended](eng::Vec2 at, float dy) {
        if (dy == 0 || !trayZone->getBoundingBox().containsPoint(convertToNodeSpace(at))) return;
        if (carrying()) putCarriedBack();
        tapThrough(dy > 0 ? upButton : downButton, began, ended);
    };
    eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(wheel.get(), this);
}

bool MyPlayArea::decisionPending() const {
    return isScheduled("SetDummyPosition") || isScheduled("CheckIntersection") || isScheduled("CheckOpacity");
}

void MyPlayArea::completePendingDecision() {
    const bool dummy = isScheduled("SetDummyPosition");
    const bool intersection = isScheduled("CheckIntersection");
    const bool opacity = isScheduled("CheckOpacity");
    unschedule("SetDummyPosition");
    unschedule("CheckIntersection");
    unschedule("CheckOpacity");
    if (dummy) SetDummyPosition(0);
    if (intersection) CheckIntersection(0);
    if (opacity) CheckOpacity(0);
}

bool MyPlayArea::onTouchBegan(eng::Touch* touch) {
    if (levelSolved || IsPauseScreen) return false;
    // A touch whose release never arrived still holds its piece: let it go
    // where it lies before this touch picks anything.
    if (touchActive_)
        releaseHeldPiece(boardPieces[selectedPiece] ? boardPieces[selectedPiece]->getPosition() : eng::Vec2());
    completePendingDecision();
    if (levelSolved) return false;

    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    const eng::Vec2 g = touchToPoint(touch);

    unschedule("DisableGravity");
    schedule([this](float dt) { StorePrevLocation(dt); }, "StorePrevLocation");
    unschedule("CheckGameOver");
    unschedule("CheckIntersection");
    touchesBlocked = false;

    if (pressTrayButtons(p)) return false;

    if (pauseButton->getBoundingBox().containsPoint(p)) {
        playEffect(kClickSound);
        if (auto overlay = createPauseOverlay()) {
            addChild(overlay, 1000);
            pause();
        }
        return false;
    }

    if (retryButton->getBoundingBox().containsPoint(p)) {
        eng::Director* director = eng::Director::getInstance();
        director->getEventDispatcher()->removeAllEventListeners();
        playEffect(kClickSound);
        retryButton->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, 0.9f * factorY), eng::ScaleTo::create(0.5f, factorY)}));
        NativeInterface::RemoveAdBannerIfExist();
        director->getTextureCache()->removeAllTextures();
        director->replaceScene(createScene(), 0.5f);
    }

    resetCoverage();
    grabOffset = eng::Vec2(0, 0);
    anchorProbe->setPosition(p);
    pickPiece(p, g);
    touchActive_ = true;
    return true;
}

bool MyPlayArea::pressTrayButtons(eng::Vec2 layerPoint) {
    // The tray and its floor must move together: a press while either still
    // moves would leave them out of step.
    const bool trayMoving = trayLayer->getNumberOfRunningActions() > 0 || trayFloor->getNumberOfRunningActions() > 0;
    if (!trayMoving && upButton->getBoundingBox().containsPoint(layerPoint) && upButton->getOpacity() > 200 &&
        !trayRaised) {
        playEffect(kClickSound);
        upButton->setOpacity(150);
        downButton->setOpacity(255);
        trayRaised = true;
        trayFloor->runAction(eng::MoveBy::create(0.3f, eng::Vec2(0, -1400 * factorY)));
        trayLayer->runAction(eng::MoveBy::create(0.3f, eng::Vec2(0, -1400 * factorY)));
        return true;
    }
    if (!trayMoving && downButton->getBoundingBox().containsPoint(layerPoint) && downButton->getOpacity() > 200 &&
        trayRaised) {
        playEffect(kClickSound);
        downButton->setOpacity(150);
        upButton->setOpacity(255);
        trayRaised = false;
        trayFloor->runAction(eng::MoveBy::create(0.3f, eng::Vec2(0, 1400 * factorY)));
        trayLayer->runAction(eng::MoveTo::create(0.3f, eng::Vec2(0, 0)));
        return true;
    }
    return false;
}

void MyPlayArea::pickPiece(eng::Vec2 /*layerPoint*/, eng::Vec2 touchPoint) {
    // Of several pieces under the finger the last one tested is taken, board
    // pieces after tray pieces, as the tests run in that order.
    int trayHit = 0;
    for (int k = 1; k <= kPieceCount; ++k)
        if (collides(anchorProbe, trayPieces[k])) trayHit = k;
    int boardHit = 0;
    for (int k = 1; k <= kPieceCount; ++k) {
        if (collides(anchorProbe, boardPieces[k]) && !heldFlags[k] &&
            boardPieces[k]->getBoundingBox().containsPoint(touchPoint))
            boardHit = k;
    }
    pick_ = Pick::None;
    movedSincePick_ = false;
    if (boardHit) {
        heldFlags[boardHit] = true;
        selectedPiece = boardHit;
        grabOffset = boardPieces[boardHit]->getPosition() - touchPoint;
        pick_ = Pick::Board;
    } else if (trayHit) {
        EnableGravity(0);
        scheduleOnce([this](float dt) { DisableGravity(dt); }, 1.5f, "DisableGravity");
        pickedPieceScale_ = boardPieces[trayHit]->getScaleX();
        pickedPieceZ_ = boardPieces[trayHit]->getLocalZOrder();
        boardPieces[trayHit]->setLocalZOrder(100);
        boardPieces[trayHit]->setScale(factorY);
        heldFlags[trayHit] = true;
        selectedPiece = trayHit;
        pick_ = Pick::Tray;
    }
}

void MyPlayArea::onTouchMoved(eng::Touch* touch) {
    if (levelSolved || IsPauseScreen) return;
    const int s = selectedPiece;
    if (!validPiece(s)) return;
    const eng::Vec2 g = touchToPoint(touch);
    for (int k = 1; k <= kPieceCount; ++k) {
        if (!heldFlags[k]) continue;
        trayPieces[k]->setPosition(heldTrayPieceParking(k));
        trayPieces[k]->setVisible(false);
        boardPieces[k]->setLocalZOrder(100);
        boardPieces[k]->setScale(factorY);
        const eng::Vec2 shadowScaleK = shadowScale(k);
        pieceShadows[k]->setScale(shadowScaleK.x * factorY, shadowScaleK.y * factorY);
        boardPieces[s]->setPosition(g + grabOffset);
        boardPieces[s]->setOpacity(255);
        const eng::Vec2 a = anchorOffset(s);
        anchorProbe->setPosition(boardPieces[s]->getPosition() + eng::Vec2(a.x * factorX, a.y * factorY));
        movedSincePick_ = true;
    }
}

void MyPlayArea::onTouchEnded(eng::Touch* touch) {
    if (levelSolved || IsPauseScreen || !touchActive_) return;
    releaseHeldPiece(touchToPoint(touch));
}

bool MyPlayArea::outsideLayoutArea(eng::Vec2 at) const {
    // The layer is as large as the area it was laid out for.
    const eng::Size area = getContentSize();
    return at.x < 0 || at.y < 0 || at.x > area.width || at.y > area.height;
}

void MyPlayArea::releaseHeldPiece(eng::Vec2 at) {
    touchActive_ = false;
    const int s = selectedPiece;
    if (!validPiece(s)) return;

    if (heldFlags[s] && !movedSincePick_) {
        if (pick_ == Pick::Tray) {
            // A tap on a tray piece takes nothing out of the tray.
            boardPieces[s]->setScale(pickedPieceScale_);
            boardPieces[s]->setLocalZOrder(pickedPieceZ_);
            heldFlags[s] = false;
            anchorProbe->setPosition(kAnchorProbeParking);
        } else if (pick_ == Pick::Board) {
            // A tap on a placed piece judges it where it lies.
            const eng::Vec2 a = anchorOffset(s);
            anchorProbe->setPosition(boardPieces[s]->getPosition() + eng::Vec2(a.x * factorX, a.y * factorY));
        }
    }
    pick_ = Pick::None;

    // A piece let go past the window's edge (a mouse released outside it)
    // would lie where no finger can reach it again: it goes back to the tray,
    // as if released over it.
    if (heldFlags[s] && (outsideLayoutArea(at) || collides(trayZone, boardPieces[s]))) {
        EnableGravity(0);
        trayPieces[s]->setPosition(trayDropPoints[1]);
        trayPieces[s]->setVisible(true);
        heldFlags[s] = false;
        anchorProbe->setPosition(kAnchorProbeParking);
        boardPieces[s]->setLocalZOrder(10);
        boardPieces[s]->setPosition(kBoardPieceParking);
        lastGoodPositions[s] = boardPieces[s]->getPosition();
        inTrayFlags[s] = true;
    }
    if (heldFlags[s] && (collides(boardPieces[s], edgeZone) || collides(boardPieces[s], topBar))) {
        boardPieces[s]->setPosition(lastGoodPositions[s]);
        heldFlags[s] = false;
        anchorProbe->setPosition(kAnchorProbeParking);
        boardPieces[s]->setLocalZOrder(10);
        playEffect(kWrongFitSound);
        if (fittedFlags[s])
            boardPieces[s]->setScale(factorY);
        else
            returnToTray(s);
        if (inTrayFlags[s]) returnToTray(s);
    }
    scheduleOnce([this](float dt) { SetDummyPosition(dt); }, 0.1f, "SetDummyPosition");
    scheduleOnce([this](float dt) { CheckIntersection(dt); }, 0.1f, "CheckIntersection");
    scheduleOnce([this](float dt) { CheckOpacity(dt); }, 0.2f, "CheckOpacity");
}

void MyPlayArea::returnToTray(int piece) {
    EnableGravity(0);
    trayPieces[piece]->setPosition(trayDropPoints[1]);
    trayPieces[piece]->setVisible(true);
    boardPieces[piece]->setScale(0.3f * factorY);
    boardPieces[piece]->setPosition(kBoardPieceParking);
}

void MyPlayArea::EnableGravity(float) {
    for (int k = 1; k <= kPieceCount; ++k) trayPieces[k]->getPhysicsBody()->setEnabled(true);
}

void MyPlayArea::DisableGravity(float) {
    for (int k = 1; k <= kPieceCount; ++k) trayPieces[k]->getPhysicsBody()->setEnabled(false);
}

void MyPlayArea::update(float) {
    const float top = 860 * factorY;
    for (int k = 1; k <= kPieceCount; ++k)
        if (trayPieces[k]->getPositionY() >= top) return;
    upButton->setOpacity(150);
}

}  // namespace trellimar
