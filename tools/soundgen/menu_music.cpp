// Menu music: marimba melody over a soft pad and a plucked bass, in C major,
// chords I-vi-IV-V-I-vi-ii-V so the last bar leads back into the first.
#include "tools/soundgen/menu_music.h"

#include "tools/soundgen/voices.h"

namespace trellimar::soundgen {
namespace {

constexpr double kBeat = 0.5;  // seconds: 120 beats per minute
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
    int root;      // MIDI note of the bass
    int tones[3];  // MIDI notes of the pad
};

// C, Am, F, G, C, Am, Dm, G.
constexpr Chord kChords[kBars] = {
    {36, {60, 64, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}, {43, {59, 62, 67}},
    {36, {60, 64, 67}}, {45, {60, 64, 69}}, {38, {62, 65, 69}}, {43, {59, 62, 67}},
};

struct MelodyNote {
    double beat;  // from the start of the loop
    int note;     // MIDI
    double velocity;
};

constexpr MelodyNote kMelody[] = {
    // bar 1, C
    {0.0, 76, 0.8},
    {1.0, 79, 0.6},
    {2.0, 84, 0.75},
    {3.0, 79, 0.55},
    {3.5, 81, 0.5},
    // bar 2, Am
    {4.0, 84, 0.75},
    {5.0, 81, 0.6},
    {6.0, 76, 0.6},
    {6.5, 79, 0.5},
    {7.0, 81, 0.6},
    // bar 3, F
    {8.0, 77, 0.75},
    {8.5, 81, 0.55},
    {9.0, 84, 0.7},
    {10.0, 81, 0.6},
    {11.0, 79, 0.55},
    // bar 4, G
    {12.0, 79, 0.75},
    {13.0, 83, 0.6},
    {13.5, 81, 0.5},
    {14.0, 79, 0.6},
    {15.0, 74, 0.55},
    // bar 5, C
    {16.0, 76, 0.8},
    {16.5, 79, 0.55},
    {17.0, 84, 0.7},
    {18.0, 88, 0.7},
    {19.0, 86, 0.55},
    // bar 6, Am
    {20.0, 84, 0.75},
    {21.0, 81, 0.6},
    {22.0, 76, 0.6},
    {23.0, 72, 0.55},
    {23.5, 74, 0.5},
    // bar 7, Dm
    {24.0, 77, 0.75},
    {25.0, 81, 0.6},
    {25.5, 77, 0.5},
    {26.0, 74, 0.6},
    {27.0, 77, 0.55},
    // bar 8, G: climbs back towards the E that opens the loop
    {28.0, 79, 0.75},
    {29.0, 83, 0.6},
    {30.0, 86, 0.65},
    {30.5, 83, 0.5},
    {31.0, 79, 0.55},
    {31.5, 74, 0.45},
};

}  // namespace

Signal menuMusicLoop() {
    Signal s = Signal::loop(kBars * kBar);
    for (int bar = 0; bar < kBars; ++bar) {
        const double t = bar * kBar;
        const Chord& c = kChords[bar];
        // The pad of each bar swells in and rings half a beat into the next
        // bar, so the chords overlap softly; the last one wraps onto bar 1.
        for (int tone : c.tones) {
            addNote(s, padVoice(t, kBar + kBeat, midiHz(tone) * 1.0017, 0.07));  // two voices a few cents
            addNote(s, padVoice(t, kBar + kBeat, midiHz(tone) * 0.9983, 0.07));  // apart give a gentle chorus
        }
        addNote(s, pluckedBass(t, c.root, 0.55));
        addNote(s, pluckedBass(t + 2 * kBeat, c.root + 7, 0.4));
        // A light shaker on the off-beats keeps it moving.
        for (int beat = 0; beat < 4; ++beat)
            addNoise(s, {.start = t + (beat + 0.5) * kBeat,
                         .length = 0.06,
                         .amplitude = 0.08,
                         .lowpassHz = 9000,
                         .highpassHz = 4000,
                         .envelope = {0.004, 0.015, 0.02},
                         .seed = static_cast<std::uint32_t>(101 + bar * 4 + beat)});
    }
    for (const MelodyNote& m : kMelody) addNote(s, marimba(m.beat * kBeat, m.note, m.velocity));
    s.normalise(-3.0);
    return s;
}

}  // namespace trellimar::soundgen
