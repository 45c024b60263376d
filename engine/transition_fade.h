// The fade between two scenes: a black cover over the outgoing scene grows
// opaque over the first half of the time, then the incoming scene shows under
// a cover that clears over the second half.
//
// Contract: the incoming scene enters when the fade starts; the outgoing one
// exits, is cleaned up and released when it ends. Both are on stage (their
// timers, actions and physics run) for the whole fade.
#pragma once

#include "ref.h"
#include "renderer.h"

namespace eng {

class Scene;
class Texture2D;

class TransitionFade {
public:
    // duration in seconds (> 0).
    TransitionFade(Scene* outgoing, Scene* incoming, float duration);
    ~TransitionFade();
    TransitionFade(const TransitionFade&) = delete;
    TransitionFade& operator=(const TransitionFade&) = delete;

    // Enters the incoming scene.
    void start();
    void advance(float dt);
    bool isFinished() const;
    // Exits, cleans up and lets go of the outgoing scene; returns the incoming.
    RefPtr<Scene> finish();

    Scene* outgoing() const { return outgoing_.get(); }
    Scene* incoming() const { return incoming_.get(); }
    // The scene the player sees now.
    Scene* shownScene() const;
    // Opacity of the black cover, 0 (clear) to 1 (black).
    float coverOpacity() const;
    // Queues the cover over everything else of the scene on show, whose
    // size is given.
    void drawCover(Renderer& renderer, Size scene);

private:
    RefPtr<Scene> outgoing_;
    RefPtr<Scene> incoming_;
    double duration_;
    double elapsed_ = 0;  // seconds
    RefPtr<Texture2D> white_;
    QuadCommand cover_;
};

}  // namespace eng
