// The count of GL contexts made in this process.
#include "engine/gl_context_serial.h"

namespace eng {

namespace {
unsigned g_serial = 0;
}

unsigned glContextSerial() { return g_serial; }

void countNewGLContext() { ++g_serial; }

}  // namespace eng
