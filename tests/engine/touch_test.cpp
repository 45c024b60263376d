// Touch delivery: front-most first, claims, swallowing, listeners removed
// from inside handlers, and the nodes and times that get nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

class Touches : public StageTest {
protected:
    EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }

    // A listener on the node that logs "<name>:<phase> " and claims the
    // touch when claim is true.
    TouchListener* listen(Node* node, const std::string& name, bool claim = true) {
        auto l = TouchListener::create();
        l->onTouchBegan = [this, name, claim](Touch*) {
            log_ += name + ":began ";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { log_ += name + ":moved "; };
        l->onTouchEnded = [this, name](Touch*) { log_ += name + ":ended "; };
        events().addListenerWithSceneGraphPriority(l, node);
        return l.get();
    }

    void tap(Vec2 at = Vec2(10, 10)) {
        events().dispatchTouchBegan(Touch(0, at));
        events().dispatchTouchMoved(Touch(0, at));
        events().dispatchTouchEnded(Touch(0, at));
    }

    std::string log_;
};

TEST_F(Touches, FrontMostListenersHearFirst) {
    Node* back = addNode(nullptr, 0);
    Node* front = addNode(nullptr, 5);
    Node* behindBack = addNode(back, -1);  // drawn before its parent
    Node* overBack = addNode(back, 1);
    Node* later = addNode(nullptr, 0);  // same order as back, added after it
    listen(back, "back", false);
    listen(front, "front", false);
    listen(behindBack, "behindBack", false);
    listen(overBack, "overBack", false);
    listen(later, "later", false);
    events().dispatchTouchBegan(Touch(0, Vec2(1, 1)));
    EXPECT_EQ(log_, "front:began later:began overBack:began back:began behindBack:began ");
}

TEST_F(Touches, AClaimBringsMovesAndTheEndOnlyToItsListener) {
    listen(addNode(nullptr, 2), "claims");
    listen(addNode(nullptr, 1), "declines", false);
    listen(addNode(nullptr, 0), "alsoClaims");
    tap();
    EXPECT_EQ(log_,
              "claims:began declines:began alsoClaims:began claims:moved alsoClaims:moved claims:ended "
              "alsoClaims:ended ");
    log_.clear();
    events().dispatchTouchMoved(Touch(0, Vec2()));  // the touch is over
    EXPECT_EQ(log_, "");
}

TEST_F(Touches, SwallowingStopsAClaimedTouchFromGoingFurther) {
    listen(addNode(nullptr, 2), "swallows")->setSwallowTouches(true);
    listen(addNode(nullptr, 1), "behind");
    tap();
    EXPECT_EQ(log_, "swallows:began swallows:moved swallows:ended ");
}

TEST_F(Touches, RemovingAllListenersInsideAHandlerEndsTheDispatchThere) {
    Node* front = addNode(nullptr, 1);
    auto l = TouchListener::create();
    l->onTouchBegan = [this](Touch*) {
        log_ += "front:began ";
        events().removeAllEventListeners();
        return true;
    };
    l->onTouchEnded = [this](Touch*) { log_ += "front:ended "; };
    events().addListenerWithSceneGraphPriority(l, front);
    listen(addNode(nullptr, 0), "behind");
    tap();
    EXPECT_EQ(log_, "front:began ");
    EXPECT_EQ(events().listenerCount(), 0u);
}

TEST_F(Touches, ListenersOfPausedNodesAndNodesOffStageHearNothing) {
    Node* paused = addNode();
    listen(paused, "paused");
    paused->pause();
    RefPtr<Node> offStage = Node::create();
    listen(offStage.get(), "offStage");
    Node* child = addNode(paused);  // a paused parent does not pause its child
    listen(child, "child");
    tap();
    EXPECT_EQ(log_, "child:began child:moved child:ended ");

    log_.clear();
    paused->resume();
    tap();
    EXPECT_EQ(log_, "child:began paused:began child:moved paused:moved child:ended paused:ended ");
}

TEST_F(Touches, ANodeLosesItsListenersWhenCleanedUp) {
    Node* layer = addNode();
    listen(layer, "layer");
    RefPtr<Node> keep(layer);
    layer->removeFromParent();
    scene_->addChild(layer);
    tap();
    EXPECT_EQ(log_, "");

    // Without cleanup the listener stays.
    Node* kept = addNode();
    listen(kept, "kept");
    RefPtr<Node> keepToo(kept);
    kept->removeFromParent(false);
    scene_->addChild(kept);
    tap();
    EXPECT_EQ(log_, "kept:began kept:moved kept:ended ");
}

TEST_F(Touches, AHandlerMayReleaseItsOwnLayer) {
    RefPtr<Layer> overlay = Layer::create();
    scene_->addChild(overlay.get());
    Layer* raw = overlay.get();
    overlay.reset();
    auto l = TouchListener::create();
    l->onTouchBegan = [raw](Touch*) {
        raw->removeFromParent();
        return true;
    };
    events().addListenerWithSceneGraphPriority(l, raw);
    tap();
    EXPECT_TRUE(scene_->getChildren().empty());
}

TEST_F(Touches, TheLocationIsPassedAsGiven) {
    Node* node = addNode();
    Vec2 seen;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t) {
        seen = t->getLocation();
        return false;
    };
    events().addListenerWithSceneGraphPriority(l, node);
    events().dispatchTouchBegan(Touch(3, Vec2(1900, 12.5f)));
    EXPECT_EQ(seen, Vec2(1900, 12.5f));
}

}  // namespace
}  // namespace eng::test
