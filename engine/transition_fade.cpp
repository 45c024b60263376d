// The fade's timeline and its black cover.
#include "engine/transition_fade.h"

#include <algorithm>
#include <limits>

#include "engine/scene.h"
#include "engine/shader_program.h"
#include "engine/texture.h"

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;  // frame times are float sixtieths
}

// A negative duration becomes 0: the fade is then finished at once, shows the incoming scene and
// has no cover.
TransitionFade::TransitionFade(Scene* outgoing, Scene* incoming, float duration)
    : outgoing_(outgoing), incoming_(incoming), duration_(std::max(duration, 0.0f)) {}

TransitionFade::~TransitionFade() = default;

void TransitionFade::start() {
    // A scene already running is not entered a second time.
    if (!incoming_->isRunning()) incoming_->onEnter();
}

void TransitionFade::advance(float dt) { elapsed_ += dt; }

// Summed frame times can land just under the duration; the tolerance ends the fade on that frame,
// not one later.
bool TransitionFade::isFinished() const { return elapsed_ >= duration_ - kTolerance; }

RefPtr<Scene> TransitionFade::finish() {
    // Letting go of the outgoing scene makes a second call skip this block.
    if (outgoing_) {
        if (outgoing_->isRunning()) outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_.reset();
    }
    return incoming_;
}

Scene* TransitionFade::shownScene() const {
    // The scenes swap at half time, when the cover is fully opaque and hides the change.
    return elapsed_ < duration_ / 2 && outgoing_ ? outgoing_.get() : incoming_.get();
}

float TransitionFade::coverOpacity() const {
    if (duration_ <= 0) return 0;
    const double half = duration_ / 2;
    // With a duration of 2, elapsed 0.5 gives 0.5, 1 gives 1 and 1.5 gives 0.5; past the end the
    // value turns negative and is clamped to 0.
    const double t = elapsed_ < half ? elapsed_ / half : (duration_ - elapsed_) / half;
    return float(std::clamp(t, 0.0, 1.0));
}

void TransitionFade::drawCover(Renderer& renderer, Size scene) {
    // Rounds to the nearest step: opacity 0.5 gives 128.
    const uint8_t a = uint8_t(coverOpacity() * 255 + 0.5f);
    if (a == 0) return;
    if (!white_) {
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = Texture2D::createFromRGBA(white, 1, 1);
    }
    // Black, premultiplied: the colour is zero whatever the opacity.
    const auto corner = [&](float x, float y, float u, float v) { return Vertex{x, y, 0, 0, 0, 0, a, u, v}; };
    const Quad quad{corner(0, 0, 0, 1), corner(scene.width, 0, 1, 1), corner(0, scene.height, 0, 0),
                    corner(scene.width, scene.height, 1, 0)};
    cover_.init(std::numeric_limits<float>::max(), white_.get(), ShaderProgram::standardSprite(),
                BlendFunc::kPremultiplied, &quad, 1);
    renderer.addCommand(&cover_);
}

}  // namespace eng
