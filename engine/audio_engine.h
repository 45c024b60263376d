// Sound effects and background music. On a device they play through the
// audio device a platform back end lends (setDeviceOpener); headless runs
// only record them. Either way every start is recorded (time, file, loop)
// for dumps.
//
// Contract:
// - Files are asset names (FileUtils::assetPath). A missing file, or an
//   ".mp3" that does not start with MPEG audio frames, stops the program in
//   either mode, an undecodable one in Device mode (fatalAssetError).
// - Record mode opens nothing. Device mode opens the audio device when it is
//   chosen; if none can be opened (or no back end lent one) it warns once
//   ("no audio device: playing silently") and carries on as Record mode does.
// - Effects are fire and forget; a new music replaces the one playing.
// - Muting silences what plays and what starts, and still records it.
// - Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio_device.h"

namespace eng {

struct AudioRecord {
    double t;  // Director total time at the start, seconds
    std::string file;
    bool loop;
};

class AudioEngine {
public:
    enum class Mode { Record, Device };

    static AudioEngine* getInstance();

    // How Device mode opens its device (the platform back end's).
    void setDeviceOpener(AudioDeviceOpener opener) { opener_ = opener; }
    // Record is the default. Choosing Device opens the device; leaving it
    // closes the device and frees every loaded sound.
    void setMode(Mode mode);
    Mode getMode() const { return mode_; }
    // True while sounds really reach a device.
    bool isPlayingOnDevice() const { return deviceOpen_; }

    // pitch: 1 is the recorded pitch (the mixer plays every sound at 1);
    // pan: -1 left .. 1 right; gain: 0 .. 1.
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Holds what plays while the app is away, and lets it go on after.
    void setPaused(bool paused);

    const std::vector<AudioRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }

    ~AudioEngine();

private:
    AudioEngine();
    void record(const std::string& file, bool loop);
    std::string checkedPath(const std::string& file);
    void openDevice();
    void closeDevice();

    Mode mode_ = Mode::Record;
    bool deviceOpen_ = false;
    bool muted_ = false;
    bool warnedNoDevice_ = false;
    AudioDeviceOpener opener_ = nullptr;
    std::unique_ptr<AudioDevice> device_;
    std::unordered_set<std::string> presentFiles_;
    std::vector<AudioRecord> records_;
};

}  // namespace eng
