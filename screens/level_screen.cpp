// The level select. The page shown is the set of visible buttons; buttons of
// the hidden page are invisible and never hit, even where a zero-size box
// would still contain its own centre.
#include "screens/level_screen.h"

#include <string>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/state/game_state.h"
#include "game/state/progress.h"
#include "game/state/screen_metrics.h"
#include "play/key_taps.h"
#include "play/my_play_area.h"
#include "screens/key_focus.h"
#include "screens/main_screen.h"
#include "screens/screen_kit.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {

// Levels per page. It has to equal the five columns times the rows in kRowY: a larger value would
// let buttonPlace index past the end of kRowY.
constexpr int kFirstPageLevels = 20;
constexpr float kRowX0 = 185, kColumnStep = 161;
constexpr float kRowY[] = {594, 433, 272, 111};

int pageOf(int level) { return level > kFirstPageLevels ? 2 : 1; }

// The page arrows stay locked this long after a page turn (and at the start).
constexpr float kArrowLockSeconds = 2.5f;

// Both pages share one grid, filled row by row. Level 27 has index 26 % 20 = 6, so column 1 of row
// 1: (185 + 161, 433) = (346, 433), the place level 7 has on the first page. The result is in
// design units; createLevelButtons scales it to the window.
eng::Vec2 buttonPlace(int level) {
    const int index = (level - 1) % kFirstPageLevels;
    return {kRowX0 + kColumnStep * float(index % 5), kRowY[index / 5]};
}

}  // namespace

eng::RefPtr<eng::Scene> LevelScreen::createScene() { return sceneWith(create()); }

eng::RefPtr<LevelScreen> LevelScreen::create() {
    eng::RefPtr<LevelScreen> layer(new LevelScreen(), eng::AdoptRef{});
    return layer->init() ? layer : nullptr;
}

bool LevelScreen::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    bgFactorX = metrics.bgFactorX;
    bgFactorY = metrics.bgFactorY;
    factorX = metrics.factorX;
    factorY = metrics.factorY;

    background = addSprite(this, "ipad_background@2x-01.jpg", W / 2, H / 2, bgFactorX, bgFactorY);
    addAmbientParticles(this, W / 2, H / 2, 2 * bgFactorX, 2 * bgFactorY);
    addSprite(this, "ipad_bg_select_level@2x.png", W / 2, 1418 * factorY, factorX, factorY);
    // Has to come before showPage and listenForFocus, which both use the pointers in levelButtons.
    createLevelButtons();
    homeButton = addSprite(this, "btn_home_level.png", 135 * factorX, 1413 * factorY, factorY, factorY);
    nextArrow = addSprite(this, "BtnNext.png", 970 * bgFactorX, 768 * factorY, bgFactorY, bgFactorY);
    prevArrow = addSprite(this, "Btnprev.png", 50 * bgFactorX, 768 * factorY, bgFactorY, bgFactorY);
    warnWhileNotSaving(this);

    listenForTouches(
        this, [this](eng::Touch* t) { return onTouchBegan(t); }, TouchEndLog::Silent);

    // WhichLevel holds the level last tapped here, so the screen opens on that level's page.
    const int page = WhichLevel > kFirstPageLevels ? 2 : 1;
    showPage(page);
    // Locking one arrow is enough, since arrowsLocked looks at both. The opacity of 150 marks the
    // arrow that has no page to go to: pressArrow wants more than 200.
    nextArrow->runAction(buttonLock(kArrowLockSeconds));
    (page == 1 ? prevArrow : nextArrow)->setOpacity(150);
    listenForFocus(page);
    return true;
}

// Defined here because the header only forward-declares KeyFocus, and unique_ptr needs the
// complete type to delete it.
LevelScreen::~LevelScreen() = default;

