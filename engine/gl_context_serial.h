// Which GL context the engine's GL objects were made under. A lost context
// (a phone's surface torn down, a new window) takes every GL name with it,
// so objects cached across frames (the standard program, the renderer's
// buffers, textures) remember the serial they were made under and are made
// again, never deleted, once it has moved on.
#pragma once

namespace eng {

// Counts the GL contexts made in this process so far.
unsigned glContextSerial();
// Called by a platform back end each time it makes a new context.
void countNewGLContext();

}  // namespace eng
