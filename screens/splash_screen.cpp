// The splash picture, scaled uniformly from the window's width so it keeps
// its proportions on any screen.
#include "screens/splash_screen.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/state/screen_metrics.h"
#include "play/key_taps.h"
#include "screens/main_screen.h"
#include "screens/screen_kit.h"
#include "services/host_kind.h"

namespace trellimar {

// When create() gives null, sceneWith returns an empty scene, so callers get a scene either way.
eng::RefPtr<eng::Scene> SplashScreen::createScene() { return sceneWith(create()); }

// AdoptRef hands the reference made by new to the pointer. If init fails, returning null lets go
// of that last reference and the layer is freed.
eng::RefPtr<SplashScreen> SplashScreen::create() {
    eng::RefPtr<SplashScreen> layer(new SplashScreen(), eng::AdoptRef{});
    return layer->init() ? layer : nullptr;
}

bool SplashScreen::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    bgFactorX = metrics.bgFactorX;
    bgFactorY = metrics.bgFactorY;
    splash = addSprite(this, kImage, win.width / 2, win.height / 2, bgFactorX, bgFactorX);
    // The name is the key by which skipEntrance cancels this timer.
    scheduleOnce([this](float dt) { Deleteclass(dt); }, 2.0f, "Deleteclass");

    // On a phone a touch is accepted but has no effect; on a desktop it ends the splash early.
    listenForTouches(
        this,
        [this](eng::Touch*) {
            if (hostKind() == HostKind::Desktop) skipEntrance();
            return true;
        },
        TouchEndLog::TouchEnded);
    listenForKeys(this, [this](const eng::KeyEvent&) {
        if (hostKind() == HostKind::Desktop) skipEntrance();
    });
    return true;
}

void SplashScreen::Deleteclass(float) { fadeTo(MainScreen::createScene()); }

// The timer is cancelled first; otherwise it could still fire during the fade and replace the
// scene a second time.
void SplashScreen::skipEntrance() {
    unschedule("Deleteclass");
    fadeTo(MainScreen::createScene(MainScreen::Entrance::Skipped));
}

}  // namespace trellimar
