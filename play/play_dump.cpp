// Reads the real members of the play area for the dump.
#include "play/play_dump.h"

#include "engine/json_writer.h"
#include "engine/sprite.h"
#include "play/my_play_area.h"
#include "play/play_rules.h"

namespace trellimar {

namespace {

// Converts through the parent, because a sprite's own position is relative to its parent: a sprite
// on a shifted layer is thus reported where it stands on screen. Without a parent the position
// goes out as it is. The sprite must not be null.
void writeSprite(eng::JsonWriter& w, const char* key, const eng::Sprite* s) {
    w.key(key);
    w.beginObject();
    const eng::Vec2 world = s->getParent() ? s->getParent()->convertToWorldSpace(s->getPosition()) : s->getPosition();
    w.field("x", world.x);
    w.field("y", world.y);
    w.field("scaleX", s->getScaleX());
    w.field("scaleY", s->getScaleY());
    w.field("opacity", int(s->getOpacity()));
    w.field("visible", s->isVisible());
    w.endObject();
}

}  // namespace

// Opens with a key, so the writer must already be inside an object, and closes just what it
// opened.
void writeKeyboardDump(eng::JsonWriter& w, const MyPlayArea& area) {
    w.key("keyboard");
    w.beginObject();
    w.field("mode", area.keyMode() == MyPlayArea::KeyMode::Carry ? "carry" : "cursor");
    w.field("piece", area.carriedPiece());
    w.key("cursor");
    w.beginObject();
    w.field("row", area.cursorRow());
    w.field("column", area.cursorColumn());
    w.endObject();
    w.key("lift");
    w.beginArray();
    for (int piece : area.liftOrder()) w.value(piece);
    w.endArray();
    w.endObject();
}

void writePlayDump(eng::JsonWriter& w, const MyPlayArea& area) {
    w.key("play");
    w.beginObject();
    w.field("moveCount", area.moves());
    w.field("selectedPiece", area.selected());
    w.field("trayRaised", area.isTrayRaised());
    w.field("levelSolved", area.isLevelSolved());
    w.key("pieces");
    w.beginArray();
    // Pieces are numbered from 1, and "n" carries that number, so the entry at array index 0 is
    // piece 1.
    for (int k = 1; k <= kPieceCount; ++k) {
        w.beginObject();
        w.field("n", k);
        w.field("held", area.isHeld(k));
        w.field("fitted", area.isFitted(k));
        w.field("inTray", area.isInTray(k));
        writeSprite(w, "board", area.boardPiece(k));
        writeSprite(w, "tray", area.trayPiece(k));
        writeSprite(w, "shadow", area.shadow(k));
        w.endObject();
    }
    w.endArray();
    w.key("cells");
    w.beginArray();
    // One flat array, row by row: cell (r, c) lands at index r * kBoardSize + c, so with 9 columns
    // cell (2, 3) is entry 21.
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) w.value(area.cell(r, c)->getName());
    w.endArray();
    w.endObject();
}

}  // namespace trellimar
