// Walks the running scene in drawing order for the dump.
#include "engine/platform/dump_tree.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/director.h"
#include "engine/json_writer.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace eng {

namespace {

// The engine's own plain layer class; game layers carry their own names.
bool isGameLayer(const Node* n) {
    // Both are C strings, so strcmp compares their text where == would compare pointers. Kind
    // "layer" with class "MenuLayer" passes; kind "layer" with class "Layer" does not.
    return std::strcmp(n->kind(), "layer") == 0 && std::strcmp(n->className(), "Layer") != 0;
}

// Visits the node first, then the whole subtree of each child in turn. The callable is passed down
// as an lvalue, so one object with its captured state, such as the id counter below, serves the
// entire walk. It must not add or remove children, because the loop is iterating over their list.
template <class F>
void forEachInDrawingOrder(Node* node, F&& f) {
    f(node);
    // The sort has to come before the loop takes the list. It acts on the live scene, so a dump
    // may reorder a child list that was waiting to be sorted.
    node->sortChildrenIfNeeded();
    for (Node* child : node->getChildren()) forEachInDrawingOrder(child, f);
}

// Takes the content size as a box at the node's own origin and carries it through the
// node-to-world transform.
Rect worldBox(const Node* n) {
    const Rect local(0, 0, n->getContentSize().width, n->getContentSize().height);
    return n->getNodeToWorldTransform().apply(local);
}

}  // namespace

void writeSceneFields(JsonWriter& w) {
    Scene* scene = Director::getInstance()->getRunningScene();
    std::string main;
    // With no running scene the name stays empty and the array below has no entries, so both keys
    // are present either way.
    if (scene) {
        // Only direct children of the scene are candidates and the first match wins. A game layer
        // nested deeper shows up in "layers" but never as "scene".
        for (Node* child : scene->getChildren()) {
            if (isGameLayer(child)) {
                main = child->className();
                break;
            }
        }
    }
    w.field("scene", main);
    w.key("layers");
    w.beginArray();
    if (scene) {
        forEachInDrawingOrder(scene, [&](Node* n) {
            if (isGameLayer(n)) w.value(n->className());
        });
    }
    w.endArray();
}

void writeNodeTree(JsonWriter& w) {
    w.key("nodes");
    w.beginArray();
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene) {
        // For a scene with children A and C, where A has a child B, the walk gives scene 0, A 1, B
        // 2, C 3, with parents -1, 0, 1, 0.
        int nextId = 0;
        // Ids in visiting order; a parent is always visited before its children.
        std::unordered_map<const Node*, int> ids;
        // The lookup uses find, as operator[] would insert an id of 0 for an unknown node and make
        // it look like a child of the root.
        auto idOf = [&](const Node* n) {
            const auto it = ids.find(n);
            return it == ids.end() ? -1 : it->second;
        };
        forEachInDrawingOrder(scene, [&](Node* n) {
            const int id = nextId++;
            ids.emplace(n, id);
            // A node's position is in its parent's space, so the parent does the conversion; a
            // node without a parent has its position written unchanged.
            const Vec2 world =
                n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
            const Rect box = worldBox(n);
            w.beginObject();
            w.field("id", id);
            w.field("parent", n->getParent() ? idOf(n->getParent()) : -1);
            w.field("type", n->kind());
            w.field("class", n->className());
            w.field("name", n->getName());
            w.field("tag", n->getTag());
            w.field("z", n->getLocalZOrder());
            w.field("x", world.x);
            w.field("y", world.y);
            w.key("box");
            w.beginObject();
            w.field("x", box.origin.x);
            w.field("y", box.origin.y);
            w.field("w", box.size.width);
            w.field("h", box.size.height);
            w.endObject();
            // Holds the horizontal scale alone: with scales 2 and 3 this is 2, and the two fields
            // after it tell them apart.
            w.field("scale", n->getScaleX());
            w.field("scaleX", n->getScaleX());
            w.field("scaleY", n->getScaleY());
            w.field("rotation", n->getRotation());
            w.field("opacity", int(n->getOpacity()));
            w.field("visible", n->isVisible());
            w.field("actions", n->getNumberOfRunningActions());
            // A node gets at most one of "text" and "frame", with the label test first; other
            // kinds get neither key.
            if (const auto* label = dynamic_cast<const Label*>(n))
                w.field("text", label->getString());
            else if (const auto* sprite = dynamic_cast<const Sprite*>(n))
                w.field("frame", sprite->sourceName());
            w.endObject();
        });
    }
    w.endArray();
}

}  // namespace eng
