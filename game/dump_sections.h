// The game's fields of a headless dump: the shared state, the progress store,
// the host calls and, while a level is open, the play area.
#pragma once

namespace eng {
class JsonWriter;
}

namespace trellimar {

void writeGameDumpSections(eng::JsonWriter& w);

}  // namespace trellimar
