// Box2D under the scene: bodies follow their nodes into the world, the world
// steps at a fixed 1/60 s, and dynamic bodies carry their nodes back.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/node.h"
#include "engine/scene.h"

namespace eng {

namespace {

constexpr float kStep = 1.0f / 60.0f;  // seconds per Box2D step
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A stalled frame runs at most this many steps; the rest of its time is
// dropped rather than making the next frame slower still.
constexpr int kMaxStepsPerFrame = 4;
constexpr float kDegreesPerRadian = 57.29577951308232f;

b2Vec2 toMetres(Vec2 pixels) { return {pixels.x / kPixelsPerMeter, pixels.y / kPixelsPerMeter}; }
Vec2 toPixels(b2Vec2 metres) { return {metres.x * kPixelsPerMeter, metres.y * kPixelsPerMeter}; }

// Where a node stands in the world: its position point, its accumulated
// scale and its accumulated clockwise rotation in degrees.
struct Placement {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
    bool operator==(const Placement&) const = default;
};

Placement worldPlacementOf(const Node* node) {
    Placement p;
    p.position = node->getPosition();
    p.scale = {node->getScaleX(), node->getScaleY()};
    p.rotation = node->getRotation();
    if (const Node* parent = node->getParent()) {
        p.position = parent->convertToWorldSpace(p.position);
        for (const Node* n = parent; n; n = n->getParent()) {
            p.scale.x *= n->getScaleX();
            p.scale.y *= n->getScaleY();
            p.rotation += n->getRotation();
        }
    }
    return p;
}

}  // namespace

struct PhysicsBody::Impl {
    Size size;  // node's unscaled units
    PhysicsMaterial material;
    Vec2 offset;
    bool dynamic = true;
    bool gravity = true;
    bool rotation = true;
    bool enabled = true;
    float linearDamping = 0;
    float angularDamping = 0;
    float extraMass = 0;
    int contactTestBitmask = 0;
    Node* node = nullptr;

    PhysicsWorld::Impl* world = nullptr;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    Vec2 fixtureScale;         // world scale the fixture was made for
    float skinAreaFactor = 1;  // box area over the area of its shrunken core
    Placement synced;          // the node's placement when body and node last agreed

    void buildFixture(Vec2 scale);
    void refreshMass();
};

struct PhysicsWorld::Impl {
    Node* scene = nullptr;
    b2World world{b2Vec2(0, -98.0f / kPixelsPerMeter)};
    std::unordered_set<PhysicsBody::Impl*> bodies;
    float pendingTime = 0;  // seconds not yet stepped

