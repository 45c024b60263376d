#include "engine/platform/web_fullscreen.h"

#include <emscripten/html5.h>

#include "engine/render_view.h"

namespace eng {

namespace {

EM_BOOL pageFullscreenChanged(int, const EmscriptenFullscreenChangeEvent* e, void*) {
    RenderView::fullscreenChanged(e->isFullscreen);
    return EM_FALSE;
}

}  // namespace

void followPageFullscreen() {
    // The game's request comes a frame after the key, outside the press the
    // browser would grant it in; the page has acted on that press already.
    RenderView::setFullscreenHandler([](bool) {});
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             pageFullscreenChanged);
}

}  // namespace eng
