// The focus ring is drawn here, pixel by pixel, rather than loaded: it has to
// fit buttons of every size and shape, and a ring stretched from one image
// would thicken on the wide play button and thin on the small ones.
#include "screens/key_focus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace trellimar {

namespace {

// In the button image's own pixels, which every screen draws at about half
// size on a 1024 × 768 window: a clear gap round the box, a cream band in a
// thin brown edge, and a glow fading out beyond it.
constexpr float kGap = 5;
constexpr float kBand = 10;
constexpr float kEdge = 4;
constexpr float kGlow = 18;
constexpr int kMargin = 56;           // the ring's texture reaches this far beyond the box
constexpr float kTileCorner = 0.42f;  // a tile's corner radius, as part of its half side

struct Rgb {
    float r, g, b;
};
// The palette of the menu panel: its cream face and dark brown outline.
constexpr Rgb kCream{255, 244, 218};
constexpr Rgb kBrown{79, 40, 0};
constexpr Rgb kGlowColour{255, 208, 110};

std::vector<KeyFocus*>& everyFocus() {
    static std::vector<KeyFocus*> all;
    return all;
}

eng::Vec2 centreOf(const eng::Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

bool inRunningScene(const eng::Node* n) {
    const eng::Node* root = n;
    while (root->getParent()) root = root->getParent();
    return root == eng::Director::getInstance()->getRunningScene() && n->isRunning();
}

// Distance from p to a rounded box centred on the origin: negative inside.
float roundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    const float qx = std::abs(px) - (halfW - radius), qy = std::abs(py) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float coverage(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

// Straight RGBA: the band in its edge over the glow, empty inside the gap.
std::vector<uint8_t> drawRing(int boxW, int boxH, bool round) {
    const int w = boxW + 2 * kMargin, h = boxH + 2 * kMargin;
    const float halfW = float(boxW) / 2 + kGap + kEdge + kBand / 2;
    const float halfH = float(boxH) / 2 + kGap + kEdge + kBand / 2;
    const float shorter = std::min(halfW, halfH);
    const float radius = round ? shorter : std::min(shorter, kTileCorner * float(std::min(boxW, boxH)) / 2 + kGap);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float d = roundedBoxDistance(float(x) + 0.5f - float(w) / 2, float(y) + 0.5f - float(h) / 2, halfW,
                                               halfH, radius);
            const float fromBand = std::abs(d);
            const float band = coverage(kBand / 2 - fromBand);
            const float edge = coverage(kBand / 2 + kEdge - fromBand) * (1 - band);
            const float glowDistance = std::max(d - kBand / 2 - kEdge, 0.0f);
            const float glow = d > 0 ? 0.8f * std::exp(-glowDistance / (kGlow / 2.5f)) * (1 - band - edge) : 0;
            const float a = band + 0.85f * edge + glow;
            if (a <= 0) continue;
            const auto mix = [&](float cream, float brown, float glowC) {
                return uint8_t(std::clamp((cream * band + brown * 0.85f * edge + glowC * glow) / a, 0.0f, 255.0f));
            };
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = mix(kCream.r, kBrown.r, kGlowColour.r);
            p[1] = mix(kCream.g, kBrown.g, kGlowColour.g);
            p[2] = mix(kCream.b, kBrown.b, kGlowColour.b);
            p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    }
    return rgba;
}

constexpr const char* kRingName = "focusRing";
constexpr const char* kFollowKey = "keyFocus";

}  // namespace

KeyFocus::KeyFocus(eng::Node* layer, KeyTapBegan press) : layer_(layer), press_(std::move(press)) {
    everyFocus().push_back(this);
    layer_->schedule([this](float) { follow(); }, kFollowKey);
}

KeyFocus::~KeyFocus() {
    auto& all = everyFocus();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void KeyFocus::add(eng::Sprite* button, const std::string& name, std::function<bool()> shown, Shape shape) {
    if (!button) return;
    button->setName(name);
    entries_.push_back({button, std::move(shown), shape});
}

const KeyFocus::Entry* KeyFocus::entryOf(const eng::Sprite* button) const {
    for (const Entry& e : entries_)
        if (e.button == button) return &e;
    return nullptr;
}

void KeyFocus::focus(const eng::Sprite* button) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].button != button) continue;
        if (current_ != int(i)) hideRing();
        current_ = int(i);
        if (ringWanted_) showRing();
        return;
    }
}

