// Particle systems: the emitter's limits and life, reproducible randomness,
// broken effect files, and particles drawn on the real headless GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/particle_system.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// One step of a 60 Hz frame, in seconds. The frame counts in the tests divide by 60 to give time,
// so 30 steps make 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// Entries of a modest effect; a test overrides the ones it is about. An
// empty value leaves the key out.
std::map<std::string, std::string> baseEffect() {
    // At 100 births a second and lives of 0.5 to 1.5 s, the emitter would pass 50 living
    // particles, so the maximum is what holds it back. The duration of -1 never runs out. gravityY
    // is an integer among reals on purpose of coverage: an effect must accept either.
    return {
        {"textureFileName", "<string>dot.png</string>"},
        {"maxParticles", "<integer>50</integer>"},
        {"emissionRate", "<real>100</real>"},
        {"duration", "<real>-1</real>"},
        {"lifespan", "<real>1</real>"},
        {"lifespanVariance", "<real>0.5</real>"},
        {"angle", "<real>90</real>"},
        {"angleVariance", "<real>30</real>"},
        {"speed", "<real>40</real>"},
        {"speedVariance", "<real>10</real>"},
        {"gravityX", "<real>0</real>"},
        {"gravityY", "<integer>-20</integer>"},
        {"positionVarianceX", "<real>5</real>"},
        {"positionVarianceY", "<real>5</real>"},
        {"startSize", "<real>8</real>"},
        {"startSizeVariance", "<real>2</real>"},
        {"endSize", "<real>2</real>"},
        {"endSizeVariance", "<real>0</real>"},
        {"startSpin", "<real>0</real>"},
        {"endSpin", "<real>180</real>"},
        {"startColor", "<string>{1,1,1,1}</string>"},
        {"startColorVariance", "<string>{0,0,0,0}</string>"},
        {"endColor", "<string>{1,1,1,0}</string>"},
        {"endColorVariance", "<string>{0,0,0,0}</string>"},
        {"blendAdditive", "<false/>"},
    };
}

// Gives each test its own asset directory holding one white image, so effects written by the test
// are found by file name just as shipped ones are.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must come before setAssetRoot(): the same call in TearDown() puts the asset root
        // back on the staged assets, and here it would undo the temporary root.
        test::ensureHeadlessGL(64, 64);
        FileUtils::setAssetRoot(dir_.path());
        // Every byte is 255, so the image is opaque white and a drawn particle shows its own
        // colour unchanged.
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        ASSERT_TRUE(writePng(dir_.file("dot.png"), white.data(), 16, 16));
        // Each test writes its own dot.png under the same name, so textures left from an earlier
        // test are dropped first.
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    void TearDown() override {
        // The running scene goes before the textures it may use, and the asset root moves last.
        // dir_ is a member, so its directory outlives all of this.
        Director::getInstance()->reset();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        test::ensureHeadlessGL(64, 64);  // asset root back on the staged assets
    }

    // Writes an effect under a name no other test uses (parsed effects are
    // cached by name for the life of the process), or under the name given.
    std::string writeEffect(const std::map<std::string, std::string>& overrides, std::string name = "") {
        std::map<std::string, std::string> entries = baseEffect();
        // An override may replace a base entry or add a key the base lacks, such as prewarmSeconds
        // or autoRemoveOnFinish.
        for (const auto& [k, v] : overrides) entries[k] = v;
        std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>";
        for (const auto& [k, v] : entries)
            if (!v.empty()) text += "<key>" + k + "</key>" + v;
        text += "</dict></plist>\n";
        // Shared by all tests in the process, so the names run on from one test to the next:
        // effect1.plist, effect2.plist and so forth.
        static int serial = 0;
        if (name.empty()) name = "effect" + std::to_string(++serial) + ".plist";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller loads it.
        std::ofstream(dir_.file(name)) << text;
        return name;
    }

    // A scene on stage holding the system, so the director's frames drive it.
    Scene* stage(ParticleSystem* system) {
        // The local reference ends when this returns. The raw pointer handed back relies on the
        // director holding the scene, so don't use it after reset().
        const RefPtr<Scene> scene = Scene::create();
        scene->addChild(system);
        Director::getInstance()->runWithScene(scene.get());
        return scene.get();
    }
    static void runFrames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->frame(kFrame, false);
    }

    test::TempDir dir_;
};

