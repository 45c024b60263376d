// The sound output a platform back end lends the audio engine: the engine
// core decides what plays and records it; a device only makes it heard.
// Paths are files on disk, already checked to exist.
#pragma once

#include <memory>
#include <string>

namespace eng {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts an effect (fire and forget: dropped when every channel is busy);
    // false, with the reason, when the file cannot be decoded.
    // pan: -1 left .. 1 right; gain: 0 .. 1.
    virtual bool playEffect(const std::string& path, bool loop, float pan, float gain, std::string& why) = 0;
    // Replaces the music playing; false, with the reason, when the file
    // cannot be decoded.
    virtual bool playMusic(const std::string& path, bool loop, std::string& why) = 0;
    virtual void stopMusic() = 0;
    // Silences what plays and what starts (the gains are kept for unmuting).
    virtual void setMuted(bool muted) = 0;
    // Holds everything where it is (an app in the background) or lets it go on.
    virtual void setPaused(bool paused) = 0;
};

// Opens a device; null, with the reason, when there is none.
using AudioDeviceOpener = std::unique_ptr<AudioDevice> (*)(std::string& why);

}  // namespace eng
