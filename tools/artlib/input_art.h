// Keyboard key caps and gamepad buttons, for pictures that teach the
// desktop's controls: cream caps with a brown rim and lip, and pad buttons
// in the button families' colours, both readable at half size.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace art {

// What a key cap shows: a word ("Tab", "Esc") or a drawn mark for the keys
// whose names are pictures.
enum class KeyMark { Word, Left, Right, Up, Down, ShiftTab };

struct KeyCap {
    KeyMark mark = KeyMark::Word;
    std::string word;
};

inline KeyCap key(std::string word) { return {KeyMark::Word, std::move(word)}; }
inline KeyCap key(KeyMark mark) { return {mark, {}}; }

// The cap's width at a height: square for one character or a mark, wider
// for a word so the word keeps the same size on every cap.
double keyCapWidth(cairo_t* cr, const KeyCap& cap, double height);
// A cap whose face's top-left corner is (x, y); the lip below adds a tenth
// of the height.
void drawKeyCap(cairo_t* cr, const KeyCap& cap, double x, double y, double height);

enum class PadButton { A, B, X, Y, Start, LeftShoulder, RightShoulder, DPad, Stick };

// Width of the button at `size` (the height of a face button).
double padButtonWidth(PadButton button, double size);
// The button centred on (cx, cy).
void drawPadButton(cairo_t* cr, PadButton button, double cx, double cy, double size);

// One item of a row of controls: a key cap, a pad button or a little word
// between them ("or", "/").
struct ControlItem {
    enum Kind { Key, Pad, Word } kind;
    KeyCap cap{};
    PadButton pad = PadButton::A;
    std::string word{};
};
inline ControlItem itemOf(KeyCap cap) { return {ControlItem::Key, std::move(cap)}; }
inline ControlItem itemOf(PadButton pad) { return {ControlItem::Pad, {}, pad}; }
inline ControlItem joiner(std::string word) { return {ControlItem::Word, {}, PadButton::A, std::move(word)}; }

// A row of items side by side, `height` tall, with the word size and gap
// given; its width, and the row drawn centred on (cx, cy).
struct ControlRowStyle {
    double height = 64;
    double gap = 12;
    double wordSize = 30;
};
double controlRowWidth(cairo_t* cr, const std::vector<ControlItem>& items, const ControlRowStyle& style);
void drawControlRow(cairo_t* cr, const std::vector<ControlItem>& items, double cx, double cy,
                    const ControlRowStyle& style);

}  // namespace art
