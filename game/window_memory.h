// Where the desktop window was, kept in the progress database's settings,
// so that the next start reopens it there.
#pragma once

#include <optional>

#include "engine/platform/run_options.h"

namespace trellimar {

// Empty until a window was remembered, or when what is stored is not a
// place a window can take.
std::optional<eng::WindowGeometry> rememberedWindow();
// Whether the progress database's file is there to read a place from.
bool progressStoreExists();
void rememberWindow(const eng::WindowGeometry& geometry);

}  // namespace trellimar
