// Mixing buffer for the synthesised sounds.
#include "tools/soundgen/signal.h"

#include <algorithm>
#include <cmath>

namespace trellimar::soundgen {

Signal Signal::oneShot() { return Signal(false, 0); }

Signal Signal::loop(double seconds) {
    return Signal(true, static_cast<std::size_t>(std::llround(seconds * kSampleRate)));
}

void Signal::add(std::int64_t index, float value) {
    if (index < 0) return;
    if (loop_) {
        // In a loop of 705600 samples, index 705700 lands on sample 100. The length must not be
        // zero, as the modulo divides by it.
        samples_[static_cast<std::size_t>(index % static_cast<std::int64_t>(samples_.size()))] += value;
        return;
    }
    if (static_cast<std::size_t>(index) >= samples_.size()) samples_.resize(static_cast<std::size_t>(index) + 1);
    samples_[static_cast<std::size_t>(index)] += value;
}

void Signal::normalise(double peakDb) {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    // Silence has no peak to scale, and the gain would divide by zero.
    if (peak == 0.0f) return;
    // For -3 dB the target is about 0.708, so a peak of 2.0 gets a gain of about 0.354.
    const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
    for (float& s : samples_) s *= gain;
}

void Signal::fadeOutEnd(double seconds) {
    const std::size_t n = std::min(samples_.size(), static_cast<std::size_t>(seconds * kSampleRate));
    const std::size_t first = samples_.size() - n;
    // The factor runs from 1 down to 1/n: with n = 4 it is 1, 0.75, 0.5, 0.25.
    for (std::size_t i = 0; i < n; ++i) samples_[first + i] *= static_cast<float>(n - i) / static_cast<float>(n);
}

std::vector<std::int16_t> Signal::toPcm16() const {
    std::vector<std::int16_t> pcm(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const long v = std::lround(samples_[i] * 32767.0f);
        // Without the clamp, a sample beyond full scale would wrap round in the narrowing cast.
        pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
    }
    return pcm;
}

}  // namespace trellimar::soundgen
