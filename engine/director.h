// The scene manager: owns the running scene, the frame loop and the shared
// services (scheduler, action manager, event dispatcher, renderer, texture
// cache). The platform back end calls frame() once per 1/60 s (virtual time in
// headless mode).
//
// Frame: input events (already dispatched by the back end), then a scene
// change asked for since the last frame, then the scheduler (timers, then
// actions), then physics of the scenes on stage (and bodies copied to
// nodes), then the fade's clock, then - when asked - the draw.
//
// Draw: clear to black, visit the scene on show into the renderer, then
// Renderer::render() to the window framebuffer.
//
// Layout area: screens lay out for getWinSize(), the layout area's size: the
// whole window while its aspect is inside the range the game declared, else
// the largest area of the nearest aspect in it, centred, with the backdrop
// image filling the bands beside it. Each scene keeps the size it was built
// for (its content size); after a resize it is shown scaled uniformly into
// the new area until the next scene, built for the new size, replaces it.
// Touches arrive in window pixels: one that begins outside the area reaches
// nothing; the scene sees its touches in its own coordinates, unclamped.
//
// Scenes: runWithScene enters the first scene at once. replaceScene takes
// effect at the start of the next frame: with 0 s it swaps the scenes there
// (old onExit, cleanup, release; new onEnter); with a fade the outgoing scene
// fades to black over half the duration and the incoming one fades in over
// the other half (see transition_fade.h). The incoming scene's onEnter runs
// when the transition starts; the outgoing scene's onExit, cleanup and
// release when it ends; until then it is still the running scene. No touch,
// key or wheel turn reaches either scene while the transition runs. A replaceScene during a
// transition first completes that transition.
//
// The renderer and texture cache are made on first use, so code that never
// draws needs no GL context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout_area.h"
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

    // The layout area's size in pixels: what a screen built now lays out for.
    Size getWinSize() const;
    // The size the running scene was built for, which overlays added to it
    // lay out for; the layout area's size while no scene runs.
    Size getSceneSize() const;
    // The window's size in pixels (the view's frame size).
    Size getWindowSize() const;
    // The layout area in window pixels, origin at the window's bottom left.
    Rect getViewport() const;
    // The aspects (width over height) the game's screens hold at.
    void setLayoutAspectRange(AspectRange range);
    // The image drawn over the whole window behind the layout area, scaled
    // uniformly to cover it; without one the bands stay black.
    void setBackdropImage(const std::string& imageFile);
    // The platform's window now has this size in pixels.
    void windowResized(int width, int height);
    // Whether a touch at this window point begins inside the layout area,
    // and where a window point lies in the running scene's coordinates.
    bool layoutAreaContains(Vec2 windowPoint) const;
    Vec2 windowToScene(Vec2 windowPoint) const;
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

    // Opens a URL through the platform hook (recorded for dumps either way).
    void openURL(const std::string& url);
    struct OpenedURL {
        double t;  // totalTime() when opened, seconds
        std::string url;
    };
    const std::vector<OpenedURL>& openedURLs() const;
    void setOpenURLHandler(std::function<void(const std::string&)> handler);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    Renderer* getRenderer() const;
    TextureCache* getTextureCache() const;

    // Ends the scenes on stage (onExit, cleanup, release) and clears every
    // timer, action, listener and URL record, the key hook, the touches held
    // and the frame and time counters (tests, shutdown). The render view,
    // renderer and caches stay.
    void reset();

    struct Impl;

private:
    Director();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
