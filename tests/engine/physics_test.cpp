// The physics world on real Box2D: falling and resting, disabled bodies,
// nodes moved by game code, boxes that follow the node's scale, bodies that
// leave with their node, and the tray's column of heavy damped pieces.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/node.h"
#include "engine/scene.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr Vec2 kGravity(0, -1900);  // the play scene's

struct BoxShape {
    Vec2 position;
    Size size{100, 100};
    float scale = 1;
    bool dynamic = true;
};

class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::createWithPhysics();
        world()->setGravity(kGravity);
    }

    PhysicsWorld* world() const { return scene_->getPhysicsWorld(); }

    Node* addBox(const BoxShape& shape, Node* parent = nullptr) {
        RefPtr<Node> node = Node::create();
        node->setPosition(shape.position);
        node->setScale(shape.scale);
        auto body = PhysicsBody::createBox(shape.size);
        body->setDynamic(shape.dynamic);
        node->setPhysicsBody(body);
        (parent ? parent : static_cast<Node*>(scene_.get()))->addChild(node.get());
        return node.get();
    }

    // A static floor whose top edge is at y = 100.
    Node* addFloor(Node* parent = nullptr) { return addBox({{1000, 75}, {3000, 50}, 1, false}, parent); }

    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world()->step(kFrame);
    }

    static Vec2 worldPosition(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    decltype(Scene::createWithPhysics()) scene_;
};

TEST_F(Physics, DynamicBoxFallsAndComesToRestOnAStaticBox) {
    Node* floor = addFloor();
    Node* box = addBox({{800, 600}});
    run(0.2f);
    EXPECT_LT(box->getPositionY(), 600 - 10);  // falling
    run(3);
    EXPECT_NEAR(box->getPositionY() - 50, 100, 2);  // bottom on the floor's top
    EXPECT_NEAR(box->getPositionX(), 800, 0.5);
    EXPECT_NEAR(box->getRotation(), 0, 0.1);  // degrees
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, 0, 1);
    EXPECT_EQ(floor->getPosition(), Vec2(1000, 75));  // static bodies never move their node
    EXPECT_EQ(box->getPhysicsBody()->getNode(), box);
}

TEST_F(Physics, DisabledBodyStaysAndCollidesWithNothing) {
    addFloor();
    Node* held = addBox({{800, 300}, {400, 50}});
    held->getPhysicsBody()->setEnabled(false);
    Node* falling = addBox({{800, 600}});
    run(2);
    EXPECT_EQ(held->getPosition(), Vec2(800, 300));
    EXPECT_NEAR(falling->getPositionY(), 150, 2);  // fell through the disabled one onto the floor

    held->getPhysicsBody()->setEnabled(true);
    run(2);
    EXPECT_LT(held->getPositionY(), 300 - 50);
}

