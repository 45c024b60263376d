// Scene changes through the director: at once and through a fade, what enters
// and leaves when, the touches dropped meanwhile, what the window shows half
// way, and the director's other records (URLs, reset, physics on stage).
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/physics.h"
#include "engine/platform/gl_context.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/engine/stage_fixture.h"
#include "tests/support/gl_test_env.h"

namespace eng::test {
namespace {

// A scene that logs its life into a shared list.
struct LoggedScene : Scene {
    std::string name;
    // Entering, leaving and destruction all write through this pointer without a null check, so
    // the list must be set before any of them and outlive the scene.
    std::vector<std::string>* log = nullptr;
    static RefPtr<LoggedScene> make(const std::string& name, std::vector<std::string>* log) {
        RefPtr<LoggedScene> s(new LoggedScene(), AdoptRef{});
        s->name = name;
        s->log = log;
        return s;
    }
    void onEnter() override {
        // Logged ahead of the base call, so this line comes before anything the base class does on
        // entering.
        log->push_back("enter " + name);
        Scene::onEnter();
    }
    void onExit() override {
        log->push_back("exit " + name);
        Scene::onExit();
    }
    ~LoggedScene() override { log->push_back("released " + name); }
};

class SceneChanges : public StageTest {
protected:
    Director& director() { return *Director::getInstance(); }
    std::vector<std::string> log_;
};

TEST_F(SceneChanges, ReplacingWithoutAFadeSwapsAtTheNextFrame) {
    auto next = LoggedScene::make("next", &log_);
    // Kept only to compare addresses; once the swap has happened the old scene may be gone, so it
    // must not be dereferenced.
    Scene* old = scene_.get();
    scene_.reset();  // the director holds the running scene
    director().replaceScene(next.get(), 0);
    // replaceScene only records the request; the running scene stays the same until a frame is
    // run.
    EXPECT_EQ(director().getRunningScene(), old);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next.get());
    // The old scene comes from the fixture and is not a LoggedScene, so its exit leaves no line
    // here.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter next"}));
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(SceneChanges, AFadeEntersTheNewSceneAtItsStartAndReleasesTheOldAtItsEnd) {
    auto first = LoggedScene::make("first", &log_);
    director().replaceScene(first.get(), 0);
    frames(1);
    Node* oldChild = addNode(first.get());
    int oldTicks = 0;
    oldChild->schedule([&](float) { ++oldTicks; }, "tick");
    // The director is now the only holder of the first scene, which lets "released first" show the
    // exact moment it lets go.
    first.reset();
    log_.clear();

    auto second = LoggedScene::make("second", &log_);
    int newTicks = 0;
    Node* newChild = addNode(second.get());
    newChild->schedule([&](float) { ++newTicks; }, "tick");
    director().replaceScene(second.get(), 0.5f);
    second.reset();
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(log_, (std::vector<std::string>{"enter second"}));
    // At 1/60 s a frame, a 0.5 s fade takes 30 frames: 1 to start it, these 28, and the single one
    // below that ends it.
    frames(28);
    EXPECT_TRUE(director().isInTransition());
    // The old scene still counts as the running one during the fade. Its child identifies it, as
    // the test no longer holds either scene.
    EXPECT_EQ(director().getRunningScene()->getChildren().front(), oldChild);
    frames(1);  // 0.5 s after the start
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(log_, (std::vector<std::string>{"enter second", "exit first", "released first"}));
    EXPECT_EQ(director().getRunningScene()->getChildren().front(), newChild);
    // Both scenes were on stage for the whole fade.
    EXPECT_EQ(oldTicks, 30);
    // Thirty ticks in 30 frames on both sides mean that the new scene enters before timers run in
    // the first frame, and the old one leaves after they run in the last.
    EXPECT_EQ(newTicks, 30);
}

TEST_F(SceneChanges, TouchesAreDroppedWhileTheFadeRuns) {
    auto next = LoggedScene::make("next", &log_);
    int touches = 0;
    // Both scenes get a listener, so a touch reaching either of them during the fade would be
    // counted. The fixture's scene_ keeps the old scene alive throughout, so its silence
    // afterwards is not due to its release.
    for (Scene* s : {scene_.get(), static_cast<Scene*>(next.get())}) {
        auto l = TouchListener::create();
        l->onTouchBegan = [&](Touch*) {
            ++touches;
            return false;
        };
        director().getEventDispatcher()->addListenerWithSceneGraphPriority(l, s);
    }
    auto touch = [&] { director().getEventDispatcher()->dispatchTouchBegan(Touch(0, Vec2(5, 5))); };
    director().replaceScene(next.get(), 0.5f);
    frames(1);
    // The frame above starts the fade and these 29 finish it. Each touch is sent before its frame,
    // so the last one arrives after frame 29, with the fade still running.
    for (int i = 0; i < 29; ++i) {
        touch();
        frames(1);
    }
    EXPECT_EQ(touches, 0);
    touch();
    EXPECT_EQ(touches, 1);
}

TEST_F(SceneChanges, ReplacingDuringAFadeFirstCompletesIt) {
    auto second = LoggedScene::make("second", &log_);
    auto third = LoggedScene::make("third", &log_);
    director().replaceScene(second.get(), 0.5f);
    frames(10);
    director().replaceScene(third.get(), 0.5f);
    frames(1);
    // Ten frames into a 30 frame fade, the new request makes the second scene the running one at
    // once, and the third enters within the same frame.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter second", "enter third"}));
    EXPECT_EQ(director().getRunningScene(), second.get());
    frames(30);
    EXPECT_EQ(director().getRunningScene(), third.get());
    // No "released second" follows, because the local handle still holds that scene.
    EXPECT_EQ(log_.back(), "exit second");
}

TEST_F(SceneChanges, ResetEndsTheSceneAndClearsTheRecords) {
    auto scene = LoggedScene::make("only", &log_);
    director().replaceScene(scene.get(), 0);
    frames(2);
    std::vector<std::string> opened;
    director().setOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    director().openURL("market://details?id=x");
    ASSERT_EQ(director().openedURLs().size(), 1u);
    EXPECT_EQ(director().openedURLs()[0].url, "market://details?id=x");
    // The record carries the director's time, here two frames after the start. Doubling kFrame as
    // a double avoids a float rounding difference in the comparison.
    EXPECT_DOUBLE_EQ(director().openedURLs()[0].t, 2 * double(kFrame));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=x"});
    // The handler captures the local list by reference, while the director is a singleton that
    // outlives this test, so it must be taken out again.
    director().setOpenURLHandler(nullptr);
    Node* node = addNode(scene.get());
    node->schedule([](float) {}, "tick");
    // With this handle gone, reset() drops the last reference, so "released only" is logged before
    // it returns.
    scene.reset();

    director().reset();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter only", "exit only", "released only"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(director().openedURLs().empty());
    EXPECT_EQ(director().frameCount(), 0);
    EXPECT_EQ(director().totalTime(), 0);
}

TEST_F(SceneChanges, PhysicsStepsForTheSceneOnStage) {
    auto scene = Scene::createWithPhysics();
    EXPECT_EQ(scene_->getPhysicsWorld(), nullptr);
    scene->getPhysicsWorld()->setGravity(Vec2(0, -1000));
    RefPtr<Node> box = Node::create();
    box->setPosition(100, 200);
    auto body = PhysicsBody::createBox(Size(10, 10));
    body->setDynamic(true);
    box->setPhysicsBody(body);
    scene->addChild(box.get());
    director().replaceScene(scene.get(), 0);
    frames(10);
    // Ten frames are 1/6 s, and free fall at 1000 units/s² covers about 14 units in that time. The
    // test asks only for some drop, so it does not depend on how the steps are divided.
    EXPECT_LT(box->getPositionY(), 200);
}

// --- what the window shows ---

class FadeOnScreen : public SceneChanges {
protected:
    static constexpr int kW = 64, kH = 48;

