// Delivery of touches, keys and wheel turns to the listeners of the running
// scene, front-most first.
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace eng {

// Routes input to listeners bound to nodes of the running scene. A dispatch call first settles the
// shared state (touches held, presses kept back), then asks frontToBack for a retained, ordered
// snapshot of one kind of listener and calls their handlers in turn. Each listener is tested again
// with hears just before its turn, because an earlier handler may have removed it or paused its
// node. A touch goes through dispatchTouchBegan first, which records the claims that
// dispatchClaimed later follows for moves, ends and cancels.
RefPtr<TouchListener> TouchListener::create() { return RefPtr<TouchListener>(new TouchListener(), AdoptRef{}); }
RefPtr<KeyboardListener> KeyboardListener::create() {
    return RefPtr<KeyboardListener>(new KeyboardListener(), AdoptRef{});
}
RefPtr<WheelListener> WheelListener::create() { return RefPtr<WheelListener>(new WheelListener(), AdoptRef{}); }

EventDispatcher::EventDispatcher() = default;

// Listeners may outlive the dispatcher through other references, so they are unregistered and do
// not keep a stale node pointer.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is ignored and stays with its first node; it must be
    // removed before it can serve another.
    if (!listener || !node || listener->isRegistered()) return;
    // The node is held as a plain pointer and not retained, so its listeners must be removed
    // before it is destroyed.
    listener->node_ = node;
    if (listener->kind_ == TouchListener::kKind) static_cast<TouchListener*>(listener)->claimed_.clear();
    listeners_.emplace_back(listener);
}

