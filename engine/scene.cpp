// Scene geometry and its physics world.
#include "engine/scene.h"

#include "engine/director.h"
#include "engine/physics.h"

namespace eng {

RefPtr<Scene> Scene::create() { return RefPtr<Scene>(new Scene(), AdoptRef{}); }

RefPtr<Scene> Scene::createWithPhysics() {
    RefPtr<Scene> scene = create();
    scene->world_ = std::make_unique<PhysicsWorld>(scene.get());
    return scene;
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

// The bodies go before their world does.
Scene::~Scene() { removeAllChildren(); }

}  // namespace eng
