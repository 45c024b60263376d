// Input: the platform hands each touch, key and wheel turn to the event
// dispatcher, which passes it to listeners tied to nodes of the running scene
// (single-touch listeners for the touches).
//
// Contract:
// - The platform dispatches window pixels, origin at the bottom-left corner;
//   listeners get the running scene's coordinates (see Director: the same
//   as window pixels while the scene fills the window). A touch that begins
//   outside the layout area reaches no listener, nor do its moves and end;
//   one that began inside keeps them wherever they fall. A wheel turn over
//   a band reaches no listener either.
// - Listeners of every kind are asked front-most first: the reverse of the
//   drawing order of their nodes in the running scene's tree (for one node,
//   in the order the listeners were added).
// - A listener whose onTouchBegan returns true has claimed that touch and gets
//   its moves and its end (or cancel). With swallowing on, a claim also stops
//   the touch from reaching the listeners behind; it is off by default.
// - Every key listener hears a key, front-most first, unless one in front has
//   swallowing on: a key it hears goes no further (even when its handler
//   took it off, as an overlay that closes on Escape does). The same holds
//   for wheel listeners and the wheel.
// - A listener whose node is paused, not running or outside the running scene
//   gets nothing; while the director runs a scene transition no listener gets
//   anything.
// - While a touch is held (began, not yet ended or cancelled) no key and no
//   wheel turn reaches a listener: a player in the middle of a drag is not
//   also steering with the keys.
// - The key hook hears every key press first, whatever the listeners and the
//   scene are doing; a press it returns true for goes no further. Keys that
//   work everywhere (sound, fullscreen) belong there.
// - A key's release goes where its press went: when the press was kept from
//   the listeners (by the hook, a held touch or a transition), so is the
//   release.
// - Listeners may be added or removed from inside a handler (including
//   removeAllEventListeners): a removed listener is not called again, not
//   even for the rest of the event being dispatched; a new one first hears the
//   next event.
// - A node's listeners are removed when the node is cleaned up (removed from
//   its parent with cleanup) or destroyed. The key hook stays until replaced.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "keyboard.h"
#include "math.h"
#include "ref.h"

namespace eng {

class Node;

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }

private:
    int id_;
    Vec2 location_;
};

// What every kind of listener shares: the node it serves.
class EventListener : public Ref {
public:
    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

protected:
    enum class Kind { Touch, Key, Wheel };
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    const Kind kind_;
    Node* node_ = nullptr;  // set while registered
};

class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    static constexpr Kind kKind = Kind::Touch;
    TouchListener() : EventListener(kKind) {}
    bool swallow_ = false;
    std::set<int> claimed_;  // touch ids this listener took
};

class KeyboardListener : public EventListener {
public:
    static RefPtr<KeyboardListener> create();

    std::function<void(const KeyEvent&)> onKeyPressed;
    std::function<void(const KeyEvent&)> onKeyReleased;

    void setSwallowKeys(bool swallow) { swallow_ = swallow; }
    bool isSwallowKeys() const { return swallow_; }

private:
    friend class EventDispatcher;
    static constexpr Kind kKind = Kind::Key;
    KeyboardListener() : EventListener(kKind) {}
    bool swallow_ = false;
};

class WheelListener : public EventListener {
public:
    static RefPtr<WheelListener> create();

    // location: where the pointer is, in the scene's coordinates; dy: how far the wheel
    // turned, positive away from the player (one notch of a plain mouse is 1).
    std::function<void(Vec2 location, float dy)> onMouseScroll;

    void setSwallowScrolls(bool swallow) { swallow_ = swallow; }
    bool isSwallowScrolls() const { return swallow_; }

private:
    friend class EventDispatcher;
    static constexpr Kind kKind = Kind::Wheel;
    WheelListener() : EventListener(kKind) {}
    bool swallow_ = false;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed; one listener serves one node.
    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    // Every listener of every kind; the key hook stays.
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // Returning true consumes the press. An empty function removes the hook.
    void setKeyHook(std::function<bool(const KeyEvent&)> hook);

    void dispatchTouchBegan(const Touch& touch);
    void dispatchTouchMoved(const Touch& touch);
    void dispatchTouchEnded(const Touch& touch);
    void dispatchTouchCancelled(const Touch& touch);
    void dispatchKeyPressed(const KeyEvent& key);
    void dispatchKeyReleased(const KeyEvent& key);
    void dispatchMouseScroll(Vec2 location, float dy);

    // A touch has begun and not yet ended or been cancelled.
    bool isTouchActive() const { return !heldTouches_.empty(); }

    // Removes every listener and the key hook and forgets the touches held
    // and the keys kept back (Director::reset).
    void reset();

private:
    enum class Phase { Moved, Ended, Cancelled };
    template <class L>
    std::vector<RefPtr<L>> frontToBack() const;
    void dispatchClaimed(const Touch& touch, Phase phase);
    void dispatchKey(const KeyEvent& key, bool pressed);
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;  // order of adding
    std::function<bool(const KeyEvent&)> keyHook_;
    std::set<int> heldTouches_;       // ids
    std::set<KeyCode> keptBackKeys_;  // pressed, and the press was kept from the listeners
};

}  // namespace eng