// At 1000 births a second about 16.7 fall due in each frame, so the limit of 20 is met by the
// second one. Lives range from 0.1 to 1.9 s, so during the 180 frames (3 s) particles die and free
// places for new ones, and the limit is checked after every frame.
TEST_F(ParticleTest, CountFillsUpToTheMaximumAndNeverBeyond) {
    const RefPtr<ParticleSystem> system =
        ParticleSystem::create(writeEffect({{"maxParticles", "<integer>20</integer>"},
                                            {"emissionRate", "<real>1000</real>"},
                                            {"lifespanVariance", "<real>0.9</real>"}}));
    stage(system.get());
    // Keeps the peak, because the count may dip below 20 on the last frame when particles have
    // just died.
    int most = 0;
    for (int i = 0; i < 180; ++i) {
        runFrames(1);
        ASSERT_LE(system->particleCount(), 20) << "frame " << i;
        most = std::max(most, system->particleCount());
    }
    EXPECT_EQ(most, 20);
    EXPECT_TRUE(system->isActive());
}

// Each case runs past the end of emission and then past the last particle's life. Only the case
// with autoRemoveOnFinish true may take the node off the scene.
TEST_F(ParticleTest, FiniteEmitterStopsThenLeavesItsParentWhenEmpty) {
    struct Case {
        const char* autoRemove;
        bool leaves;
    };
    for (const Case& c : {Case{"<true/>", true}, Case{"<false/>", false}, Case{"", false}}) {
        SCOPED_TRACE(c.autoRemove);
        // This reference keeps the system alive after it has left its parent, so the checks below
        // can still ask it for its count and parent.
        const RefPtr<ParticleSystem> system =
            ParticleSystem::create(writeEffect({{"duration", "<real>0.5</real>"},
                                                {"lifespan", "<real>0.4</real>"},
                                                {"lifespanVariance", "<real>0</real>"},
                                                {"autoRemoveOnFinish", c.autoRemove}}));
        Scene* scene = stage(system.get());
        runFrames(29);  // 0.483 s
        EXPECT_TRUE(system->isActive());
        // 31 frames in all, 31/60 = 0.517 s. Checking on both sides of 0.5 s pins the stop to
        // within two frames.
        runFrames(2);  // past 0.5 s
        EXPECT_FALSE(system->isActive());
        const int afterStop = system->particleCount();
        EXPECT_GT(afterStop, 0);
        // 100 a second for 0.5 s, less those that lived out their 0.4 s.
        runFrames(1);
        // With emission over, the count can only hold or fall; a rise would mean that particles
        // are still being born.
        EXPECT_LE(system->particleCount(), afterStop);

        // The total is now 62 frames, or 1.03 s. The last birth is at about 0.5 s and its life
        // ends near 0.9 s, which leaves some frames for the removal.
        runFrames(30);  // every particle has lived its 0.4 s
        EXPECT_EQ(system->particleCount(), 0);
        // Both sides are booleans: a system that leaves must no longer have the scene as parent,
        // and one that stays must still have it.
        EXPECT_EQ(system->getParent() == scene, !c.leaves);
        // Takes this case's scene down so that the next one starts with a fresh stage.
        Director::getInstance()->reset();
    }
}

// The effect has no end of its own, so only stopSystem() can bring the count to zero. Particles
// already born must live on rather than vanish at the call.
TEST_F(ParticleTest, StopSystemLetsTheLivingFinish) {
    const RefPtr<ParticleSystem> system = ParticleSystem::create(writeEffect({}));
    stage(system.get());
    runFrames(30);
    system->stopSystem();
    const int alive = system->particleCount();
    runFrames(1);
    EXPECT_GT(system->particleCount(), 0);
    EXPECT_LE(system->particleCount(), alive);
    // With the frame above this makes 96 frames, or 1.6 s, since the stop: just over the longest
    // life of 1 + 0.5 s.
    runFrames(95);  // longest life is 1.5 s
    EXPECT_EQ(system->particleCount(), 0);
}

// Steps a system directly, without a scene or director, so nothing but the effect and its place in
// the creation order can influence the result. The positions are copied out because the system is
// released on return.
std::vector<Vec2> positionsAfter(const std::string& file, int frames) {
    const RefPtr<ParticleSystem> system = ParticleSystem::create(file);
    for (int i = 0; i < frames; ++i) system->update(kFrame);
    std::vector<Vec2> out;
    for (const Particle& p : system->particles()) out.push_back(p.position);
    return out;
}

