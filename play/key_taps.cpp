// Key listeners and the taps keys stand for.
#include "play/key_taps.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"

namespace trellimar {

namespace {
bool g_keysInUse = false;
}  // namespace

bool keysInUse() { return g_keysInUse; }
void setKeysInUse(bool inUse) { g_keysInUse = inUse; }

void listenForKeys(eng::Node* layer, std::function<void(const eng::KeyEvent&)> pressed) {
    auto listener = eng::KeyboardListener::create();
    listener->onKeyPressed = std::move(pressed);
    // A key is meant for the screen in front: the one behind an overlay
    // must not act on it as well.
    listener->setSwallowKeys(true);
    eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener.get(), layer);
}

void tapThrough(const eng::Node* button, const KeyTapBegan& began, const KeyTapEnded& ended) {
    if (!button) return;
    const eng::Vec2 centre =
        button->getParent() ? button->getParent()->convertToWorldSpace(button->getPosition()) : button->getPosition();
    eng::Touch touch(kKeyTouchId, centre);
    if (began(&touch) && ended) ended(&touch);
}

}  // namespace trellimar