    void SetUp() override {
        SceneChanges::SetUp();
        context_ = &ensureHeadlessGL(kW, kH);
    }

    // A scene covered by one colour.
    RefPtr<Scene> filled(Color3B colour) {
        // One white texel stretched to the window size: white multiplied by the sprite's colour
        // gives that colour at every pixel.
        const uint8_t white[4] = {255, 255, 255, 255};
        auto sprite = Sprite::createWithTexture(Texture2D::createFromRGBA(white, 1, 1));
        sprite->setScale(kW, kH);
        sprite->setPosition(kW / 2.0f, kH / 2.0f);
        sprite->setColor(colour);
        auto scene = Scene::create();
        scene->addChild(sprite);
        return scene;
    }

    Color4B centre() {
        // Draws without advancing the fade: the frame counts in the test below reach 15 at half
        // way and 30 at the end with these calls left out.
        director().drawScene();
        return pixelAt(context_->readWindowPixels(), kW, kW / 2, kH / 2);
    }

    GLContext* context_ = nullptr;
};

TEST_F(FadeOnScreen, TheWindowDarkensToBlackHalfWayAndClearsOnTheNewScene) {
    // The scene is a temporary handle that dies with this statement, so the director has to keep
    // its own reference until the next frame.
    director().replaceScene(filled({200, 0, 0}), 0);
    frames(1);
    EXPECT_EQ(centre(), (Color4B{200, 0, 0, 255}));

    director().replaceScene(filled({0, 0, 200}), 0.5f);
    frames(1);
    const Color4B start = centre();
    // The darkening half lasts 15 frames. If it is linear, one frame leaves 200 * 14 / 15, about
    // 187, so 150 leaves room for another curve.
    EXPECT_GT(start.r, 150);
    EXPECT_EQ(start.b, 0);
    frames(6);
    const Color4B darker = centre();
    EXPECT_LT(darker.r, start.r);
    frames(8);  // 0.25 s in
    EXPECT_EQ(centre(), (Color4B{0, 0, 0, 255}));
    frames(7);
    const Color4B rising = centre();
    // Frame 22 of 30 is in the second half, where only the new scene shows: no red at all, and
    // blue part of the way up to 200.
    EXPECT_EQ(rising.r, 0);
    EXPECT_GT(rising.b, 0);
    EXPECT_LT(rising.b, 200);
    frames(8);
    EXPECT_EQ(centre(), (Color4B{0, 0, 200, 255}));
}

}  // namespace
}  // namespace eng::test
