// The first scene: one full-screen picture for two seconds, then the main
// menu. It cannot be skipped.
#pragma once

#include "engine/layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace trellimar {

class SplashScreen : public eng::Layer {
public:
    static constexpr const char* kImage = "SplashAndroid.png";
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<SplashScreen> create();
    const char* className() const override { return "SplashScreen"; }
    bool init() override;
    void Deleteclass(float);
    // Desktop host: a click or key goes straight to the main menu, its own
    // entrance already done.
    void skipEntrance();

private:
    SplashScreen() = default;
    float bgFactorX = 0, bgFactorY = 0;
    eng::Sprite* splash = nullptr;
};

}  // namespace trellimar
