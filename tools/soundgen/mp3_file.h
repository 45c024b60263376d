// Writes a signal as an MP3 file through Debian's `lame` encoder.
#pragma once

#include <string>

#include "tools/soundgen/signal.h"

namespace trellimar::soundgen {

// Encodes mono 16-bit at 128 kbit/s CBR. The output is the same bytes on
// every run: no ID3 tag (nothing with a date or a path), only the LAME info
// frame, which records the encoder delay and padding so decoders that honour
// it (mpg123, which SDL2_mixer uses) return exactly our samples. That is what
// lets the menu loop join without a gap. Stops the program on failure.
void writeMp3(const Signal& signal, const std::string& path);

}  // namespace trellimar::soundgen
