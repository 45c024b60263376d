// The desktop back end's frame loop: SDL events become touches (the mouse is
// the finger), keys, wheel turns and life events; one frame of logic and one
// draw every 1/60 s.
#pragma once

namespace eng {

class Application;
class GLContext;
struct RunOptions;

// Runs until the window is closed; returns the exit code.
int runWindowLoop(Application& app, GLContext& context, const RunOptions& options);

}  // namespace eng
