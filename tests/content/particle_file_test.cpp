// The particle effect files the screens load: each is a property list with
// exactly the keys the particle system reads, each of the right type and
// with values that make the effect behave as its screen expects (the ambient
// drift runs forever, the bursts end in time and remove themselves), and each
// particle image decodes with clean transparent edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "engine/image_file.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/property_list.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gl_test_env.h"

namespace {

const std::string kAssets = std::string(TRELLIMAR_SOURCE_DIR) + "/assets/";

using Type = eng::PlistValue::Type;

// Every key of the particle file format with its value type.
const std::map<std::string, Type> kRequiredKeys = {
    {"textureFileName", Type::String},
    {"maxParticles", Type::Integer},
    {"emissionRate", Type::Real},
    {"duration", Type::Real},
    {"lifespan", Type::Real},
    {"lifespanVariance", Type::Real},
    {"angle", Type::Real},
    {"angleVariance", Type::Real},
    {"speed", Type::Real},
    {"speedVariance", Type::Real},
    {"gravityX", Type::Real},
    {"gravityY", Type::Real},
    {"positionVarianceX", Type::Real},
    {"positionVarianceY", Type::Real},
    {"startSize", Type::Real},
    {"startSizeVariance", Type::Real},
    {"endSize", Type::Real},
    {"endSizeVariance", Type::Real},
    {"startSpin", Type::Real},
    {"endSpin", Type::Real},
    {"startColor", Type::String},
    {"startColorVariance", Type::String},
    {"endColor", Type::String},
    {"endColorVariance", Type::String},
    {"blendAdditive", Type::Bool},
};
const std::map<std::string, Type> kOptionalKeys = {
    {"autoRemoveOnFinish", Type::Bool},
    {"prewarmSeconds", Type::Real},
};

struct EffectCase {
    const char* file;
    bool forever;           // the ambient effect never stops
    double longestSeconds;  // finite effects: emission plus the longest life
};

// The celebration must be over before the victory overlay opens (1.5 s
// after completion, give or take its fade); the button sparkle outlives
// neither the press nor the scene change; the star sparkle ends before the
// next star's (0.5 s apart, so some overlap is fine).
const EffectCase kEffects[] = {
    {"veloriant.plist", true, 0},
    {"Brisquel.plist", false, 1.8},
    {"RightSel.plist", false, 0.85},
    {"VictoryScreen.plist", false, 1.05},
};

// Names the case by its file in test listings.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.file; }

class ParticleFile : public ::testing::TestWithParam<EffectCase> {
protected:
    void SetUp() override {
        const std::string xml = trellimar::test::fileBytes(kAssets + GetParam().file);
        ASSERT_FALSE(xml.empty()) << GetParam().file << " is missing";
        root_ = eng::parsePlist(GetParam().file, xml);
        ASSERT_EQ(root_.type(), Type::Dict);
    }
    double real(const char* key) const { return root_.find(key)->asReal(); }
    eng::Color4F colour(const char* key) const { return *eng::parsePlistColor(root_.find(key)->asString()); }