TEST_F(ParticleTest, SameCreationOrderReplaysTheSamePositions) {
    const std::string file = writeEffect({});
    // Systems created by earlier tests have moved the counter on, so it is reset to give the first
    // copy a known place. The second copy takes the next place, and the reset before the replay
    // returns to the first.
    ParticleSystem::resetCreationCounter();
    const std::vector<Vec2> first = positionsAfter(file, 40);
    const std::vector<Vec2> second = positionsAfter(file, 40);
    ParticleSystem::resetCreationCounter();
    const std::vector<Vec2> replay = positionsAfter(file, 40);

    // Two empty lists would compare equal and prove nothing about the replay.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, replay);
    EXPECT_NE(first, second);  // two copies of one effect are not clones of each other
}

// Without speed or gravity a particle stays where it was born, so its position is its birth offset
// alone: up to 30 either way in x and exactly 0 in y.
TEST_F(ParticleTest, ParticlesSpreadWithinTheirVariances) {
    const RefPtr<ParticleSystem> system =
        ParticleSystem::create(writeEffect({{"speed", "<real>0</real>"},
                                            {"speedVariance", "<real>0</real>"},
                                            {"gravityY", "<real>0</real>"},
                                            {"positionVarianceX", "<real>30</real>"},
                                            {"positionVarianceY", "<real>0</real>"}}));
    // One long step of 0.3 s at 100 births a second gives about 30 particles, and the shortest
    // life of 0.5 s means none has died yet.
    system->update(0.3f);
    ASSERT_GT(system->particleCount(), 10);
    // The starting values lie far outside the range of -30 to 30, so the first particle replaces
    // both.
    float minX = 1e9f, maxX = -1e9f;
    for (const Particle& p : system->particles()) {
        EXPECT_EQ(p.position.y, 0);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
    }
    EXPECT_GE(minX, -30);
    EXPECT_LE(maxX, 30);
    EXPECT_GT(maxX - minX, 20);  // they do spread
}

// No update() is called here: the particles must be there as soon as create() returns. Two seconds
// of emission would bring about 200 births, enough to reach the maximum of 50, and the check for
// more than 40 leaves room for some that have died.
TEST_F(ParticleTest, PrewarmStartsFullAndTheParseIsShared) {
    const std::string file = writeEffect({{"prewarmSeconds", "<real>2</real>"}});
    const RefPtr<ParticleSystem> warm = ParticleSystem::create(file);
    EXPECT_GT(warm->particleCount(), 40);
    const RefPtr<ParticleSystem> again = ParticleSystem::create(file);
    // Compares addresses, not contents: both systems must refer to one parsed effect.
    EXPECT_EQ(&warm->effect(), &again->effect());
}

// Draws the node alone into a 64 x 64 target cleared to the background.
RefPtr<RenderTarget> drawAlone(Node* node, Color4F background) {
    // The node is visited with an identity transform, so its position is given directly in target
    // pixels. Callers read lastDrawCalls() straight afterwards, so no other rendering may come
    // between.
    Renderer& renderer = *Director::getInstance()->getRenderer();
    RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
    target->beginWithClear(renderer, background);
    node->visit(renderer, AffineTransform::identity(), 255);
    target->end(renderer);
    renderer.render();
    return target;
}

using Pixel = std::vector<uint8_t>;

// One particle that stays where it is born, the size and colour given.
std::map<std::string, std::string> stillParticle(const char* size) {
    // These are overrides for writeEffect(). Equal start and end sizes keep the size constant with
    // age, and endSpin 0 matches the base startSpin, so the square stays aligned with the pixels
    // and its edges can be worked out.
    return {{"maxParticles", "<integer>1</integer>"},
            {"lifespan", "<real>10</real>"},
            {"lifespanVariance", "<real>0</real>"},
            {"speed", "<real>0</real>"},
            {"speedVariance", "<real>0</real>"},
            {"gravityY", "<real>0</real>"},
            {"positionVarianceX", "<real>0</real>"},
            {"positionVarianceY", "<real>0</real>"},
            {"startSize", size},
            {"startSizeVariance", "<real>0</real>"},
            {"endSize", size},
            {"endSpin", "<real>0</real>"}};
}

