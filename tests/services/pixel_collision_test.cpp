// Pixel tests on the real headless GL context: each case is answered the
// literal way (whole target cleared, nothing reused), the quick way, and the
// quick way again (the reused answer), and all three must agree with what
// the drawn shapes say.
#include "services/pixel_collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/platform/gl_context.h"
#include "engine/scene.h"
#include "engine/shader_program.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "services/pixel_collision_mode.h"
#include "tests/support/gl_test_env.h"

namespace trellimar {
namespace {

using eng::Color4B;
using eng::RefPtr;
using eng::Sprite;
using eng::Vec2;

constexpr int kWinW = 640, kWinH = 480;

const Color4B kOpaque{255, 255, 255, 255};
const Color4B kClear{0, 0, 0, 0};

// Straight RGBA, rows top to bottom; fill(x, y) with y = 0 the top row.
RefPtr<eng::Texture2D> textureOf(int w, int h, const std::function<Color4B(int, int)>& fill) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fill(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return eng::Texture2D::createFromRGBA(rgba.data(), w, h);
}

RefPtr<Sprite> spriteOf(const RefPtr<eng::Texture2D>& texture, Vec2 at) {
    auto s = Sprite::createWithTexture(texture);
    s->setPosition(at);
    return s;
}

RefPtr<Sprite> solid(int w, int h, Color4B c, Vec2 at) {
    return spriteOf(textureOf(w, h, [c](int, int) { return c; }), at);
}

// Opaque in its left half, transparent in its right half.
RefPtr<Sprite> leftHalf(int w, int h, Vec2 at) {
    return spriteOf(textureOf(w, h, [w](int x, int) { return x < w / 2 ? kOpaque : kClear; }), at);
}

Color4B faint(uint8_t a) { return {255, 255, 255, a}; }

class PixelCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::ensureHeadlessGL(kWinW, kWinH);
        setLiteralPixelTests(false);
        service = PixelCollision::getInstance();
    }
    void TearDown() override { setLiteralPixelTests(false); }

    struct Answers {
        bool literal, quick, reused;
    };
    Answers answersOf(Sprite* a, Sprite* b) {
        setLiteralPixelTests(true);
        const bool literal = service->collidesWithSprite(a, b, true);
        setLiteralPixelTests(false);
        const bool quick = service->collidesWithSprite(a, b, true);
        const bool reused = service->collidesWithSprite(a, b, true);
        return {literal, quick, reused};
    }

    PixelCollision* service = nullptr;
};

// Two sprites and whatever must stay alive with them (parents, children).
struct Pair {
    RefPtr<Sprite> a, b;
    std::vector<RefPtr<eng::Node>> keep = {};
};

struct Case {
    const char* name;
    std::function<Pair()> build;
    bool expected;
};

Pair underParent(RefPtr<eng::Node> parent, RefPtr<Sprite> a, RefPtr<Sprite> b) {
    parent->addChild(a.get());
    return {a, b, {parent}};
}