    eng::PlistValue root_;
};

TEST_P(ParticleFile, HoldsExactlyTheKnownKeysWithTheirTypes) {
    for (const auto& [key, type] : kRequiredKeys) {
        const eng::PlistValue* v = root_.find(key);
        ASSERT_NE(v, nullptr) << "missing " << key;
        EXPECT_EQ(v->type(), type) << key;
    }
    for (const auto& [key, value] : root_.asDict()) {
        // A misspelt key would be ignored by the reader and silently lose a setting.
        const bool known = kRequiredKeys.count(key) || kOptionalKeys.count(key);
        EXPECT_TRUE(known) << "unknown key " << key;
        if (kOptionalKeys.count(key)) {
            EXPECT_EQ(value.type(), kOptionalKeys.at(key)) << key;
        }
    }
    for (const char* key : {"startColor", "startColorVariance", "endColor", "endColorVariance"})
        EXPECT_TRUE(eng::parsePlistColor(root_.find(key)->asString()).has_value()) << key;
}

TEST_P(ParticleFile, ValuesAreSane) {
    const int64_t maxParticles = root_.find("maxParticles")->asInteger();
    EXPECT_GE(maxParticles, 1);
    EXPECT_LE(maxParticles, 500);
    EXPECT_GT(real("emissionRate"), 0);
    // No particle may be born with a life, size or colour channel out of range.
    EXPECT_GT(real("lifespan") - real("lifespanVariance"), 0);
    EXPECT_GE(real("lifespanVariance"), 0);
    EXPECT_GE(real("startSize") - real("startSizeVariance"), 0);
    EXPECT_GE(real("endSize") - real("endSizeVariance"), 0);
    for (const char* key : {"startColor", "endColor", "startColorVariance", "endColorVariance"}) {
        const eng::Color4F c = colour(key);
        for (float channel : {c.r, c.g, c.b, c.a}) {
            EXPECT_GE(channel, 0.0f) << key;
            EXPECT_LE(channel, 1.0f) << key;
        }
    }
    // Something must be visible at birth.
    EXPECT_GT(colour("startColor").a + colour("startColorVariance").a, 0.0f);
}

TEST_P(ParticleFile, RunsForeverOrEndsInTimeAndRemovesItself) {
    const EffectCase& c = GetParam();
    const eng::PlistValue* autoRemove = root_.find("autoRemoveOnFinish");
    if (c.forever) {
        EXPECT_EQ(real("duration"), -1.0);
        EXPECT_TRUE(autoRemove == nullptr || !autoRemove->asBool());
        return;
    }
    EXPECT_GT(real("duration"), 0.0);
    ASSERT_NE(autoRemove, nullptr);
    EXPECT_TRUE(autoRemove->asBool());
    EXPECT_LE(real("duration") + real("lifespan") + real("lifespanVariance"), c.longestSeconds);
    // The whole burst fits in the pool; otherwise its tail would be cut off.
    EXPECT_LE(real("emissionRate") * real("duration"), static_cast<double>(root_.find("maxParticles")->asInteger()));
}

TEST_P(ParticleFile, TextureDecodesWithCleanTransparentEdges) {
    const std::string name = root_.find("textureFileName")->asString();
    const eng::DecodedImage decoded = eng::decodeImage(trellimar::test::fileBytes(kAssets + name));
    ASSERT_TRUE(decoded.error.empty()) << name << ": " << decoded.error;
    const eng::Image& img = decoded.image;
    ASSERT_GT(img.width, 0);
    ASSERT_GT(img.height, 0);
    int visible = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            const bool border = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
            // The quad's edge must not cut through the shape.
            if (border) {
                EXPECT_EQ(p[3], 0) << name << " at " << x << "," << y;
            }
            // Fully transparent texels carry no colour, so filtering and
            // premultiplying never bleed a dark or bright fringe.
            if (p[3] == 0) {
                EXPECT_EQ(p[0] | p[1] | p[2], 0) << name << " at " << x << "," << y;
            }
            if (p[3] >= 128) ++visible;
        }
    }
    EXPECT_GT(visible, 0) << name << " has no solid part";
}

// The engine's own particle system reads the file and plays the effect as
// its screen expects: the ambient drift is already under way when its screen
// opens and keeps going; a burst has ended and left its parent in time.
TEST_P(ParticleFile, PlaysInTheParticleSystemAsItsScreenExpects) {
    eng::test::ensureHeadlessGL();
    const EffectCase& c = GetParam();
    eng::RefPtr<eng::Node> parent = eng::Node::create();
    eng::RefPtr<eng::ParticleSystem> system = eng::ParticleSystem::create(c.file);
    parent->addChild(system.get());
    const int maxParticles = system->effect().maxParticles;
    constexpr float kFrame = 1.0f / 60.0f;  // seconds
    if (c.forever) {
        EXPECT_GT(system->particleCount(), maxParticles / 2) << "prewarm should fill the screen from the start";
        for (int frame = 0; frame < 20 * 60; ++frame) system->update(kFrame);
        EXPECT_TRUE(system->isActive());
        EXPECT_GT(system->particleCount(), maxParticles / 2);
        EXPECT_LE(system->particleCount(), maxParticles);
        EXPECT_EQ(system->getParent(), parent.get());
        return;
    }
    int peak = 0;
    float t = 0;
    while (system->getParent() != nullptr && t < c.longestSeconds + 1.0f) {
        system->update(kFrame);
        t += kFrame;
        peak = std::max(peak, system->particleCount());
    }
    EXPECT_EQ(system->getParent(), nullptr) << "still on screen after " << t << " s";
    EXPECT_LE(t, c.longestSeconds + 2 * kFrame);
    // The burst shows most of its pool at once.
    EXPECT_GT(peak, maxParticles / 2);
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleFile, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& effect) {
                             std::string name = effect.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
