// The scene manager: owns the running scene, the frame loop and the shared
// services (scheduler, action manager, event dispatcher, renderer, texture
// cache). The platform back end calls frame() once per 1/60 s (virtual time in
// headless mode).
//
// Frame: input events (already dispatched by the back end), then the
// scheduler (timers, then actions), then physics of the scenes on stage (and
// bodies copied to nodes), then - when asked - the draw.
//
// replaceScene with a fade: the outgoing scene fades to black over half the
// duration, the incoming one fades in over the other half. The incoming
// scene's onEnter runs when the transition starts; the outgoing scene's
// onExit and its release when it ends. No touch reaches either scene while
// the transition runs.
#pragma once

#include <memory>
#include <string>

#include "math.h"
#include "ref.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class TextureCache;
class RenderView;

class Director {
public:
    static Director* getInstance();

    // The render view (window or headless surface). The platform creates the
    // surface; the application may create the view object itself.
    void setRenderView(RenderView* view);
    RenderView* getRenderView() const;

    // Window size in pixels (the view's frame size).
    Size getWinSize() const;
    // Pixels per point; always 1 here.
    float getContentScaleFactor() const { return 1.0f; }

    void setDisplayStats(bool on);
    bool isDisplayStats() const;
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;

    void runWithScene(Scene* scene);
    // fadeSeconds 0 replaces at the next frame without a transition.
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const;
    bool isInTransition() const;

    // Stops and restarts the frame loop (background / foreground).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;

    // One frame of logic of dt seconds; draws the window when draw is true.
    void frame(float dt, bool draw);
    // Draws the current state to the window framebuffer (for screenshots).
    void drawScene();
    // Frames run so far and virtual seconds elapsed through frame().
    long frameCount() const;
    double totalTime() const;

    // Opens a URL through the platform (recorded for dumps).
    void openURL(const std::string& url);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    Renderer* getRenderer() const;
    TextureCache* getTextureCache() const;

    // Drops the running scene and every service's state (tests, shutdown).
    void reset();

    struct Impl;

private:
    Director();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
