// Layer geometry: the window's size, its centre as the anchor.
#include "engine/layer.h"

#include "engine/director.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer(), AdoptRef{});
    if (!layer->init()) return nullptr;
    return layer;
}

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

bool Layer::init() { return true; }

}  // namespace eng
