// The play area's part of a headless dump: counter, selection, tray, and
// every piece's three sprites in window pixels, and the 81 cell names.
#pragma once

namespace eng {
class JsonWriter;
}

namespace trellimar {

class MyPlayArea;

void writePlayDump(eng::JsonWriter& w, const MyPlayArea& area);
// Where the keys are in the level: the mode, the carried piece (0 for
// none), the cursor cell, and the tray pieces Tab and 1 to 9 lift, in order.
void writeKeyboardDump(eng::JsonWriter& w, const MyPlayArea& area);

}  // namespace trellimar
