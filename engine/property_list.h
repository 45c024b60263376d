// Apple XML property lists, the format of our sprite-frame atlases and
// particle files: parsed into a small value tree, plus a typed reader whose
// every complaint names the file, so that a broken asset stops the program
// with a message saying which file and what is wrong.
//
// Accepted: <plist version="1.0"> holding exactly one value; values are
// <dict> (<key> then one value, repeated; keys unique), <array>, <string>,
// <real>, <integer>, <true/>, <false/>. Anything else (other elements such as
// <data> or <date>, text outside strings, malformed numbers) is rejected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "math.h"

namespace eng {

class PlistValue {
public:
    enum class Type { Dict, Array, String, Real, Integer, Bool };
    using Entries = std::vector<std::pair<std::string, PlistValue>>;  // in file order

    static PlistValue makeString(std::string s);
    static PlistValue makeReal(double v);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeBool(bool v);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict(Entries entries);

    Type type() const { return type_; }
    // The accessors assume the matching type (checked by assert).
    const std::string& asString() const;
    double asReal() const;  // a real, or an integer widened
    int64_t asInteger() const;
    bool asBool() const;
    const std::vector<PlistValue>& asArray() const;
    const Entries& asDict() const;

    // The entry of a dict under key, or null.
    const PlistValue* find(const std::string& key) const;

private:
    Type type_ = Type::Bool;
    std::string string_;
    double real_ = 0;
    int64_t integer_ = 0;
    bool bool_ = false;
    std::vector<PlistValue> array_;
    Entries dict_;
};

const char* plistTypeName(PlistValue::Type type);

// Parses plist XML; fileName is only used in the error message. Stops the
// program (fatalAssetError) when the text is not a valid plist.
PlistValue parsePlist(const std::string& fileName, const std::string& xml);
// Reads the asset (relative to the asset root) and parses it.
PlistValue loadPlist(const std::string& fileName);

// Brace strings as the plist files write geometry and colours: "{x,y}",
// "{{x,y},{w,h}}", "{r,g,b,a}". Whitespace around numbers is allowed;
// nullopt when the text has another shape.
std::optional<Vec2> parsePlistPoint(const std::string& text);
std::optional<Rect> parsePlistRect(const std::string& text);
std::optional<Color4F> parsePlistColor(const std::string& text);

// Typed access to one dict of a plist file. Every failure (entry missing,
// wrong type, malformed brace string) stops the program with a message that
// names the file, the dict's path in it and the key.
class PlistDictReader {
public:
    // Stops the program when value is not a dict.
    PlistDictReader(std::string fileName, const PlistValue& value, std::string path = "");

    bool has(const std::string& key) const { return dict_->find(key) != nullptr; }
    const PlistValue& value(const std::string& key) const;
    PlistDictReader dict(const std::string& key) const;
    const std::string& string(const std::string& key) const;
    double real(const std::string& key) const;  // <real> or <integer>
    double real(const std::string& key, double fallback) const;
    int64_t integer(const std::string& key) const;
    bool boolean(const std::string& key) const;
    bool boolean(const std::string& key, bool fallback) const;
    Vec2 point(const std::string& key) const;
    Rect rect(const std::string& key) const;
    Color4F color(const std::string& key) const;

    const PlistValue::Entries& entries() const { return dict_->asDict(); }
    const std::string& fileName() const { return fileName_; }
    // Stops the program with a message about key in this dict.
    [[noreturn]] void fail(const std::string& key, const std::string& reason) const;

private:
    const PlistValue& typed(const std::string& key, PlistValue::Type type) const;

    std::string fileName_;
    const PlistValue* dict_;
    std::string path_;
};

}  // namespace eng
