// The scene-graph node: position, scale, rotation, opacity, visibility, tag,
// name, drawing order, children; its timers and actions go through the
// director's scheduler and action manager.
//
// Contract:
// - Position is the anchor point's place in the parent's space, whose origin
//   is the parent's bottom-left corner (a child at (w/2, h) of a sprite of
//   content size w x h sits on its top edge). Sprites and labels have anchor
//   (0.5, 0.5). Layers and scenes are window-sized, placed by their
//   bottom-left corner (ignoreAnchorForPosition) and scaled and rotated about
//   their centre.
// - Rotation is in degrees, clockwise positive.
// - Opacity 0-255 multiplies down the tree: a node's displayed opacity is its
//   own times its parent's displayed opacity / 255.
// - Children are drawn by local drawing order, then order of adding; those
//   below 0 before the node itself, the rest after. Changing a child's
//   drawing order puts it after the children already at its new order.
// - Transform into the parent: T(position) [T(anchor in points) when the
//   anchor is ignored for position] R(rotation) S(scaleX, scaleY)
//   T(-anchor in points).
// - onEnter and onExit reach the node, then its children; isRunning is true
//   from the start of onEnter to the end of onExit. Adding a child to a
//   running node enters it at once; removing it exits it.
// - Removing a node (or any node) from inside a timer, an action, a touch
//   handler or onEnter/onExit is safe.
// - Timers and actions of a node run only while it is running (in the running
//   scene's tree, between onEnter and onExit) and not paused. pause() stops
//   the node's own timers, actions and touch listeners, not its children's;
//   resume() continues where they stopped. Removing a node with cleanup (the
//   default) stops its actions and timers and those of its descendants, so
//   nothing runs on a node after it has left the tree.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "math.h"
#include "ref.h"

namespace eng {

class Renderer;
class Action;
class PhysicsBody;

using TimerCallback = std::function<void(float)>;
constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;
constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    ~Node() override;

    // Name of the class for dumps and logs ("Node", "Sprite", "MyPlayArea").
    virtual const char* className() const { return "Node"; }
    // Kind for dumps: "node", "sprite", "label", "layer", "scene", "particles".
    virtual const char* kind() const { return "node"; }

    // --- geometry (parent space) ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }  // meaningful when uniform
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setAnchorPoint(Vec2 normalised);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setIgnoreAnchorForPosition(bool ignore);
    bool isIgnoreAnchorForPosition() const { return ignoreAnchorForPosition_; }

    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    // The rectangle (0, 0, content size) carried into the parent's space.
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;

    // --- look ---
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // --- identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    template <class T>
    void addChild(const RefPtr<T>& child, int localZOrder = 0) {
        addChild(static_cast<Node*>(child.get()), localZOrder);
    }
    // Drawn just before `sibling` (a child of this node), at its drawing
    // order: a highlight behind a row of buttons covers none of them.
    void addChildBehind(Node* child, const Node* sibling);
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Order among commands of the whole frame (renderer sort key); 0 normally.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    // --- life ---
    // Called when the node enters a running scene (each time), then for its
    // children. Subclasses call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and touch listeners of this node (not children).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stops every action and timer of this node and its descendants.
    void cleanup();

    // --- timers (director's scheduler) ---
    // interval 0: every frame. repeat: extra runs after the first
    // (kRepeatForever, or 0 for once). delay: before the first run.
    // Scheduling a key that is already scheduled keeps that timer (new
    // interval, elapsed time kept, place in the order kept).
    void schedule(TimerCallback cb, const std::string& key, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(TimerCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame (key "update").
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // --- actions (director's action manager) ---
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    int getNumberOfRunningActions() const;

    // --- physics ---
    // The node owns its body; the scene's physics world moves the node.
    void setPhysicsBody(const RefPtr<PhysicsBody>& body);
    PhysicsBody* getPhysicsBody() const { return body_.get(); }

    // --- drawing ---
    // Visits this node and its children: skips invisible nodes, draws by
    // drawing order. parentToWorld carries the parent's space to world space;
    // parentOpacity is the parent's displayed opacity.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity = 255);
    // Queues the node's own drawing; world is this node's node-to-world.
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity);

    // Sequence number of the last addChild, for stable drawing order.
    unsigned orderOfArrival() const { return orderOfArrival_; }
    void sortChildrenIfNeeded();

protected:
    Node();

private:
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Vec2 anchor_;
    bool ignoreAnchorForPosition_ = false;
    Size contentSize_;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // each retained
    RefPtr<PhysicsBody> body_;
};

}  // namespace eng
