// The render view and the process-wide surface facts it reads.
#include "engine/render_view.h"

namespace eng {

namespace {
Size g_surfaceSize;
SurfaceAttributes g_attributes;
bool g_fullscreen = false;
std::function<void(bool)> g_fullscreenHandler;
}  // namespace

RefPtr<RenderView> RenderView::create(const std::string& name) {
    return RefPtr<RenderView>(new RenderView(name), AdoptRef{});
}

// The size is shared by the process, so views already created report a later setSurfaceSize too.
Size RenderView::getFrameSize() const { return g_surfaceSize; }

void RenderView::setSurfaceSize(int width, int height) { g_surfaceSize = Size(float(width), float(height)); }

Size RenderView::surfaceSize() { return g_surfaceSize; }

void RenderView::setSurfaceAttributes(const SurfaceAttributes& attributes) { g_attributes = attributes; }

SurfaceAttributes RenderView::getSurfaceAttributes() { return g_attributes; }

void RenderView::setFullscreen(bool on) {
    // With a handler set, the flag stays as it was: after setFullscreen(true), isFullscreen()
    // still gives false until fullscreenChanged(true) arrives.
    if (g_fullscreenHandler)
        g_fullscreenHandler(on);
    else
        g_fullscreen = on;
}

bool RenderView::isFullscreen() { return g_fullscreen; }

// An empty function removes the handler, and requests then go straight to the flag again.
void RenderView::setFullscreenHandler(std::function<void(bool)> handler) { g_fullscreenHandler = std::move(handler); }

// Writes the flag without calling the handler, so a reported change is not sent back as a new
// request.
void RenderView::fullscreenChanged(bool on) { g_fullscreen = on; }

}  // namespace eng
