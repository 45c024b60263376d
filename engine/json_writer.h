// A small streaming JSON writer for the headless dumps: objects, arrays,
// strings (escaped; UTF-8 passes through), numbers and booleans. Non-finite
// numbers are written as null so a dump always parses.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

// Appends JSON text to one string as calls arrive, with commas worked out from a stack holding one
// flag per open container. Every value, key and opening bracket first passes through separate(),
// which decides whether a comma is due. Nesting is not checked: the caller must match each begin
// with its end and give a key before each value inside an object.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Inside an object: the key of the next value.
    JsonWriter& key(const std::string& k) {
        separate();
        writeString(k);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }

    void value(const std::string& s) {
        separate();
        writeString(s);
    }
    // Without this overload a string literal would pick value(bool), because pointer to bool is a
    // built-in conversion and beats the one to std::string.
    void value(const char* s) { value(std::string(s)); }
    void value(bool b) {
        separate();
        out_ += b ? "true" : "false";
    }
    void value(int n) {
        separate();
        out_ += std::to_string(n);
    }
    void value(long n) {
        separate();
        out_ += std::to_string(n);
    }
    void value(long long n) {
        separate();
        out_ += std::to_string(n);
    }
    void value(unsigned n) {
        separate();
        out_ += std::to_string(n);
    }
    void value(double d) {
        separate();
        if (!std::isfinite(d)) {
            out_ += "null";
            return;
        }
        char buf[32];
        // Nine significant digits are enough to restore any float exactly: 0.1f is written as
        // 0.100000001. A double is rounded to the same nine.
        std::snprintf(buf, sizeof buf, "%.9g", d);
        out_ += buf;
    }
    void value(float f) { value(double(f)); }
    void null() {
        separate();
        out_ += "null";
    }

    template <class T>
    void field(const std::string& k, const T& v) {
        key(k);
        value(v);
    }

    const std::string& str() const { return out_; }

private:
    void open(char c) {
        // Runs before the push, so the comma is judged by the enclosing container and not by the
        // new one.
        separate();
        out_ += c;
        first_.push_back(true);
    }
    void close(char c) {
        out_ += c;
        first_.pop_back();
    }
    void separate() {
        // A value right after its key takes no comma, as key() has already placed it. For
        // {"a":1,"b":2}, "a" finds the flag true and clears it, 1 skips through here, and "b"
        // finds it false and writes the comma.
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (first_.empty()) return;
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
    void writeString(const std::string& s) {
        out_ += '"';
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
        // control character test below.
        for (unsigned char ch : s) {
            switch (ch) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (ch < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                        out_ += buf;
                    } else {
                        out_ += char(ch);
                    }
            }
        }
        out_ += '"';
    }

    std::string out_;
    // True while the container at that depth is still empty; no entries at top level, where no
    // commas are written.
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace eng
