// What every screen does the same way: the button sound, the two-step press
// animation, leaving for another scene through a fade, purging textures,
// adding the ambient effect and backgrounds, and the unsaved-progress line.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {
class MoveBy;
class Node;
class Scene;
class Sprite;
class Touch;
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
// The lock of a repeatable button: its handler takes a touch only while no
// action runs on it, so an action that changes nothing, lasting `seconds`,
// keeps it from being pressed again until then.
eng::RefPtr<eng::MoveBy> buttonLock(float seconds);
// An overlay's level-select or retry button: marks it used, stops all input,
// hides the banner, runs the press and leaves for the level select or a new
// play scene of the same level.
void leaveOverlay(eng::Sprite* button, float factorY, bool retry);

// Whether the layer's touch-end handler writes the debug line "touch ended".
enum class TouchEndLog { Silent, TouchEnded };
// Registers the layer's single-touch listener at its scene-graph priority
// (touches are not swallowed); moves do nothing.
void listenForTouches(eng::Node* layer, std::function<bool(eng::Touch*)> began, TouchEndLog endLog);
// A button hit: inside its box (in the parent's space) and shown.
bool hits(const eng::Node* button, float x, float y);

// Name of the line that tells the player progress is not being saved.
constexpr const char* kSaveWarningName = "saveWarning";
// Keeps that line at the bottom of the window-sized layer for as long as the
// store is not saving, looked at every frame; while saving works the layer
// holds no such node at all.
void warnWhileNotSaving(eng::Node* layer);

// An overlay covers the scene it is added to: it takes that scene's size
// (which a resized window does not change) and returns it.
eng::Size coverRunningScene(eng::Node* overlay);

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
