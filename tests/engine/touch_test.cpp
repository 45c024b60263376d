// Touch delivery: front-most first, claims, swallowing, listeners removed
// from inside handlers, and the nodes and times that get nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "engine/render_view.h"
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

TEST_F(Touches, TheLocationIsPassedAsGivenWhileTheSceneFillsTheWindow) {
    Node* node = addNode();
    Vec2 seen;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t) {
        seen = t->getLocation();
        return false;
    };
    events().addListenerWithSceneGraphPriority(l, node);
    events().dispatchTouchBegan(Touch(3, Vec2(390, 12.5f)));
    EXPECT_EQ(seen, Vec2(390, 12.5f));
}

// A window of another shape than the scene's range: the scene sits in a
// layout area with bands beside it; after a resize it is shown scaled.
class LetterboxedTouches : public Touches {
protected:
    void SetUp() override {
        Touches::SetUp();
        Director::getInstance()->setLayoutAspectRange({4.0f / 3.0f, 2.0f});
    }
    void TearDown() override {
        Director::getInstance()->setLayoutAspectRange({});
        RenderView::setSurfaceSize(400, 300);
        Touches::TearDown();
    }
    // Every location the listener hears, in order.
    std::vector<Vec2> listenAll() {
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t) {
            seen_.push_back(t->getLocation());
            return true;
        };
        l->onTouchMoved = [this](Touch* t) { seen_.push_back(t->getLocation()); };
        l->onTouchEnded = [this](Touch* t) { seen_.push_back(t->getLocation()); };
        events().addListenerWithSceneGraphPriority(l, addNode());
        return seen_;
    }
    std::vector<Vec2> seen_;
};

TEST_F(LetterboxedTouches, ATouchBegunInABandReachesNothingAndOneBegunInsideKeepsItsMovesUnclamped) {
    // A 400 x 600 window: the 400 x 300 area sits 150 px up.
    RenderView::setSurfaceSize(400, 600);
    listenAll();
    events().dispatchTouchBegan(Touch(0, Vec2(200, 100)));  // in the lower band
    events().dispatchTouchMoved(Touch(0, Vec2(200, 300)));
    events().dispatchTouchEnded(Touch(0, Vec2(200, 300)));
    EXPECT_TRUE(seen_.empty());

    events().dispatchTouchBegan(Touch(0, Vec2(200, 150)));  // the area's bottom edge is inside
    events().dispatchTouchMoved(Touch(0, Vec2(200, 40)));   // into the band and on
    events().dispatchTouchEnded(Touch(0, Vec2(-20, 590)));  // out of the window
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0], Vec2(200, 0));
    EXPECT_EQ(seen_[1], Vec2(200, -110));
    EXPECT_EQ(seen_[2], Vec2(-20, 440));
}

TEST_F(LetterboxedTouches, AResizedWindowShowsTheSceneScaledAndMapsTouchesIntoIt) {
    // The scene was built for 400 x 300; the window grows to 800 x 500,
    // whose area is the whole window: the scene is shown 500/300 larger,
    // centred: 667 x 500 from x = 67.
    Director::getInstance()->windowResized(800, 500);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(800, 500));
    EXPECT_EQ(Director::getInstance()->getSceneSize(), Size(400, 300));
    listenAll();
    events().dispatchTouchBegan(Touch(0, Vec2(400, 250)));  // the window's centre is the scene's
    events().dispatchTouchEnded(Touch(0, Vec2(67, 0)));     // the shown scene's corner
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_NEAR(seen_[0].x, 200, 0.5f);
    EXPECT_NEAR(seen_[0].y, 150, 0.5f);
    EXPECT_NEAR(seen_[1].x, 0, 0.5f);
    EXPECT_NEAR(seen_[1].y, 0, 0.5f);
}

}  // namespace
}  // namespace eng::test
