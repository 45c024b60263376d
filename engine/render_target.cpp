// Off-screen drawing: a framebuffer object with an RGBA8 texture, or the
// window's framebuffer borrowed between frames. Its begin
// and end are render commands, so the switch of framebuffer happens in
// queue order, between the draws meant for the window and those meant here.
#include "engine/render_target.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/gl_context_serial.h"
#include "engine/log.h"

namespace eng {

// Makes render targets that either own a framebuffer and texture or borrow the window's
// framebuffer, and redirects queued drawing into them. Creation, readPixels and the destructor
// call GL at once, whereas begin and end only queue commands that run when the renderer reaches
// them. The begin command saves the framebuffer, viewport and projection in the target, and the
// end command puts them back, so each begin needs its end and the target must live until both have
// run.
RefPtr<RenderTarget> RenderTarget::create(int width, int height) {
    RefPtr<RenderTarget> target(new RenderTarget, AdoptRef{});
    // A zero-sized attachment is incomplete; one pixel keeps the target usable.
    target->width_ = std::max(width, 1);
    target->height_ = std::max(height, 1);
    target->contextSerial_ = glContextSerial();

    // Creation may happen amid other GL work, so both bindings changed below are saved here and
    // put back before returning.
    GLint previousTexture = 0, previousFbo = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGenTextures(1, &target->texture_);
    glBindTexture(GL_TEXTURE_2D, target->texture_);
    // Only level 0 is allocated, and the default minifying filter expects mipmaps, without which
    // the texture would be incomplete. Clamping is likewise required by OpenGL ES 2 for sizes that
    // are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates storage without filling it, so the pixels are undefined until
    // something is cleared or drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, target->width_, target->height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        logError("render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete (status " +
                 std::to_string(status) + ")");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    return target;
}

namespace {

bool holds(Size window, int width, int height) {
    return window.width >= float(width) && window.height >= float(height);
}

}  // namespace

RefPtr<RenderTarget> RenderTarget::overWindow(const Renderer& renderer, int width, int height) {
    if (!holds(renderer.windowSize(), width, height)) return {};
    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    // The bit-depth queries describe the framebuffer bound at the time, so the window's has to be
    // bound while they run.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer.windowFramebuffer());
    GLint bits[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    // Exactly 8 bits are required in each channel: a 5-6-5 window without alpha would round the
    // colours written and lose their alpha, so it gets null.
    if (std::any_of(bits, bits + 4, [](GLint b) { return b != 8; })) return {};
    RefPtr<RenderTarget> target(new RenderTarget, AdoptRef{});
    target->width_ = width;
    target->height_ = height;
    // A borrowed pointer: the renderer must outlive this target. A non-null window_ also marks the
    // target as owning no GL names, leaving fbo_ and texture_ at 0.
    target->window_ = &renderer;
    return target;
}

bool RenderTarget::fits() const { return !window_ || holds(window_->windowSize(), width_, height_); }

// The window's framebuffer is asked for on each call and not stored, so a change in the renderer
// is picked up.
unsigned RenderTarget::framebuffer() const { return window_ ? window_->windowFramebuffer() : fbo_; }

RenderTarget::~RenderTarget() {
    // GL names mean something only in the context that made them. After a context change the same
    // numbers may belong to other objects, so deleting them could destroy something unrelated.
    if (window_ || contextSerial_ != glContextSerial()) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
}

void RenderTarget::beginWithClear(Renderer& renderer, Color4F clear) {
    queueBegin(renderer, clear, false, 0, 0, width_, height_);
}

void RenderTarget::beginWithClearRect(Renderer& renderer, Color4F clear, int x, int y, int width, int height) {
    queueBegin(renderer, clear, true, x, y, width, height);
}

void RenderTarget::queueBegin(Renderer& renderer, Color4F clear, bool scissored, int x, int y, int width, int height) {
    if (window_) {
        // The next frame must draw again what the clear and the draws here reach.
        if (scissored)
            renderer.windowScratched(x, y, width, height);
        else
            renderer.windowScratched(0, 0, width_, height_);
    }
    beginCommand_.init(0);
    // Captures this and the renderer by pointer and reference, and the remaining arguments by
    // value. The state is read inside the command because only then is the binding the one in
    // force at this point of the queue.
    beginCommand_.func = [this, &renderer, clear, scissored, x, y, width, height] {
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        previousFbo_ = unsigned(fbo);
        glGetIntegerv(GL_VIEWPORT, previousViewport_);
        previousProjection_ = renderer.projectionSize();

        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
        glViewport(0, 0, width_, height_);
        renderer.setProjection(float(width_), float(height_));
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        if (scissored) {
            // Clearing only what will be read is far cheaper than the whole target.
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, width, height);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        // Switched off straight after the clear, so the rectangle limits the clear and not the
        // draws that follow.
        if (scissored) glDisable(GL_SCISSOR_TEST);
    };
    // Added before the group is pushed, so it lies in the enclosing group and runs ahead of the
    // draws collected in the new one.
    renderer.addCommand(&beginCommand_);
    if (window_)
        renderer.pushWindowScratchGroup(width_, height_);
    else
        renderer.pushGroup(0);
}

void RenderTarget::end(Renderer& renderer) {
    // The pop must come first: the restore command then joins the enclosing group, after the
    // target's draws, instead of running among them.
    renderer.popGroup();
    endCommand_.init(0);
    endCommand_.func = [this, &renderer] {
        glBindFramebuffer(GL_FRAMEBUFFER, previousFbo_);
        glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
        renderer.setProjection(previousProjection_.width, previousProjection_.height);
    };
    renderer.addCommand(&endCommand_);
}

// A negative width or height counts as zero and gives an empty vector without touching GL. Rows
// are tightly packed, so column c of row r starts at byte (r * width + c) * 4: in a 3x2 read of 24
// bytes, column 2 of row 1 starts at 20.
std::vector<uint8_t> RenderTarget::readPixels(int x, int y, int width, int height) const {
    std::vector<uint8_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (pixels.empty()) return pixels;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

}  // namespace eng
