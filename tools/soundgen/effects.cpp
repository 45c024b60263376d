// Sound effects: short, friendly and unmistakable from one another, so a
// player can tell a fit from a miss without looking.
#include "tools/soundgen/effects.h"

#include "tools/soundgen/voices.h"

namespace trellimar::soundgen {
namespace {

constexpr double kPeakDb = -3.0;  // every effect peaks here, leaving headroom for overlaps

Signal finished(Signal s, double fadeSeconds) {
    s.fadeOutEnd(fadeSeconds);
    s.normalise(kPeakDb);
    return s;
}

}  // namespace

Signal buttonClick() {
    Signal s = Signal::oneShot();
    // A small hollow block: inharmonic partials that die within a few tens of
    // milliseconds, a touch of downward pitch, and a tiny noise tap on top.
    Note tock;
    tock.length = 0.08;
    tock.frequency = 760;
    tock.glideTo = 690;
    tock.glideTime = 0.05;
    tock.envelope = {0.0015, 0.018, 0.01};
    tock.partials = {{1.0, 1.0}, {2.41, 0.35, 0.008}, {3.87, 0.12, 0.005}};
    addNote(s, tock);
    addNoise(s, {.start = 0,
                 .length = 0.012,
                 .amplitude = 0.35,
                 .lowpassHz = 5000,
                 .highpassHz = 900,
                 .envelope = {0.0005, 0.003, 0.002},
                 .seed = 7});
    return finished(std::move(s), 0.01);
}

Signal correctFit() {
    Signal s = Signal::oneShot();
    // Two bell notes a fifth apart, the second a little louder: "ding-ding!"
    addNote(s, bell(0.0, midiHz(84), 0.8, 0.3));      // C6
    addNote(s, bell(0.085, midiHz(91), 1.0, 0.265));  // G6
    return finished(std::move(s), 0.03);
}

Signal wrongFit() {
    Signal s = Signal::oneShot();
    // A soft rubbery bonk: a low round tone that sags in pitch, with a muffled thump.
    Note bonk;
    bonk.length = 0.3;
    bonk.frequency = 210;
    bonk.glideTo = 120;
    bonk.glideTime = 0.22;
    bonk.envelope = {0.004, 0.09, 0.04};
    bonk.partials = {{1.0, 1.0}, {2.0, 0.3, 0.05}, {3.0, 0.1, 0.03}};
    addNote(s, bonk);
    addNoise(s, {.start = 0,
                 .length = 0.04,
                 .amplitude = 0.5,
                 .lowpassHz = 600,
                 .highpassHz = 60,
                 .envelope = {0.001, 0.012, 0.01},
                 .seed = 11});
    return finished(std::move(s), 0.03);
}

Signal puzzleSolved() {
    Signal s = Signal::oneShot();
    // Rising C-major arpeggio on marimba and bell, landing on a ringing chord
    // with a sprinkle of high chimes.
    const int arpeggio[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    double t = 0.0;
    for (int note : arpeggio) {
        addNote(s, marimba(t, note, 0.7));
        addNote(s, bell(t, midiHz(note), 0.25, 0.5));
        t += 0.11;
    }
    const double chord = t + 0.02;
    for (int note : {72, 76, 79, 84}) {
        Note ring = bell(chord, midiHz(note), 0.35, 1.2);
        ring.envelope = {0.004, 0.5, 0.25};
        addNote(s, ring);
    }
    addNote(s, pluckedBass(chord, 48, 0.6));
    const int sparkle[] = {96, 100, 103};  // C7 E7 G7
    for (int i = 0; i < 3; ++i) addNote(s, bell(chord + 0.08 + 0.07 * i, midiHz(sparkle[i]), 0.12, 0.35));
    return finished(std::move(s), 0.2);
}

}  // namespace trellimar::soundgen