eng::Sprite* KeyFocus::focused() const { return current_ < 0 ? nullptr : entries_[size_t(current_)].button; }

bool KeyFocus::onShow(const eng::Sprite* button) const {
    const Entry* e = entryOf(button);
    return e && e->button->isVisible() && (!e->onShow || e->onShow());
}

void KeyFocus::press(const eng::Sprite* button) const { tapThrough(button, press_); }

bool KeyFocus::handleKey(const eng::KeyEvent& key) {
    using eng::KeyCode;
    const KeyCode k = key.key;
    const bool arrow = k == KeyCode::Left || k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down;
    if (key.alt || key.ctrl || !(arrow || k == KeyCode::Tab || k == KeyCode::Return || k == KeyCode::Space))
        return false;
    // Before the key acts: a press that leaves the screen stops every
    // listener, and none may come back after it.
    if (!hidesOnTouch_) {
        hidesOnTouch_ = true;
        auto listener = eng::TouchListener::create();
        // Never claims the touch: it only notices that the player went back
        // to the mouse or the screen.
        listener->onTouchBegan = [this](eng::Touch*) {
            ringWanted_ = false;
            hideRing();
            return false;
        };
        eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener.get(), layer_);
    }
    ringWanted_ = true;
    if (arrow) {
        const FocusStep direction = k == KeyCode::Left    ? FocusStep::Left
                                    : k == KeyCode::Right ? FocusStep::Right
                                    : k == KeyCode::Up    ? FocusStep::Up
                                                          : FocusStep::Down;
        if (!beforeStep || !beforeStep(direction)) step(direction);
    } else if (k == KeyCode::Tab) {
        tab(key.shift);
    } else if (eng::Sprite* button = focused(); button && onShow(button)) {
        press(button);
    }
    // The focus may have moved (a page turned): the ring goes with it.
    showRing();
    return true;
}

void KeyFocus::step(FocusStep direction) {
    eng::Sprite* from = focused();
    if (!from) return;
    const eng::Vec2 c = centreOf(from);
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (int(i) == current_ || !onShow(entries_[i].button)) continue;
        const eng::Vec2 d = centreOf(entries_[i].button) - c;
        const bool across = direction == FocusStep::Left || direction == FocusStep::Right;
        const float ahead = direction == FocusStep::Left    ? -d.x
                            : direction == FocusStep::Right ? d.x
                            : direction == FocusStep::Up    ? d.y
                                                            : -d.y;
        const float aside = std::abs(across ? d.y : d.x);
        if (ahead < 1) continue;
        // Straying sideways costs more than going further: Down from the
        // end of a row picks the button under it, not one far across.
        const float score = ahead + 2 * aside;
        if (best < 0 || score < bestScore) {
            best = int(i);
            bestScore = score;
        }
    }
    if (best >= 0) focus(entries_[size_t(best)].button);
}

void KeyFocus::tab(bool backwards) {
    std::vector<const Entry*> shown;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (onShow(entries_[i].button) || int(i) == current_) shown.push_back(&entries_[i]);
    if (shown.empty()) return;
    // Reading order: rows from the top (buttons whose centres lie within a
    // quarter of a button's height of the row's first), each left to right.
    std::sort(shown.begin(), shown.end(),
              [](const Entry* a, const Entry* b) { return centreOf(a->button).y > centreOf(b->button).y; });
    std::vector<std::vector<const Entry*>> rows;
    float rowY = 0;
    for (const Entry* e : shown) {
        const float y = centreOf(e->button).y;
        const float tolerance = e->button->getBoundingBox().size.height / 4 + 1;
        if (rows.empty() || rowY - y > tolerance) {
            rows.emplace_back();
            rowY = y;
        }
        rows.back().push_back(e);
    }
    std::vector<const Entry*> order;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(),
                  [](const Entry* a, const Entry* b) { return centreOf(a->button).x < centreOf(b->button).x; });
        order.insert(order.end(), row.begin(), row.end());
    }
    const auto at = std::find_if(order.begin(), order.end(),
                                 [this](const Entry* e) { return current_ >= 0 && e == &entries_[size_t(current_)]; });
    const int n = int(order.size());
    int index = at == order.end() ? (backwards ? 0 : n - 1) : int(at - order.begin());
    for (int tries = 0; tries < n; ++tries) {
        index = (index + (backwards ? n - 1 : 1)) % n;
        if (onShow(order[size_t(index)]->button)) {
            focus(order[size_t(index)]->button);
            return;
        }
    }
}

