// What every screen does the same way: the button sound, the two-step press
// animation, leaving for another scene through a fade, purging textures, and
// adding the ambient effect and backgrounds.
#pragma once

#include <string>

#include "engine/ref.h"

namespace eng {
class Node;
class Scene;
class Sprite;
}  // namespace eng

namespace trellimar {

constexpr float kSceneFadeSeconds = 0.5f;
constexpr const char* kButtonClick = "btn_click.mp3";
constexpr const char* kGameFont = "fonts/Birdy Game.ttf";

void playClick();
// Scales to `pressed` and back to `resting`, each step taking `stepSeconds`.
void runPress(eng::Node* button, float pressed, float resting, float stepSeconds);
// Stops every touch listener, so no further input reaches any layer.
void stopAllInput();
void purgeTextures();
// Replaces the running scene through the usual fade.
void fadeTo(const eng::RefPtr<eng::Scene>& scene);
// A sprite added to `parent` at (x, y) window pixels with the given scale.
eng::Sprite* addSprite(eng::Node* parent, const std::string& image, float x, float y, float scaleX, float scaleY,
                       int z = 0);
void addAmbientParticles(eng::Node* parent, float x, float y, float scaleX, float scaleY);
// A button hit: inside its box (in the parent's space) and shown.
bool hits(const eng::Node* button, float x, float y);

// A scene holding the layer, or an empty scene when the layer could not be
// built (a failed layer is never added).
template <class LayerT>
eng::RefPtr<eng::Scene> sceneWith(eng::RefPtr<LayerT> layer);

}  // namespace trellimar

#include "engine/scene.h"

namespace trellimar {

template <class LayerT>
eng::RefPtr<eng::Scene> sceneWith(eng::RefPtr<LayerT> layer) {
    auto scene = eng::Scene::create();
    if (layer) scene->addChild(layer, 0);
    return scene;
}

}  // namespace trellimar
