// A set-associative table of pixel-test answers: a pair's hash picks a set
// of a few slots, and a new pair takes an empty one or the one used longest
// ago. The play area's busiest frame asks a few dozen distinct pairs that
// need drawing, far below the slot count; with one slot per hash, two of
// them meeting in a slot would take turns evicting each other every frame.
#include "services/pixel_answer_cache.h"

#include <bit>

#include "engine/sprite.h"
#include "engine/texture.h"

namespace trellimar {

namespace {

constexpr size_t kSlots = 4096;  // a power of two
static_assert((kSlots & (kSlots - 1)) == 0);
constexpr size_t kWays = 4;  // slots a pair may use; a power of two

uint32_t bitsOf(float v) { return std::bit_cast<uint32_t>(v); }

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t hashOf(const SpriteTestState& s, uint64_t h) {
    h = mix(h, reinterpret_cast<uintptr_t>(s.sprite));
    h = mix(h, reinterpret_cast<uintptr_t>(s.texture));
    for (uint32_t w : s.bits) h = mix(h, w);
    return h;
}

}  // namespace

SpriteTestState SpriteTestState::of(eng::Sprite& sprite, eng::Vec2 worldPosition, const eng::Rect& worldBox) {
    // The texture and its rectangle can change over a sprite's life (a label
    // re-renders its text); the frame's trim offset is set once with them.
    const eng::Rect rect = sprite.getTextureRect();
    const eng::Size content = sprite.getContentSize();
    const eng::Vec2 anchor = sprite.getAnchorPoint();
    const uint32_t flags = (sprite.isVisible() ? 1u : 0u) | (sprite.isIgnoreAnchorForPosition() ? 2u : 0u);
    SpriteTestState s;
    s.sprite = &sprite;
    s.texture = sprite.getTexture();
    s.bits = {bitsOf(worldPosition.x),
              bitsOf(worldPosition.y),
              bitsOf(worldBox.origin.x),
              bitsOf(worldBox.origin.y),
              bitsOf(worldBox.size.width),
              bitsOf(worldBox.size.height),
              bitsOf(rect.origin.x),
              bitsOf(rect.origin.y),
              bitsOf(rect.size.width),
              bitsOf(rect.size.height),
              bitsOf(content.width),
              bitsOf(content.height),
              bitsOf(anchor.x),
              bitsOf(anchor.y),
              bitsOf(sprite.getScaleX()),
              bitsOf(sprite.getScaleY()),
              bitsOf(sprite.getRotation()),
              bitsOf(sprite.getGlobalZOrder()),
              flags};
    return s;
}

PixelAnswerCache::PixelAnswerCache() : slots_(kSlots) {}

PixelAnswerCache::~PixelAnswerCache() = default;

// The first slot of the pair's set: a pair may sit in any of the set's
// kWays slots, so a few pairs whose hashes meet do not evict each other
// every frame.
size_t PixelAnswerCache::slotOf(const SpriteTestState& a, const SpriteTestState& b) const {
    const uint64_t h = hashOf(b, hashOf(a, 0));
    return (size_t(h ^ (h >> 29)) & (kSlots / kWays - 1)) * kWays;
}

std::optional<bool> PixelAnswerCache::find(const SpriteTestState& a, const SpriteTestState& b) const {
    const size_t first = slotOf(a, b);
    for (size_t i = first; i < first + kWays; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.used || !(slot.a == a) || !(slot.b == b)) continue;
        slot.lastUse = ++clock_;
        return slot.answer;
    }
    return std::nullopt;
}

void PixelAnswerCache::store(const SpriteTestState& a, const SpriteTestState& b, bool answer) {
    // The pair's own slot if it has one, else an empty one, else the one
    // used longest ago.
    const size_t first = slotOf(a, b);
    size_t chosen = first;
    for (size_t i = first; i < first + kWays; ++i) {
        const Slot& candidate = slots_[i];
        if (candidate.used && candidate.a == a && candidate.b == b) {
            chosen = i;
            break;
        }
        const Slot& best = slots_[chosen];
        if (!candidate.used && best.used)
            chosen = i;
        else if (candidate.used == best.used && candidate.lastUse < best.lastUse)
            chosen = i;
    }
    Slot& slot = slots_[chosen];
    slot.lastUse = ++clock_;
    // Retain the new pair before letting go of the old one: they may share objects.
    eng::RefPtr<eng::Sprite> spriteA(a.sprite), spriteB(b.sprite);
    eng::RefPtr<eng::Texture2D> textureA(a.texture), textureB(b.texture);
    slot.keepSpriteA = std::move(spriteA);
    slot.keepSpriteB = std::move(spriteB);
    slot.keepTextureA = std::move(textureA);
    slot.keepTextureB = std::move(textureB);
    slot.a = a;
    slot.b = b;
    slot.answer = answer;
    slot.used = true;
}

void PixelAnswerCache::clear() {
    for (Slot& slot : slots_) slot = Slot{};
}

}  // namespace trellimar
