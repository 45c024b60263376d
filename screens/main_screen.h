// The home screen: animated buttons, the menu music, and the ways to the
// level select, the store pages and the help pages.
#pragma once

#include <string>

#include "engine/layer.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

namespace trellimar {

class MainScreen : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<MainScreen> create();
    const char* className() const override { return "MainScreen"; }
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch);
    void RedirectLevel(float);

private:
    MainScreen() = default;
    void animateButtons();

    float factorX = 0, factorY = 0, menuFactorY = 0;
    float bgFactorX = 0, bgFactorY = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* menuPanel = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* rateButton = nullptr;
    eng::Sprite* infoButton = nullptr;
    eng::Sprite* moreButton = nullptr;
};

// The store links the rate and more-games buttons open.
std::string storeDetailsLink();
std::string storePublisherLink();

}  // namespace trellimar
