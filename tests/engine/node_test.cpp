// The node: boxes and space conversion under scaled and rotated parents,
// layers placed by their corner and turned about their centre, opacity down
// the tree, drawing order, and life on stage.
#include "engine/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/renderer.h"
#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

// Checks a node tree's geometry, opacity, drawing order and life on stage, against boxes and
// points worked out by hand. The geometry of plain nodes is tested on trees that belong to no
// scene, while the layer and life tests use the stage fixture, where adding a node to the running
// scene makes it enter. Two small node types append to a log owned by the test, and the whole log
// is compared, so a missing, extra or misplaced call fails. Coordinates are compared within a
// thousandth, because rotation and scaling leave rounding errors.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

void expectNear(const Rect& actual, const Rect& expected) {
    expectNear(actual.origin, expected.origin);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

// A 100 x 50 node centred on its position, as sprites are.
RefPtr<Node> spriteLike(Vec2 position) {
    RefPtr<Node> n = Node::create();
    // With the anchor in the middle, a node at (200, 200) covers x 150 to 250 and y 175 to 225.
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(position);
    return n;
}

struct BoxCase {
    const char* name;
    Vec2 anchor;
    // Rotation is in degrees, clockwise when positive.
    float scaleX, scaleY, rotation;
    Rect expected;
};

// Each case sits at (200, 200). Scaled by 0.32 and 2, the 100 x 50 content becomes 32 x 100, so
// its corner is (200 - 16, 200 - 50) = (184, 150). A flip gives the plain box again, with a
// positive width. A clockwise quarter turn about the corner swings the content below the anchor,
// so y runs from 100 to 200.
TEST(NodeGeometry, BoundingBoxIsTheContentRectangleInTheParentsSpace) {
    const BoxCase cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {150, 175, 100, 50}},
        {"anchored bottom-left", {0, 0}, 1, 1, 0, {200, 200, 100, 50}},
        {"scaled about the anchor", {0.5f, 0.5f}, 0.32f, 2, 0, {184, 150, 32, 100}},
        {"flipped", {0.5f, 0.5f}, -1, 1, 0, {150, 175, 100, 50}},
        {"quarter turn", {0.5f, 0.5f}, 1, 1, 90, {175, 150, 50, 100}},
        {"quarter turn about the corner", {0, 0}, 1, 1, 90, {200, 100, 50, 100}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = spriteLike(Vec2(200, 200));
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        expectNear(n->getBoundingBox(), c.expected);
    }
}

TEST(NodeGeometry, RotationIsClockwise) {
    RefPtr<Node> n = Node::create();
    n->setRotation(90);
    // With y pointing up, a clockwise quarter turn takes a point above the origin to its right.
    // The node has no parent, so its parent space is the world.
    expectNear(n->convertToWorldSpace(Vec2(0, 10)), Vec2(10, 0));
}

TEST(NodeGeometry, AChildAtHalfWidthAndFullHeightSitsOnItsParentsTopEdge) {
    RefPtr<Node> parent = spriteLike(Vec2(300, 400));
    parent->setScale(2);
    RefPtr<Node> child = spriteLike(Vec2(50, 50));
    parent->addChild(child.get());
    // The parent's top edge: y = 400 + 2 * 25, centred on x = 300.
    expectNear(child->getParent()->convertToWorldSpace(child->getPosition()), Vec2(300, 450));
    // In the parent the child spans (0, 25) to (100, 75). Taken from the parent's anchor at (50,
    // 25) and doubled, that is (-100, 0) to (100, 100), which the position moves to (200, 400)
    // with size 200 x 100.
    expectNear(child->getNodeToWorldTransform().apply(Rect(0, 0, 100, 50)), Rect(200, 400, 200, 100));
}

