// Audio on SDL2_mixer: effects as cached chunks on free channels, one music
// stream, and the record of every start that dumps read.
#include "engine/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {
constexpr int kFrequency = 44100;   // Hz
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kChannels = 16;       // effects that can sound at once

int volumeOf(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct AudioEngine::Device {
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    int channelVolume[kChannels] = {};

    ~Device() {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks) Mix_FreeChunk(chunk);
    }
};

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine engine;
    return &engine;
}

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() { closeDevice(); }

void AudioEngine::setMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    if (mode == Mode::Device)
        openDevice();
    else
        closeDevice();
}

void AudioEngine::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (!warnedNoDevice_) logWarning(std::string("no audio device: playing silently (") + SDL_GetError() + ")");
        warnedNoDevice_ = true;
        return;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        if (!warnedNoDevice_) logWarning(std::string("no audio device: playing silently (") + Mix_GetError() + ")");
        warnedNoDevice_ = true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    device_ = std::make_unique<Device>();
    deviceOpen_ = true;
    Mix_VolumeMusic(muted_ ? 0 : MIX_MAX_VOLUME);
}

void AudioEngine::closeDevice() {
    if (!deviceOpen_) return;
    device_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

std::string AudioEngine::checkedPath(const std::string& file) {
    const std::string path = FileUtils::assetPath(file);
    if (presentFiles_.count(file)) return path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fatalAssetError(file, "file not found at " + path);
    presentFiles_.insert(file);
    return path;
}

void AudioEngine::record(const std::string& file, bool loop) {
    records_.push_back({Director::getInstance()->totalTime(), file, loop});
}

void AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = checkedPath(file);
    record(file, loop);
    if (!deviceOpen_) return;

    Mix_Chunk*& chunk = device_->chunks[file];
    if (!chunk) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            device_->chunks.erase(file);
            fatalAssetError(file, std::string("cannot be decoded: ") + Mix_GetError());
        }
    }
    // Fire and forget: with every channel busy the effect is dropped.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return;
    device_->channelVolume[channel] = volumeOf(gain);
    Mix_Volume(channel, muted_ ? 0 : device_->channelVolume[channel]);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = checkedPath(file);
    record(file, loop);
    if (!deviceOpen_) return;

    stopBackgroundMusic();
    device_->music = Mix_LoadMUS(path.c_str());
    if (!device_->music) fatalAssetError(file, std::string("cannot be decoded: ") + Mix_GetError());
    Mix_PlayMusic(device_->music, loop ? -1 : 1);
}

void AudioEngine::stopBackgroundMusic() {
    if (!deviceOpen_ || !device_->music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(device_->music);
    device_->music = nullptr;
}

void AudioEngine::setMuted(bool muted) {
    muted_ = muted;
    if (!deviceOpen_) return;
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
    for (int channel = 0; channel < kChannels; ++channel)
        Mix_Volume(channel, muted ? 0 : device_->channelVolume[channel]);
}

}  // namespace eng