void LevelScreen::listenForFocus(int page) {
    keyFocus_ = std::make_unique<KeyFocus>(this, [this](eng::Touch* t) { return onTouchBegan(t); });
    keyFocus_->add(homeButton, "homeButton", {});
    for (int i = 1; i <= kLevelCount; ++i) {
        eng::Sprite* button = levelButtons[i];
        keyFocus_->add(
            button, "level" + std::to_string(i),
            [button, i] { return button->getOpacity() == 255 && isLevelUnlocked(i); }, KeyFocus::Shape::Tile);
    }
    // The newest level the player can open is where they most likely go on.
    keyFocus_->focus(homeButton);
    // Searches downwards, so the highest unlocked level of the page wins: with 1 to 7 unlocked,
    // page 1 starts on 7. If the page has none, the home button keeps the focus.
    for (int i = kLevelCount; i >= 1; --i) {
        if (pageOf(i) == page && isLevelUnlocked(i)) {
            keyFocus_->focus(levelButtons[i]);
            break;
        }
    }
    keyFocus_->beforeStep = [this](FocusStep step) { return turnPageAtEdge(step); };
    listenForKeys(this, [this](const eng::KeyEvent& e) {
        if (isKey(e, eng::KeyCode::Escape))
            keyFocus_->press(homeButton);
        else
            keyFocus_->handleKey(e);
    });
}

// Past the page's first or last column the arrows take over, through their
// own handler, so a locked arrow turns nothing. A turned page keeps the row:
// the focus enters the new page from the side the player was heading to.
bool LevelScreen::turnPageAtEdge(FocusStep step) {
    // False leaves the step to KeyFocus. That covers up and down, a focus that is on no level
    // button, and columns with a neighbour in the step's direction.
    if (step != FocusStep::Left && step != FocusStep::Right) return false;
    int level = 0;
    for (int i = 1; i <= kLevelCount; ++i)
        if (levelButtons[i] == keyFocus_->focused()) level = i;
    if (level == 0) return false;
    const int index = (level - 1) % kFirstPageLevels;
    const int column = index % 5;
    if ((step == FocusStep::Left && column != 0) || (step == FocusStep::Right && column != 4)) return false;
    // Level 21's visibility stands for the page shown. showPage changes it at once, not through an
    // action, so comparing it before and after the press tells whether the page turned.
    const bool wasSecond = levelButtons[kFirstPageLevels + 1]->isVisible();
    keyFocus_->press(step == FocusStep::Right ? nextArrow : prevArrow);
    if (levelButtons[kFirstPageLevels + 1]->isVisible() == wasSecond) return true;
    // Right from level 10 (index 9, row 1) gives 21 + 5 + 0 = 26; Left from 26 (index 5) gives 1 +
    // 5 + 4 = 10. Right from level 20 gives 36, which is no level, so the bound is checked before
    // the array is read.
    const int target = (wasSecond ? 1 : kFirstPageLevels + 1) + (index / 5) * 5 + (step == FocusStep::Right ? 0 : 4);
    if (target <= kLevelCount && keyFocus_->onShow(levelButtons[target])) keyFocus_->focus(levelButtons[target]);
    return true;
}

void LevelScreen::createLevelButtons() {
    for (int i = 1; i <= kLevelCount; ++i) {
        const bool unlocked = isLevelUnlocked(i);
        const std::string image = "ipad_btn_level_" + std::to_string(i) + (unlocked ? "_sel@2x.png" : "_unsel@2x.png");
        const eng::Vec2 place = buttonPlace(i);
        // Created at scale 0; showPage grows the buttons of the page it shows.
        eng::Sprite* button = addSprite(this, image, place.x * bgFactorX, place.y * bgFactorY, 0, 0);
        levelButtons[i] = button;

        const eng::Size size = button->getContentSize();
        const float w = size.width, h = size.height;
        // The stars are children of the button, placed in its own content units, so they grow and
        // hide with it and need no window factor.
        stars[i][0] = addSprite(button, "level_star_disabled.png", w / 2, h, 1, 1);
        stars[i][0]->setVisible(unlocked);
        stars[i][1] = addSprite(button, "level_star_1.png", w / 7, h / 1.05f, 1, 1);
        stars[i][2] = addSprite(button, "level_star_2.png", w / 2, h, 1, 1);
        stars[i][3] = addSprite(button, "level_star_3.png", w / 1.2f, h / 1.05f, 1, 1);
        const int earned = starsOf(i);
        // A count outside 1 to 3 shows no star; 2 shows the first and second.
        for (int s = 1; s <= 3; ++s) stars[i][s]->setVisible(earned >= 1 && earned <= 3 && s <= earned);
    }
}

