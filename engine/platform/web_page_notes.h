// What the program tells the page: its loading view waits for the first
// frame drawn (the web benchmark reads the frames' cost), and says so when
// the browser gave the program no WebGL.
#pragma once

namespace eng {

// Calls the page's Module.trellimarFrameDrawn(workMs), if it has one, after
// a frame was drawn; workMs is the animation-frame call's own time so far.
void reportFrameDrawn(double workMs);

// Calls the page's Module.trellimarNoWebGL(), if it has one: the program
// cannot start.
void reportNoWebGL();

}  // namespace eng
