// Audio in both modes: what is recorded, which files stop the program, real
// playback through SDL2_mixer's dummy driver, and a device that cannot open.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/platform/sdl_audio_device.h"
#include "tests/support/wav_tone.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own as asset root and puts the shared AudioEngine back into
// Record mode afterwards, so no test inherits a device, a mute or records from another.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style the death test's child process runs the test again from its start, SetUp
        // included, up to the statement that should exit.
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // the mixer runs a thread of its own
        // mkdtemp writes the final name over the X's, so it needs a string it can change.
        std::string templ = (fs::temp_directory_path() / "audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        // A real MP3: the engine refuses a file by that name that holds no MPEG frames.
        fs::copy_file(fs::path(TRELLIMAR_STAGED_ASSETS) / "correct_fit.mp3", dir_ / "correct_fit.mp3");
        eng::test::writeTone((dir_ / "menu_music.wav").string(), 2.0f);
        // The file exists, so it gets past the check for a missing file and fails only when it is
        // decoded.
        std::ofstream(dir_ / "broken.mp3") << "this is no sound at all";
        previousRoot_ = FileUtils::assetRoot();
        FileUtils::setAssetRoot(dir_.string());
        audio()->setDeviceOpener(openSdlAudioDevice);
        audio()->clearRecords();
    }
    // The engine outlives the test. Going back to Record closes the device first, before the files
    // it may be playing from are deleted.
    void TearDown() override {
        audio()->setMode(AudioEngine::Mode::Record);
        audio()->setMuted(false);
        audio()->clearRecords();
        FileUtils::setAssetRoot(previousRoot_);
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir_);
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    fs::path dir_;
    std::string previousRoot_;
};

// Records carry the director's time: the frames of 0.5 and 0.25 s put the starts at 0, 0.5 and
// 0.75. Stopping the music adds no record, so four are expected from five calls.
TEST_F(Audio, RecordModeRecordsEveryStartAndPlaysNothing) {
    Director* director = Director::getInstance();
    // Starts the clock at 0, whatever earlier tests left on it.
    director->reset();
    audio()->playEffect("correct_fit.mp3");
    director->frame(0.5f, false);
    audio()->playBackgroundMusic("menu_music.wav", true);
    audio()->setMuted(true);
    director->frame(0.25f, false);
    audio()->playEffect("correct_fit.mp3", true);  // muted starts count too
    audio()->playBackgroundMusic("menu_music.wav", false);
    audio()->stopBackgroundMusic();
    director->reset();

    EXPECT_FALSE(audio()->isPlayingOnDevice());
    // Record mode must not even initialise SDL's audio.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    struct Start {
        double t;
        std::string file;
        bool loop;
        bool operator==(const Start&) const = default;
    };
    // These times are exact in binary, so they can be compared without a tolerance.
    const std::vector<Start> expected = {{0, "correct_fit.mp3", false},
                                         {0.5, "menu_music.wav", true},
                                         {0.75, "correct_fit.mp3", true},
                                         {0.75, "menu_music.wav", false}};
    std::vector<Start> got;
    for (const AudioRecord& r : audio()->records()) got.push_back({r.t, r.file, r.loop});
    EXPECT_EQ(got, expected);
}

// Record mode has to refuse a missing file as well, so that a wrong name is found in runs without
// sound.
TEST_F(Audio, MissingFileStopsTheProgramNamingIt) {
    for (AudioEngine::Mode mode : {AudioEngine::Mode::Record, AudioEngine::Mode::Device}) {
        SCOPED_TRACE(mode == AudioEngine::Mode::Record ? "record" : "device");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio()->setMode(mode);
        // Checks both the exit code 3 and that stderr names the file; the backslashes make the dot
        // literal.
        EXPECT_EXIT(audio()->playEffect("no_such_sound.mp3"), ::testing::ExitedWithCode(3), "no_such_sound\\.mp3");
        EXPECT_EXIT(audio()->playBackgroundMusic("no_such_music.mp3", true), ::testing::ExitedWithCode(3),
                    "no_such_music\\.mp3");
    }
}

TEST_F(Audio, UndecodableFileStopsTheProgramOnADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio()->setMode(AudioEngine::Mode::Device);
    // A device that fails to open falls back to silence, and the checks below would then not reach
    // the decoder.
    ASSERT_TRUE(audio()->isPlayingOnDevice());
    EXPECT_EXIT(audio()->playEffect("broken.mp3"), ::testing::ExitedWithCode(3), "broken\\.mp3");
    EXPECT_EXIT(audio()->playBackgroundMusic("broken.mp3", true), ::testing::ExitedWithCode(3), "broken\\.mp3");
}

TEST_F(Audio, DeviceModePlaysThroughTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio()->setMode(AudioEngine::Mode::Device);
    ASSERT_TRUE(audio()->isPlayingOnDevice());

    audio()->playEffect("correct_fit.mp3", false, 1.0f, -0.5f, 0.8f);
    // Channel -1 asks how many channels are playing, over all of them.
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio()->playBackgroundMusic("menu_music.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    audio()->setMuted(true);
    // A volume of -1 only reads the current one. Muting turns the music down to 0 without stopping
    // it, and unmuting brings back full volume.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio()->setMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    // One effect and one piece of music: muting and stopping leave no records.
    EXPECT_EQ(audio()->records().size(), 2u);

    // Leaving Device mode must shut SDL's audio down again.
    audio()->setMode(AudioEngine::Mode::Record);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(Audio, DeviceModeDecodesTheGamesMp3) {
    const fs::path staged = fs::path(TRELLIMAR_STAGED_ASSETS) / "correct_fit.mp3";
    if (!fs::is_regular_file(staged)) GTEST_SKIP() << "no staged " << staged;
    // Plays straight from the staged assets instead of the test's folder; TearDown puts the old
    // root back.
    FileUtils::setAssetRoot(TRELLIMAR_STAGED_ASSETS);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio()->setMode(AudioEngine::Mode::Device);
    ASSERT_TRUE(audio()->isPlayingOnDevice());
    audio()->playEffect("correct_fit.mp3");
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(Audio, DeviceThatCannotOpenFallsBackToSilence) {
    // No SDL driver has this name, so opening the device fails on any machine.
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    ::testing::internal::CaptureStderr();
    // The capture is already on, because the message is written while the mode is being set.
    audio()->setMode(AudioEngine::Mode::Device);
    audio()->playEffect("correct_fit.mp3");
    audio()->playBackgroundMusic("menu_music.wav", true);
    audio()->stopBackgroundMusic();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio()->isPlayingOnDevice());
    EXPECT_NE(log.find("no audio device: playing silently"), std::string::npos) << log;
    // Both starts are recorded although nothing can play them.
    EXPECT_EQ(audio()->records().size(), 2u);
    // Silence still refuses a missing file.
    EXPECT_EXIT(audio()->playEffect("no_such_sound.mp3"), ::testing::ExitedWithCode(3), "no_such_sound\\.mp3");
}

}  // namespace
}  // namespace eng
