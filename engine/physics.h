// Rigid bodies for the scene: a world per scene with gravity in window pixels
// per second squared, and box bodies attached to nodes. Box2D underneath,
// at kPixelsPerMeter pixels to the metre.
//
// Contract:
// - A body's box is given in the node's own unscaled coordinates and follows
//   the node's world scale (a 1500 x 650 box on a node of scale 0.32 measures
//   480 x 208 pixels).
// - Bodies live in world space. Each step, a body whose node was moved by the
//   game (or whose ancestors moved) is first carried to the node's new world
//   position; after the step, dynamic bodies move their nodes.
// - A disabled body stays where it is and takes no part in the simulation.
// - A new body is dynamic, feels gravity and may turn; a body whose rotation
//   is disabled leaves its node's rotation alone.
// - The world advances in fixed steps of 1/60 s (8 velocity, 3 position
//   iterations), carrying time over between calls; default gravity (0, -98).
#pragma once

#include <memory>

#include "math.h"
#include "ref.h"

namespace eng {

class Node;
class Scene;

constexpr float kPixelsPerMeter = 100.0f;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};

class PhysicsBody : public Ref {
public:
    // A box of the given size (node's unscaled units) centred on the node
    // plus offset.
    static RefPtr<PhysicsBody> createBox(Size size, PhysicsMaterial material = {}, Vec2 offset = {});
    ~PhysicsBody() override;

    void setDynamic(bool dynamic);
    bool isDynamic() const;
    void setGravityEnable(bool enable);
    void setRotationEnable(bool enable);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    // Adds to the mass that density times area gives (kilograms in the box
    // model; only ratios matter to the game).
    void addMass(float mass);
    float getMass() const;
    void setContactTestBitmask(int mask);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    Vec2 getVelocity() const;  // pixels per second
    Node* getNode() const;
    // Node::setPhysicsBody tells the body its node. The world also finds
    // bodies by walking its scene each step, so a body is in the world
    // exactly while its node is in that scene's tree.
    void attach(Node* node);

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    PhysicsBody();
    std::unique_ptr<Impl> impl_;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    void setGravity(Vec2 pixelsPerSecondSquared);
    Vec2 getGravity() const;
    // Steps the simulation by dt seconds and copies bodies to nodes.
    void step(float dt);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