    void add(PhysicsBody::Impl* b, Node* node);
    void remove(PhysicsBody::Impl* b);
    void syncFromNode(PhysicsBody::Impl* b);
    void collect(Node* node, std::vector<PhysicsBody::Impl*>& found);
};

void PhysicsBody::Impl::buildFixture(Vec2 scale) {
    if (fixture) body->DestroyFixture(fixture);
    // Box2D wraps every polygon in a skin of b2_polygonRadius; the core is
    // shrunk by it so that boxes touch where their nodes' edges meet (no
    // thinner than Box2D's slop allows).
    const float hx =
        std::max(size.width * std::abs(scale.x) * 0.5f / kPixelsPerMeter - b2_polygonRadius, b2_linearSlop);
    const float hy =
        std::max(size.height * std::abs(scale.y) * 0.5f / kPixelsPerMeter - b2_polygonRadius, b2_linearSlop);
    const float fullArea = size.width * size.height * std::abs(scale.x * scale.y) / (kPixelsPerMeter * kPixelsPerMeter);
    skinAreaFactor = fullArea > 0 ? fullArea / (4 * hx * hy) : 1;
    b2PolygonShape box;
    box.SetAsBox(hx, hy, toMetres({offset.x * scale.x, offset.y * scale.y}), 0);
    b2FixtureDef def;
    def.shape = &box;
    def.density = material.density;
    def.restitution = material.restitution;
    def.friction = material.friction;
    fixture = body->CreateFixture(&def);
    fixtureScale = scale;
    refreshMass();
}

// Mass from density times the box's whole area (Box2D counts only the core
// inside the skin), plus what the game added. Inertia grows in proportion so
// that the box keeps its shape of mass.
void PhysicsBody::Impl::refreshMass() {
    if (!body) return;
    body->ResetMassData();
    if (body->GetType() != b2_dynamicBody) return;
    b2MassData data;
    body->GetMassData(&data);
    if (data.mass <= 0) return;
    const float mass = data.mass * skinAreaFactor + extraMass;
    data.I *= mass / data.mass;
    data.mass = mass;
    body->SetMassData(&data);
}

void PhysicsWorld::Impl::add(PhysicsBody::Impl* b, Node* node) {
    if (b->world) b->world->remove(b);
    b->node = node;
    b->world = this;
    bodies.insert(b);

    const Placement at = worldPlacementOf(node);
    b2BodyDef def;
    def.type = b->dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = toMetres(at.position);
    def.angle = -at.rotation / kDegreesPerRadian;
    def.gravityScale = b->gravity ? 1.0f : 0.0f;
    def.fixedRotation = !b->rotation;
    def.linearDamping = b->linearDamping;
    def.angularDamping = b->angularDamping;
    def.enabled = b->enabled;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->body = world.CreateBody(&def);
    b->buildFixture(at.scale);
    b->synced = at;
}

void PhysicsWorld::Impl::remove(PhysicsBody::Impl* b) {
    world.DestroyBody(b->body);
    bodies.erase(b);
    b->body = nullptr;
    b->fixture = nullptr;
    b->world = nullptr;
}

// Game code (or an action) moved, scaled or turned the node or one of its
// ancestors since the last step: the body goes along, keeping its velocity.
void PhysicsWorld::Impl::syncFromNode(PhysicsBody::Impl* b) {
    const Placement at = worldPlacementOf(b->node);
    if (at == b->synced) return;
    if (at.scale != b->fixtureScale) b->buildFixture(at.scale);
    if (at.position != b->synced.position || at.rotation != b->synced.rotation) {
        b->body->SetTransform(toMetres(at.position), -at.rotation / kDegreesPerRadian);
        b->body->SetAwake(true);
    }
    b->synced = at;
}

void PhysicsWorld::Impl::collect(Node* node, std::vector<PhysicsBody::Impl*>& found) {
    if (PhysicsBody* body = node->getPhysicsBody()) {
        body->impl()->node = node;
        found.push_back(body->impl());
    }
    for (Node* child : node->getChildren()) collect(child, found);
}

// --- PhysicsBody ---

PhysicsBody::PhysicsBody() : impl_(std::make_unique<Impl>()) {}

PhysicsBody::~PhysicsBody() {
    if (impl_->world) impl_->world->remove(impl_.get());
}

RefPtr<PhysicsBody> PhysicsBody::createBox(Size size, PhysicsMaterial material, Vec2 offset) {
    RefPtr<PhysicsBody> body(new PhysicsBody(), AdoptRef{});
    body->impl_->size = size;
    body->impl_->material = material;
    body->impl_->offset = offset;
    return body;
}

void PhysicsBody::attach(Node* node) { impl_->node = node; }

void PhysicsBody::setDynamic(bool dynamic) {
    impl_->dynamic = dynamic;
    if (!impl_->body) return;
    impl_->body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
    impl_->refreshMass();
}

bool PhysicsBody::isDynamic() const { return impl_->dynamic; }

void PhysicsBody::setGravityEnable(bool enable) {
    impl_->gravity = enable;
    if (impl_->body) impl_->body->SetGravityScale(enable ? 1.0f : 0.0f);
}

void PhysicsBody::setRotationEnable(bool enable) {
    impl_->rotation = enable;
    if (!impl_->body) return;
    impl_->body->SetFixedRotation(!enable);
    impl_->refreshMass();
}

void PhysicsBody::setLinearDamping(float damping) {
    impl_->linearDamping = damping;
    if (impl_->body) impl_->body->SetLinearDamping(damping);
}

void PhysicsBody::setAngularDamping(float damping) {
    impl_->angularDamping = damping;
    if (impl_->body) impl_->body->SetAngularDamping(damping);
}

void PhysicsBody::addMass(float mass) {
    impl_->extraMass += mass;
    impl_->refreshMass();
}

float PhysicsBody::getMass() const {
    if (impl_->body) return impl_->body->GetMass();
    const float area = impl_->size.width * impl_->size.height / (kPixelsPerMeter * kPixelsPerMeter);
    return impl_->material.density * area + impl_->extraMass;
}

void PhysicsBody::setContactTestBitmask(int mask) { impl_->contactTestBitmask = mask; }

void PhysicsBody::setEnabled(bool enabled) {
    impl_->enabled = enabled;
    if (impl_->body) impl_->body->SetEnabled(enabled);
}

bool PhysicsBody::isEnabled() const { return impl_->enabled; }

Vec2 PhysicsBody::getVelocity() const { return impl_->body ? toPixels(impl_->body->GetLinearVelocity()) : Vec2(); }

Node* PhysicsBody::getNode() const { return impl_->node; }

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(Scene* scene) : impl_(std::make_unique<Impl>()) { impl_->scene = scene; }

PhysicsWorld::~PhysicsWorld() {
    // The scene's nodes (and their bodies) may outlive the world by a moment.
    for (PhysicsBody::Impl* b : impl_->bodies) {
        b->body = nullptr;
        b->fixture = nullptr;
        b->world = nullptr;
    }
}

void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity(toMetres(g)); }

Vec2 PhysicsWorld::getGravity() const { return toPixels(impl_->world.GetGravity()); }

void PhysicsWorld::step(float dt) {
    // A body is in the world while its node is in the scene's tree.
    std::vector<PhysicsBody::Impl*> found;
    impl_->collect(impl_->scene, found);
    const std::unordered_set<PhysicsBody::Impl*> present(found.begin(), found.end());
    for (auto it = impl_->bodies.begin(); it != impl_->bodies.end();) {
        PhysicsBody::Impl* b = *it++;
        if (!present.count(b)) impl_->remove(b);
    }
    for (PhysicsBody::Impl* b : found) {
        if (b->world == impl_.get())
            impl_->syncFromNode(b);
        else
            impl_->add(b, b->node);
    }

    impl_->pendingTime += dt;
    int steps = static_cast<int>((impl_->pendingTime + kStep * 1e-3f) / kStep);
    impl_->pendingTime = std::max(0.0f, impl_->pendingTime - steps * kStep);
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        impl_->pendingTime = 0;
    }
    if (steps == 0) return;
    for (int i = 0; i < steps; ++i) impl_->world.Step(kStep, kVelocityIterations, kPositionIterations);

    for (PhysicsBody::Impl* b : found) {
        b2Body* body = b->body;
        if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
        Node* node = b->node;
        const Vec2 world = toPixels(body->GetPosition());
        Node* parent = node->getParent();
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        if (b->rotation) {
            const float parentRotation = worldPlacementOf(node).rotation - node->getRotation();
            node->setRotation(-body->GetAngle() * kDegreesPerRadian - parentRotation);
        }
        b->synced = worldPlacementOf(node);
    }
}

}  // namespace eng
