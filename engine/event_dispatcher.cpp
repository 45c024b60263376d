// Delivery of touches to the listeners of the running scene, front-most first.
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace eng {

RefPtr<TouchListener> TouchListener::create() { return RefPtr<TouchListener>(new TouchListener(), AdoptRef{}); }

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered()) return;
    listener->node_ = node;
    listener->claimed_.clear();
    listeners_.emplace_back(listener);
}

// Dispatch works on its own retained copy of the list, so dropping a listener
// here at any time is safe; the cleared node marks it as gone.
void EventDispatcher::unregister(TouchListener* listener) {
    listener->node_ = nullptr;
    listener->claimed_.clear();
}

void EventDispatcher::removeEventListener(TouchListener* listener) {
    const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                 [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    RefPtr<TouchListener> keep = *it;
    listeners_.erase(it);
    unregister(keep);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::erase_if(listeners_, [&](const RefPtr<TouchListener>& l) {
        if (l->node_ != node) return false;
        unregister(l);
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<TouchListener>> gone;
    gone.swap(listeners_);
    for (auto& l : gone) unregister(l);
}

namespace {

// Position of every node of the tree in drawing order (the order visit draws).
void rankInDrawingOrder(Node* node, std::unordered_map<const Node*, size_t>& ranks) {
    node->sortChildrenIfNeeded();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankInDrawingOrder(children[i], ranks);
    ranks.emplace(node, ranks.size());
    for (; i < children.size(); ++i) rankInDrawingOrder(children[i], ranks);
}

bool hears(const TouchListener& l) {
    const Node* node = l.getNode();
    return node && node->isRunning() && !node->isPaused();
}

}  // namespace

std::vector<RefPtr<TouchListener>> EventDispatcher::frontToBack() const {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition() || listeners_.empty()) return {};
    std::unordered_map<const Node*, size_t> ranks;
    rankInDrawingOrder(scene, ranks);
    std::vector<std::pair<size_t, RefPtr<TouchListener>>> ranked;
    for (const auto& l : listeners_) {
        const auto it = ranks.find(l->getNode());
        if (it != ranks.end()) ranked.emplace_back(it->second, l);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RefPtr<TouchListener>> order;
    order.reserve(ranked.size());
    for (auto& r : ranked) order.push_back(std::move(r.second));
    return order;
}

namespace {

// Listeners hear touches in the running scene's coordinates.
Touch inScene(const Touch& touch) {
    return Touch(touch.getId(), Director::getInstance()->windowToScene(touch.getLocation()));
}

}  // namespace

void EventDispatcher::dispatchTouchBegan(const Touch& windowTouch) {
    // A new touch with an id ends whatever an old one of that id had claimed.
    for (const auto& l : listeners_) l->claimed_.erase(windowTouch.getId());
    // The bands beside the layout area belong to no screen.
    if (!Director::getInstance()->layoutAreaContains(windowTouch.getLocation())) return;
    const Touch touch = inScene(windowTouch);
    for (const auto& l : frontToBack()) {
        if (!hears(*l) || !l->onTouchBegan) continue;
        Touch copy = touch;
        RefPtr<Node> keepNode(l->getNode());
        const auto began = l->onTouchBegan;  // the handler may replace itself
        if (!began(&copy)) continue;
        if (!l->isRegistered()) continue;
        l->claimed_.insert(touch.getId());
        if (l->isSwallowTouches()) break;
    }
}

void EventDispatcher::dispatchClaimed(const Touch& windowTouch, Phase phase) {
    const Touch touch = inScene(windowTouch);
    for (const auto& l : frontToBack()) {
        if (!l->claimed_.count(touch.getId()) || !hears(*l)) continue;
        if (phase != Phase::Moved) l->claimed_.erase(touch.getId());
        const auto& handler = phase == Phase::Moved   ? l->onTouchMoved
                              : phase == Phase::Ended ? l->onTouchEnded
                                                      : l->onTouchCancelled;
        if (!handler) continue;
        Touch copy = touch;
        RefPtr<Node> keepNode(l->getNode());
        const auto call = handler;  // the handler may replace itself
        call(&copy);
    }
}

void EventDispatcher::dispatchTouchMoved(const Touch& touch) { dispatchClaimed(touch, Phase::Moved); }
void EventDispatcher::dispatchTouchEnded(const Touch& touch) { dispatchClaimed(touch, Phase::Ended); }
void EventDispatcher::dispatchTouchCancelled(const Touch& touch) { dispatchClaimed(touch, Phase::Cancelled); }

}  // namespace eng
