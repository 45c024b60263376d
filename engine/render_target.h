// An off-screen RGBA8888 framebuffer of a fixed size in pixels. Drawing
// between begin and end (through the renderer's queue) lands in it.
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
    unsigned framebuffer() const { return fbo_; }
    ~RenderTarget() override;

private:
    RenderTarget() = default;
    void queueBegin(Renderer& renderer, Color4F clear, bool scissored, int x, int y, int width, int height);

    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, texture_ = 0;
    unsigned contextSerial_ = 0;  // the GL context the names belong to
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
