// The scene part of a headless dump: which scene and game layers are on
// stage, and every node of the running scene with its world geometry.
#pragma once

namespace eng {

class JsonWriter;

// "scene" (class of the running scene's main layer) and "layers" (class
// names of every game layer, back to front).
void writeSceneFields(JsonWriter& w);
// "nodes": the whole tree of the running scene in drawing order.
void writeNodeTree(JsonWriter& w);

}  // namespace eng