// Uneven scaling above a turned parent skews the child, so adding up angles and multiplying scales
// would not give the right answer; only composing full transforms does.
TEST(NodeGeometry, WorldAndNodeSpaceConvertBothWaysUnderScaledTurnedParents) {
    RefPtr<Node> grand = spriteLike(Vec2(500, 300));
    grand->setRotation(30);
    grand->setScale(0.5f, 1.5f);
    RefPtr<Node> parent = spriteLike(Vec2(20, 80));
    parent->setRotation(-75);
    parent->setScale(3);
    RefPtr<Node> child = spriteLike(Vec2(-40, 10));
    grand->addChild(parent.get());
    parent->addChild(child.get());
    for (Vec2 p : {Vec2(0, 0), Vec2(100, 50), Vec2(-33, 71)}) {
        // A round trip alone would also pass if both directions shared the same mistake, so the
        // forward result is checked against the hand-made chain as well.
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
        // The world transform is the parents' transforms applied in turn.
        const Vec2 byHand = grand->getNodeToParentTransform().apply(
            parent->getNodeToParentTransform().apply(child->getNodeToParentTransform().apply(p)));
        expectNear(child->convertToWorldSpace(p), byHand);
    }
}

class LayerGeometry : public StageTest {};

TEST_F(LayerGeometry, LayersAreWindowSizedPlacedByTheirCornerAndScaledAboutTheirCentre) {
    RefPtr<Layer> layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(400, 300));
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 400, 300));
    layer->setPosition(0, -100);  // a tray slid down
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, -100, 400, 300));
    layer->setPosition(0, 0);
    layer->setScale(0.5f);
    // Halving about the centre (200, 150) leaves 200 x 150 with its corner at (100, 75), although
    // the position still refers to the unscaled corner.
    expectNear(layer->getBoundingBox(), Rect(100, 75, 200, 150));
    layer->setRotation(180);
    // The corner lies (-200, -150) from the centre; halved and turned by 180 degrees that is (100,
    // 75), which lands on (300, 225).
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(300, 225));
    EXPECT_EQ(scene_->getBoundingBox(), Rect(0, 0, 400, 300));
}

TEST(NodeLook, OpacityMultipliesDownTheTree) {
    RefPtr<Node> layer = Node::create();
    RefPtr<Node> sprite = Node::create();
    RefPtr<Node> leaf = Node::create();
    layer->addChild(sprite.get());
    sprite->addChild(leaf.get());
    layer->setOpacity(128);
    sprite->setOpacity(150);
    // 128 * 150 / 255 is about 75.3. The leaf adds nothing of its own at 255, and its own opacity
    // stays untouched by its parents.
    EXPECT_EQ(sprite->getDisplayedOpacity(), 75);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 75);
    EXPECT_EQ(leaf->getOpacity(), 255);
    layer->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
    layer->setOpacity(255);
    leaf->setOpacity(1);  // nearly invisible stays visible
    // 1 * 150 / 255 is about 0.59, which cutting off the fraction would turn into 0.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 1);
}

// Records the order of draw calls and the opacity each was drawn with.
struct Recorder : Node {
    std::string name;
    // Not owned. It is used without a null check, so it must be set before the tree is visited.
    std::vector<std::string>* log = nullptr;
    // The opacity arrives already multiplied by that of the parents, so the log shows what would
    // be drawn and not the node's own setting.
    void draw(Renderer&, const AffineTransform&, uint8_t opacity) override {
        log->push_back(name + "@" + std::to_string(opacity));
    }
};

