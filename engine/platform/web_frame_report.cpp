/*
 * Passes a frame's cost to the page's Module hook, looked up afresh at every call.
 */
#include "engine/platform/web_frame_report.h"

#include <emscripten.h>

namespace eng {

namespace {

EM_JS(void, callPageFrameDrawn, (double workMs), {
    if (Module["trellimarFrameDrawn"]) Module["trellimarFrameDrawn"](workMs);
});

}  // namespace

void reportFrameDrawn(double workMs) { callPageFrameDrawn(workMs); }

}  // namespace eng
