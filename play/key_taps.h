// Keys that stand for buttons. A key acts as a tap on its button would:
// the tap is handed to the layer's own touch handlers, so every rule the
// button keeps (one press, locks, move counts) holds for the key too.
#pragma once

#include <functional>

#include "engine/keyboard.h"

namespace eng {
class Node;
class Touch;
}  // namespace eng

namespace trellimar {

// Not a finger's id: a key's touch never meets a real touch's claims.
inline constexpr int kKeyTouchId = 1000;

using KeyTapBegan = std::function<bool(eng::Touch*)>;
using KeyTapEnded = std::function<void(eng::Touch*)>;

// The layer hears key presses while it runs (not while a mouse button is
// held, nor during a scene change: the engine keeps them back then).
void listenForKeys(eng::Node* layer, std::function<void(const eng::KeyEvent&)> pressed);

// A tap on the centre of the button: began, then ended if began claimed it.
void tapThrough(const eng::Node* button, const KeyTapBegan& began, const KeyTapEnded& ended = {});

// Whether the player is on the keys: from a key that a screen answers
// until the next touch or click. Marks that only keys need (the focus ring,
// the board cursor) show while it holds, on every screen the player reaches.
bool keysInUse();
void setKeysInUse(bool inUse);

// The key pressed alone or with shift: a chord with alt or ctrl means
// something else (Alt+Enter is fullscreen).
inline bool isKey(const eng::KeyEvent& e, eng::KeyCode key) { return e.key == key && !e.alt && !e.ctrl; }

}  // namespace trellimar
