// Runs the actions of every node once a frame, after the timers.
//
// Contract:
// - An action added during the manager's own pass first steps in the next
//   frame. Actions of a node that is not running or is paused do not advance.
// - A finished action is dropped in the frame it finishes, so a node's count
//   of running actions falls at once.
// - The node and the action are retained while the action steps: an action
//   (a CallFunc, say) may remove and release its own node, or stop any action.
#pragma once

#include <cstddef>
#include <vector>

#include "ref.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (it takes its start values now).
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    int numberOfRunningActionsInTarget(const Node* target) const;

    // Advances every running action by dt seconds.
    void update(float dt);

private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        bool dead;
    };
    void drop(size_t index);
    void compact();

    std::vector<Entry> entries_;  // order of starting
    bool updating_ = false;
};

}  // namespace eng
