// Answers of pixel-perfect sprite tests kept for reuse. A test's answer is a
// function of what it draws and reads: for each sprite its texture and
// texture rectangle, its own transform placed at its world position, its
// world box (the only way its ancestors enter), its drawing order and its
// visibility; the render target's size is fixed for the service's life. The
// key holds all of these bit for bit, so an answer is reused only while none
// of them has changed. Sprites with children are never cached by the caller.
//
// The cache retains the sprites and textures of the answers it holds: their
// addresses then cannot be reused by new objects while a key names them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {
class Sprite;
class Texture2D;
}  // namespace eng

namespace trellimar {

// One sprite's part in a test, as plain bits (compared exactly: no float
// tolerance, and NaN equals itself).
struct SpriteTestState {
    eng::Sprite* sprite = nullptr;
    eng::Texture2D* texture = nullptr;
    std::array<uint32_t, 19> bits{};

    // worldPosition: the sprite's position carried into world space, where
    // the test draws it; worldBox: its bounding box in world points.
    static SpriteTestState of(eng::Sprite& sprite, eng::Vec2 worldPosition, const eng::Rect& worldBox);
    bool operator==(const SpriteTestState&) const = default;
};

class PixelAnswerCache {
public:
    // All slots are made here; finding and storing never allocate.
    PixelAnswerCache();
    ~PixelAnswerCache();

    // The answer stored for the ordered pair (first red, second blue).
    std::optional<bool> find(const SpriteTestState& a, const SpriteTestState& b) const;
    // Stores in the pair's set, over the answer there used longest ago when
    // the set is full.
    void store(const SpriteTestState& a, const SpriteTestState& b, bool answer);
    // Forgets every answer and lets go of what they retained.
    void clear();

private:
    struct Slot {
        SpriteTestState a, b;
        bool answer = false;
        bool used = false;
        mutable uint64_t lastUse = 0;  // for choosing what to evict
        // What keeps the keys' addresses unique while the slot holds them.
        eng::RefPtr<eng::Sprite> keepSpriteA, keepSpriteB;
        eng::RefPtr<eng::Texture2D> keepTextureA, keepTextureB;
    };
    size_t slotOf(const SpriteTestState& a, const SpriteTestState& b) const;
    std::vector<Slot> slots_;
    mutable uint64_t clock_ = 0;
};

}  // namespace trellimar
