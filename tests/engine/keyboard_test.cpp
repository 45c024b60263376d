// Key names and chords: every key's name reads back as that key, the chords a
// script or a settings file may hold are read as meant, and near misses are
// refused rather than guessed at.
#include "engine/keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace eng {
namespace {

// Takes each key through keyName and parseKeyChord and back, first bare and then with modifiers.
// The names are gathered in a set along the way, so a shared name or a wrong total shows up too.
TEST(KeyNames, EveryKeyHasItsOwnNameThatReadsBack) {
    std::set<std::string> seen;
    for (KeyCode key : everyKeyCode()) {
        const std::string name = keyName(key);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << "two keys share the name";
        const std::optional<KeyEvent> read = parseKeyChord(name);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, KeyEvent{key});
        // The flags after the key are alt, shift and ctrl, so these are alt alone, shift with
        // ctrl, and all three. An empty optional compares unequal to a chord, so a failed parse
        // needs no check of its own.
        for (const KeyEvent& chord :
             {KeyEvent{key, true, false, false}, KeyEvent{key, false, true, true}, KeyEvent{key, true, true, true}})
            EXPECT_EQ(parseKeyChord(keyChordName(chord)), chord) << keyChordName(chord);
    }
    // Relies on Z being the last KeyCode and on the values running from 0 without gaps. A key
    // added after Z, or one left out of everyKeyCode, breaks the count.
    EXPECT_EQ(seen.size(), size_t(KeyCode::Z) + 1);
}

// Modifiers are read in either case and in any order, and a letter key may be lower case: "ctrl+p"
// gives the same key as "ctrl+P" would.
TEST(KeyChords, AreReadAsMeant) {
    // Flags left out of a row are false, so {KeyCode::M} expects no modifier at all.
    const struct {
        const char* chord;
        KeyEvent key;
    } cases[] = {
        {"Escape", {KeyCode::Escape}},
        {"alt+Return", {KeyCode::Return, true, false, false}},
        {"shift+Tab", {KeyCode::Tab, false, true, false}},
        {"ctrl+M", {KeyCode::M, false, false, true}},
        {"ALT+Return", {KeyCode::Return, true, false, false}},
        {"Shift+Ctrl+P", {KeyCode::P, false, true, true}},
        {"ctrl+shift+alt+F11", {KeyCode::F11, true, true, true}},
        {"m", {KeyCode::M}},
        {"ctrl+p", {KeyCode::P, false, false, true}},
        {"f", {KeyCode::F}},
        {"0", {KeyCode::Digit0}},
        {"shift+7", {KeyCode::Digit7, false, true, false}},
        {"PageDown", {KeyCode::PageDown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        const std::optional<KeyEvent> read = parseKeyChord(c.chord);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.key) << keyChordName(*read);
    }
}

TEST(KeyChords, RefuseWhatIsNotOne) {
    const struct {
        const char* chord;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"Esc", "not a key's name"},
        {"Enter", "not a key's name"},
        {"escape", "names other than letters only as SDL spells them"},
        {"RETURN", "names other than letters only as SDL spells them"},
        {"pageup", "names other than letters only as SDL spells them"},
        {"f11", "names other than letters only as SDL spells them"},
        {"Page Up", "no spaces"},
        {" M", "no spaces"},
        {"M ", "no spaces"},
        {"alt +M", "no spaces"},
        {"F13", "no such key"},
        {"F0", "no such key"},
        {"10", "no such key"},
        {"MM", "no such key"},
        {"é", "no such key"},
        {"+", "no key"},
        {"alt+", "no key"},
        {"alt", "no key"},
        {"+M", "an empty modifier"},
        {"alt++M", "an empty modifier"},
        {"alt+alt+M", "each modifier once"},
        {"meta+M", "not a modifier"},
        {"control+M", "not a modifier"},
        {"alt-Return", "not a modifier"},
        {"Return+alt", "the key comes last"},
        {"M+P", "one key"},
    };
    // EXPECT lets the remaining rows run after a failure. The quotes in the message keep "", " M"
    // and "M " apart.
    for (const auto& c : cases) EXPECT_FALSE(parseKeyChord(c.chord)) << '"' << c.chord << "\": " << c.why;
}

}  // namespace
}  // namespace eng