// The grey background is 0.25 * 255 = 63.75, stored as 64. Plain blending replaces it with red,
// giving 255, 0, 0. Additive blending leaves green and blue at 64, while red, 255 + 64, is held at
// 255.
TEST_F(ParticleTest, DrawnParticleAppearsWithItsBlending) {
    struct Case {
        const char* blend;
        Pixel centre;
    };
    // Premultiplied: opaque red covers the grey. Additive: red adds to it.
    for (const Case& c : {Case{"<false/>", {255, 0, 0, 255}}, Case{"<true/>", {255, 64, 64, 255}}}) {
        SCOPED_TRACE(c.blend);
        auto entries = stillParticle("<real>16</real>");
        // Start and end colour are set together, since the base effect fades its alpha to 0 over
        // the particle's life.
        entries["startColor"] = entries["endColor"] = "<string>{1,0,0,1}</string>";
        entries["blendAdditive"] = c.blend;
        const RefPtr<ParticleSystem> system = ParticleSystem::create(writeEffect(entries));
        // 0.02 s at 100 births a second makes two particles due, and the maximum of 1 lets only
        // one be born.
        system->update(0.02f);
        ASSERT_EQ(system->particleCount(), 1);
        system->setPosition(32, 32);
        const RefPtr<RenderTarget> target = drawAlone(system.get(), Color4F{0.25f, 0.25f, 0.25f, 1});
        EXPECT_EQ(Director::getInstance()->getRenderer()->lastDrawCalls(), 1);
        const Pixel centre = target->readPixels(32, 32, 1, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(centre[i], c.centre[i], 1) << i;
        // The 16-pixel particle centred on 32 covers 24 to 40, so this corner must still show the
        // background.
        EXPECT_EQ(target->readPixels(2, 2, 1, 1), (Pixel{64, 64, 64, 255}));
    }
}

// The scaled particle reaches 12 pixels from its centre at (20, 32). Probes 10 pixels away fall
// inside it and those 14 away fall outside, which checks the node's position and its scale
// together.
TEST_F(ParticleTest, ParticlesMoveAndScaleWithTheirNode) {
    const RefPtr<ParticleSystem> system = ParticleSystem::create(writeEffect(stillParticle("<real>4</real>")));
    system->update(0.02f);
    system->setPosition(20, 32);
    system->setScale(6);  // a 4-pixel particle drawn 24 pixels wide
    const RefPtr<RenderTarget> target = drawAlone(system.get(), Color4F{0, 0, 0, 1});
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(target->readPixels(20 + 10, 32, 1, 1), white);
    EXPECT_EQ(target->readPixels(20 - 10, 32, 1, 1), white);
    EXPECT_EQ(target->readPixels(20 + 14, 32, 1, 1), black);
    EXPECT_EQ(target->readPixels(20, 32 + 14, 1, 1), black);
}

// An image that is mostly transparent border is kept as its visible box
// only; the particle still shows the box where it lies in the image.
TEST_F(ParticleTest, TrimmedImageKeepsItsPlaceAndSizeInTheParticle) {
    std::vector<uint8_t> rgba(32 * 32 * 4, 0);
    for (int y = 20; y < 28; ++y)  // image rows, top down
        for (int x = 4; x < 12; ++x) std::fill_n(rgba.begin() + (y * 32 + x) * 4, 4, uint8_t(255));
    ASSERT_TRUE(writePng(dir_.file("corner_block.png"), rgba.data(), 32, 32));
    // A size of 32 equals the width of the image, so one image pixel covers one target pixel.
    auto entries = stillParticle("<real>32</real>");
    entries["textureFileName"] = "<string>corner_block.png</string>";
    const RefPtr<ParticleSystem> system = ParticleSystem::create(writeEffect(entries));
    // Proves that the border really was trimmed; with an untrimmed texture the pixel checks below
    // would pass without testing anything.
    ASSERT_LT(Director::getInstance()->getTextureCache()->addImage("corner_block.png")->pixelsWide(), 32);
    system->update(0.02f);
    // Rows count down while the target's y counts up: rows 20 to 28 from the top are 4 to 12 from
    // the bottom, and 16 + 4 = 20.
    system->setPosition(32, 32);  // the image covers 16..48 both ways, its block x 20..28 and y 20..28 (y up)
    const RefPtr<RenderTarget> target = drawAlone(system.get(), Color4F{0, 0, 0, 1});
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // The four corner pixels of the block, just inside its edges.
    for (const auto& [x, y] : {std::pair{20, 20}, {27, 27}, {20, 27}, {27, 20}})
        EXPECT_EQ(target->readPixels(x, y, 1, 1), white) << x << "," << y;
    // One pixel beyond each side, then the particle's centre and a point near its far corner. The
    // centre would be white if the trimmed box were stretched over the whole particle.
    for (const auto& [x, y] : {std::pair{19, 24}, {28, 24}, {24, 19}, {24, 28}, {32, 32}, {44, 44}})
        EXPECT_EQ(target->readPixels(x, y, 1, 1), black) << x << "," << y;
}

// The effects the game ships, from the staged assets: each reads, runs a
// few frames within its limits (the bursts last a fraction of a second),
// and draws.
TEST(ShippedParticles, EveryEffectReadsRunsAndDraws) {
    // This test has no fixture, so it relies on this call for the GL context and the staged
    // assets.
    test::ensureHeadlessGL(64, 64);
    for (const char* file : {"veloriant.plist", "Brisquel.plist", "RightSel.plist", "VictoryScreen.plist"}) {
        SCOPED_TRACE(file);
        const RefPtr<ParticleSystem> system = ParticleSystem::create(file);
        system->setPosition(32, 32);
        for (int i = 0; i < 10; ++i) system->update(kFrame);
        EXPECT_GT(system->particleCount(), 0);
        EXPECT_LE(system->particleCount(), system->effect().maxParticles);
        drawAlone(system.get(), Color4F{0, 0, 0, 1});
        EXPECT_EQ(Director::getInstance()->getRenderer()->lastDrawCalls(), 1);
    }
}

// One way to spoil the base effect, with the error expected for it.
struct BrokenEffect {
    const char* what;
    std::map<std::string, std::string> overrides;
    const char* message;  // regex after the name of the effect file
};

// GoogleTest finds this by argument type and prints the short name in place of the raw bytes of
// the struct.
void PrintTo(const BrokenEffect& c, std::ostream* os) { *os << c.what; }

class BrokenEffectTest : public ParticleTest, public ::testing::WithParamInterface<BrokenEffect> {};

TEST_P(BrokenEffectTest, StopsNamingTheFileAndTheKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Named after the case: a death test reruns it alone in a new process.
    const std::string name = std::string("broken_") + GetParam().what;
    writeEffect(GetParam().overrides, name + ".plist");
    // create() runs in a child process, which must exit with code 3. The pattern asks for the
    // quoted file name first and the case's own message after it.
    EXPECT_EXIT(ParticleSystem::create(name + ".plist"), ::testing::ExitedWithCode(3),
                "\"" + name + "\\.plist\".*" + GetParam().message);
}

// Each case changes a single key, so the message can only be about that one. The last argument
// uses the case name as the test name, which is why these names are limited to letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenEffectTest,
    ::testing::Values(
        BrokenEffect{"missing_key", {{"maxParticles", ""}}, "\"maxParticles\": missing"},
        BrokenEffect{
            "string_for_real", {{"speed", "<string>fast</string>"}}, "\"speed\": has type string, expected real"},
        BrokenEffect{"real_for_integer", {{"maxParticles", "<real>20</real>"}}, "\"maxParticles\""},
        BrokenEffect{"three_channel_colour", {{"endColor", "<string>{1,1,1}</string>"}}, "\"endColor\".*\\{r,g,b,a\\}"},
        BrokenEffect{"bad_duration", {{"duration", "<real>-2</real>"}}, "\"duration\": must be -1"},
        BrokenEffect{"no_emission", {{"emissionRate", "<real>0</real>"}}, "\"emissionRate\""}),
    [](const auto& param) { return std::string(param.param.what); });

// The effect itself is valid and only its image is absent, so the pattern looks for the image
// name. It leaves out the numbered effect file name, which can differ in the process that reruns
// the test.
TEST_F(ParticleTest, MissingParticleImageStopsNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = writeEffect({{"textureFileName", "<string>nope.png</string>"}});
    EXPECT_EXIT(ParticleSystem::create(file), ::testing::ExitedWithCode(3), "nope\\.png");
}

}  // namespace
}  // namespace eng
