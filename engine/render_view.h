// The render view: the game's handle on the surface the platform drew up (a
// window or the headless framebuffer), with its name and size, and the
// surface attributes asked for before that surface is made.
#pragma once

#include <functional>
#include <string>

#include "math.h"
#include "ref.h"

namespace eng {

// Bits per channel and of the depth and stencil buffers.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool operator==(const SurfaceAttributes&) const = default;
};

class RenderView : public Ref {
public:
    // A view of the surface the platform made (see setSurfaceSize).
    static RefPtr<RenderView> create(const std::string& name);

    const std::string& getName() const { return name_; }
    // The surface's size in pixels.
    Size getFrameSize() const;

    // Set by the platform once it has made the surface.
    static void setSurfaceSize(int width, int height);
    static Size surfaceSize();
    // Process-wide; read by the platform when it makes the surface.
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes getSurfaceAttributes();

    // Desktop fullscreen. The window back end gives the handler that acts on
    // a request and reports changes the window manager makes; without one a
    // request is only remembered.
    static void setFullscreen(bool on);
    static bool isFullscreen();
    static void setFullscreenHandler(std::function<void(bool)> handler);
    static void fullscreenChanged(bool on);

private:
    explicit RenderView(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace eng
