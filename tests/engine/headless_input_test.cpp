// The headless driver's keys and wheel against a live scene: what each
// script line hands the dispatcher, where and in which frame, and what a
// held touch or the background keeps from the scene. The lines it refuses
// are in script_test.cpp and, through the real program, bad_input_test.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/platform/headless_driver.h"
#include "engine/platform/script.h"
#include "engine/scene.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

class QuietApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class HeadlessInput : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = &test::ensureHeadlessGL(640, 480);
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        auto keys = KeyboardListener::create();
        keys->onKeyPressed = [this](const KeyEvent& k) { note(keyChordName(k)); };
        keys->onKeyReleased = [this](const KeyEvent& k) { note("^" + keyChordName(k)); };
        events->addListenerWithSceneGraphPriority(keys, scene_.get());
        auto wheel = WheelListener::create();
        wheel->onMouseScroll = [this](Vec2 at, float dy) {
            char line[64];
            std::snprintf(line, sizeof line, "wheel %g at %g %g", double(dy), double(at.x), double(at.y));
            note(line);
        };
        events->addListenerWithSceneGraphPriority(wheel, scene_.get());
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // "<frames run so far>:<what>", one a line.
    void note(const std::string& what) {
        log_ += std::to_string(Director::getInstance()->frameCount()) + ":" + what + "\n";
    }

    int run(const std::string& script) {
        std::ofstream(dir_.file("script")) << script;
        ScriptReader reader(dir_.file("script"));
        HeadlessDriver driver(app_, *context_, RunOptions{});
        return driver.run(reader);
    }

    test::TempDir dir_;
    QuietApp app_;
    GLContext* context_ = nullptr;
    RefPtr<Scene> scene_;
    std::string log_;
};

TEST_F(HeadlessInput, KeysAndTheWheelReachTheSceneAsAPlayerSendsThem) {
    ASSERT_EQ(run("key alt+Return\n"  // press, a frame, release, a frame
                  "wheel 2\n"         // no touch yet: the window's middle
                  "tap 100 200\n"
                  "wheel -1.5\n"  // where the tap was
                  "drag 10 10 300 40 0.05\n"
                  "wheel 1e-3\n"  // where the drag ended
                  "down 50 60\n"
                  "key M\n"  // held touch: kept from the scene
                  "wheel 1\n"
                  "up 50 60\n"
                  "move 70 80\n"  // a move without a touch still moves the mouse
                  "wheel 3\n"
                  "background\n"
                  "key Escape\n"  // nothing, and no frames
                  "wheel 1\n"
                  "foreground\n"
                  "key shift+Tab\n"),
              0);
    EXPECT_EQ(log_,
              "0:alt+Return\n"
              "1:^alt+Return\n"
              "2:wheel 2 at 320 240\n"
              "5:wheel -1.5 at 100 200\n"
              "11:wheel 0.001 at 300 40\n"
              "18:wheel 3 at 70 80\n"
              "19:shift+Tab\n"
              "20:^shift+Tab\n");
    EXPECT_EQ(Director::getInstance()->frameCount(), 21);
}

}  // namespace
}  // namespace eng
