// The main menu. Buttons other than play take a press only while they run
// their wobble alone, so nothing reacts while it still rises or is pressed.
// On a host without a store the row holds the sound and information buttons.
#include "screens/main_screen.h"

#include <cmath>
#include <string>

#include "engine/action.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/state/game_state.h"
#include "game/state/screen_metrics.h"
#include "play/key_taps.h"
#include "screens/help_screen.h"
#include "screens/key_focus.h"
#include "screens/level_screen.h"
#include "screens/screen_kit.h"
#include "screens/sound_button.h"
#include "services/host_kind.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {

// The small buttons' row sits on the panel, which is drawn at the window's
// centre at scale factorY, so the row is laid out in the panel's units about
// its middle: centred on it, and as far apart on it, on every window shape.
// (Spread by factorX from the design's left edge it sat left of the panel's
// middle on 4:3 windows and drifted apart from it on wider ones.)
constexpr float kRowStep = 300;  // panel units from one small button to the next
enum RowSlot { kRateSlot = -1, kMoreSlot = 0, kInfoSlot = 1 };

float rowX(float windowWidth, float factorY, RowSlot slot) {
    return windowWidth / 2 + float(slot) * kRowStep * factorY;
}

}  // namespace

std::string storeDetailsLink() { return std::string("market://details?id=") + TRELLIMAR_APP_ID; }
std::string storePublisherLink() { return std::string("market://search?q=pub:") + TRELLIMAR_PUBLISHER; }

eng::RefPtr<eng::Scene> MainScreen::createScene(Entrance entrance) { return sceneWith(create(entrance)); }

eng::RefPtr<MainScreen> MainScreen::create(Entrance entrance) {
    eng::RefPtr<MainScreen> layer(new MainScreen(), eng::AdoptRef{});
    if (!layer->init()) return nullptr;
    if (entrance == Entrance::Skipped) layer->skipEntrance();
    return layer;
}

bool MainScreen::init() {
    if (!eng::Layer::init()) return false;
    NativeInterface::ShowHouseAds();
    purgeTextures();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    factorX = metrics.factorX;
    factorY = metrics.factorY;
    menuFactorY = metrics.menuFactorY;
    bgFactorX = metrics.bgFactorX;
    bgFactorY = metrics.bgFactorY;

    background = addSprite(this, "ipad_background@2x-01.jpg", W / 2, H / 2, bgFactorX, bgFactorY);
    addAmbientParticles(this, W / 2, H / 2, bgFactorX, bgFactorY);
    menuPanel = addSprite(this, "ipad_bg_main@2x-01.png", W / 2, H / 2, 0, 0);
    playButton = addSprite(this, "ipad_btn_play@2x.png", -1000 * factorX, 1200 * menuFactorY, factorY, factorY);
    // Without a store to link to, the sound button takes the rate button's
    // place and the more-games place stays empty.
    if (hostHasStore())
        rateButton =
            addSprite(this, "ipad_btn_rate@2x.png", rowX(W, factorY, kRateSlot), -2550 * menuFactorY, factorY, factorY);
    else
        soundButton =
            addSprite(this, soundButtonImage(), rowX(W, factorY, kRateSlot), -2550 * menuFactorY, factorY, factorY);
    if (soundButton) nameSoundButton(soundButton);
    infoButton =
        addSprite(this, "ipad_btn_info@2x.png", rowX(W, factorY, kInfoSlot), -2550 * menuFactorY, factorY, factorY);
    if (hostHasStore())
        moreButton =
            addSprite(this, "ipad_btn_more@2x.png", rowX(W, factorY, kMoreSlot), -2550 * menuFactorY, factorY, factorY);
    animateButtons();
    warnWhileNotSaving(this);

    listenForTouches(
        this, [this](eng::Touch* t) { return onTouchBegan(t); }, TouchEndLog::Silent);
    listenForFocus();
    return true;
}

MainScreen::~MainScreen() = default;

void MainScreen::listenForFocus() {
    keyFocus_ = std::make_unique<KeyFocus>(this, [this](eng::Touch* t) { return onTouchBegan(t); });
    // Only risen buttons take the focus: one still on its way in would take
    // no press, or (play) one the player cannot see yet.
    keyFocus_->add(playButton, "playButton", [this] { return risen(playButton) && playButton->getOpacity() == 255; });
    keyFocus_->add(rateButton, "rateButton", [this] { return risen(rateButton); });
    keyFocus_->add(soundButton, kSoundButtonName, [this] { return risen(soundButton); });
    keyFocus_->add(moreButton, "moreButton", [this] { return risen(moreButton); });
    keyFocus_->add(infoButton, "infoButton", [this] { return risen(infoButton); });
    keyFocus_->focus(playButton);
    // Escape does nothing here (closing the window quits). On the desktop
    // any key during the entrance ends it, as a click does, and does nothing
    // else: the buttons it would reach were not there to be aimed at.
    listenForKeys(this, [this](const eng::KeyEvent& e) {
        if (IsOverlayOpen) return;
        if (hostKind() == HostKind::Desktop && entranceRunning()) {
            skipEntrance();
            return;
        }
        keyFocus_->handleKey(e);
    });
}

bool MainScreen::risen(const eng::Sprite* button) const {
    if (!button) return false;
    // Where the entrance leaves each button; its idle motion only scales or
    // turns it.
    const float restY = button == playButton ? 1160 * menuFactorY : 517 * menuFactorY;
    const bool xInPlace = button != playButton || std::abs(button->getPositionX() - 1000 * factorX) < 0.5f;
    return xInPlace && std::abs(button->getPositionY() - restY) < 0.5f;
}

