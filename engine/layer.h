// A layer: a window-sized node that groups what a screen shows. Placed by its
// bottom-left corner, scaled and rotated about its centre. Game screens
// derive from it and build themselves in init().
#pragma once

#include "node.h"

namespace eng {

class Layer : public Node {
public:
    // Constructs and initialises; null when init fails.
    static RefPtr<Layer> create();

    const char* className() const override { return "Layer"; }
    const char* kind() const override { return "layer"; }

    // The second step of the two-step creation (construct, then init);
    // derived layers call the base first. Returns false when the layer
    // cannot be used.
    virtual bool init();

protected:
    // Window-sized content, anchor (0.5, 0.5) ignored for position.
    Layer();
};

}  // namespace eng
