// Keys and the wheel through the dispatcher: who hears them and in which
// order, swallowing, the nodes and times that get nothing (paused, removed,
// a touch held, a fade), and the key hook that hears every press first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/event_dispatcher.h"
#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

class KeysAndWheel : public StageTest {
protected:
    EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }

    // Listeners on the node that log "<name>:<KEY>", "<name>:^<KEY>" for a
    // release and "<name>:wheel" for the wheel, each followed by a space.
    KeyboardListener* keys(Node* node, const std::string& name) {
        auto l = KeyboardListener::create();
        l->onKeyPressed = [this, name](const KeyEvent& k) { log_ += name + ":" + keyChordName(k) + " "; };
        l->onKeyReleased = [this, name](const KeyEvent& k) { log_ += name + ":^" + keyChordName(k) + " "; };
        events().addListenerWithSceneGraphPriority(l, node);
        return l.get();
    }
    WheelListener* wheel(Node* node, const std::string& name) {
        auto l = WheelListener::create();
        l->onMouseScroll = [this, name](Vec2, float) { log_ += name + ":wheel "; };
        events().addListenerWithSceneGraphPriority(l, node);
        return l.get();
    }
    void both(Node* node, const std::string& name) {
        keys(node, name);
        wheel(node, name);
    }

    void press(KeyCode key) {
        events().dispatchKeyPressed(KeyEvent{key});
        events().dispatchKeyReleased(KeyEvent{key});
    }
    void scroll() { events().dispatchMouseScroll(Vec2(10, 10), 1); }
    // One key stroke and one wheel turn; what they reached, and the log cleared.
    std::string strokeAndTurn() {
        log_.clear();
        press(KeyCode::M);
        scroll();
        return std::exchange(log_, "");
    }

    std::string log_;
};

TEST_F(KeysAndWheel, FrontMostListenersHearFirstAsForTouches) {
    Node* back = addNode(nullptr, 0);
    Node* front = addNode(nullptr, 5);
    Node* behindBack = addNode(back, -1);  // drawn before its parent
    Node* overBack = addNode(back, 1);
    Node* later = addNode(nullptr, 0);  // same order as back, added after it
    for (auto [node, name] : {std::pair{back, "back"},
                              {front, "front"},
                              {behindBack, "behindBack"},
                              {overBack, "overBack"},
                              {later, "later"}})
        both(node, name);
    // A touch listener among them changes nothing.
    events().addListenerWithSceneGraphPriority(TouchListener::create(), front);
    EXPECT_EQ(strokeAndTurn(),
              "front:M later:M overBack:M back:M behindBack:M front:^M later:^M overBack:^M back:^M behindBack:^M "
              "front:wheel later:wheel overBack:wheel back:wheel behindBack:wheel ");
}

TEST_F(KeysAndWheel, SwallowingStopsAtTheFrontMostEvenWhenItLetGoOfItself) {
    Node* overlay = addNode(nullptr, 2);
    Node* play = addNode(nullptr, 1);
    KeyboardListener* closes = keys(overlay, "overlay");
    closes->setSwallowKeys(true);
    // An overlay that closes on Escape resumes what it paused and takes its
    // listeners away: the Escape must not reach the game behind and open it again.
    closes->onKeyPressed = [this, closes, play](const KeyEvent& k) {
        log_ += "overlay:" + keyChordName(k) + " ";
        play->resume();
        events().removeEventListener(closes);
    };
    wheel(overlay, "overlay")->setSwallowScrolls(true);
    both(play, "play");
    play->pause();
    EXPECT_EQ(strokeAndTurn(), "overlay:M play:^M overlay:wheel ");

    // A swallowing listener without a handler for the release still keeps it.
    KeyboardListener* pressOnly = keys(addNode(nullptr, 3), "modal");
    pressOnly->onKeyReleased = nullptr;
    pressOnly->setSwallowKeys(true);
    EXPECT_EQ(strokeAndTurn(), "modal:M overlay:wheel ");
}

