// Touch input: the platform hands each touch to the event dispatcher, which
// passes it to single-touch listeners tied to nodes of the running scene.
//
// Contract:
// - The platform dispatches window pixels, origin at the bottom-left corner;
//   listeners get the running scene's coordinates (see Director: the same
//   as window pixels while the scene fills the window). A touch that begins
//   outside the layout area reaches no listener, nor do its moves and end;
//   one that began inside keeps them wherever they fall.
// - Listeners are asked front-most first: the reverse of the drawing order of
//   their nodes in the running scene's tree (for one node, in the order the
//   listeners were added).
// - A listener whose onTouchBegan returns true has claimed that touch and gets
//   its moves and its end (or cancel). With swallowing on, a claim also stops
//   the touch from reaching the listeners behind; it is off by default.
// - A listener whose node is paused, not running or outside the running scene
//   gets nothing; while the director runs a scene transition no listener gets
//   anything.
// - Listeners may be added or removed from inside a handler (including
//   removeAllEventListeners): a removed listener is not called again, not
//   even for the rest of the touch being dispatched; a new one first hears the
//   next touch event.
// - A node's listeners are removed when the node is cleaned up (removed from
//   its parent with cleanup) or destroyed.
#pragma once

#include <functional>
#include <set>
#include <vector>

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

class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

private:
    friend class EventDispatcher;
    TouchListener() = default;
    bool swallow_ = false;
    Node* node_ = nullptr;   // set while registered
    std::set<int> claimed_;  // touch ids this listener took
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed; one listener serves one node.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    void removeEventListener(TouchListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    void dispatchTouchBegan(const Touch& touch);
    void dispatchTouchMoved(const Touch& touch);
    void dispatchTouchEnded(const Touch& touch);
    void dispatchTouchCancelled(const Touch& touch);

private:
    enum class Phase { Moved, Ended, Cancelled };
    std::vector<RefPtr<TouchListener>> frontToBack() const;
    void dispatchClaimed(const Touch& touch, Phase phase);
    void unregister(TouchListener* listener);

    std::vector<RefPtr<TouchListener>> listeners_;  // order of adding
};

}  // namespace eng
