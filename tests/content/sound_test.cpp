// The sound files, decoded the way the game decodes them (SDL2_mixer): each
// decodes, is audible without clipping, has the length its moment needs;
// the four effects are told apart by ear (different spectra or lengths);
// the menu music joins its end to its start without a click or a gap.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

const std::string kAssets = std::string(TRELLIMAR_SOURCE_DIR) + "/assets/";
constexpr int kRate = 44100;  // samples per second

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 1);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }

    // The decoded samples of a sound, -1..1, mono at 44.1 kHz.
    static std::vector<float> decode(const std::string& file) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets + file).c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk == nullptr) return {};
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        std::vector<float> samples(pcm, pcm + chunk->alen / 2);
        for (float& s : samples) s /= 32768.0f;
        Mix_FreeChunk(chunk);
        return samples;
    }
};

double rms(const std::vector<float>& s, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t i = first; i < first + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

double peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Share of the sound's energy in each octave band from 125 Hz to 8 kHz
// (band-pass biquads), as a unit vector: a coarse fingerprint of its timbre.
std::vector<double> octaveFingerprint(const std::vector<float>& s) {
    std::vector<double> energy;
    for (double centre = 125; centre <= 8000; centre *= 2) {
        const double w = 2 * std::numbers::pi * centre / kRate;
        const double alpha = std::sin(w) / (2 * 1.41);
        const double a0 = 1 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, e = 0;
        for (float x : s) {
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            e += y * y;
        }
        energy.push_back(e);
    }
    double norm = 0;
    for (double e : energy) norm += e * e;
    for (double& e : energy) e /= std::sqrt(norm);
    return energy;
}

double similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0;
    for (std::size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    return dot;
}

struct SoundCase {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

const SoundCase kSounds[] = {
    {"btn_click.mp3", 0.03, 0.2},    {"correct_fit.mp3", 0.2, 0.6}, {"wrong_fit.mp3", 0.15, 0.6},
    {"puzzle_solved.mp3", 0.8, 2.5}, {"bg_plomvex.mp3", 8.0, 20.0},
};

TEST_F(Sounds, EachDecodesAudibleWithoutClippingAndFitsItsMoment) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const std::vector<float> s = decode(c.file);
        ASSERT_FALSE(s.empty());
        const double seconds = double(s.size()) / kRate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_GT(rms(s, 0, s.size()), 0.03);  // about -30 dBFS: clearly audible
        // Levelled around -3 dBFS: loud enough, with headroom for sounds that overlap.
        EXPECT_GT(peak(s), 0.5);
        EXPECT_LT(peak(s), 0.9);
    }
}

TEST_F(Sounds, EffectsDifferInTimbreOrLength) {
    const char* effects[] = {"btn_click.mp3", "correct_fit.mp3", "wrong_fit.mp3", "puzzle_solved.mp3"};
    std::vector<std::vector<float>> decoded;
    for (const char* f : effects) decoded.push_back(decode(f));
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        for (std::size_t j = i + 1; j < decoded.size(); ++j) {
            const double alike = similarity(octaveFingerprint(decoded[i]), octaveFingerprint(decoded[j]));
            const double lengthRatio = double(std::max(decoded[i].size(), decoded[j].size())) /
                                       double(std::min(decoded[i].size(), decoded[j].size()));
            EXPECT_TRUE(alike < 0.8 || lengthRatio > 2.0)
                << effects[i] << " and " << effects[j] << " sound alike: spectra " << alike << ", lengths x"
                << lengthRatio;
        }
    }
}

TEST_F(Sounds, MenuMusicLoopJoinsWithoutAClickOrAGap) {
    const std::vector<float> s = decode("bg_plomvex.mp3");
    ASSERT_GT(s.size(), 4096u);
    const long n = static_cast<long>(s.size());
    // Played in a loop, sample n follows sample n - 1 and is sample 0 again.
    auto at = [&](long i) { return s[static_cast<std::size_t>(((i % n) + n) % n)]; };
    auto step = [&](long i) { return std::fabs(at(i + 1) - at(i)); };  // from sample i to i + 1

    std::vector<float> steps;
    for (long i = 0; i + 1 < n; ++i) steps.push_back(step(i));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const float median = steps[steps.size() / 2];
    // The loudest step within 32 samples on either side of the join.
    float nearbyStep = 0;
    for (long k = 1; k <= 32; ++k) nearbyStep = std::max({nearbyStep, step(k), step(n - 1 - k)});

    // A jump at the join is what the ear hears as a click.
    const float join = step(n - 1);
    EXPECT_LE(join, 4 * median) << "median step " << median;
    EXPECT_LE(join, nearbyStep) << "the join stands out from its neighbourhood";
    // Encoder delay or padding left in would show as near-silence at an end.
    const double whole = rms(s, 0, s.size());
    EXPECT_GT(rms(s, 0, 1024), 0.25 * whole);
    EXPECT_GT(rms(s, s.size() - 1024, 1024), 0.25 * whole);
}

}  // namespace
