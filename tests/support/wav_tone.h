// A mono 16-bit sine tone written as a WAV file, for audio tests that need a
// sound the mixer decodes without any generated asset.
#pragma once

#include <string>

namespace eng::test {

// 22.05 kHz, `seconds` long, peak amplitude out of 32767.
void writeTone(const std::string& path, float seconds, int amplitude = 8000);

}  // namespace eng::test
