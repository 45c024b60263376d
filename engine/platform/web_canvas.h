// The browser back end's surface: a WebGL 1 context (OpenGL ES 2.0 as the
// page knows it) on the page's canvas, whose drawing buffer follows the
// canvas's size on the page in device pixels.
#pragma once

#include <memory>

#include "engine/platform/gl_context.h"

namespace eng {

class WebCanvas : public GLContext {
public:
    // Null when the page gives no WebGL 1 context (the reason is logged).
    static std::unique_ptr<WebCanvas> create(const SurfaceAttributes& attributes);
    ~WebCanvas() override;

    void makeCurrent() override;
    // The browser shows the frame when the animation frame returns.
    void swap(const std::vector<PixelRect>&) override {}
    unsigned windowFramebuffer() const override { return 0; }

    // Gives the drawing buffer the canvas's present size on the page;
    // true when that changed width() or height().
    bool followPage();
    // Device pixels per CSS pixel of the canvas: a pointer's page position
    // times this is a window pixel.
    double pixelRatio() const { return pixelRatio_; }

private:
    WebCanvas(int width, int height, int handle, double pixelRatio);
    int handle_;
    double pixelRatio_;
};

}  // namespace eng
