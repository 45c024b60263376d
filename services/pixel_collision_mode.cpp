// Storage of the pixel-test mode switch.
#include "services/pixel_collision_mode.h"

namespace trellimar {

namespace {
bool g_literal = false;
}

void setLiteralPixelTests(bool literal) { g_literal = literal; }
bool literalPixelTests() { return g_literal; }

}  // namespace trellimar
