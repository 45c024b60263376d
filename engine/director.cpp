// The scene manager: the frame, scene changes and the shared services.
#include "engine/director.h"

#include <cmath>
#include <limits>

#include "engine/action_manager.h"
#include "engine/event_dispatcher.h"
#include "engine/physics.h"
#include "engine/render_view.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/transition_fade.h"

namespace eng {

// Holds the state a frame works on: the running scene, at most one requested scene and at most one
// fade between two scenes. replaceScene() only stores a request; frame() acts on it before timers,
// actions and physics run, so scenes are not swapped in the middle of those passes. During a fade,
// running stays the outgoing scene and the transition gives access to the incoming one, until
// endTransition() makes its result the running scene. Drawing reads the same state and changes no
// scene.
struct Director::Impl {
    RefPtr<RenderView> view;
    bool displayStats = false;
    double animationInterval = 1.0 / 60;
    bool animating = true;

    RefPtr<Scene> running;
    RefPtr<Scene> next;  // replaceScene waiting for the next frame
    float nextFade = 0;
    std::unique_ptr<TransitionFade> transition;

    long frames = 0;
    double time = 0;  // seconds
    std::vector<OpenedURL> urls;
    std::function<void(const std::string&)> urlHandler;

    Scheduler scheduler;
    ActionManager actions;
    EventDispatcher events;
    mutable std::unique_ptr<Renderer> renderer;
    mutable std::unique_ptr<TextureCache> textures;

    AspectRange aspects;
    std::string backdropFile;
    RefPtr<Sprite> backdrop;
    // Set at the first attempt, so an image that fails to load is not tried again on every draw.
    bool backdropTried = false;
    // The renderer is given this command's address, so it has to stay alive until renderFrame()
    // has run.
    ViewCommand sceneView;  // the shown scene's viewport and projection

