// The victory overlay. The rating, the progress record and the advertisement
// request happen once, while it is built; one touch accepts at most one of
// its buttons.
#include "screens/victory_screen.h"

#include <algorithm>
#include <cstdio>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "game/state/progress.h"
#include "game/state/screen_metrics.h"
#include "play/content/level_catalogue.h"
#include "play/key_taps.h"
#include "play/my_play_area.h"
#include "screens/key_focus.h"
#include "screens/screen_kit.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {

constexpr const char* kPanelImage = "ipad_bg_victory@2x.png";
// Where all three stars are parked. Those not earned are never moved from here, so they need no
// hiding.
constexpr eng::Vec2 kStarHome{1024, 100016};  // panel-local, far outside the screen
// Entry 0 of these tables is a filler, so that stars and sparkles are numbered from 1. Star places
// are local to the panel, while sparkle places are design pixels of the overlay.
constexpr eng::Vec2 kStarPlace[4] = {{}, {259, 804}, {517.5f, 859.5f}, {780, 792.5f}};
constexpr float kStarFlight[4] = {0, 0.5f, 1.0f, 1.5f};
constexpr eng::Vec2 kSparklePlace[4] = {{}, {764.564f, 945.766f}, {1022.41f, 1012}, {1283.18f, 945.532f}};
constexpr eng::Color4B kTextColour{252, 204, 35, 255};

// Keeps the level within 1 to kLevelCount, so the par lookup and the progress record both get a
// level that exists.
int clampedLevel() { return std::clamp(int(WhichLevel), 1, int(kLevelCount)); }

}  // namespace

// With a par of 5, 5 moves give 3 stars, 6 or 7 give 2, and 8 give 1. A count below par also falls
// through to 1.
int VictoryScreen::rating(int moves, int levelPar) {
    if (moves == levelPar) return 3;
    if (moves > levelPar && moves <= levelPar + 2) return 2;
    return 1;
}

eng::RefPtr<VictoryScreen> VictoryScreen::create() {
    eng::RefPtr<VictoryScreen> layer(new VictoryScreen(), eng::AdoptRef{});
    return layer->init() ? layer : nullptr;
}

bool VictoryScreen::init() {
    if (!eng::Layer::init()) return false;
    // The result is the player's before any image of this overlay loads: a
    // broken asset stops the game, and it must not take the result with it.
    par = levelPar(clampedLevel());
    const int earned = rating(CountMoves, par);
    recordSolved(clampedLevel(), earned);
    // Empties the cache before this overlay's own images load, so that they do not add to what the
    // play layer left in it.
    purgeTextures();
    NativeInterface::AddAdMobInterstitial();
    const eng::Size win = coverRunningScene(this);
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    factorX = metrics.factorX;
    factorY = metrics.factorY;

    // The panel is the overlay's largest image, and decoding it briefly takes
    // twice its size: decoded before the backdrop, it meets the fewest others.
    eng::Director::getInstance()->getTextureCache()->addImage(kPanelImage);
    addSprite(this, "ipad_background@2x-01.jpg", W / 2, H / 2, metrics.bgFactorX, metrics.bgFactorY);
    addAmbientParticles(this, W / 2, H / 2, 2 * factorX, 2 * factorY);
    // One scale for both axes keeps the panel's proportions: factors of 0.5 and 0.7 give 0.6 each
    // way.
    const float panelScale = (factorX + factorY) / 2;
    panel = addSprite(this, kPanelImage, W / 2, 880 * factorY, panelScale, panelScale);

    nextButton = addSprite(this, "ipad_btn_next@2x.png", 1024 * factorX, 386 * factorY, factorY, factorY);
    // An endless pulse, growing by a tenth and easing back over one second in all.
    nextButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.5f, 1.1f * factorY), eng::EaseBackIn::create(eng::ScaleTo::create(0.5f, factorY))})));
    if (WhichLevel >= kLevelCount) {
        // The last level has no next one. An opacity of 150 dims the button and also disables it,
        // since both the touch test and the key focus ask for more than 200.
        nextButton->stopAllActions();
        nextButton->setOpacity(150);
    }
    levelSelectButton = addSprite(this, "ipad_btn_menuVic@2x.png", 1257 * factorX, 386 * factorY, factorY, factorY);
    retryButton = addSprite(this, "ipad_btn_retry_victory@2x.png", 780 * factorX, 386 * factorY, factorY, factorY);
    for (int i = 1; i <= 3; ++i)
        stars[i] = addSprite(panel, "victory_star_" + std::to_string(i) + ".png", kStarHome.x, kStarHome.y, 1, 1);

    // The flights start together and last 0.5, 1.0 and 1.5 seconds, so the stars land half a
    // second apart. The sparkle timers below use the same half-second step to keep pace with them.
    for (int i = 1; i <= earned; ++i) stars[i]->runAction(eng::MoveTo::create(kStarFlight[i], kStarPlace[i]));
    if (earned == 3)
        schedule([this](float dt) { ShowParticle(dt); }, "ShowParticle", 0.5f);
    else if (earned == 2)
        schedule([this](float dt) { ShowParticle1(dt); }, "ShowParticle1", 0.5f);
    else
        scheduleOnce([this](float dt) { ShowParticle2(dt); }, 0.5f, "ShowParticle2");

    char text[64];
    // Two digits at least for each part: Minutes 3 and Time 7 read "Time : 03:07".
    std::snprintf(text, sizeof text, "Time : %02d:%02d", Minutes, Time);
    auto timeText = eng::Label::createWithTTF(text, kGameFont, 80);
    std::snprintf(text, sizeof text, "Moves : %d", CountMoves);
    auto movesText = eng::Label::createWithTTF(text, kGameFont, 80);
    for (auto [label, y] : {std::pair{timeText.get(), 700.0f}, std::pair{movesText.get(), 600.0f}}) {
        label->setTextColor(kTextColour);
        label->setPosition(W / 2, y * factorY);
        label->setScale(factorY);
        addChild(label, 101);
    }
    // Plain pointers: the labels live on as children of this layer after the local references go.
    timeLabel = timeText;
    movesLabel = movesText;

    listenForTouches(
        this, [this](eng::Touch* t) { return onTouchBegan(t); }, TouchEndLog::TouchEnded);
    // Key presses go through the same handler as touches. The conditions given with each button
    // repeat the opacity tests in onTouchBegan, so change the two together.
    keyFocus_ = std::make_unique<KeyFocus>(this, [this](eng::Touch* t) { return onTouchBegan(t); });
    keyFocus_->add(retryButton, "retryButton", [this] { return retryButton->getOpacity() == 255; });
    keyFocus_->add(nextButton, "nextButton", [this] { return nextButton->getOpacity() > 200; });
    keyFocus_->add(levelSelectButton, "levelSelectButton", [this] { return levelSelectButton->getOpacity() == 255; });
    // After the last level there is no next one: playing it again is the
    // likeliest wish, not leaving.
    keyFocus_->focus(keyFocus_->onShow(nextButton) ? nextButton : retryButton);
    listenForKeys(this, [this](const eng::KeyEvent& e) {
        if (isKey(e, eng::KeyCode::Escape))
            keyFocus_->press(levelSelectButton);
        else
            keyFocus_->handleKey(e);
    });
    return true;
}