TEST_F(Physics, NodeMovedByCodeCarriesItsBodyAndKeepsItsVelocity) {
    struct Case {
        const char* name;
        bool moveParent;
    };
    for (const Case c : {Case{"node moved", false}, Case{"ancestor moved", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        RefPtr<Node> holder = Node::create();
        scene_->addChild(holder.get());
        Node* box = addBox({{300, 5000}}, holder.get());
        run(0.5f);
        const float vy = box->getPhysicsBody()->getVelocity().y;
        ASSERT_LT(vy, -500);

        const Vec2 before = worldPosition(box);
        if (c.moveParent)
            holder->setPosition(1000, 2000);
        else
            box->setPosition(box->getPosition() + Vec2(1000, 2000));
        world()->step(kFrame);
        const Vec2 after = worldPosition(box);
        EXPECT_NEAR(after.x, before.x + 1000, 0.5);
        EXPECT_NEAR(after.y, before.y + 2000 + vy * kFrame, 2);
        EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, vy + kGravity.y * kFrame, 2);
    }
}

TEST_F(Physics, StaticBoxFollowsItsMovedNode) {
    RefPtr<Node> tray = Node::create();
    scene_->addChild(tray.get());
    addFloor(tray.get());
    Node* box = addBox({{800, 400}}, tray.get());
    run(2);
    tray->setPosition(0, 300);  // the tray scrolls up, floor and all
    run(2);
    EXPECT_NEAR(worldPosition(box).y, 450, 2);
}

TEST_F(Physics, BoxFollowsTheWorldScaleOfItsNode) {
    struct Case {
        const char* name;
        float parentScale, nodeScale, rescaleTo;  // rescaleTo 0: left alone
        float restingHeight;                      // centre above the floor's top
    };
    const Case cases[] = {
        {"tray piece", 1, 0.32f, 0, 104},
        {"level 30 piece", 1, 0.35f, 0, 113.75f},
        {"scaled parent", 0.5f, 0.64f, 0, 104},
        {"rescaled after landing", 1, 0.32f, 0.64f, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFloor();
        RefPtr<Node> parent = Node::create();
        parent->setScale(c.parentScale);
        scene_->addChild(parent.get());
        Node* piece = addBox({{1000, 800 / c.parentScale}, {1500, 650}, c.nodeScale}, parent.get());
        run(3);
        if (c.rescaleTo != 0) {
            piece->setScale(c.rescaleTo);
            run(3);
        }
        EXPECT_NEAR(worldPosition(piece).y - 100, c.restingHeight, 2);
    }
}

TEST_F(Physics, BodyLeavesTheWorldWithItsNode) {
    RefPtr<Node> floor(addFloor());
    Node* box = addBox({{800, 300}});
    run(2);
    ASSERT_NEAR(box->getPositionY(), 150, 2);
    floor->removeFromParent();
    run(0.5f);
    EXPECT_LT(box->getPositionY(), 0);
    EXPECT_EQ(floor->getPosition(), Vec2(1000, 75));
}

TEST_F(Physics, MassIsDensityTimesAreaPlusWhatWasAdded) {
    // A 100 x 100 pixel box is one square metre; the default density is 0.1.
    auto loose = PhysicsBody::createBox({100, 100});
    loose->addMass(5);
    EXPECT_NEAR(loose->getMass(), 5.1f, 1e-4);

    Node* doubled = addBox({{0, 0}, {100, 100}, 2});
    doubled->getPhysicsBody()->addMass(5);
    world()->step(kFrame);
    EXPECT_NEAR(doubled->getPhysicsBody()->getMass(), 5.4f, 1e-4);
    doubled->getPhysicsBody()->setRotationEnable(false);  // Box2D recomputes mass here
    EXPECT_NEAR(doubled->getPhysicsBody()->getMass(), 5.4f, 1e-4);
}

// Three tray pieces at their drop points above the tray floor, heavy and
// damped as the play area makes them: they settle into a column and stop.
TEST_F(Physics, TrayPiecesSettleInAColumnAndStop) {
    Node* floor = addBox({{1900, 85}, {3000, 100}, 1, false});  // top at 135
    floor->getPhysicsBody()->setGravityEnable(false);
    floor->getPhysicsBody()->setContactTestBitmask(1);
    floor->getPhysicsBody()->addMass(10);
    std::vector<Node*> pieces;
    for (float y : {230.0f, 480.0f, 680.0f}) {
        Node* piece = addBox({{72000, 5000000}, {1500, 650}, 0.32f});
        PhysicsBody* body = piece->getPhysicsBody();
        body->setRotationEnable(false);
        body->setLinearDamping(8);
        body->setAngularDamping(8);
        body->addMass(999999);
        piece->setPosition(1900, y);  // from the parking place to the drop point
        pieces.push_back(piece);
    }
    run(3);
    std::vector<Vec2> settled;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i + 1));
        EXPECT_NEAR(pieces[i]->getPositionX(), 1900, 1);
        EXPECT_NEAR(pieces[i]->getPositionY(), 135 + 104 + 208 * i, 2);
        EXPECT_EQ(pieces[i]->getRotation(), 0);
        EXPECT_NEAR(pieces[i]->getPhysicsBody()->getVelocity().y, 0, 1);
        settled.push_back(pieces[i]->getPosition());
    }
    run(1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NEAR(pieces[i]->getPositionY(), settled[i].y, 0.5) << "piece " << i + 1 << " still moves";
    }

    // As the play area does it: the tray's physics goes off, a pick parks
    // the bottom piece far away and switches the physics on again; the
    // pieces above, long at rest, drop into its place.
    for (Node* piece : pieces) piece->getPhysicsBody()->setEnabled(false);
    run(1);
    pieces[0]->setPosition(72000, 5000000);
    for (Node* piece : pieces) piece->getPhysicsBody()->setEnabled(true);
    run(3);
    EXPECT_NEAR(pieces[1]->getPositionY(), 135 + 104, 2);
    EXPECT_NEAR(pieces[2]->getPositionY(), 135 + 104 + 208, 2);
}

}  // namespace
}  // namespace eng
