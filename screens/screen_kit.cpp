// Shared steps of the screens.
#include "screens/screen_kit.h"

#include <cmath>

#include "engine/action.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/state/screen_metrics.h"
#include "play/my_play_area.h"
#include "screens/level_screen.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {

// In design pixels of a 1536-high window: the line's size, its height above
// the bottom edge, and the width of its outline. Cream text in a dark brown
// outline, as the title art is drawn, reads on every background.
constexpr float kWarningFontSize = 52;
constexpr float kWarningY = 8;
constexpr float kOutline = 4;
constexpr eng::Color4B kWarningColour{255, 246, 222, 255};
constexpr eng::Color4B kOutlineColour{84, 44, 12, 255};
constexpr int kWarningZ = 900;  // above the screen, below its overlays

// Builds the line as one label with eight darker copies as its children, so moving, scaling or
// removing the label takes the whole outline with it.
void addSaveWarning(eng::Node* layer) {
    // Laid out for its screen's size, which a later resize does not change.
    const eng::Size win = layer->getContentSize();
    const float factorY = ScreenMetrics::forWindow(win).factorY;
    auto label = eng::Label::createWithTTF("Progress is not being saved", kGameFont, kWarningFontSize);
    // updateSaveWarning finds the line by this name; without it a further label would be added on
    // every frame.
    label->setName(kSaveWarningName);
    label->setTextColor(kWarningColour);
    const eng::Size size = label->getContentSize();
    // The height is worked out in design pixels and scaled last. With a text height of 60 and
    // factorY 0.5 the centre is at (8 + 30) * 0.5 = 19, and the scaled text reaches 15 below that,
    // which leaves 4, or 8 * 0.5, under it.
    label->setPosition(win.width / 2, (kWarningY + size.height / 2) * factorY);
    label->setScale(factorY);
    // The outline: the same text in the dark colour, behind it, shifted
    // round it in eight directions.
    for (int step = 0; step < 8; ++step) {
        // Steps of 45 degrees: step 0 shifts the copy by (4, 0), step 1 by about (2.8, 2.8), step
        // 2 by (0, 4).
        const float angle = float(step) * 3.14159265f / 4;
        auto edge = eng::Label::createWithTTF(label->getString(), kGameFont, kWarningFontSize);
        edge->setTextColor(kOutlineColour);
        edge->setPosition(size.width / 2 + kOutline * std::cos(angle), size.height / 2 + kOutline * std::sin(angle));
        label->addChild(edge, -1);
    }
    layer->addChild(label, kWarningZ);
}

// Brings the layer into line with the store and changes nothing when they already agree, so it can
// run every frame. At most one of the two branches acts in a call.
void updateSaveWarning(eng::Node* layer) {
    eng::Node* shown = layer->getChildByName(kSaveWarningName);
    const bool saving = eng::KeyValueStore::getInstance()->isSaving();
    if (saving && shown) layer->removeChild(shown);
    if (!saving && !shown) addSaveWarning(layer);
}

}  // namespace

eng::RefPtr<eng::MoveBy> buttonLock(float seconds) { return eng::MoveBy::create(seconds, eng::Vec2(0, 0)); }

void playClick() { eng::AudioEngine::getInstance()->playEffect(kButtonClick, false, 1.0f, 0.0f, 1.0f); }

void runPress(eng::Node* button, float pressed, float resting, float stepSeconds) {
    button->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(stepSeconds, pressed), eng::ScaleTo::create(stepSeconds, resting)}));
}

// Clears the whole dispatcher, not one layer's listeners, and nothing here puts them back. Call it
// only when the current scene is about to be left.
void stopAllInput() { eng::Director::getInstance()->getEventDispatcher()->removeAllEventListeners(); }

void purgeTextures() {
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    cache->removeAllTextures();
    cache->removeUnusedTextures();
}

void fadeTo(const eng::RefPtr<eng::Scene>& scene) {
    eng::Director::getInstance()->replaceScene(scene, kSceneFadeSeconds);
}

// The returned pointer does not own the sprite: the parent keeps it alive, so the pointer is good
// only while the sprite remains its child.
eng::Sprite* addSprite(eng::Node* parent, const std::string& image, float x, float y, float scaleX, float scaleY,
                       int z) {
    auto sprite = eng::Sprite::create(image);
    sprite->setPosition(x, y);
    sprite->setScale(scaleX, scaleY);
    parent->addChild(sprite, z);
    return sprite.get();
}

void addAmbientParticles(eng::Node* parent, float x, float y, float scaleX, float scaleY) {
    auto particles = eng::ParticleSystem::create("veloriant.plist");
    particles->setPosition(x, y);
    particles->setScale(scaleX, scaleY);
    parent->addChild(particles);
}

void leaveOverlay(eng::Sprite* button, float factorY, bool retry) {
    playClick();
    // Must come before the new scene is created below, or listeners registered while that scene is
    // built would be removed too.
    stopAllInput();
    // 254 looks the same as 255 but marks the button as used: the victory overlay accepts this
    // button only at exactly 255.
    button->setOpacity(254);
    NativeInterface::RemoveAdBannerIfExist();
    runPress(button, 0.9f * factorY, factorY, 0.1f);
    // Purged before the next scene is built, so that the cache does not hold the old images while
    // the new ones load.
    purgeTextures();
    fadeTo(retry ? MyPlayArea::createScene() : LevelScreen::createScene());
}

void listenForTouches(eng::Node* layer, std::function<bool(eng::Touch*)> began, TouchEndLog endLog) {
    auto listener = eng::TouchListener::create();
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = [](eng::Touch*) {};
    // endLog is captured by value because the handler runs long after this call has returned.
    listener->onTouchEnded = [endLog](eng::Touch*) {
        if (endLog == TouchEndLog::TouchEnded) eng::logDebug("touch ended");
    };
    eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, layer);
}

bool hits(const eng::Node* button, float x, float y) {
    return button->isVisible() && button->getBoundingBox().containsPoint(eng::Vec2(x, y));
}

// The first update runs at once, so the line is already right before the first scheduled one. The
// task belongs to the layer it captures, and the line's name serves as its key as well.
void warnWhileNotSaving(eng::Node* layer) {
    updateSaveWarning(layer);
    layer->schedule([layer](float) { updateSaveWarning(layer); }, kSaveWarningName);
}

eng::Size coverRunningScene(eng::Node* overlay) {
    const eng::Size size = eng::Director::getInstance()->getSceneSize();
    overlay->setContentSize(size);
    return size;
}

}  // namespace trellimar