// Dispatch works on its own retained copy of the list, so dropping a listener
// here at any time is safe; the cleared node marks it as gone.
void EventDispatcher::unregister(EventListener* listener) {
    listener->node_ = nullptr;
    if (listener->kind_ == TouchListener::kKind) static_cast<TouchListener*>(listener)->claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                 [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // The list may hold the last reference, so this one keeps the listener alive until unregister
    // has written to it.
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    unregister(keep);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Nodes are compared by address only, and unregister runs while the list still holds its
    // reference to the listener.
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        unregister(l);
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> gone;
    // The list is emptied before any listener is released, so code that runs when a handler's
    // captures are destroyed finds a consistent, empty list.
    gone.swap(listeners_);
    for (auto& l : gone) unregister(l);
}

void EventDispatcher::setKeyHook(std::function<bool(const KeyEvent&)> hook) { keyHook_ = std::move(hook); }

void EventDispatcher::reset() {
    removeAllEventListeners();
    keyHook_ = nullptr;
    // A touch id left here would make isTouchActive stay true and block keys and the wheel.
    heldTouches_.clear();
    keptBackKeys_.clear();
}

namespace {

// Position of every node of the tree in drawing order (the order visit draws).
void rankInDrawingOrder(Node* node, std::unordered_map<const Node*, size_t>& ranks) {
    // The two loops below split the children at the first z-order that is not negative, so they
    // need them sorted.
    node->sortChildrenIfNeeded();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankInDrawingOrder(children[i], ranks);
    // The rank is the number of nodes placed so far. With leaf children at z -1, 0 and 2 under the
    // root, the child at -1 gets 0, the root 1 and the others 2 and 3.
    ranks.emplace(node, ranks.size());
    for (; i < children.size(); ++i) rankInDrawingOrder(children[i], ranks);
}

bool hears(const EventListener& l) {
    const Node* node = l.getNode();
    return node && node->isRunning() && !node->isPaused();
}

// Keys and the wheel reach no one while a transition runs, as touches do not:
// frontToBack is empty then.
bool inputShutOut() {
    Director* director = Director::getInstance();
    return !director->getRunningScene() || director->isInTransition();
}

}  // namespace

template <class L>
std::vector<RefPtr<L>> EventDispatcher::frontToBack() const {
    if (inputShutOut()) return {};
    const bool any = std::any_of(listeners_.begin(), listeners_.end(),
                                 [](const RefPtr<EventListener>& l) { return l->kind_ == L::kKind; });
    // Spares sorting and ranking the whole tree when no listener of this kind exists.
    if (!any) return {};
    std::unordered_map<const Node*, size_t> ranks;
    rankInDrawingOrder(Director::getInstance()->getRunningScene(), ranks);
    std::vector<std::pair<size_t, RefPtr<L>>> ranked;
    for (const auto& l : listeners_) {
        if (l->kind_ != L::kKind) continue;
        const auto it = ranks.find(l->getNode());
        // A node outside the running scene's tree has no rank, so its listener is left out.
        if (it != ranks.end()) ranked.emplace_back(it->second, RefPtr<L>(static_cast<L*>(l.get())));
    }
    // Higher ranks are drawn later and so come first. Stability keeps the order of adding for
    // equal ranks: A, B and C with ranks 4, 7 and 7 come out as B, C, A.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RefPtr<L>> order;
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
    // Recorded before the layout test, so a touch that begins on a band also holds back keys and
    // the wheel until it ends.
    heldTouches_.insert(windowTouch.getId());
    // A new touch with an id ends whatever an old one of that id had claimed.
    for (const auto& l : listeners_)
        if (l->kind_ == TouchListener::kKind) static_cast<TouchListener*>(l.get())->claimed_.erase(windowTouch.getId());
    // The bands beside the layout area belong to no screen.
    if (!Director::getInstance()->layoutAreaContains(windowTouch.getLocation())) return;
    const Touch touch = inScene(windowTouch);
    for (const auto& l : frontToBack<TouchListener>()) {
        if (!hears(*l) || !l->onTouchBegan) continue;
        // Each handler gets its own copy, so changes made through the pointer do not reach the
        // next listener.
        Touch copy = touch;
        // The handler may remove the node from the tree; this reference keeps it alive until the
        // call has returned.
        RefPtr<Node> keepNode(l->getNode());
        const auto began = l->onTouchBegan;  // the handler may replace itself
        if (!began(&copy)) continue;
        // A listener that removed itself in its handler records no claim and swallows nothing, so
        // the touch goes on to those behind.
        if (!l->isRegistered()) continue;
        l->claimed_.insert(touch.getId());
        if (l->isSwallowTouches()) break;
    }
}

void EventDispatcher::dispatchClaimed(const Touch& windowTouch, Phase phase) {
    // Done before any handler runs, so isTouchActive no longer counts this touch inside the end
    // and cancel handlers.
    if (phase != Phase::Moved) heldTouches_.erase(windowTouch.getId());
    const Touch touch = inScene(windowTouch);
    for (const auto& l : frontToBack<TouchListener>()) {
        // A listener that cannot hear the end keeps its claim; dispatchTouchBegan drops it when
        // the id is used again.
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

void EventDispatcher::dispatchKeyPressed(const KeyEvent& key) {
    if (keyHook_) {
        const auto hook = keyHook_;  // the hook may replace itself
        if (hook(key)) {
            // Remembered so that dispatchKeyReleased holds back the matching release too.
            keptBackKeys_.insert(key.key);
            return;
        }
    }
    if (isTouchActive() || inputShutOut()) {
        keptBackKeys_.insert(key.key);
        return;
    }
    // Clears a mark left by an earlier kept press whose release never arrived; otherwise the
    // release of this delivered press would be lost.
    keptBackKeys_.erase(key.key);
    dispatchKey(key, true);
}

void EventDispatcher::dispatchKeyReleased(const KeyEvent& key) {
    // The erase comes first so that the mark is used up even while a touch is held.
    if (keptBackKeys_.erase(key.key) > 0 || isTouchActive()) return;
    dispatchKey(key, false);
}

void EventDispatcher::dispatchKey(const KeyEvent& key, bool pressed) {
    for (const auto& l : frontToBack<KeyboardListener>()) {
        if (!hears(*l)) continue;
        // Read before the call, since the handler may change the setting or remove the listener.
        const bool swallow = l->isSwallowKeys();
        if (const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased) {
            RefPtr<Node> keepNode(l->getNode());
            const auto call = handler;  // the handler may replace itself
            call(key);
        }
        // Applies without a handler as well: a swallowing listener with only onKeyPressed set also
        // stops releases.
        if (swallow) break;
    }
}

void EventDispatcher::dispatchMouseScroll(Vec2 windowLocation, float dy) {
    Director* director = Director::getInstance();
    // The layout test needs window pixels, so it comes before the conversion to scene coordinates.
    if (isTouchActive() || !director->layoutAreaContains(windowLocation)) return;
    const Vec2 location = director->windowToScene(windowLocation);
    for (const auto& l : frontToBack<WheelListener>()) {
        if (!hears(*l)) continue;
        const bool swallow = l->isSwallowScrolls();
        if (l->onMouseScroll) {
            RefPtr<Node> keepNode(l->getNode());
            const auto call = l->onMouseScroll;  // the handler may replace itself
            call(location, dy);
        }
        if (swallow) break;
    }
}

}  // namespace eng