void KeyFocus::follow() {
    eng::Sprite* from = focused();
    if (!from) return;
    if (!onShow(from)) {
        // The focused button went (a page turned, an arrow dimmed): its
        // nearest neighbour on show takes the focus.
        const eng::Vec2 c = centreOf(from);
        const Entry* nearest = nullptr;
        float nearestDistance = 0;
        for (const Entry& e : entries_) {
            if (e.button == from || !onShow(e.button)) continue;
            const eng::Vec2 v = centreOf(e.button) - c;
            const float d = std::hypot(v.x, v.y);
            if (!nearest || d < nearestDistance) {
                nearest = &e;
                nearestDistance = d;
            }
        }
        if (nearest) focus(nearest->button);
    }
    if (ringWanted_) showRing();
}

eng::Texture2D* KeyFocus::ringTexture(const Entry& entry) {
    const eng::Size size = entry.button->getContentSize();
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    const auto key = std::make_tuple(w, h, int(entry.shape));
    auto& texture = rings_[key];
    if (!texture) {
        const std::vector<uint8_t> rgba = drawRing(w, h, entry.shape == Shape::Round);
        texture = eng::Texture2D::createFromRGBA(rgba.data(), w + 2 * kMargin, h + 2 * kMargin);
    }
    return texture.get();
}

void KeyFocus::showRing() {
    eng::Sprite* button = focused();
    if (!button || !button->getParent()) return;
    if (ring_ && ringOn_ != button) hideRing();
    if (!ring_) {
        auto ring = eng::Sprite::createWithTexture(ringTexture(*entryOf(button)));
        ring->setName(kRingName);
        // A slow breath, so the eye finds it without it flashing.
        ring->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::FadeTo::create(0.7f, 200), eng::FadeTo::create(0.7f, 255)})));
        // Behind every button of the screen, not only the focused one: on
        // the pause overlay the round buttons stand box to box, and the ring
        // round one must not cross the faces of the others.
        eng::Node* parent = button->getParent();
        const eng::Node* first = button;
        for (const Entry& e : entries_) {
            const eng::Node* b = e.button;
            if (b->getParent() != parent) continue;
            if (b->getLocalZOrder() < first->getLocalZOrder() ||
                (b->getLocalZOrder() == first->getLocalZOrder() && b->orderOfArrival() < first->orderOfArrival()))
                first = b;
        }
        parent->addChildBehind(ring.get(), first);
        ring_ = ring.get();
        ringOn_ = button;
    }
    placeRing();
}

// The ring follows its button's every move: the menu's rise and wobble, the
// victory's pulse, the level buttons' growing in.
void KeyFocus::placeRing() {
    const eng::Sprite* button = ringOn_;
    ring_->setPosition(button->getPosition());
    ring_->setScale(button->getScaleX(), button->getScaleY());
    ring_->setRotation(button->getRotation());
    ring_->setVisible(onShow(button));
}

void KeyFocus::hideRing() {
    if (!ring_) return;
    ring_->removeFromParent();
    ring_ = nullptr;
    ringOn_ = nullptr;
}

const eng::Node* KeyFocus::frontFocus() {
    const auto& all = everyFocus();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (inRunningScene((*it)->layer_)) return (*it)->focused();
    return nullptr;
}

}  // namespace trellimar
