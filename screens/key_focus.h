// Moving between a screen's buttons with the keyboard: the arrows go to the
// nearest button on show in their direction, Tab and Shift+Tab through them
// in reading order, and Return or Space press the focused one through the
// layer's own touch handler, so a key press is exactly one tap.
//
// The ring that marks the focused button appears with the first key and
// goes with the next touch (and stays on the screens between); before any
// key it does not exist at all, so a player who never touches the keyboard
// sees and hits nothing new.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/keyboard.h"
#include "engine/ref.h"
#include "play/key_taps.h"

namespace eng {
class Node;
class Sprite;
class Texture2D;
}  // namespace eng

namespace trellimar {

enum class FocusStep { Left, Right, Up, Down };

class KeyFocus {
public:
    // The layer's touch handler presses the buttons; the ring is drawn
    // behind the buttons, so it never hides a face.
    KeyFocus(eng::Node* layer, KeyTapBegan press);
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // Round buttons take a ring as round as they are; tiles a softer
    // corner. The button gets `name` as its node name.
    enum class Shape { Round, Tile };
    void add(eng::Sprite* button, const std::string& name, std::function<bool()> onShow, Shape shape = Shape::Round);
    void focus(const eng::Sprite* button);
    eng::Sprite* focused() const;
    bool onShow(const eng::Sprite* button) const;

    // Asked before an arrow moves the focus; true when the screen used the
    // arrow itself (a page turn).
    std::function<bool(FocusStep)> beforeStep;

    // Arrows, Tab, Return and Space; true when the key was one of them.
    bool handleKey(const eng::KeyEvent& key);
    // Presses the button as a tap on it would.
    void press(const eng::Sprite* button) const;

    // The focused button of the screen in front, or null: the newest focus
    // whose layer is in the running scene.
    static const eng::Node* frontFocus();

private:
    struct Entry {
        eng::Sprite* button;
        std::function<bool()> onShow;
        Shape shape;
    };
    void step(FocusStep direction);
    void tab(bool backwards);
    void follow();
    void showRing();
    void placeRing();
    void hideRing();
    eng::Texture2D* ringTexture(const Entry& entry);
    const Entry* entryOf(const eng::Sprite* button) const;

    eng::Node* layer_;
    KeyTapBegan press_;
    std::vector<Entry> entries_;
    int current_ = -1;
    eng::Sprite* ring_ = nullptr;  // beside the focused button, once a key was pressed
    const eng::Sprite* ringOn_ = nullptr;
    std::map<std::tuple<int, int, int>, eng::RefPtr<eng::Texture2D>> rings_;
};

}  // namespace trellimar
