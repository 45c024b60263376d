// The building blocks of every sound: additive notes (sine partials under an
// envelope, optionally gliding in pitch) and filtered noise bursts, plus the
// few instrument colours the game's sounds are made of.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/signal.h"

namespace trellimar::soundgen {

struct Envelope {
    double attack = 0.002;  // seconds of linear rise
    double decay = 0.0;     // seconds, time constant of the exponential fall after the attack; 0 = hold
    double release = 0.01;  // seconds of linear fade to silence at the note's end
};

struct Partial {
    double ratio;      // frequency as a multiple of the note's
    double amplitude;  // relative to the note's amplitude
    double decay = 0;  // seconds, extra exponential time constant of this partial; 0 = none
};

struct Note {
    double start = 0;        // seconds
    double length = 0.1;     // seconds, release included
    double frequency = 440;  // Hz at the start
    double glideTo = 0;      // Hz reached after glideTime (exponential glide); 0 = steady pitch
    double glideTime = 0;    // seconds
    double amplitude = 1;
    Envelope envelope;
    std::vector<Partial> partials{{1.0, 1.0}};
};

struct NoiseBurst {
    double start = 0;      // seconds
    double length = 0.05;  // seconds
    double amplitude = 0.1;
    double lowpassHz = 4000;  // one-pole low-pass corner
    double highpassHz = 200;  // one-pole high-pass corner
    Envelope envelope;
    std::uint32_t seed = 1;  // fixed, so the file comes out the same every run
};

void addNote(Signal& out, const Note& note);
void addNoise(Signal& out, const NoiseBurst& burst);

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double midiHz(int midiNote);

// Instrument colours. `start` in seconds, `velocity` 0..1.
Note marimba(double start, int midiNote, double velocity);
Note pluckedBass(double start, int midiNote, double velocity);
Note padVoice(double start, double length, double frequency, double velocity);
Note bell(double start, double frequency, double velocity, double length);

}  // namespace trellimar::soundgen
