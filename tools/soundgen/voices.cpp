// Additive notes, filtered noise and the instrument presets built from them.
#include "tools/soundgen/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trellimar::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::int64_t toIndex(double seconds) { return std::llround(seconds * kSampleRate); }

// Envelope level at time t (seconds) of a sound lasting `length` seconds.
double envelopeAt(const Envelope& e, double t, double length) {
    double level = e.attack > 0 && t < e.attack ? t / e.attack : 1.0;
    if (e.decay > 0 && t >= e.attack) level = std::exp(-(t - e.attack) / e.decay);
    const double releaseStart = length - e.release;
    if (e.release > 0 && t > releaseStart) level *= std::max(0.0, (length - t) / e.release);
    return level;
}

// Coefficient of a one-pole filter with the given corner frequency.
double onePole(double hz) { return 1.0 - std::exp(-kTwoPi * hz / kSampleRate); }

}  // namespace

void addNote(Signal& out, const Note& note) {
    const std::int64_t first = toIndex(note.start);
    const std::int64_t count = toIndex(note.length);
    const double dt = 1.0 / kSampleRate;
    std::vector<double> phases(note.partials.size(), 0.0);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        double hz = note.frequency;
        if (note.glideTo > 0 && note.glideTime > 0)
            hz = note.frequency * std::pow(note.glideTo / note.frequency, std::min(1.0, t / note.glideTime));
        double value = 0.0;
        for (std::size_t k = 0; k < note.partials.size(); ++k) {
            const Partial& p = note.partials[k];
            const double gain = p.decay > 0 ? p.amplitude * std::exp(-t / p.decay) : p.amplitude;
            value += gain * std::sin(phases[k]);
            phases[k] = std::fmod(phases[k] + kTwoPi * hz * p.ratio * dt, kTwoPi);
        }
        out.add(first + i, static_cast<float>(note.amplitude * envelopeAt(note.envelope, t, note.length) * value));
    }
}

void addNoise(Signal& out, const NoiseBurst& burst) {
    const std::int64_t first = toIndex(burst.start);
    const std::int64_t count = toIndex(burst.length);
    const double low = onePole(burst.lowpassHz);
    const double high = onePole(burst.highpassHz);
    std::uint32_t state = burst.seed;
    double lowState = 0.0, highState = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;  // a plain LCG: the same noise on every machine
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lowState += low * (white - lowState);
        highState += high * (lowState - highState);
        const double band = lowState - highState;
        const double t = static_cast<double>(i) / kSampleRate;
        out.add(first + i, static_cast<float>(burst.amplitude * envelopeAt(burst.envelope, t, burst.length) * band));
    }
}

double midiHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Wooden bar: the fundamental with the bar's strong, quickly fading overtones
// near 4x and 10x.
Note marimba(double start, int midiNote, double velocity) {
    Note n;
    n.start = start;
    n.length = 0.9;
    n.frequency = midiHz(midiNote);
    n.amplitude = velocity;
    n.envelope = {0.003, 0.28, 0.08};
    n.partials = {{1.0, 1.0}, {3.93, 0.28, 0.045}, {9.2, 0.07, 0.015}, {2.0, 0.08, 0.12}};
    return n;
}

// Round, short bass pluck with a little warmth in the second and third partials.
Note pluckedBass(double start, int midiNote, double velocity) {
    Note n;
    n.start = start;
    n.length = 0.8;
    n.frequency = midiHz(midiNote);
    n.amplitude = velocity;
    n.envelope = {0.005, 0.35, 0.1};
    n.partials = {{1.0, 1.0}, {2.0, 0.35, 0.15}, {3.0, 0.12, 0.08}};
    return n;
}

// Soft sustained pad: slow swell, mostly fundamental with a gentle octave.
Note padVoice(double start, double length, double frequency, double velocity) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = frequency;
    n.amplitude = velocity;
    n.envelope = {0.45, 0.0, 0.6};
    n.partials = {{1.0, 1.0}, {2.0, 0.18}, {3.0, 0.05}};
    return n;
}

// Bright chime: inharmonic bell partials that fade faster the higher they are.
Note bell(double start, double frequency, double velocity, double length) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = frequency;
    n.amplitude = velocity;
    n.envelope = {0.002, length * 0.4, 0.04};
    n.partials = {{1.0, 1.0}, {2.0, 0.35, 0.25}, {2.76, 0.18, 0.12}, {5.4, 0.08, 0.05}};
    return n;
}

}  // namespace trellimar::soundgen
