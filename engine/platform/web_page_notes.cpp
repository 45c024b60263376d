/*
 * Forwards two notices to hooks on the page's Module; each is looked up when called, so a page
 * lacking one hears nothing.
 */
#include "engine/platform/web_page_notes.h"

#include <emscripten.h>

namespace eng {

namespace {

EM_JS(void, callPageFrameDrawn, (double workMs), {
    if (Module["trellimarFrameDrawn"]) Module["trellimarFrameDrawn"](workMs);
});

EM_JS(void, callPageNoWebGL, (), {
    if (Module["trellimarNoWebGL"]) Module["trellimarNoWebGL"]();
});

}  // namespace

void reportFrameDrawn(double workMs) { callPageFrameDrawn(workMs); }

void reportNoWebGL() { callPageNoWebGL(); }

}  // namespace eng
