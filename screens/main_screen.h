// The home screen: animated buttons, the menu music, and the ways to the
// level select, the store pages (or the sound setting) and the help pages.
#pragma once

#include <memory>
#include <string>

#include "engine/layer.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

namespace trellimar {

class KeyFocus;

class MainScreen : public eng::Layer {
public:
    // Skipped: the buttons are in place at once (a desktop player clicked
    // through the start-up).
    enum class Entrance { Played, Skipped };
    static eng::RefPtr<eng::Scene> createScene(Entrance entrance = Entrance::Played);
    static eng::RefPtr<MainScreen> create(Entrance entrance = Entrance::Played);
    const char* className() const override { return "MainScreen"; }
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch);
    void RedirectLevel(float);
    // Ends the buttons' entrance at once: each in its place, pulsing or
    // wobbling as it does after it.
    void skipEntrance();
    bool entranceRunning() const;
    ~MainScreen() override;

private:
    MainScreen() = default;
    void animateButtons();
    void startIdleMotion();
    eng::Sprite* rowButton(int slot) const;  // 0 rate / sound, 1 information, 2 more games
    void listenForFocus();
    bool risen(const eng::Sprite* button) const;

    float factorX = 0, factorY = 0, menuFactorY = 0;
    float bgFactorX = 0, bgFactorY = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* menuPanel = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* rateButton = nullptr;
    eng::Sprite* infoButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* soundButton = nullptr;  // in the rate button's place where there is no store
    std::unique_ptr<KeyFocus> keyFocus_;
};

// The store links the rate and more-games buttons open.
std::string storeDetailsLink();
std::string storePublisherLink();

}  // namespace trellimar
