// The play area's part of a headless dump: counter, selection, tray, and
// every piece's three sprites in window pixels, and the 81 cell names.
#pragma once

namespace eng {
class JsonWriter;
}

namespace trellimar {

class MyPlayArea;

void writePlayDump(eng::JsonWriter& w, const MyPlayArea& area);

}  // namespace trellimar
