// The scene-graph node: its transform, its children and their drawing order,
// its life on stage, and the hand-off of timers and actions to the director.
#include "engine/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/physics.h"
#include "engine/scheduler.h"

namespace eng {

namespace {

// Keeps a tree of nodes and turns each node's own settings into what its parent, the world and the
// renderer need. Getters combine transforms and opacity by walking up the tree on demand, while
// visit carries both down it and draws children in sorted order. Adding and removing children
// links the tree, holds one reference per child and passes onEnter and onExit along. Timers and
// actions are forwarded to the director's managers with the node as target, so cleanup and
// destruction can drop them by target. The counter below is shared by all nodes and orders
// siblings of equal drawing order.
unsigned g_nextArrival = 1;

// Adding 127 rounds to the nearest value, and 255 leaves the other factor unchanged: 128 and 127
// give (16256 + 127) / 255 = 64, where plain division would give 63.
uint8_t multiplyOpacity(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); }

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }

}  // namespace

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node(), AdoptRef{}); }

Node::Node() = default;

// The managers are told first, so they keep no entry for a dead target. Children lose their parent
// and the list's reference without an onExit; one that is also held elsewhere lives on as a root.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- geometry ---

void Node::setPosition(Vec2 p) { position_ = p; }

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setAnchorPoint(Vec2 normalised) { anchor_ = normalised; }
void Node::setIgnoreAnchorForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
void Node::setContentSize(Size s) { contentSize_ = s; }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// The anchor is turned and scaled first, then the translation is chosen so that it lands on the
// origin. A 100 x 50 node with anchor (0.5, 0.5), scale 2 and position (200, 100) gets tx = 200 -
// 2 * 50 = 100.
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    const float radians = rotation_ * std::numbers::pi_v<float> / 180;
    const float cosR = rotation_ == 0 ? 1 : std::cos(radians);
    const float sinR = rotation_ == 0 ? 0 : std::sin(radians);
    AffineTransform t;
    // Clockwise rotation in a y-up space.
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // With the anchor ignored, the position places the unscaled bottom-left corner, yet scaling
    // still works about the anchor: 800 wide at x 0 with anchor 0.5 and scale 2 gives tx = 400 -
    // 800 = -400, so the centre stays at 400.
    const Vec2 origin = ignoreAnchorForPosition_ ? position_ + anchorPoints : position_;
    t.tx = origin.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = origin.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left because concat applies its argument first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

// A scale of 0 on the node or an ancestor has no inverse; the result is then all zeros and every
// world point maps to (0, 0).
AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// --- look ---

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    return parent_ ? multiplyOpacity(opacity_, parent_->getDisplayedOpacity()) : opacity_;
}

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    assert(child && !child->parent_ && child != this);
    // Repeats the assert's conditions for builds where asserts are compiled out: a refused child
    // is left untouched.
    if (!child || child->parent_ || child == this) return;
    // The list holds plain pointers, so this reference is what keeps the child alive; removeChild
    // or the destructor gives it back.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = g_nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter finds the child fully linked and may even remove it again.
    if (running_) child->onEnter();
}

void Node::addChildBehind(Node* child, const Node* sibling) {
    assert(sibling && sibling->parent_ == this);
    if (!sibling || sibling->parent_ != this) return addChild(child);
    // Read before the child is added, since its onEnter may change the tree. With siblings at 3, 4
    // and 5, going behind 4 gives the child 4 and moves the others to 5 and 6.
    const unsigned place = sibling->orderOfArrival_;
    addChild(child, sibling->localZOrder_);
    // The add was refused, or the child's onEnter took it out again; the siblings' order then
    // stays as it was.
    if (child->parent_ != this) return;
    // Arrival only orders siblings, so the later ones make room by one; the
    // counter moves past them so that the next child still comes last.
    for (Node* other : children_) {
        if (other != child && other->orderOfArrival_ >= place) {
            ++other->orderOfArrival_;
            g_nextArrival = std::max(g_nextArrival, other->orderOfArrival_ + 1);
        }
    }
    child->orderOfArrival_ = place;
    childrenDirty_ = true;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::removeFromParent(bool cleanupToo) {
    if (parent_) parent_->removeChild(this, cleanupToo);
}

void Node::removeChild(Node* child, bool cleanupToo) {
    if (!child || child->parent_ != this) return;
    // Keep the child alive through its onExit and cleanup, whoever else lets go.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanupToo) child->cleanup();
    // onExit may itself have removed the child.
    const auto it = std::find(children_.begin(), children_.end(), child);
    // Stopping here also avoids releasing the list's reference a second time.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

// Looks at the list afresh each round, as an onExit may change it; children added meanwhile are
// removed too.
void Node::removeAllChildren(bool cleanupToo) {
    while (!children_.empty()) removeChild(children_.back(), cleanupToo);
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children only; among equal tags the first in the list's current order wins,
    // which a later sort may change.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // Setting the same order again must not take a new arrival number, or the child would jump in
    // front of its equals.
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) {
        orderOfArrival_ = g_nextArrival++;
        parent_->childrenDirty_ = true;
    }
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    // std::sort is not stable, so ties in drawing order are settled by arrival number.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// --- life ---

// Children are taken from a retained copy of the list: an onEnter or onExit
// may add or remove children, this node's included.
void Node::onEnter() {
    // Set before the children are entered, so a child added by one of their onEnter calls is
    // entered at once by addChild; the running check below keeps it from entering twice.
    running_ = true;
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    running_ = false;
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // Retained copies keep the children alive even if dropping a callback releases other nodes.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) child->cleanup();
}

// --- timers ---

void Node::schedule(TimerCallback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(cb), interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
    scheduler().schedule(this, key, std::move(cb), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }

void Node::scheduleUpdate() {
    // Uses the same key space as schedule, so a callback scheduled under "update" shares this
    // timer. The captured plain pointer relies on the destructor unscheduling the node.
    schedule([this](float dt) { update(dt); }, "update");
}

void Node::unscheduleUpdate() { unschedule("update"); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

void Node::update(float) {}

// --- actions ---

Action* Node::runAction(const RefPtr<Action>& action) {
    actions().addAction(action.get(), this);
    return action.get();
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actions().removeAction(action); }

int Node::getNumberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- physics ---

void Node::setPhysicsBody(const RefPtr<PhysicsBody>& body) {
    // The old body is detached while still held, because the assignment may drop its last
    // reference. A null body just clears the slot.
    if (body_) body_->attach(nullptr);
    body_ = body;
    if (body_) body_->attach(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    const uint8_t displayed = multiplyOpacity(opacity_, parentOpacity);
    // The walk below needs sorted children: with orders -2, -1, 0 and 3, the first loop stops at
    // 0, the node draws itself, and the second loop goes on from there.
    sortChildrenIfNeeded();
    // By index: a draw must not invalidate the walk even if it changes the tree.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world, displayed);
    draw(renderer, world, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, displayed);
}

// A plain node draws nothing itself and serves to group and move its children.
void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

}  // namespace eng
