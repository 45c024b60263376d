// The dump's whole object, as the headless driver writes it for `dump NAME`
// and the browser page hands it to a test: the clock, the window, the
// viewport, the scene, sounds, opened links, textures, the game's own
// fields and every node.
#pragma once

#include <functional>
#include <string>

namespace eng {

class JsonWriter;

struct DumpSurface {
    double seconds = 0;  // the driver's clock
    int width = 0;       // window pixels
    int height = 0;
};

// gameFields, when set, adds the game's own fields inside the object.
std::string dumpJson(const DumpSurface& surface, const std::function<void(JsonWriter&)>& gameFields);

}  // namespace eng
