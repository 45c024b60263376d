// Shared steps of the screens.
#include "screens/screen_kit.h"

#include "engine/action.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "play/my_play_area.h"
#include "screens/level_screen.h"
#include "services/native_interface.h"

namespace trellimar {

void playClick() { eng::AudioEngine::getInstance()->playEffect(kButtonClick, false, 1.0f, 0.0f, 1.0f); }

void runPress(eng::Node* button, float pressed, float resting, float stepSeconds) {
    button->runAction(
        eng::Sequence::create({eng::ScaleTo::create(stepSeconds, pressed), eng::ScaleTo::create(stepSeconds, resting)}));
}

void stopAllInput() { eng::Director::getInstance()->getEventDispatcher()->removeAllEventListeners(); }

void purgeTextures() {
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    cache->removeAllTextures();
    cache->removeUnusedTextures();
}

void fadeTo(const eng::RefPtr<eng::Scene>& scene) { eng::Director::getInstance()->replaceScene(scene, kSceneFadeSeconds); }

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
    stopAllInput();
    button->setOpacity(254);
    NativeInterface::RemoveAdBannerIfExist();
    runPress(button, 0.9f * factorY, factorY, 0.1f);
    purgeTextures();
    fadeTo(retry ? MyPlayArea::createScene() : LevelScreen::createScene());
}

void listenForTouches(eng::Node* layer, std::function<bool(eng::Touch*)> began, TouchEndLog endLog) {
    auto listener = eng::TouchListener::create();
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [endLog](eng::Touch*) {
        if (endLog == TouchEndLog::TouchEnded) eng::logDebug("touch ended");
    };
    eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, layer);
}

bool hits(const eng::Node* button, float x, float y) {
    return button->isVisible() && button->getBoundingBox().containsPoint(eng::Vec2(x, y));
}

}  // namespace trellimar