TEST_F(KeysAndWheel, PausedNodesAndNodesOffStageHearNothing) {
    Node* paused = addNode();
    both(paused, "paused");
    paused->pause();
    RefPtr<Node> offStage = Node::create();
    both(offStage.get(), "offStage");
    both(addNode(paused), "child");  // a paused parent does not pause its child
    EXPECT_EQ(strokeAndTurn(), "child:M child:^M child:wheel ");
    paused->resume();
    EXPECT_EQ(strokeAndTurn(), "child:M paused:M child:^M paused:^M child:wheel paused:wheel ");
}

TEST_F(KeysAndWheel, RemovedListenersHearNothing) {
    const struct Case {
        const char* how;
        std::function<void(EventDispatcher&, Node*, EventListener*)> remove;
    } cases[] = {
        {"one listener", [](EventDispatcher& e, Node*, EventListener* l) { e.removeEventListener(l); }},
        {"the node's", [](EventDispatcher& e, Node* n, EventListener*) { e.removeEventListenersForTarget(n); }},
        {"all", [](EventDispatcher& e, Node*, EventListener*) { e.removeAllEventListeners(); }},
        {"the node cleaned up", [](EventDispatcher&, Node* n, EventListener*) { n->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Node* node = addNode();
        RefPtr<Node> keep(node);
        KeyboardListener* k = keys(node, "keys");
        WheelListener* w = wheel(node, "wheel");
        ASSERT_EQ(strokeAndTurn(), "keys:M keys:^M wheel:wheel ");
        c.remove(events(), node, k);
        c.remove(events(), node, w);
        if (!node->getParent()) scene_->addChild(node);
        EXPECT_EQ(strokeAndTurn(), "");
        events().removeAllEventListeners();
    }
}

TEST_F(KeysAndWheel, AHandlerThatRemovesEveryListenerEndsTheDispatchThere) {
    const struct Case {
        const char* event;
        std::function<void()> send;
    } cases[] = {
        {"key", [this] { events().dispatchKeyPressed(KeyEvent{KeyCode::M}); }},
        {"wheel", [this] { scroll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        log_.clear();
        Node* front = addNode(nullptr, 1);
        keys(front, "front")->onKeyPressed = [this](const KeyEvent&) {
            log_ += "front ";
            events().removeAllEventListeners();
        };
        wheel(front, "front")->onMouseScroll = [this](Vec2, float) {
            log_ += "front ";
            events().removeAllEventListeners();
        };
        both(addNode(nullptr, 0), "behind");
        c.send();
        EXPECT_EQ(log_, "front ");
        EXPECT_EQ(events().listenerCount(), 0u);
    }
}

TEST_F(KeysAndWheel, NothingReachesListenersWhileATouchIsHeld) {
    both(addNode(), "menu");
    const struct Case {
        const char* touch;
        void (EventDispatcher::*end)(const Touch&);
    } cases[] = {
        {"ended", &EventDispatcher::dispatchTouchEnded},
        {"cancelled", &EventDispatcher::dispatchTouchCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touch);
        EXPECT_FALSE(events().isTouchActive());
        // Held whether or not a listener took it.
        events().dispatchTouchBegan(Touch(0, Vec2(5, 5)));
        EXPECT_TRUE(events().isTouchActive());
        EXPECT_EQ(strokeAndTurn(), "");
        events().dispatchTouchMoved(Touch(0, Vec2(6, 6)));
        EXPECT_TRUE(events().isTouchActive());
        EXPECT_EQ(strokeAndTurn(), "");
        (events().*c.end)(Touch(0, Vec2(6, 6)));
        EXPECT_FALSE(events().isTouchActive());
        EXPECT_EQ(strokeAndTurn(), "menu:M menu:^M menu:wheel ");
    }

    // A key pressed while the touch was held is not released to the menu
    // once the touch ends.
    events().dispatchTouchBegan(Touch(0, Vec2(5, 5)));
    events().dispatchKeyPressed(KeyEvent{KeyCode::Escape});
    events().dispatchTouchEnded(Touch(0, Vec2(5, 5)));
    events().dispatchKeyReleased(KeyEvent{KeyCode::Escape});
    EXPECT_EQ(log_, "");
    // Nor is a key pressed before the touch released to it during the touch.
    events().dispatchKeyPressed(KeyEvent{KeyCode::Space});
    events().dispatchTouchBegan(Touch(0, Vec2(5, 5)));
    events().dispatchKeyReleased(KeyEvent{KeyCode::Space});
    events().dispatchTouchEnded(Touch(0, Vec2(5, 5)));
    EXPECT_EQ(log_, "menu:Space ");
}

TEST_F(KeysAndWheel, TheKeyHookHearsEveryPressFirstAndMayKeepIt) {
    both(addNode(), "menu");
    std::string hooked;
    events().setKeyHook([&](const KeyEvent& k) {
        hooked += keyChordName(k) + " ";
        return k.key == KeyCode::F11;  // fullscreen works everywhere
    });
    press(KeyCode::F11);
    press(KeyCode::M);
    EXPECT_EQ(hooked, "F11 M ");
    EXPECT_EQ(log_, "menu:M menu:^M ");  // F11's release went with its press

    // Through a held touch, all listeners gone, and a fade.
    hooked.clear();
    events().dispatchTouchBegan(Touch(0, Vec2(5, 5)));
    press(KeyCode::F11);
    events().dispatchTouchEnded(Touch(0, Vec2(5, 5)));
    events().removeAllEventListeners();
    press(KeyCode::F11);
    Director::getInstance()->replaceScene(Scene::create(), 0.5f);
    frames(1);
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    events().dispatchKeyPressed(KeyEvent{KeyCode::Return, true});
    EXPECT_EQ(hooked, "F11 F11 alt+Return ");

    // A reset is a fresh start: no hook.
    Director::getInstance()->reset();
    hooked.clear();
    press(KeyCode::F11);
    EXPECT_EQ(hooked, "");
}

TEST_F(KeysAndWheel, NothingReachesEitherSceneWhileTheFadeRuns) {
    Scene* first = scene_.get();
    RefPtr<Scene> next = Scene::create();
    both(first, "first");
    both(next.get(), "next");
    // Held before the fade: its release is lost with the scene that heard the press.
    events().dispatchKeyPressed(KeyEvent{KeyCode::Up});
    Director::getInstance()->replaceScene(next.get(), 0.5f);
    frames(1);
    log_.clear();
    events().dispatchKeyReleased(KeyEvent{KeyCode::Up});
    events().dispatchKeyPressed(KeyEvent{KeyCode::Down});  // released after the fade
    for (int i = 0; i < 29; ++i) {
        ASSERT_TRUE(Director::getInstance()->isInTransition());
        EXPECT_EQ(strokeAndTurn(), "") << "frame " << i;
        frames(1);
    }
    ASSERT_FALSE(Director::getInstance()->isInTransition());
    events().dispatchKeyReleased(KeyEvent{KeyCode::Down});
    EXPECT_EQ(log_, "");
    EXPECT_EQ(strokeAndTurn(), "next:M next:^M next:wheel ");
}

TEST_F(KeysAndWheel, TheKeyAndTheWheelArePassedAsGiven) {
    KeyEvent heard{KeyCode::Escape};
    Vec2 where;
    float turned = 0;
    auto k = KeyboardListener::create();
    k->onKeyPressed = [&](const KeyEvent& e) { heard = e; };
    auto w = WheelListener::create();
    w->onMouseScroll = [&](Vec2 at, float dy) { where = at, turned = dy; };
    events().addListenerWithSceneGraphPriority(k, scene_.get());
    events().addListenerWithSceneGraphPriority(w, scene_.get());
    events().dispatchKeyPressed(KeyEvent{KeyCode::PageDown, true, true, false});
    events().dispatchMouseScroll(Vec2(390, 12.5f), -2.25f);
    EXPECT_EQ(heard, (KeyEvent{KeyCode::PageDown, true, true, false}));
    EXPECT_EQ(where, Vec2(390, 12.5f));
    EXPECT_EQ(turned, -2.25f);
}

}  // namespace
}  // namespace eng::test
