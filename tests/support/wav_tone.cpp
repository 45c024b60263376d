// Writing the test tone.
#include "tests/support/wav_tone.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace eng::test {

// Writes a 44-byte WAV header and then the sine samples, the numbers as raw bytes in the host's
// order, which gives a valid file on a little-endian machine.
void writeTone(const std::string& path, float seconds, int amplitude) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // A step of 0.1 radian per sample makes a tone of about 351 Hz at this rate.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 0.1))));
}

}  // namespace eng::test
