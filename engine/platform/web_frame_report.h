// What the page hears of the program's frames: it hides its loading view at
// the first one drawn, and the web benchmark reads their cost.
#pragma once

namespace eng {

// Calls the page's Module.trellimarFrameDrawn(workMs), if it has one, after
// a frame was drawn; workMs is the animation-frame call's own time so far.
void reportFrameDrawn(double workMs);

}  // namespace eng