TEST(NodeDrawing, ChildrenDrawByOrderThenArrivalWithNegativeOnesBeforeTheirParent) {
    // Declared before the nodes that point to it, so it outlives them.
    std::vector<std::string> log;
    auto make = [&](const std::string& name) {
        RefPtr<Recorder> r(new Recorder(), AdoptRef{});
        r->name = name;
        r->log = &log;
        return r;
    };
    RefPtr<Recorder> root = make("root");
    root->setOpacity(102);
    auto a = make("a"), b = make("b"), c = make("c"), under = make("under"), hidden = make("hidden"),
         hiddenChild = make("hiddenChild");
    root->addChild(a.get(), 1);
    root->addChild(b.get(), 0);
    root->addChild(c.get(), 1);
    root->addChild(under.get(), -500);
    root->addChild(hidden.get(), 0);
    hidden->addChild(hiddenChild.get());
    // Hiding a node skips its whole subtree: hiddenChild is itself visible, yet must not appear in
    // the log.
    hidden->setVisible(false);
    a->setOpacity(128);
    Renderer renderer;  // queues nothing here: Recorder draws nothing
    root->visit(renderer, AffineTransform::identity(), 255);
    // "under" comes before its parent because its order is negative. "a" precedes "c" because it
    // was added first at order 1, and its opacity is 102 * 128 / 255, about 51.
    EXPECT_EQ(log, (std::vector<std::string>{"under@102", "root@102", "b@102", "a@51", "c@102"}));

    // A new drawing order puts a child after those already at that order.
    log.clear();
    // This puts b behind a and c in the list of order 1, although it was added to the parent
    // before c.
    b->setLocalZOrder(1);
    a->setLocalZOrder(1);  // unchanged: keeps its place
    root->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(log, (std::vector<std::string>{"under@102", "root@102", "a@51", "c@102", "b@102"}));

    // Added behind a sibling: just before it, at its order; later children
    // still come after everything.
    log.clear();
    auto behind = make("behind"), last = make("last");
    root->addChildBehind(behind.get(), c.get());
    // Follows b, which reached order 1 late, so arrival is counted from the last change of order
    // and not from the first adding.
    root->addChild(last.get(), 1);
    root->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(log,
              (std::vector<std::string>{"under@102", "root@102", "a@51", "behind@102", "c@102", "b@102", "last@102"}));
}

class NodeLife : public StageTest {};

// Logs before calling the base class, which passes the event on to the children, so a parent's
// line comes before its children's.
struct Watcher : Node {
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onEnterDo;
    void onEnter() override {
        log->push_back("enter " + name);
        Node::onEnter();
        // Runs once the base class has entered the node, so a child added here joins a node that
        // is already on stage and enters at once.
        if (onEnterDo) onEnterDo();
    }
    void onExit() override {
        log->push_back("exit " + name);
        Node::onExit();
    }
};

TEST_F(NodeLife, EnterAndExitReachTheWholeSubtreeAndMayChangeIt) {
    std::vector<std::string> log;
    auto make = [&](const std::string& name) {
        RefPtr<Watcher> w(new Watcher(), AdoptRef{});
        w->name = name;
        w->log = &log;
        return w;
    };
    RefPtr<Watcher> parent = make("parent");
    RefPtr<Watcher> first = make("first");
    RefPtr<Watcher> second = make("second");
    parent->addChild(first.get());
    parent->addChild(second.get());
    // Entering, the first child removes its sibling and adds a new node.
    RefPtr<Watcher> added = make("added");
    // Changes the parent's children while the parent is still passing the event to them. The walk
    // has to cope with that: second is gone before its turn and must not enter. The test's own
    // references keep both nodes alive throughout.
    first->onEnterDo = [&] {
        second->removeFromParent();
        first->addChild(added.get());
    };
    // Having a parent is not enough to be running: the tree has not been added to the scene yet.
    EXPECT_FALSE(first->isRunning());
    scene_->addChild(parent.get());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter first", "enter added"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(added->isRunning());
    EXPECT_FALSE(second->isRunning());

    log.clear();
    parent->removeFromParent();
    // No "exit second" either: a node that never entered gets no exit.
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit first", "exit added"}));
    EXPECT_FALSE(added->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(NodeLife, TreeQueriesFindChildrenByTagAndName) {
    Node* parent = addNode();
    RefPtr<Node> tagged = Node::create();
    // The middle argument is the drawing order and the last one the tag.
    parent->addChild(tagged.get(), 0, 222);
    tagged->setName("shape_bg,1,2,1");
    EXPECT_EQ(parent->getChildByTag(222), tagged.get());
    EXPECT_EQ(parent->getChildByName("shape_bg,1,2,1"), tagged.get());
    EXPECT_EQ(parent->getChildByTag(111), nullptr);
    parent->removeAllChildren();
    EXPECT_TRUE(parent->getChildren().empty());
    // The test's own reference keeps the node alive after removal, so its parent can still be
    // asked for.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

}  // namespace
}  // namespace eng::test
