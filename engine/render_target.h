// An off-screen RGBA8888 framebuffer of a fixed size in pixels. Drawing
// between begin and end (through the renderer's queue) lands in it.
#pragma once

#include <cstdint>
#include <vector>

#include "math.h"
#include "ref.h"

namespace eng {

class Renderer;

class RenderTarget : public Ref {
public:
    static RefPtr<RenderTarget> create(int width, int height);

    // Queues: bind this framebuffer, set its viewport and projection, clear
    // to the colour; then pushes a group so later commands land here.
    void beginWithClear(Renderer& renderer, Color4F clear);
    // As beginWithClear, but clears only the given pixel rectangle (scissored).
    void beginWithClearRect(Renderer& renderer, Color4F clear, int x, int y, int width, int height);
    // Pops the group and queues the restore of the previous framebuffer.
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
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, texture_ = 0;
    unsigned previousFbo_ = 0;
};

}  // namespace eng
