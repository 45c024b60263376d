// SDL2_mixer as the audio device: 16 effect channels, one music stream.
#include "engine/platform/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace eng {

namespace {

constexpr int kFrequency = 44100;   // Hz
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kChannels = 16;       // effects that can sound at once

int volumeOf(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Built only by openSdlAudioDevice, once the mixer is open. From then on this object owns the
// mixer and SDL's audio subsystem as well as the chunks and the music, and its destructor shuts
// them all down.
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() {
        Mix_Init(MIX_INIT_MP3);
        Mix_AllocateChannels(kChannels);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
    }

    ~SdlAudioDevice() override {
        // Playback stops before the memory it reads is freed, and chunks and music go before the
        // mixer closes.
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool playEffect(const std::string& path, bool loop, float pan, float gain, std::string& why) override {
        // A path is loaded once and kept until the device goes. operator[] has already put a null
        // entry in the map, so a failed load erases it.
        Mix_Chunk*& chunk = chunks_[path];
        if (!chunk) {
            chunk = Mix_LoadWAV(path.c_str());
            if (!chunk) {
                chunks_.erase(path);
                why = Mix_GetError();
                return false;
            }
        }
        const int channel = Mix_GroupAvailable(-1);
        // With all 16 channels busy the effect is dropped, and that counts as success: `why` stays
        // untouched.
        if (channel < 0 || channel >= kChannels) return true;
        // Remembered even while muted, so that setMuted(false) can bring it back.
        channelVolume_[channel] = volumeOf(gain);
        Mix_Volume(channel, muted_ ? 0 : channelVolume_[channel]);
        const float p = std::clamp(pan, -1.0f, 1.0f);
        // Only the side away from the sound is lowered: pan -0.5 gives left 255 and right 128
        // (127.5 rounded).
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                       static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        return true;
    }

    bool playMusic(const std::string& path, bool loop, std::string& why) override {
        stopMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            why = Mix_GetError();
            return false;
        }
        // The mixer counts plays for music but repeats for chunks, hence 1 here and 0 in
        // playEffect for a single run.
        Mix_PlayMusic(music_, loop ? -1 : 1);
        return true;
    }

    void stopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    void setMuted(bool muted) override {
        muted_ = muted;
        Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
        for (int channel = 0; channel < kChannels; ++channel) Mix_Volume(channel, muted ? 0 : channelVolume_[channel]);
    }

    void setPaused(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

private:
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    int channelVolume_[kChannels] = {};
    bool muted_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> openSdlAudioDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        why = Mix_GetError();
        // Balances SDL_InitSubSystem above, so a failed open leaves no reference to the subsystem
        // behind.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace eng