eng::Sprite* MainScreen::rowButton(int slot) const {
    if (slot == 0) return rateButton ? rateButton : soundButton;
    return slot == 1 ? infoButton : moreButton;
}

namespace {

eng::RefPtr<eng::Action> pulse(float factorY) {
    auto swell = [factorY] { return eng::EaseBounceOut::create(eng::ScaleTo::create(0.3f, 1.1f * factorY)); };
    auto settle = [factorY] { return eng::EaseBounceIn::create(eng::ScaleTo::create(0.3f, factorY)); };
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(4.0f), swell(), settle(), swell(), settle()}));
}

eng::RefPtr<eng::Action> wobble() {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateTo::create(1.0f, -10), eng::RotateTo::create(1.0f, 10)}));
}

}  // namespace

void MainScreen::animateButtons() {
    menuPanel->runAction(
        eng::Spawn::create({eng::EaseCircleInOut::create(eng::RotateBy::create(1.0f, 720)),
                            eng::EaseElasticInOut::create(eng::ScaleTo::create(1.0f, factorY), 0.3f)}));
    menuPanel->runAction(pulse(factorY));

    playButton->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.3f),
         eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2(1000 * factorX, 1160 * menuFactorY)))}));
    playButton->runAction(pulse(factorY));

    const float delays[] = {0.7f, 1.3f, 1.5f};
    for (int slot = 0; slot < 3; ++slot) {
        eng::Sprite* button = rowButton(slot);
        if (!button) continue;
        button->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delays[slot]), eng::EaseBackInOut::create(eng::MoveTo::create(
                                                       1.0f, eng::Vec2(button->getPositionX(), 517 * menuFactorY)))}));
        button->runAction(wobble());
    }
}

bool MainScreen::entranceRunning() const {
    // After the entrance every element runs its one endless action.
    const auto entering = [](const eng::Sprite* s) { return s && s->getNumberOfRunningActions() > 1; };
    return entering(menuPanel) || entering(playButton) || entering(rowButton(0)) || entering(rowButton(1)) ||
           entering(rowButton(2));
}

void MainScreen::skipEntrance() {
    if (!entranceRunning()) return;
    menuPanel->stopAllActions();
    menuPanel->setRotation(720);
    menuPanel->setScale(factorY);
    playButton->stopAllActions();
    playButton->setPosition(1000 * factorX, 1160 * menuFactorY);
    playButton->setScale(factorY);
    for (int slot = 0; slot < 3; ++slot) {
        if (eng::Sprite* button = rowButton(slot)) {
            button->stopAllActions();
            button->setPosition(button->getPositionX(), 517 * menuFactorY);
            button->setScale(factorY);
        }
    }
    startIdleMotion();
}

void MainScreen::startIdleMotion() {
    menuPanel->runAction(pulse(factorY));
    playButton->runAction(pulse(factorY));
    for (int slot = 0; slot < 3; ++slot)
        if (eng::Sprite* button = rowButton(slot)) button->runAction(wobble());
}

void MainScreen::onEnter() {
    eng::Layer::onEnter();
    eng::AudioEngine::getInstance()->playBackgroundMusic("bg_plomvex.mp3", true);
    NativeInterface::AddAdBanner(true);
}

bool MainScreen::onTouchBegan(eng::Touch* touch) {
    if (IsOverlayOpen) return false;
    // On the desktop a click during the entrance ends it and presses nothing.
    if (hostKind() == HostKind::Desktop && entranceRunning()) {
        skipEntrance();
        return true;
    }
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hits(playButton, p.x, p.y) && playButton->getOpacity() == 255) {
        playClick();
        stopAllInput();
        playButton->setOpacity(254);
        auto sparkle = eng::ParticleSystem::create("RightSel.plist");
        sparkle->setPosition(playButton->getPosition());
        sparkle->setScale(bgFactorX, bgFactorY);
        addChild(sparkle);
        runPress(playButton, 0.9f * factorY, factorY, 0.1f);
        scheduleOnce([this](float dt) { RedirectLevel(dt); }, 1.0f, "RedirectLevel");
    }
    if (moreButton && hits(moreButton, p.x, p.y) && moreButton->getNumberOfRunningActions() == 1) {
        playClick();
        eng::Director::getInstance()->openURL(storePublisherLink());
        runPress(moreButton, 0.9f * factorY, factorY, 0.1f);
    }
    if (rateButton && hits(rateButton, p.x, p.y) && rateButton->getNumberOfRunningActions() == 1) {
        playClick();
        eng::Director::getInstance()->openURL(storeDetailsLink());
        runPress(rateButton, 0.9f * factorY, factorY, 0.1f);
    }
    if (soundButton && hits(soundButton, p.x, p.y) && soundButton->getNumberOfRunningActions() == 1)
        pressSoundButton(soundButton, factorY, factorY);
    if (hits(infoButton, p.x, p.y) && infoButton->getNumberOfRunningActions() == 1) {
        NativeInterface::RemoveAdBannerIfExist();
        playClick();
        runPress(infoButton, 0.9f * factorY, factorY, 0.1f);
        if (auto help = HelpScreen::create()) addChild(help, 1000);
    }
    return true;
}

void MainScreen::RedirectLevel(float) {
    NativeInterface::RemoveAdBannerIfExist();
    purgeTextures();
    fadeTo(LevelScreen::createScene());
}

}  // namespace trellimar
