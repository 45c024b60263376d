// An off-screen RGBA8888 framebuffer of a fixed size in pixels. Drawing
// between begin and end (through the renderer's queue) lands in it.
//
// Or the window's own framebuffer used as scratch between frames, as colour
// picking does: what is drawn there lasts until the frame's draw clears the
// window, so it suits work that is read back at once, and it costs no memory.
#pragma once

#include <cstdint>
#include <vector>

#include "math.h"
#include "ref.h"
#include "renderer.h"

namespace eng {

class RenderTarget : public Ref {
public:
    static RefPtr<RenderTarget> create(int width, int height);
    // The bottom-left width x height of the renderer's window framebuffer as
    // a target, when the window is at least that large and RGBA8888, so that
    // every read inside it gives what a target made by create() would give;
    // else null. It draws into whatever framebuffer the renderer calls the
    // window's at the time; fits() tells whether that window still holds
    // width x height.
    static RefPtr<RenderTarget> overWindow(const Renderer& renderer, int width, int height);
    bool fits() const;

    // Queues: bind this framebuffer, set its viewport and projection, clear
    // to the colour; then pushes a group so later commands land here.
    void beginWithClear(Renderer& renderer, Color4F clear);
    // As beginWithClear, but clears only the given pixel rectangle (scissored).
    void beginWithClearRect(Renderer& renderer, Color4F clear, int x, int y, int width, int height);
    // Pops the group and queues the restore of the previous framebuffer,
    // viewport and projection.
    void end(Renderer& renderer);

    // Reads pixels now (the caller ensures queued work has been rendered).
    // Rows bottom to top, 4 bytes a pixel.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const;
    ~RenderTarget() override;

private:
    RenderTarget() = default;
    void queueBegin(Renderer& renderer, Color4F clear, bool scissored, int x, int y, int width, int height);

    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, texture_ = 0;
    const Renderer* window_ = nullptr;  // set when the target is the window's framebuffer
    unsigned contextSerial_ = 0;        // the GL context the names belong to
    // Queued by begin / end and run by the renderer later, so they live here.
    // A target is begun at most once per Renderer::render().
    CustomCommand beginCommand_;
    CustomCommand endCommand_;
    // What end() puts back, saved when the begin command runs.
    unsigned previousFbo_ = 0;
    int previousViewport_[4] = {0, 0, 0, 0};
    Size previousProjection_;
};

}  // namespace eng
