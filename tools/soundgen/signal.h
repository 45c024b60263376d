// A mono 44.1 kHz signal being mixed from notes. A one-shot signal grows to
// hold whatever is added past its end; a loop signal has a fixed length and
// wraps everything added past its end onto its start, so notes that ring
// across the loop point carry on seamlessly into the next pass.
#pragma once

#include <cstdint>
#include <vector>

namespace trellimar::soundgen {

constexpr int kSampleRate = 44100;  // samples per second

class Signal {
public:
    static Signal oneShot();
    static Signal loop(double seconds);

    // Adds value to the sample at index (samples from the start).
    void add(std::int64_t index, float value);

    // Scales the whole signal so its largest magnitude is peakDb dBFS.
    void normalise(double peakDb);
    // Fades the last `seconds` linearly to silence (one-shot effects).
    void fadeOutEnd(double seconds);

    // 16-bit PCM, rounded and clamped.
    std::vector<std::int16_t> toPcm16() const;

    const std::vector<float>& samples() const { return samples_; }
    bool isLoop() const { return loop_; }

private:
    Signal(bool loop, std::size_t length) : samples_(length), loop_(loop) {}
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace trellimar::soundgen
