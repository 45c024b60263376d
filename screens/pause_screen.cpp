// The pause overlay. Resume acts once: a second tap while it closes does
// nothing. Level select and retry win over a resume still on its way.
#include "screens/pause_screen.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/state/game_state.h"
#include "game/state/screen_metrics.h"
#include "play/key_taps.h"
#include "screens/key_focus.h"
#include "screens/screen_kit.h"
#include "screens/sound_button.h"
#include "services/native_interface.h"

namespace trellimar {

eng::RefPtr<PauseScreen> PauseScreen::create() {
    eng::RefPtr<PauseScreen> layer(new PauseScreen(), eng::AdoptRef{});
    return layer->init() ? layer : nullptr;
}

bool PauseScreen::init() {
    if (!eng::Layer::init()) return false;
    IsPauseScreen = true;
    purgeTextures();
    const eng::Size win = coverRunningScene(this);
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    factorX = metrics.factorX;
    factorY = metrics.factorY;
    NativeInterface::AddAdBanner(true);

    addSprite(this, "ipad_background@2x-01.jpg", W / 2, H / 2, metrics.bgFactorX, metrics.bgFactorY);
    addAmbientParticles(this, W / 2, H / 2, 2 * factorX, 2 * factorY);
    panel = addSprite(this, "ipad_bg_game_paused@2x.png", W / 2, H / 2, factorX, factorX);
    resumeButton = addSprite(this, "ipad_btn_next@2xPause.png", 1024 * factorX, 831.608f * factorY, 0.8f * factorY,
                             0.8f * factorY);
    levelSelectButton = addSprite(this, "ipad_btn_menuVic@2x.png", 824 * factorX, 570.861f * factorY, factorY, factorY);
    retryButton =
        addSprite(this, "ipad_btn_retry_victory@2x.png", 1224 * factorX, 570.861f * factorY, factorY, factorY);
    // Between the two, at their size.
    soundButton = addSprite(this, soundButtonImage(), 1024 * factorX, 570.861f * factorY, soundScale(), soundScale());
    nameSoundButton(soundButton);

    listenForTouches(
        this, [this](eng::Touch* t) { return onTouchBegan(t); }, TouchEndLog::TouchEnded);
    keyFocus_ = std::make_unique<KeyFocus>(this, [this](eng::Touch* t) { return onTouchBegan(t); });
    // Resume stays focused while the overlay closes: a second Return finds
    // it already used rather than pressing the button beside it.
    keyFocus_->add(resumeButton, "resumeButton", {});
    keyFocus_->add(levelSelectButton, "levelSelectButton", [this] { return levelSelectButton->getOpacity() == 255; });
    keyFocus_->add(soundButton, kSoundButtonName, {});
    keyFocus_->add(retryButton, "retryButton", [this] { return retryButton->getOpacity() == 255; });
    keyFocus_->focus(resumeButton);
    listenForKeys(this, [this](const eng::KeyEvent& e) {
        if (isKey(e, eng::KeyCode::Escape) || isKey(e, eng::KeyCode::P))
            keyFocus_->press(resumeButton);
        else
            keyFocus_->handleKey(e);
    });
    return true;
}

PauseScreen::~PauseScreen() = default;

bool PauseScreen::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hits(resumeButton, p.x, p.y) && !resuming_) {
        resuming_ = true;
        playClick();
        runPress(resumeButton, 0.7f * factorY, 0.8f * factorY, 0.1f);
        scheduleOnce([this](float dt) { RemoveClass(dt); }, 0.3f, "RemoveClass");
    }
    if (hits(levelSelectButton, p.x, p.y) && levelSelectButton->getOpacity() == 255) leaveFor(levelSelectButton, false);
    if (hits(retryButton, p.x, p.y) && retryButton->getOpacity() == 255) leaveFor(retryButton, true);
    // Repeatable: a press waits for the last one's animation to end.
    if (hits(soundButton, p.x, p.y) && soundButton->getNumberOfRunningActions() == 0)
        pressSoundButton(soundButton, soundScale(), factorY);
    return true;
}

float PauseScreen::soundScale() const { return kRowButtonSide / kSoundButtonSide * factorY; }

void PauseScreen::leaveFor(eng::Sprite* button, bool retry) {
    // A resume still on its way must not run in the outgoing scene: it
    // would hide the banner the next screen asks for.
    unschedule("RemoveClass");
    IsPauseScreen = false;
    leaveOverlay(button, factorY, retry);
}

void PauseScreen::RemoveClass(float) {
    IsPauseScreen = false;
    runAction(eng::ScaleTo::create(0.2f, 0));
    NativeInterface::RemoveAdBannerIfExist();
    if (eng::Node* playArea = getParent()) playArea->resume();
    scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

void PauseScreen::Deleteclass(float) { removeFromParent(); }

}  // namespace trellimar
