// The frame's pass over running actions; entries removed during the pass are
// only marked and dropped after it.
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace eng {

// Steps a flat list of entries, each pairing a retained action with a plain target pointer that
// must stay valid while the entry is live. Removal only sets an entry's dead flag; compact() then
// erases flagged entries, at once outside a pass or when the pass ends if updating_ is set.
// Indices therefore stay valid while actions run code that adds or removes others.
ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    entries_.push_back({target, RefPtr<Action>(action), false});
    action->startWithTarget(target);
}

void ActionManager::drop(size_t index) {
    entries_[index].dead = true;
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead && entries_[i].action.get() == action) return drop(i);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.dead = true;
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : entries_) e.dead = true;
    if (!updating_) compact();
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.dead && e.target == target; }));
}

void ActionManager::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Fixed before the loop: with 3 entries, an action added by one of them lands at index 3 and
    // is not reached in this pass.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning() || target->isPaused()) continue;
        RefPtr<Node> keepNode(target);
        // Copied out of the entry, because a reference into the vector would dangle once step()
        // adds an action and the storage moves.
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // The step may have added entries (moving the vector) or removed this one.
        if (!entries_[i].dead && action->isDone()) entries_[i].dead = true;
    }
    updating_ = false;
    compact();
}

}  // namespace eng
