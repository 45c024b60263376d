// A scene: the root of what the director shows, window-sized like a layer.
// A scene made with physics holds the physics world of its bodies, stepped by
// the director each frame while the scene is on stage.
#pragma once

#include <memory>

#include "node.h"

namespace eng {

class PhysicsWorld;

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    static RefPtr<Scene> createWithPhysics();
    ~Scene() override;

    const char* className() const override { return "Scene"; }
    const char* kind() const override { return "scene"; }

    // Null for a scene made without physics.
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

protected:
    Scene();

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace eng
