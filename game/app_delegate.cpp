// Start-up and the life events: render view, frame interval, the level-1
// unlock, the first scene; in the background the frame loop stops and a
// write still waiting for the store's file gets a try.
#include "game/app_delegate.h"

#include "engine/director.h"
#include "engine/key_value_store.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "game/app_keys.h"
#include "game/first_scene.h"
#include "game/launch_settings.h"
#include "game/state/game_state.h"
#include "game/state/progress.h"
#include "game/state/screen_metrics.h"
#include "game/state/sound_setting.h"
#include "play/key_taps.h"
#include "screens/overlays.h"

namespace trellimar {

namespace {
int g_live = 0;
}

LaunchSettings& launchSettings() {
    static LaunchSettings settings;
    return settings;
}

AppDelegate::AppDelegate() { ++g_live; }
AppDelegate::~AppDelegate() { --g_live; }
int AppDelegate::liveCount() { return g_live; }

void AppDelegate::initGLContextAttrs() {
    // red, green, blue, alpha, depth, stencil bits
    eng::RenderView::setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

namespace {

bool launchesALevel() {
    const int startLevel = launchSettings().startLevel;
    return startLevel >= 1 && startLevel <= kLevelCount;
}

}  // namespace

std::vector<std::string> AppDelegate::imagesAtLaunch() const {
    if (launchesALevel()) return {};
    return firstSceneImages();
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getRenderView()) {
        auto view = eng::RenderView::create(kRenderViewName);
        director->setRenderView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setLayoutAspectRange({ScreenMetrics::kNarrowestAspect, ScreenMetrics::kWidestAspect});
    director->setBackdropImage(kBackdropImage);
    registerOverlays();
    listenForAppKeys();
    setKeysInUse(false);

    if (launchesALevel()) {
        applySoundSetting(launchSettings().mute);
        WhichLevel = launchSettings().startLevel;
        director->runWithScene(createPlaySceneForLaunch());
        return true;
    }
    unlockFirstLevel();
    applySoundSetting(launchSettings().mute);
    director->runWithScene(createFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    // A phone may end a game in the background without a word: a result
    // still waiting for the store's file gets a try before that.
    eng::KeyValueStore::getInstance()->retryPendingWrites();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }

}  // namespace trellimar
