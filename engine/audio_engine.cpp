// What plays and when: the check of every sound file, the record of every
// start that dumps read, and the device a back end lends for hearing it.
#include "engine/audio_engine.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {

// Bytes in the MPEG audio frame whose four-byte header starts at h, or 0 when
// they are not a frame header.
size_t mpegFrameBytes(const unsigned char* h) {
    // A header opens with eleven set bits: the whole first byte and the top three bits of the
    // second.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;      // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = 4 - ((h[1] >> 1) & 3);  // 1..3; 4 is reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Rejects the reserved version, layer and rate, and bitrate indices 0 and 15, which give no
    // usable bitrate. This also keeps the table lookups below in range.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static const int kKbps[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    // MPEG-2 runs at half the MPEG-1 rates and MPEG-2.5 at a quarter: index 0 gives 44100, 22050
    // or 11025 Hz.
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const long bitrate = kKbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000L;
    const int padding = (h[2] >> 1) & 1;
    if (layer == 1) return size_t((12 * bitrate / rate + padding) * 4);
    // Integer division drops the fraction, and padding adds one byte. Header bytes FF FB 90 mean
    // MPEG-1 layer 3, 128 kbit/s, 44100 Hz, no padding: 144 * 128000 / 44100 gives 417 bytes.
    return size_t((layer == 3 && !mpeg1 ? 72 : 144) * bitrate / rate + padding);
}

// Why an MP3 file holds no sound (empty when it starts with two MPEG audio
// frames, after an ID3 tag if there is one). Record mode decodes nothing, so
// this is what catches a broken file there.
std::string mp3Problem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(64 * 1024);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    size_t at = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // The tag size holds seven bits per byte and leaves out the ten-byte tag header. Size
        // bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio is looked for at byte 267.
        at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
        if (bytes[5] & 0x10) at += 10;  // footer
    }
    // The first frame's length must lead exactly to a second header, so a chance match of the sync
    // bits is unlikely to pass.
    for (int frame = 0; frame < 2; ++frame) {
        // Four bytes must remain before the header is read; an empty or unreadable file therefore
        // ends here with length 0.
        const size_t length = at + 4 <= bytes.size() ? mpegFrameBytes(&bytes[at]) : 0;
        if (length == 0) return "no MPEG audio frame at byte " + std::to_string(at);
        at += length;
    }
    return {};
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine engine;
    return &engine;
}

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() { closeDevice(); }

void AudioEngine::setMode(Mode mode) {
    // Choosing the current mode again does nothing, so it neither restarts the device nor retries
    // one that failed to open; that takes a switch to Record and back.
    if (mode == mode_) return;
    mode_ = mode;
    if (mode == Mode::Device)
        openDevice();
    else
        closeDevice();
}

void AudioEngine::openDevice() {
    // This reason stands when no opener was set; otherwise the opener can replace it with its own.
    std::string why = "no audio back end";
    if (opener_) device_ = opener_(why);
    if (!device_) {
        if (!warnedNoDevice_) logWarning("no audio device: playing silently (" + why + ")");
        warnedNoDevice_ = true;
        return;
    }
    deviceOpen_ = true;
    // Muting may have been chosen while no device was open; muted_ remembers it and is applied
    // here.
    if (muted_) device_->setMuted(true);
}

void AudioEngine::closeDevice() {
    if (!deviceOpen_) return;
    device_.reset();
    deviceOpen_ = false;
}

std::string AudioEngine::checkedPath(const std::string& file) {
    const std::string path = FileUtils::assetPath(file);
    // Each asset name is checked on disk once; later starts skip the file reads.
    if (presentFiles_.count(file)) return path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fatalAssetError(file, "file not found at " + path);
    if (std::filesystem::path(file).extension() == ".mp3") {
        if (const std::string problem = mp3Problem(path); !problem.empty())
            fatalAssetError(file, "not an MP3 file: " + problem);
    }
    presentFiles_.insert(file);
    return path;
}

void AudioEngine::record(const std::string& file, bool loop) {
    records_.push_back({Director::getInstance()->totalTime(), file, loop});
}

void AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = checkedPath(file);
    // Recorded after the file check but before the device test, so Record and Device runs log the
    // same starts, including muted ones.
    record(file, loop);
    if (!deviceOpen_) return;
    std::string why;
    if (!device_->playEffect(path, loop, pan, gain, why)) fatalAssetError(file, "cannot be decoded: " + why);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = checkedPath(file);
    record(file, loop);
    if (!deviceOpen_) return;
    std::string why;
    if (!device_->playMusic(path, loop, why)) fatalAssetError(file, "cannot be decoded: " + why);
}

void AudioEngine::stopBackgroundMusic() {
    if (deviceOpen_) device_->stopMusic();
}

void AudioEngine::setMuted(bool muted) {
    muted_ = muted;
    if (deviceOpen_) device_->setMuted(muted);
}

void AudioEngine::setPaused(bool paused) {
    if (deviceOpen_) device_->setPaused(paused);
}

}  // namespace eng
