// The sound setting in the store and in the audio engine.
#include "game/state/sound_setting.h"

#include "engine/audio_engine.h"
#include "engine/key_value_store.h"

namespace trellimar {

namespace {

constexpr const char* kSoundKey = "sound";
bool g_runMuted = false;

void apply() { eng::AudioEngine::getInstance()->setMuted(g_runMuted || !soundOn()); }

}  // namespace

bool soundOn() { return eng::KeyValueStore::getInstance()->getSetting(kSoundKey).value_or("on") != "off"; }

void setSoundOn(bool on) {
    eng::KeyValueStore::getInstance()->setSetting(kSoundKey, on ? "on" : "off");
    apply();
}

void applySoundSetting(bool runMuted) {
    g_runMuted = runMuted;
    apply();
}

}  // namespace trellimar