// Defined here because the header only declares KeyFocus, and unique_ptr needs the complete type
// to delete it.
VictoryScreen::~VictoryScreen() = default;

void VictoryScreen::addSparkle(int number) {
    if (number < 1 || number > 3) return;
    auto sparkle = eng::ParticleSystem::create("VictoryScreen.plist");
    sparkle->setScale(factorX, factorY);
    sparkle->setPosition(kSparklePlace[number].x * factorX, kSparklePlace[number].y * factorY);
    addChild(sparkle);
}

// The count goes up before it is used, so successive ticks add sparkles 1, 2 and 3, and the third
// tick ends the timer.
void VictoryScreen::ShowParticle(float) {
    addSparkle(++sparkleCount);
    if (sparkleCount >= 3) unschedule("ShowParticle");
}

// The two-star case: the same counter, stopped after the second sparkle.
void VictoryScreen::ShowParticle1(float) {
    addSparkle(++sparkleCount);
    if (sparkleCount >= 2) unschedule("ShowParticle1");
}

void VictoryScreen::ShowParticle2(float) { addSparkle(1); }

// The buttons are children of this layer, so the touch is converted to the layer's space before
// their boxes are tested. The first match wins, and a touch that hits nothing is still accepted.
bool VictoryScreen::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hits(nextButton, p.x, p.y) && nextButton->getOpacity() > 200) {
        // Next has no used mark as the other two buttons have; removing the listeners is what
        // keeps a second touch from advancing the level twice.
        stopAllInput();
        playClick();
        runPress(nextButton, 0.8f * factorY, factorY, 0.1f);
        // The press takes two steps of 0.1 seconds, so it is finished before RemoveClass runs at
        // 0.3.
        scheduleOnce([this](float dt) { RemoveClass(dt); }, 0.3f, "RemoveClass");
        return true;
    }
    if (hits(levelSelectButton, p.x, p.y) && levelSelectButton->getOpacity() == 255) {
        leaveFor(levelSelectButton, false);
        return true;
    }
    if (hits(retryButton, p.x, p.y) && retryButton->getOpacity() == 255) leaveFor(retryButton, true);
    return true;
}

void VictoryScreen::leaveFor(eng::Sprite* button, bool retry) { leaveOverlay(button, factorY, retry); }

// Second step of the next button: moves WhichLevel on, then waits 0.2 seconds more, so the fade
// starts about half a second after the press.
void VictoryScreen::RemoveClass(float) {
    // There is no level after the last one.
    if (WhichLevel < kLevelCount) ++WhichLevel;
    scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

// Runs after RemoveClass has changed WhichLevel; the play scene must not be created before that.
void VictoryScreen::Deleteclass(float) { fadeTo(MyPlayArea::createScene()); }

}  // namespace trellimar
