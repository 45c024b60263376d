// Muting on a real device: what --mute gives a player. SDL's disk audio
// driver stands in for the sound card and writes the mixed output to a file,
// so the test hears what a speaker would: nothing while muted, the tone when
// not, and every start recorded either way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/platform/sdl_audio_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_tone.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The mixer's output format: 44.1 kHz, stereo, signed 16-bit samples.
constexpr std::uintmax_t kBytesPerSecond = 44100 * 2 * 2;

std::uintmax_t fileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// The loudest sample the device was given, 0 for silence.
int loudestSample(const std::string& path) {
    const std::string bytes = trellimar::test::fileBytes(path);
    int loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, 2);
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    return loudest;
}

class AudioMute : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::writeTone(dir_.file("tone.wav"), 0.5f, 12000);  // loud enough to see at any volume
        previousRoot_ = FileUtils::assetRoot();
        FileUtils::setAssetRoot(dir_.path());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        audio()->setDeviceOpener(openSdlAudioDevice);
        audio()->clearRecords();
    }
    void TearDown() override {
        audio()->setMode(AudioEngine::Mode::Record);
        audio()->setMuted(false);
        audio()->clearRecords();
        FileUtils::setAssetRoot(previousRoot_);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    std::string output() const { return dir_.file("speaker.raw"); }

    // The disk driver plays in real time: wait until it has written `seconds`
    // more of output, then close the device so the file is complete.
    void listen(double seconds) {
        const std::uintmax_t target = fileSize(output()) + std::uintmax_t(seconds * kBytesPerSecond);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fileSize(output()) < target && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio()->setMode(AudioEngine::Mode::Record);
        ASSERT_GE(fileSize(output()), target) << "the disk audio driver wrote too little";
    }

    test::TempDir dir_;
    std::string previousRoot_;
};

TEST_F(AudioMute, MutedStartsAreRecordedButNeverReachTheSpeaker) {
    struct Case {
        const char* name;
        bool music;
        bool muted;
    };
    const Case cases[] = {
        {"effect", false, false},
        {"muted effect", false, true},
        {"music", true, false},
        {"muted music", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(output());
        audio()->clearRecords();
        // As the program starts with --mute: the device first, then the mute.
        audio()->setMode(AudioEngine::Mode::Device);
        ASSERT_TRUE(audio()->isPlayingOnDevice()) << SDL_GetError();
        audio()->setMuted(c.muted);
        if (c.music)
            audio()->playBackgroundMusic("tone.wav", false);
        else
            audio()->playEffect("tone.wav");
        listen(0.3);

        ASSERT_EQ(audio()->records().size(), 1u);
        EXPECT_EQ(audio()->records()[0].file, "tone.wav");
        if (c.muted)
            EXPECT_EQ(loudestSample(output()), 0);
        else
            EXPECT_GT(loudestSample(output()), 1000);
        audio()->setMuted(false);
    }
}

}  // namespace
}  // namespace eng