TEST_F(PixelCollisionTest, CasesAgreeBetweenLiteralQuickAndReused) {
    const std::vector<Case> cases = {
        {"opaque squares overlapping",
         [] {
             return Pair{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
         },
         true},
        {"boxes touching along an edge (no pixel in common)",
         [] {
             return Pair{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {120, 100})};
         },
         false},
        {"boxes meet where the first is transparent",
         [] {
             return Pair{leftHalf(20, 20, {100, 100}), leftHalf(20, 20, {112, 100})};
         },
         false},
        {"faint overlap whose alpha adds up to 50",
         [] {
             return Pair{solid(16, 16, faint(25), {100, 100}), solid(16, 16, faint(25), {104, 104})};
         },
         false},
        {"faint overlap whose alpha adds up to 51",
         [] {
             return Pair{solid(16, 16, faint(25), {100, 100}), solid(16, 16, faint(26), {104, 104})};
         },
         true},
        {"overlap at half-pixel positions",
         [] {
             return Pair{solid(21, 21, kOpaque, {100.5f, 100.5f}), solid(21, 21, kOpaque, {110.25f, 109.75f})};
         },
         true},
        // The common box (109.75..111, 109.25..111) is read from its
        // truncated corner: the one pixel (109, 109), where the second is not.
        {"fractional common box read from its truncated corner",
         [] {
             return Pair{solid(21, 21, kOpaque, {100.5f, 100.5f}), solid(21, 21, kOpaque, {120.25f, 119.75f})};
         },
         false},
        {"overlap wholly left of the window",
         [] {
             return Pair{solid(20, 20, kOpaque, {-30, 100}), solid(20, 20, kOpaque, {-25, 105})};
         },
         false},
        {"overlap wholly above the window",
         [] {
             return Pair{solid(20, 20, kOpaque, {100, 500}), solid(20, 20, kOpaque, {105, 505})};
         },
         false},
        {"overlap across the window's left edge",
         [] {
             return Pair{solid(20, 20, kOpaque, {0, 100}), solid(20, 20, kOpaque, {4, 104})};
         },
         true},
        {"first sprite hidden",
         [] {
             Pair p{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             p.a->setVisible(false);
             return p;
         },
         false},
        {"second sprite hidden",
         [] {
             Pair p{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             p.b->setVisible(false);
             return p;
         },
         false},
        {"opacity 0 still collides: the solid colour ignores opacity",
         [] {
             Pair p{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             p.a->setOpacity(0);
             return p;
         },
         true},
        {"opacity 1 still collides",
         [] {
             Pair p{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             p.b->setOpacity(1);
             return p;
         },
         true},
        {"transparent sprite alone",
         [] {
             return Pair{solid(20, 20, kClear, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
         },
         false},
        {"transparent sprite whose opaque child lies under the other",
         [] {
             Pair p{solid(20, 20, kClear, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             auto child = solid(8, 8, {255, 0, 0, 255}, {16, 16});  // near the first's top-right corner
             p.a->addChild(child.get());
             return p;
         },
         true},
        {"first sprite drawn after the read (global order above the reader's)",
         [] {
             Pair p{solid(20, 20, kOpaque, {100, 100}), solid(20, 20, kOpaque, {110, 110})};
             p.a->setGlobalZOrder(1);
             return p;
         },
         false},
        // The parent's scale doubles the first's box to (80..120)^2, but it is
        // drawn unscaled at its world position (100, 100): 90..110.
        {"scaled parent: the box grows, the drawn shape does not",
         [] {
             auto parent = eng::Node::create();
             parent->setScale(2);
             return underParent(parent, solid(20, 20, kOpaque, {50, 50}), solid(10, 10, kOpaque, {116, 116}));
         },
         false},
        {"scaled parent: the drawn shapes overlap",
         [] {
             auto parent = eng::Node::create();
             parent->setScale(2);
             return underParent(parent, solid(20, 20, kOpaque, {50, 50}), solid(10, 10, kOpaque, {108, 108}));
         },
         true},
        // A 40 x 4 bar under a parent turned 90 degrees: its box stands
        // (98..102, 80..120), while it is drawn lying (80..120, 98..102).
        {"rotated parent: the box turns, the drawn shape does not",
         [] {
             auto parent = eng::Node::create();
             parent->setRotation(90);
             auto bar = solid(40, 4, kOpaque, {0, 0});
             parent->setPosition(100, 100);
             return underParent(parent, bar, solid(4, 4, kOpaque, {100, 117}));
         },
         false},
        {"rotated parent: the drawn shapes overlap",
         [] {
             auto parent = eng::Node::create();
             parent->setRotation(90);
             auto bar = solid(40, 4, kOpaque, {0, 0});
             parent->setPosition(100, 100);
             return underParent(parent, bar, solid(4, 4, kOpaque, {100, 100}));
         },
         true},
        {"own rotation and scale are drawn",
         [] {
             Pair p{solid(40, 4, kOpaque, {100, 100}), solid(4, 4, kOpaque, {100, 115})};
             p.a->setRotation(90);
             return p;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p = c.build();
        const Answers ab = answersOf(p.a, p.b);
        EXPECT_EQ(ab.literal, c.expected);
        EXPECT_EQ(ab.quick, c.expected);
        EXPECT_EQ(ab.reused, c.expected);
        if (p.a->getChildren().empty() && p.a->getGlobalZOrder() == 0) {
            const Answers ba = answersOf(p.b, p.a);
            EXPECT_EQ(ba.literal, c.expected) << "other order";
            EXPECT_EQ(ba.quick, c.expected) << "other order";
        }
    }
}

// A square of solid texels inside a transparent frame of `margin` texels.
RefPtr<Sprite> framed(int side, int margin, Vec2 at) {
    return spriteOf(textureOf(side, side,
                              [=](int x, int y) {
                                  const bool inside =
                                      x >= margin && y >= margin && x < side - margin && y < side - margin;
                                  return inside ? kOpaque : kClear;
                              }),
                    at);
}

// Where the shapes alone decide, nothing is drawn; where they do not, the
// part that is drawn must still give the literal way's answer.
TEST_F(PixelCollisionTest, ShapesDecideWhatTheyCanWithoutDrawing) {
    struct ShapeCase {
        const char* name;
        std::function<Pair()> build;
        bool expected;
        bool drawn;
    };
    const std::vector<ShapeCase> cases = {
        {"boxes meet in transparent frames only",
         [] {
             return Pair{framed(40, 10, {100, 100}), framed(40, 10, {130, 100})};
         },
         false, false},
        {"solid squares overlap",
         [] {
             return Pair{framed(40, 10, {100, 100}), framed(40, 10, {110.3f, 104.6f})};
         },
         true, false},
        {"a sprite against itself",
         [] {
             auto s = framed(40, 10, {100.5f, 100.25f});
             return Pair{s, s};
         },
         true, false},
        {"flipped by a negative scale, the opaque half meets the other",
         [] {
             Pair p{leftHalf(40, 20, {100, 100}), solid(6, 6, kOpaque, {112, 100})};
             p.a->setScaleX(-1);
             return p;
         },
         true, false},
        {"flipped, the transparent half lies under the other",
         [] {
             Pair p{leftHalf(40, 20, {100, 100}), solid(6, 6, kOpaque, {88, 100})};
             p.a->setScaleX(-1);
             return p;
         },
         false, false},
        {"solid edges a fraction of a pixel apart",
         [] {
             return Pair{framed(40, 10, {100.3f, 100}), framed(40, 10, {119.8f, 100})};
         },
         true, true},
        {"faint texels whose alpha adds up to 51",
         [] {
             return Pair{solid(16, 16, faint(25), {100, 100}), solid(16, 16, faint(26), {104, 104})};
         },
         true, true},
        {"half scale, frames meeting",
         [] {
             Pair p{framed(80, 20, {100, 100}), framed(80, 20, {126, 100})};
             p.a->setScale(0.5f);
             p.b->setScale(0.5f);
             return p;
         },
         false, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p = c.build();
        setLiteralPixelTests(true);
        EXPECT_EQ(service->collidesWithSprite(p.a, p.b, true), c.expected) << "literal";
        setLiteralPixelTests(false);
        const long drawnBefore = service->testsDrawn();
        EXPECT_EQ(service->collidesWithSprite(p.a, p.b, true), c.expected) << "quick";
        EXPECT_EQ(service->testsDrawn() > drawnBefore, c.drawn);
    }
}

// With a half-transparent blue child (drawn in its own colours) over an
// opaque parent, the parent alone shows which colour it was given: painted
// red it meets the blue child; painted blue it does not.
TEST_F(PixelCollisionTest, FirstSpriteIsRedSecondIsBlue) {
    auto parent = solid(20, 20, kOpaque, {100, 100});
    auto child = solid(20, 20, {0, 0, 255, 128}, {10, 10});
    parent->addChild(child.get());
    auto hidden = solid(20, 20, kOpaque, {100, 100});
    hidden->setVisible(false);
    for (bool literal : {true, false}) {
        SCOPED_TRACE(literal ? "literal" : "quick");
        setLiteralPixelTests(literal);
        EXPECT_TRUE(service->collidesWithSprite(parent, hidden, true));
        EXPECT_FALSE(service->collidesWithSprite(hidden, parent, true));
    }
}

// The quick way may draw in the window's framebuffer between frames: the
// next frame drawn must show nothing of it.
TEST_F(PixelCollisionTest, QuickTestsLeaveNoTraceOnTheNextFrame) {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    RefPtr<eng::Scene> scene = eng::Scene::create();
    auto a = solid(120, 90, {40, 200, 90, 255}, {300, 240});
    auto b = leftHalf(100, 80, {340, 260});
    scene->addChild(a.get());
    scene->addChild(b.get());
    director->runWithScene(scene);
    director->drawScene();
    const std::vector<uint8_t> before = eng::test::ensureHeadlessGL(kWinW, kWinH).readWindowPixels();
    EXPECT_TRUE(service->collidesWithSprite(a, b, true));
    EXPECT_TRUE(service->collidesWithPoint(a, {300, 240}));
    director->drawScene();
    EXPECT_EQ(eng::test::ensureHeadlessGL(kWinW, kWinH).readWindowPixels(), before);
    director->reset();
}

TEST_F(PixelCollisionTest, BoxesAloneWithoutThePixelFlag) {
    auto a = solid(20, 20, kClear, {100, 100});
    auto touching = solid(20, 20, kClear, {120, 100});
    auto apart = solid(20, 20, kOpaque, {121, 100});
    EXPECT_TRUE(service->collidesWithSprite(a, touching, false));
    EXPECT_FALSE(service->collidesWithSprite(a, apart, false));
    EXPECT_FALSE(service->collidesWithSprite(a, touching));
}

// Position, program and blend after a test: positions as before, and the
// standard look whenever the boxes met (even when nothing had to be drawn),
// the earlier look untouched when they did not.
TEST_F(PixelCollisionTest, TestLeavesSpritesAsTheLiteralWayDoes) {
    auto custom = eng::ShaderProgram::createFromFiles("SolidColorShader.vsh", "SolidColorShader.fsh");
    auto parent = eng::Node::create();
    parent->setPosition(30, 40);
    parent->setScale(1.5f);
    auto a = solid(20, 20, kOpaque, {50, 50});
    parent->addChild(a.get());
    auto near = solid(20, 20, kOpaque, {105, 115});
    auto offWindow = solid(20, 20, kOpaque, {-200, -200});
    auto offWindowToo = solid(20, 20, kOpaque, {-205, -205});
    auto far = solid(20, 20, kOpaque, {400, 400});

    struct Step {
        const char* name;
        Sprite* a;
        Sprite* b;
        bool literal;
        bool standardAfter;
    };
    const std::vector<Step> steps = {
        {"literal", a, near, true, true},      {"quick", a, near, false, true},
        {"reused", a, near, false, true},      {"area outside the window", offWindow, offWindowToo, false, true},
        {"boxes apart", a, far, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const Vec2 posA = s.a->getPosition(), posB = s.b->getPosition();
        for (Sprite* sprite : {s.a, s.b}) {
            sprite->setProgram(custom);
            sprite->setBlendFunc(eng::BlendFunc::kAdditive);
        }
        setLiteralPixelTests(s.literal);
        service->collidesWithSprite(s.a, s.b, true);
        EXPECT_EQ(s.a->getPosition(), posA);
        EXPECT_EQ(s.b->getPosition(), posB);
        for (Sprite* sprite : {s.a, s.b}) {
            EXPECT_EQ(sprite->getProgram() == eng::ShaderProgram::standardSprite(), s.standardAfter);
            EXPECT_EQ(sprite->getBlendFunc() == eng::BlendFunc::kPremultiplied, s.standardAfter);
        }
    }
}

// Vertical bands, left to right: red, blue, black (all opaque), transparent.
TEST_F(PixelCollisionTest, PointTestSeesOnlyRed) {
    const Color4B bands[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}, kClear};
    auto parent = eng::Node::create();
    parent->setPosition(200, 100);
    auto s = spriteOf(textureOf(40, 10, [&](int x, int) { return bands[x / 10]; }), {100, 50});
    parent->addChild(s.get());
    // Points in the parent's space: the sprite spans x 80..120, y 45..55.
    const struct {
        const char* name;
        Vec2 point;
        bool expected;
    } points[] = {
        {"red band", {85, 50}, true},           {"blue band", {95, 50}, false},
        {"black band", {105, 50}, false},       {"transparent band", {115, 50}, false},
        {"beside the sprite", {70, 50}, false}, {"outside the window", {-400, 50}, false},
    };
    for (bool literal : {true, false}) {
        setLiteralPixelTests(literal);
        for (const auto& p : points) {
            SCOPED_TRACE(std::string(p.name) + (literal ? " (literal)" : " (quick)"));
            EXPECT_EQ(service->collidesWithPoint(s, p.point), p.expected);
        }
    }
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
}

// The buffer grows when a read's area exceeds the last read's (not the
// buffer's capacity): after a 1 x 1 read, any larger read reallocates.
TEST_F(PixelCollisionTest, ReaderBufferFollowsTheLastReadArea) {
    auto reader = PixelCollision::PixelReaderNode::create(Vec2(0, 0));
    EXPECT_EQ(reader->bufferBytes(), 4u);
    const struct {
        eng::Size size;
        size_t bytes;
    } steps[] = {
        {{10, 10}, 400},     {{5, 5}, 400},   {{1, 1}, 400},         {{6, 6}, 144},
        {{2.5f, 2.5f}, 144}, {{-3, 50}, 144}, {{12.5f, 12.5f}, 625},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.size.width) + " x " + std::to_string(s.size.height));
        reader->setReadSize(s.size);
        EXPECT_EQ(reader->bufferBytes(), s.bytes);
        const eng::Size kept = reader->getReadSize();
        EXPECT_GE(reader->bufferBytes(), size_t(4 * int(kept.width) * int(kept.height)));
    }
}

// A point test (1 x 1 read) then a sprite test over a larger area: the
// larger read must get a buffer of its own size and find the overlap.
TEST_F(PixelCollisionTest, SpriteTestAfterPointTest) {
    auto a = solid(60, 60, kOpaque, {300, 300});
    auto b = solid(60, 60, kOpaque, {350, 350});
    for (bool literal : {true, false}) {
        setLiteralPixelTests(literal);
        EXPECT_TRUE(service->collidesWithPoint(a, {300, 300}));
        EXPECT_TRUE(service->collidesWithSprite(a, b, true));
        b->setPositionX(b->getPositionX() + 1);  // a fresh answer next time
    }
}

// Reuse must follow every change that alters the drawing: each step changes
// one thing and the quick answer (reused or not) must match the literal one.
TEST_F(PixelCollisionTest, ChangesBetweenTestsAreSeen) {
    auto parent = eng::Node::create();
    auto a = leftHalf(40, 40, {100, 100});
    parent->addChild(a.get());
    auto b = solid(10, 10, kOpaque, {110, 100});  // over a's transparent half
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"start", [] {}},
        {"first turned over", [&] { a->setRotation(180); }},
        {"turned back", [&] { a->setRotation(0); }},
        {"first flipped by scale", [&] { a->setScaleX(-1); }},
        {"unflipped", [&] { a->setScaleX(1); }},
        {"anchor moved",
         [&] {
             a->setAnchorPoint({1, 0.5f});
         }},
        {"anchor back",
         [&] {
             a->setAnchorPoint({0.5f, 0.5f});
         }},
        {"parent moved", [&] { parent->setPosition(-10, 0); }},
        {"parent back", [&] { parent->setPosition(0, 0); }},
        {"content size grown",
         [&] {
             a->setContentSize({60, 40});
         }},
        {"content size back",
         [&] {
             a->setContentSize({40, 40});
         }},
        {"second hidden", [&] { b->setVisible(false); }},
        {"second shown", [&] { b->setVisible(true); }},
        {"second moved over the opaque half", [&] { b->setPosition(95, 100); }},
        {"second drawn after the read", [&] { b->setGlobalZOrder(2); }},
    };
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change();
        const Answers ab = answersOf(a, b);
        EXPECT_EQ(ab.quick, ab.literal);
        EXPECT_EQ(ab.reused, ab.literal);
    }
}

// Thousands of tests over sprites that move, turn, scale, hide and change
// parents' transforms between tests, on a coarse grid so that states recur
// and answers are reused: the quick way must answer as the literal way.
TEST_F(PixelCollisionTest, RandomScenesAgreeWithTheLiteralWay) {
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto ring = textureOf(32, 32, [](int x, int y) {
        const int dx = x - 16, dy = y - 16;
        const int d2 = dx * dx + dy * dy;
        return d2 < 15 * 15 && d2 > 9 * 9 ? kOpaque : kClear;
    });
    auto diagonal = textureOf(24, 24, [](int x, int y) {
        return x > y ? Color4B{255, 255, 255, uint8_t(8 * x)} : kClear;
    });
    std::vector<RefPtr<eng::Node>> parents = {eng::Node::create(), eng::Node::create()};
    std::vector<RefPtr<Sprite>> sprites = {
        spriteOf(ring, {}),           spriteOf(ring, {}),           spriteOf(diagonal, {}), spriteOf(diagonal, {}),
        solid(16, 16, faint(25), {}), solid(16, 16, faint(26), {}), leftHalf(30, 12, {}),   solid(6, 6, kOpaque, {}),
    };
    // One sprite with a child, which is never reused.
    auto child = solid(6, 6, {0, 0, 255, 200}, {0, 0});
    sprites[7]->addChild(child.get());
    parents[0]->addChild(sprites[1].get());
    parents[0]->addChild(sprites[3].get());
    parents[1]->addChild(sprites[5].get());

    auto coarse = [&](float lo, float hi, float step) { return lo + step * float(pick(int((hi - lo) / step) + 1)); };
    // Everything gathers around (100, 100): the parents sit there, their
    // sprites around their origin.
    auto place = [&](Sprite* s) {
        const Vec2 around = s->getParent() ? Vec2() : Vec2(100, 100);
        s->setPosition(around + Vec2(coarse(-24, 24, 4), coarse(-24, 24, 4)));
    };
    for (auto& p : parents) p->setPosition(100, 100);
    for (auto& s : sprites) place(s);

    const long reusedBefore = service->testsReused(), drawnBefore = service->testsDrawn();
    int hits = 0, misses = 0;
    for (int step = 0; step < 3000; ++step) {
        Sprite* s = sprites[size_t(pick(int(sprites.size())))];
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
                place(s);
                break;
            case 3:
                s->setPosition(s->getPosition() + Vec2(coarse(-1, 1, 0.25f), coarse(-1, 1, 0.25f)));
                break;
            case 4:
                s->setRotation(coarse(0, 360, 45));
                break;
            case 5:
                s->setScale(coarse(0.5f, 2, 0.5f), coarse(0.5f, 2, 0.5f));
                break;
            case 6:
                s->setVisible(pick(4) != 0);
                break;
            case 7:
                parents[size_t(pick(2))]->setPosition(100 + coarse(-8, 8, 4), 100 + coarse(-8, 8, 4));
                break;
            case 8:
                parents[size_t(pick(2))]->setScale(coarse(0.5f, 1.5f, 0.5f));
                break;
            case 9:
                parents[size_t(pick(2))]->setRotation(coarse(0, 90, 30));
                break;
            case 10:
                s->setAnchorPoint({coarse(0, 1, 0.5f), coarse(0, 1, 0.5f)});
                break;
            default:
                break;  // nothing changes: the answer can be reused
        }
        Sprite* a = sprites[size_t(pick(int(sprites.size())))];
        // Now and then a sprite against itself.
        Sprite* b = pick(16) == 0 ? a : sprites[size_t(pick(int(sprites.size())))];
        const Answers ans = answersOf(a, b);
        ASSERT_EQ(ans.quick, ans.literal) << "step " << step;
        ASSERT_EQ(ans.reused, ans.literal) << "step " << step;
        (ans.literal ? hits : misses)++;
    }
    // The run must have exercised both answers, drawing and reuse.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
    EXPECT_GT(service->testsReused() - reusedBefore, 300);
    EXPECT_GT(service->testsDrawn() - drawnBefore, 1000);
}

}  // namespace
}  // namespace trellimar