    Rect viewport() const;
    // Where a scene of this size is drawn in the window: whole pixels.
    Rect shownRect(Size sceneSize) const;
    void drawBackdrop(Renderer& renderer, Size window);
    void startNextScene();
    void endTransition();
    void stepPhysics(float dt);
};

namespace {

// Accepts null. onExit runs only for a scene that is on stage, while cleanup runs in either case.
void endScene(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during exit still reach the services.
    static Director* director = new Director();
    return director;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

void Director::setRenderView(RenderView* view) { impl_->view = RefPtr<RenderView>(view); }
RenderView* Director::getRenderView() const { return impl_->view.get(); }

Size Director::getWindowSize() const { return impl_->view ? impl_->view->getFrameSize() : RenderView::surfaceSize(); }

Rect Director::Impl::viewport() const { return layoutAreaFor(RenderView::surfaceSize(), aspects); }

Rect Director::Impl::shownRect(Size sceneSize) const {
    const Rect r = fitUniformly(sceneSize, viewport());
    return Rect(std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width), std::round(r.size.height));
}

Rect Director::getViewport() const { return impl_->viewport(); }
Size Director::getWinSize() const { return impl_->viewport().size; }
Size Director::getSceneSize() const { return impl_->running ? impl_->running->getContentSize() : getWinSize(); }

void Director::setLayoutAspectRange(AspectRange range) { impl_->aspects = range; }

void Director::setBackdropImage(const std::string& imageFile) {
    impl_->backdropFile = imageFile;
    // Dropping the sprite and clearing the flag makes the next draw that needs a backdrop load the
    // new file.
    impl_->backdrop.reset();
    impl_->backdropTried = false;
}

void Director::windowResized(int width, int height) {
    RenderView::setSurfaceSize(width, height);
    Renderer& renderer = *getRenderer();
    renderer.setWindowFramebuffer(renderer.windowFramebuffer(), width, height);
}

bool Director::layoutAreaContains(Vec2 windowPoint) const { return impl_->viewport().containsPoint(windowPoint); }

Vec2 Director::windowToScene(Vec2 windowPoint) const {
    const Size scene = getSceneSize();
    const Rect shown = impl_->shownRect(scene);
    // An empty rectangle would mean dividing by zero below, so the point is returned unchanged.
    if (shown.size.width <= 0 || shown.size.height <= 0) return windowPoint;
    // Unscaled, a point only moves: exactly, as a scaled float would not.
    if (shown.size == scene) return Vec2(windowPoint.x - shown.origin.x, windowPoint.y - shown.origin.y);
    // Takes off the shown origin, then undoes the scale. For a scene 800 wide shown 400 wide from
    // x = 100, window x 300 becomes (300 - 100) * 800 / 400 = 400.
    return Vec2((windowPoint.x - shown.origin.x) * scene.width / shown.size.width,
                (windowPoint.y - shown.origin.y) * scene.height / shown.size.height);
}

void Director::setDisplayStats(bool on) { impl_->displayStats = on; }
bool Director::isDisplayStats() const { return impl_->displayStats; }
void Director::setAnimationInterval(double seconds) { impl_->animationInterval = seconds; }
double Director::getAnimationInterval() const { return impl_->animationInterval; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // With a scene already running, this becomes a replacement without a fade, which waits for the
    // next frame.
    if (impl_->running) return replaceScene(scene, 0);
    // Set before onEnter, so code run from there already finds this scene through
    // getRunningScene().
    impl_->running = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    // There is one slot: a second request before the next frame replaces the first, along with its
    // fade time.
    impl_->next = RefPtr<Scene>(scene);
    impl_->nextFade = fadeSeconds;
}

Scene* Director::getRunningScene() const { return impl_->running.get(); }
bool Director::isInTransition() const { return impl_->transition != nullptr; }

void Director::stopAnimation() { impl_->animating = false; }
void Director::startAnimation() { impl_->animating = true; }
bool Director::isAnimating() const { return impl_->animating; }

void Director::Impl::endTransition() {
    // Moved out first, so isInTransition() is already false for any code that finish() runs.
    std::unique_ptr<TransitionFade> done = std::move(transition);
    running = done->finish();
}

void Director::Impl::startNextScene() {
    // Taken before any scene callback runs, so a replaceScene() made from onExit or onEnter is
    // kept for the next frame.
    RefPtr<Scene> scene = std::move(next);
    // After this, running is the scene that was fading in, so the checks below and a new fade
    // start from it.
    if (transition) endTransition();
    if (scene == running) return;
    // A fade needs an outgoing scene; without one the new scene enters directly, whatever fade
    // time was asked for.
    if (nextFade > 0 && running) {
        transition = std::make_unique<TransitionFade>(running, scene, nextFade);
        transition->start();
        return;
    }
    // The old scene is ended and this reference dropped before the new one enters, so the two are
    // not on stage together.
    RefPtr<Scene> old = std::move(running);
    endScene(old);
    old.reset();
    running = scene;
    scene->onEnter();
}

void Director::Impl::stepPhysics(float dt) {
    // Retained: a physics step may end in game code that replaces scenes.
    RefPtr<Scene> first = running;
    RefPtr<Scene> second = transition ? RefPtr<Scene>(transition->incoming()) : nullptr;
    if (first && first->getPhysicsWorld()) first->getPhysicsWorld()->step(dt);
    // Both scenes of a fade keep simulating; the comparison stops one world from being stepped
    // twice in a frame.
    if (second && second != first && second->getPhysicsWorld()) second->getPhysicsWorld()->step(dt);
}

void Director::frame(float dt, bool draw) {
    // The counters move first, so timers, actions and sound records in this frame see the time at
    // its end: 1/60 s during a first frame of that length.
    ++impl_->frames;
    impl_->time += dt;
    // Checked once per frame: a request made by a timer, action or physics step below waits for
    // the next one.
    if (impl_->next) impl_->startNextScene();
    impl_->scheduler.update(dt);
    impl_->actions.update(dt);
    impl_->stepPhysics(dt);
    if (impl_->transition) {
        // A fade started at the top of this frame already advances by this frame's dt.
        impl_->transition->advance(dt);
        if (impl_->transition->isFinished()) impl_->endTransition();
    }
    if (draw) drawScene();
}

void Director::Impl::drawBackdrop(Renderer& target, Size window) {
    if (!backdropTried && !backdropFile.empty()) {
        backdropTried = true;
        backdrop = Sprite::create(backdropFile);
        // Behind everything the scene draws, whatever its drawing orders.
        if (backdrop) backdrop->setGlobalZOrder(-std::numeric_limits<float>::max());
        // A little darker than the screens, so that the bands read as a
        // frame round the game rather than as part of it.
        if (backdrop) backdrop->setColor(Color3B{178, 178, 178});
    }
    if (!backdrop) return;
    const Size art = backdrop->getContentSize();
    if (art.width <= 0 || art.height <= 0) return;
    backdrop->setPosition(window.width / 2, window.height / 2);
    // The larger ratio covers the window, where the smaller would leave gaps. Art of 500 x 400 in
    // a 1000 x 600 window scales by max(2, 1.5) = 2 to 1000 x 800, overflowing in height.
    backdrop->setScale(std::max(window.width / art.width, window.height / art.height));
    backdrop->visit(target, AffineTransform::identity(), 255);
}

void Director::drawScene() {
    Renderer& renderer = *getRenderer();
    Scene* shown = impl_->transition ? impl_->transition->shownScene() : impl_->running.get();
    const Size window = renderer.windowSize();
    // With no scene the window's own size stands in, so the layout area alone decides whether
    // bands are needed.
    const Size sceneSize = shown ? shown->getContentSize() : window;
    const Rect whole(0, 0, window.width, window.height);
    const Rect rect = impl_->shownRect(sceneSize);
    // A scene that fills the window draws exactly as it always has: no
    // backdrop, no viewport of its own.
    if (rect != whole || sceneSize != window) {
        impl_->drawBackdrop(renderer, window);
        impl_->sceneView.init(-std::numeric_limits<float>::max(), rect, sceneSize);
        renderer.addCommand(&impl_->sceneView);
    }
    if (shown) shown->visit(renderer, AffineTransform::identity(), 255);
    // Added after the scene and sized in its coordinates, so the cover matches the scene's area
    // rather than the window's.
    if (impl_->transition) impl_->transition->drawCover(renderer, sceneSize);
    renderer.renderFrame();
}

long Director::frameCount() const { return impl_->frames; }
double Director::totalTime() const { return impl_->time; }

void Director::openURL(const std::string& url) {
    impl_->urls.push_back({impl_->time, url});
    if (impl_->urlHandler) impl_->urlHandler(url);
}

const std::vector<Director::OpenedURL>& Director::openedURLs() const { return impl_->urls; }

void Director::setOpenURLHandler(std::function<void(const std::string&)> handler) {
    impl_->urlHandler = std::move(handler);
}

Scheduler* Director::getScheduler() const { return &impl_->scheduler; }
ActionManager* Director::getActionManager() const { return &impl_->actions; }
EventDispatcher* Director::getEventDispatcher() const { return &impl_->events; }

Renderer* Director::getRenderer() const {
    if (!impl_->renderer) impl_->renderer = std::make_unique<Renderer>();
    return impl_->renderer.get();
}

TextureCache* Director::getTextureCache() const {
    if (!impl_->textures) impl_->textures = std::make_unique<TextureCache>();
    return impl_->textures.get();
}

void Director::reset() {
    impl_->next.reset();
    if (std::unique_ptr<TransitionFade> t = std::move(impl_->transition)) {
        // During a fade, running still names the outgoing scene, so the incoming one has to be
        // ended separately here; what finish() returns is dropped.
        endScene(t->incoming());
        t->finish();
    }
    RefPtr<Scene> old = std::move(impl_->running);
    endScene(old);
    old.reset();
    // The services are cleared after the scenes have ended, so whatever onExit or cleanup still
    // schedules or starts is removed as well.
    impl_->scheduler.unscheduleAll();
    impl_->actions.removeAllActions();
    impl_->events.reset();
    impl_->next.reset();  // an onExit may have asked for a scene
    impl_->urls.clear();
    impl_->frames = 0;
    impl_->time = 0;
    impl_->animating = true;
}

}  // namespace eng
