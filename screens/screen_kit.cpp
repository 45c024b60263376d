// Shared steps of the screens.
#include "screens/screen_kit.h"

#include "engine/action.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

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

bool hits(const eng::Node* button, float x, float y) {
    return button->isVisible() && button->getBoundingBox().containsPoint(eng::Vec2(x, y));
}

}  // namespace trellimar