void LevelScreen::showPage(int page) {
    int k = 0;
    for (int i = 1; i <= kLevelCount; ++i) {
        eng::Sprite* button = levelButtons[i];
        if (pageOf(i) != page) {
            // Back to 0 so that the button grows again the next time its page is shown.
            button->setScale(0);
            button->setVisible(false);
            continue;
        }
        ++k;
        button->setVisible(true);
        // The buttons appear one after another, counted within the page. The twentieth waits 2.0 s
        // and grows for 0.2 s, so all is done at 2.2 s, inside the 2.5 s arrow lock. With a
        // shorter lock, a page could be hidden while its buttons still had a ScaleTo to run.
        button->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.1f * float(k)), eng::ScaleTo::create(0.2f, factorX)}));
    }
}

void LevelScreen::onEnter() {
    eng::Layer::onEnter();
    NativeInterface::AddAdBanner(false);
}

// Any running action on either arrow counts as a lock, so an endless animation on one would block
// page turning for good.
bool LevelScreen::arrowsLocked() const {
    return nextArrow->getNumberOfRunningActions() > 0 || prevArrow->getNumberOfRunningActions() > 0;
}

bool LevelScreen::pressArrow(eng::Sprite* arrow, eng::Sprite* other, int page, float x, float y) {
    if (!hits(arrow, x, y) || arrow->getOpacity() <= 200 || arrowsLocked()) return false;
    runPress(arrow, 0.9f * bgFactorY, bgFactorY, 0.5f);
    arrow->runAction(buttonLock(kArrowLockSeconds));
    showPage(page);
    arrow->setOpacity(150);
    other->setOpacity(255);
    return true;
}

bool LevelScreen::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hits(homeButton, p.x, p.y)) {
        stopAllInput();
        playClick();
        runPress(homeButton, 0.9f * factorY, factorY, 0.5f);
        NativeInterface::RemoveAdBannerIfExist();
        purgeTextures();
        fadeTo(MainScreen::createScene());
    }
    // At most one turn per touch: the first sets the other arrow's opacity to 255, but its lock
    // then makes the second call fail.
    pressArrow(nextArrow, prevArrow, 2, p.x, p.y);
    pressArrow(prevArrow, nextArrow, 1, p.x, p.y);
    for (int i = 1; i <= kLevelCount; ++i) {
        eng::Sprite* button = levelButtons[i];
        if (!hits(button, p.x, p.y) || button->getOpacity() != 255 || !isLevelUnlocked(i)) continue;
        auto sparkle = eng::ParticleSystem::create("RightSel.plist");
        sparkle->setPosition(button->getPosition());
        sparkle->setScale(bgFactorX, bgFactorY);
        addChild(sparkle);
        stopAllInput();
        playClick();
        // 254 looks the same as 255 but marks the button as used: the check above and the button's
        // focus condition both ask for exactly 255.
        button->setOpacity(254);
        runPress(button, 0.9f * factorX, factorX, 0.5f);
        WhichLevel = i;
        scheduleOnce([this](float dt) { RedirectLevel(dt); }, 1.0f, "RedirectLevel");
    }
    return true;
}

void LevelScreen::RedirectLevel(float) {
    // Takes down the banner that onEnter put up; the home button's branch does the same on its way
    // out.
    NativeInterface::RemoveAdBannerIfExist();
    purgeTextures();
    fadeTo(MyPlayArea::createScene());
}

}  // namespace trellimar
