// The player's sound choice (music and effects together), kept in the
// progress database's settings as "sound": "on" or "off"; on until chosen.
// A run started muted stays silent whatever it says, and changes nothing
// stored by being muted.
#pragma once

namespace trellimar {

bool soundOn();
// Stores the choice durably and applies it.
void setSoundOn(bool on);
// Applies the stored choice (and the run's own mute) to the audio engine.
void applySoundSetting(bool runMuted);

}  // namespace trellimar
