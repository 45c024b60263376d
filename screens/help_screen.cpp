// The help overlay. While it is open the shared flag IsOverlayOpen keeps the
// menu from reacting; the close button acts once, and the page number never
// leaves 1..3.
#include "screens/help_screen.h"

#include <string>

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
#include "services/host_kind.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {
// Pages count from 1 and index the pages array directly, whose four slots leave slot 0 unused; a
// higher count needs a larger array too.
constexpr int kPageCount = 3;

// A desktop player has keys and maybe a pad rather than a finger, so the
// desktop's pages teach the same rules with those in the pictures.
std::string pageImage(int page) {
    const char* family = hostKind() == HostKind::Desktop ? "help_screen_desktop_" : "help_screen_";
    return family + std::to_string(page) + ".jpg";
}
}  // namespace

// If init fails, the local reference lets the layer go and the caller gets null.
eng::RefPtr<HelpScreen> HelpScreen::create() {
    eng::RefPtr<HelpScreen> layer(new HelpScreen(), eng::AdoptRef{});
    return layer->init() ? layer : nullptr;
}

bool HelpScreen::init() {
    if (!eng::Layer::init()) return false;
    purgeTextures();
    page = 1;
    IsOverlayOpen = true;
    NativeInterface::AddAdBanner(true);
    const eng::Size win = coverRunningScene(this);
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    factorX = metrics.factorX;
    factorY = metrics.factorY;

    addSprite(this, "ipad_background@2x-01.jpg", W / 2, H / 2, metrics.bgFactorX, metrics.bgFactorY);
    addAmbientParticles(this, W / 2, H / 2, metrics.bgFactorX, metrics.bgFactorY);
    for (int i = 1; i <= kPageCount; ++i) {
        // Page 1 starts in the centre; pages 2 and 3 both wait at 3072, off to the right, until
        // turnPage brings them in.
        const float x = (i == 1 ? 1024 : 3072) * factorX;
        pages[i] = addSprite(this, pageImage(i), x, 768 * factorY, factorX, factorY);
    }
    closeButton =
        addSprite(this, "ipad_btn_home@2x.png", 1024 * factorX, 246 * factorY, 0.8f * factorY, 0.8f * factorY);
    nextButton = addSprite(this, "btn_help_next.png", 1697 * factorX, 768 * factorY, factorY, factorY);
    backButton = addSprite(this, "btn_help_back.png", 350 * factorX, 768 * factorY, factorY, factorY);
    // Must come before the focus is set up, since the conditions given to keyFocus_ read the
    // arrows' opacity.
    showArrowStates();

    listenForTouches(
        this, [this](eng::Touch* t) { return onTouchBegan(t); }, TouchEndLog::TouchEnded);
    keyFocus_ = std::make_unique<KeyFocus>(this, [this](eng::Touch* t) { return onTouchBegan(t); });
    // Full opacity doubles as the enabled state: a dimmed arrow can neither hold the focus for
    // long nor be pressed.
    keyFocus_->add(backButton, "helpBack", [this] { return backButton->getOpacity() == 255; });
    keyFocus_->add(nextButton, "helpNext", [this] { return nextButton->getOpacity() == 255; });
    // Close keeps the focus while the overlay fades: a second Return must
    // not turn a page behind it.
    keyFocus_->add(closeButton, "helpClose", {});
    keyFocus_->focus(nextButton);
    // Left and Right turn the pages as their arrows do, wherever the focus is.
    keyFocus_->beforeStep = [this](FocusStep step) {
        if (step == FocusStep::Left) keyFocus_->press(backButton);
        if (step == FocusStep::Right) keyFocus_->press(nextButton);
        // True tells KeyFocus the step is used up, so the focus stays put; Up and Down return
        // false and move it as usual.
        return step == FocusStep::Left || step == FocusStep::Right;
    };
    listenForKeys(this, [this](const eng::KeyEvent& e) {
        if (isKey(e, eng::KeyCode::Escape))
            keyFocus_->press(closeButton);
        else
            keyFocus_->handleKey(e);
    });
    scheduleUpdate();
    return true;
}

// Defined here because the header only forward-declares KeyFocus, and unique_ptr needs the
// complete type to delete it.
HelpScreen::~HelpScreen() = default;

void HelpScreen::showArrowStates() {
    nextButton->setOpacity(page == kPageCount ? 150 : 255);
    backButton->setOpacity(page == 1 ? 150 : 255);
}

// turnPage changes only the page number; this brings the arrows into line on the next frame.
void HelpScreen::update(float) { showArrowStates(); }

// An action on either arrow locks both, so a second turn can't start while pages are still
// sliding.
bool HelpScreen::buttonsLocked() const {
    return nextButton->getNumberOfRunningActions() > 0 || backButton->getNumberOfRunningActions() > 0;
}

// The caller must keep page + step within 1..kPageCount. With step +1 the old page goes from 1024
// to -1976 and the new one comes to 1024; with -1 the old page leaves to the right, to 4024. The
// arrival uses MoveTo, so it ends centred wherever the page was waiting.
void HelpScreen::turnPage(int step, eng::Sprite* button) {
    playClick();
    pages[page]->runAction(eng::MoveBy::create(0.2f, eng::Vec2(-3000 * factorX * float(step), 0)));
    page += step;
    pages[page]->runAction(eng::MoveTo::create(0.2f, eng::Vec2(1024 * factorX, 768 * factorY)));
    button->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.1f, 0.9f * factorY), eng::ScaleTo::create(0.1f, factorY), buttonLock(0.3f)}));
}

bool HelpScreen::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hits(closeButton, p.x, p.y) && !closing_) {
        // Never reset, so further presses during the closing delay and fade can't schedule
        // RemoveClass again.
        closing_ = true;
        playClick();
        runPress(closeButton, 0.7f * factorY, 0.8f * factorY, 0.1f);
        scheduleOnce([this](float dt) { RemoveClass(dt); }, 0.3f, "RemoveClass");
    }
    if (hits(nextButton, p.x, p.y) && nextButton->getOpacity() == 255 && !buttonsLocked() && page < kPageCount)
        turnPage(+1, nextButton);
    if (hits(backButton, p.x, p.y) && backButton->getOpacity() == 255 && !buttonsLocked() && page > 1)
        turnPage(-1, backButton);
    // True even when no button was hit.
    return true;
}

// Runs 0.3 s after the press; the overlay flag drops as the fade starts, and the layer itself goes
// 0.2 s later.
void HelpScreen::RemoveClass(float) {
    runAction(eng::FadeTo::create(0.2f, 0));
    IsOverlayOpen = false;
    scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

void HelpScreen::Deleteclass(float) { removeFromParent(); }

}  // namespace trellimar
