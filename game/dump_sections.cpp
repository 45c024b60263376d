// Fills the dump from the real game state; tests read nothing else.
#include "game/dump_sections.h"

#include <vector>

#include "engine/director.h"
#include "engine/json_writer.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "game/state/game_state.h"
#include "game/state/sound_setting.h"
#include "play/my_play_area.h"
#include "play/play_dump.h"
#include "screens/key_focus.h"
#include "services/native_interface.h"

namespace trellimar {

namespace {

// Writes the game's part of the JSON dump from the live globals, the store, the key focus and the
// recorded host calls. Each helper emits a key followed by its value, so the caller must already
// have an object open. The general sections come first and in a fixed order; the play area's
// follow only when the running scene holds one.
void writeState(eng::JsonWriter& w) {
    w.key("state");
    w.beginObject();
    w.field("WhichLevel", WhichLevel);
    w.field("CountMoves", CountMoves);
    w.field("Time", Time);
    w.field("Minutes", Minutes);
    w.field("IsPauseScreen", IsPauseScreen);
    w.field("IsOverlayOpen", IsOverlayOpen);
    w.endObject();
}

void writeEntries(eng::JsonWriter& w, const char* name, const std::vector<eng::KeyValueStore::Entry>& entries) {
    w.key(name);
    w.beginObject();
    for (const eng::KeyValueStore::Entry& e : entries) {
        // Entries carry their value as a number whatever their type, so the type decides the JSON
        // form: a Bool 1 becomes true, while a star rating of 3 stays 3.
        if (e.type == eng::KeyValueStore::Type::Bool)
            w.field(e.key, e.value != 0);
        else
            w.field(e.key, static_cast<long long>(e.value));
    }
    w.endObject();
}

// What the file holds, then what waits to be written to it, then the count
// of the file's rows that no read returns.
void writeStore(eng::JsonWriter& w) {
    eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
    writeEntries(w, "store", store->allEntries());
    writeEntries(w, "storePending", store->pendingEntries());
    w.field("storeIgnored", store->ignoredEntryCount());
}

// The button the keys would press on the screen in front, by its name.
void writeFocus(eng::JsonWriter& w) {
    w.key("focus");
    // The key is written in either case, with null for no focus, so a reader can tell that from a
    // missing section.
    if (const eng::Node* focused = KeyFocus::frontFocus())
        w.value(focused->getName());
    else
        w.null();
}

void writeHost(eng::JsonWriter& w) {
    // An array keeps the calls in order and keeps repeats, which an object keyed by method name
    // could not.
    w.key("host");
    w.beginArray();
    for (const HostCall& call : NativeInterface::calls()) {
        w.beginObject();
        w.field("t", call.t);
        w.field("method", call.method);
        w.field("signature", call.signature);
        w.key("args");
        w.beginArray();
        for (const HostArg& arg : call.args) {
            if (arg.isText)
                w.value(arg.text);
            else
                w.value(static_cast<long long>(arg.number));
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
}

}  // namespace

// This is the stored choice, not what can be heard: a run started with --mute still shows true
// here unless the player turned the sound off.
void writeSettings(eng::JsonWriter& w) {
    w.key("settings");
    w.beginObject();
    w.field("sound", soundOn());
    w.endObject();
}

void writeGameDumpSections(eng::JsonWriter& w) {
    writeState(w);
    writeStore(w);
    writeSettings(w);
    writeFocus(w);
    writeHost(w);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        for (eng::Node* child : scene->getChildren()) {
            // The play area is recognised by its type among the scene's direct children; one
            // nested deeper would not be found.
            if (const auto* area = dynamic_cast<const MyPlayArea*>(child)) {
                writePlayDump(w, *area);
                writeKeyboardDump(w, *area);
                // Stopping at the first match keeps the play keys from being written twice into
                // the same object.
                break;
            }
        }
    }
}

}  // namespace trellimar
