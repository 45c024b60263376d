// The level select: levels 1 to 30 on two pages (20, then 10), each button
// showing whether the level is unlocked and the stars it has earned.
#pragma once

#include <array>
#include <memory>

#include "engine/layer.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

namespace trellimar {

class KeyFocus;
enum class FocusStep;

class LevelScreen : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LevelScreen> create();
    const char* className() const override { return "LevelScreen"; }
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch);
    void RedirectLevel(float);
    ~LevelScreen() override;

private:
    LevelScreen() = default;
    void createLevelButtons();
    void showPage(int page);
    bool arrowsLocked() const;
    bool pressArrow(eng::Sprite* arrow, eng::Sprite* other, int page, float x, float y);
    void listenForFocus(int page);
    bool turnPageAtEdge(FocusStep step);

    float bgFactorX = 0, bgFactorY = 0, factorX = 0, factorY = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* homeButton = nullptr;
    std::array<eng::Sprite*, 31> levelButtons{};          // index 1..30
    std::array<std::array<eng::Sprite*, 4>, 31> stars{};  // empty marker, then stars 1..3
    eng::Sprite* nextArrow = nullptr;
    eng::Sprite* prevArrow = nullptr;
    std::unique_ptr<KeyFocus> keyFocus_;
};

}  // namespace trellimar
