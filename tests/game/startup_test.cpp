// Start-up and the life events in-process: one delegate at a time, the
// level-1 unlock on every launch, an existing render view kept, and a trip
// to the background that changes nothing.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/key_value_store.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "game/app_delegate.h"
#include "game/native_entry.h"
#include "game/state/progress.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace trellimar {
namespace {

// Each test launches the game in-process against an empty store in its own temporary directory.
// The director, the key-value store and the held delegate are reached through global accessors, so
// SetUp points the store at a new file and TearDown resets the director and closes the store. A
// test calls nativeStartupEntry first, which leaves a delegate for heldDelegate to return, and
// then drives that delegate through its life events by hand.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::ensureHeadlessGL(1024, 768);
        eng::FileUtils::setDataDirectory(dir_.path());
        eng::KeyValueStore::getInstance()->open(dir_.file("progress.sqlite"));
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance()->close();
    }
    // As a member it is destroyed only after TearDown, so the store is closed before its directory
    // object goes away.
    eng::test::TempDir dir_;
};

TEST_F(Startup, SecondEntryLeavesExactlyOneDelegate) {
    nativeStartupEntry(nullptr);
    AppDelegate* first = heldDelegate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AppDelegate::liveCount(), 1);
    nativeStartupEntry(nullptr);
    // Only the count is checked, not whether the survivor is the first delegate or a new one.
    EXPECT_EQ(AppDelegate::liveCount(), 1);
    EXPECT_EQ(eng::Application::getInstance(), heldDelegate());
}

TEST_F(Startup, LaunchUnlocksLevelOneAndRunsTheFirstScene) {
    nativeStartupEntry(nullptr);
    heldDelegate()->initGLContextAttrs();
    EXPECT_EQ(eng::RenderView::getSurfaceAttributes(), (eng::SurfaceAttributes{8, 8, 8, 8, 24, 8}));
    ASSERT_TRUE(heldDelegate()->applicationDidFinishLaunching());
    EXPECT_TRUE(isLevelUnlocked(1));
    for (int level = 2; level <= 30; ++level) EXPECT_FALSE(isLevelUnlocked(level)) << level;
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(eng::Director::getInstance()->isDisplayStats());
    // The single entry is level 1's unlock: levels 2 to 30 read as locked without entries of their
    // own.
    EXPECT_EQ(eng::KeyValueStore::getInstance()->allEntries().size(), 1u);

    // A second launch writes the same key again and nothing else.
    eng::Director::getInstance()->reset();
    // The store stays open across the reset, so this launch finds the first one's entry, and a
    // count still at 1 means no second key was added.
    ASSERT_TRUE(heldDelegate()->applicationDidFinishLaunching());
    EXPECT_EQ(eng::KeyValueStore::getInstance()->allEntries().size(), 1u);
}

TEST_F(Startup, ExistingRenderViewIsKept) {
    auto view = eng::RenderView::create("made by the platform");
    // The view has to be in place before the launch, which is where a missing one gets created.
    eng::Director::getInstance()->setRenderView(view);
    nativeStartupEntry(nullptr);
    heldDelegate()->applicationDidFinishLaunching();
    EXPECT_EQ(eng::Director::getInstance()->getRenderView(), view.get());
    EXPECT_EQ(eng::Director::getInstance()->getRenderView()->getName(), "made by the platform");
}

TEST_F(Startup, RenderViewIsCreatedWhenMissing) {
    // Cleared explicitly because the director is shared between tests and could still hold a view
    // from an earlier one.
    eng::Director::getInstance()->setRenderView(nullptr);
    nativeStartupEntry(nullptr);
    heldDelegate()->applicationDidFinishLaunching();
    ASSERT_NE(eng::Director::getInstance()->getRenderView(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getRenderView()->getName(), "Trellimar");
}

TEST_F(Startup, BackgroundStopsAndForegroundRestartsTheFrameLoop) {
    nativeStartupEntry(nullptr);
    heldDelegate()->applicationDidFinishLaunching();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Counted after the launch, so the level-1 unlock is already included and any difference comes
    // from the background trip.
    const size_t entries = eng::KeyValueStore::getInstance()->allEntries().size();
    heldDelegate()->applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    heldDelegate()->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    // The same pointer shows that the scene was carried on with, not replaced by a new one.
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(eng::KeyValueStore::getInstance()->allEntries().size(), entries);
}

}  // namespace
}  // namespace trellimar
