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
#include "play/key_mark_art.h"

namespace trellimar {

namespace {

constexpr float kTileCorner = 0.42f;  // a tile's corner radius, as part of its half side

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

// The ring round a button's box, round or with a tile's softer corners.
std::vector<uint8_t> drawRing(int boxW, int boxH, bool round) {
    const float halfW = float(boxW) / 2 + kMarkBandOffset;
    const float halfH = float(boxH) / 2 + kMarkBandOffset;
    const float shorter = std::min(halfW, halfH);
    const float radius = round ? shorter : std::min(shorter, kTileCorner * float(std::min(boxW, boxH)) / 2 + kMarkGap);
    return drawKeyMark(boxW + 2 * kMarkMargin, boxH + 2 * kMarkMargin,
                       [&](float x, float y) { return roundedBoxDistance(x, y, halfW, halfH, radius); });
}

constexpr const char* kRingName = "focusRing";
constexpr const char* kFollowKey = "keyFocus";

}  // namespace

KeyFocus::KeyFocus(eng::Node* layer, KeyTapBegan press) : layer_(layer), press_(std::move(press)) {
    everyFocus().push_back(this);
    layer_->schedule([this](float) { follow(); }, kFollowKey);
    // Listening from the start: a press that leaves the screen stops every
    // listener, and none may come back after it. Never claims the touch: it
    // only notices that the player went back to the mouse or the screen.
    auto listener = eng::TouchListener::create();
    listener->onTouchBegan = [this](eng::Touch*) {
        setKeysInUse(false);
        hideRing();
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener.get(), layer_);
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
        if (keysInUse()) showRing();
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
    setKeysInUse(true);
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
    if (keysInUse()) showRing();
}

eng::Texture2D* KeyFocus::ringTexture(const Entry& entry) {
    const eng::Size size = entry.button->getContentSize();
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    const auto key = std::make_tuple(w, h, int(entry.shape));
    auto& texture = rings_[key];
    if (!texture) {
        const std::vector<uint8_t> rgba = drawRing(w, h, entry.shape == Shape::Round);
        texture = eng::Texture2D::createFromRGBA(rgba.data(), w + 2 * kMarkMargin, h + 2 * kMarkMargin);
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
