// The answer cache on its own: an answer in use is not evicted by pairs that
// happen to share its set, and the cache keeps the objects its keys name
// alive until it forgets them.
#include "services/pixel_answer_cache.h"

#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/support/gl_test_env.h"

namespace trellimar {
namespace {

class PixelAnswerCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::ensureHeadlessGL(64, 64);
        const uint8_t texel[4] = {255, 255, 255, 255};
        texture = eng::Texture2D::createFromRGBA(texel, 1, 1);
        a = eng::Sprite::createWithTexture(texture.get());
        b = eng::Sprite::createWithTexture(texture.get());
    }
    // The state of s drawn at world x (so that every x makes a new key).
    static SpriteTestState at(eng::Sprite& s, float x) {
        return SpriteTestState::of(s, eng::Vec2(x, 0), eng::Rect(x, 0, 1, 1));
    }
    eng::RefPtr<eng::Texture2D> texture;
    eng::RefPtr<eng::Sprite> a, b;
};

// A play frame asks the same pairs again and again between new ones; with
// one slot per hash, two of them meeting in a slot took turns evicting each
// other and drew every frame. Thousands of new pairs fill every set many
// times over, yet the pair asked between them stays.
TEST_F(PixelAnswerCacheTest, PairInUseSurvivesNewPairs) {
    PixelAnswerCache cache;
    const SpriteTestState keptA = at(*a, -1), keptB = at(*b, -1);
    cache.store(keptA, keptB, true);
    for (int i = 0; i < 20000; ++i) {
        const SpriteTestState newA = at(*a, float(i)), newB = at(*b, float(i));
        cache.store(newA, newB, i % 2 == 0);
        ASSERT_EQ(cache.find(newA, newB), std::optional<bool>(i % 2 == 0)) << "pair " << i;
        ASSERT_EQ(cache.find(keptA, keptB), std::optional<bool>(true)) << "after pair " << i;
    }
    // The order of the pair is part of the key: the first sprite is the red one.
    EXPECT_EQ(cache.find(keptB, keptA), std::nullopt);
}

TEST_F(PixelAnswerCacheTest, KeepsWhatItsKeysNameUntilCleared) {
    PixelAnswerCache cache;
    const int spriteRefs = a->referenceCount(), textureRefs = texture->referenceCount();
    cache.store(at(*a, 0), at(*a, 1), false);
    // A sprite freed while a key names it could leave its address to a new
    // sprite, which would then inherit its answers.
    EXPECT_EQ(a->referenceCount(), spriteRefs + 2);
    EXPECT_EQ(texture->referenceCount(), textureRefs + 2);
    cache.clear();
    EXPECT_EQ(a->referenceCount(), spriteRefs);
    EXPECT_EQ(texture->referenceCount(), textureRefs);
    EXPECT_EQ(cache.find(at(*a, 0), at(*a, 1)), std::nullopt);
}

}  // namespace
}  // namespace trellimar
