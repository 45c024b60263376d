// The help pages: an overlay over the main menu with three pictures that
// slide sideways under next and back buttons, and a close button.
#pragma once

#include <array>
#include <memory>

#include "engine/layer.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng

namespace trellimar {

class KeyFocus;

class HelpScreen : public eng::Layer {
public:
    static eng::RefPtr<HelpScreen> create();
    const char* className() const override { return "HelpScreen"; }
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch);
    void RemoveClass(float);
    void Deleteclass(float);
    int currentPage() const { return page; }
    ~HelpScreen() override;

private:
    HelpScreen() = default;
    void showArrowStates();
    bool buttonsLocked() const;
    void turnPage(int step, eng::Sprite* button);

    float factorX = 0, factorY = 0;
    std::array<eng::Sprite*, 4> pages{};  // index 1..3
    int page = 1;
    eng::Sprite* closeButton = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* backButton = nullptr;
    bool closing_ = false;
    std::unique_ptr<KeyFocus> keyFocus_;
};

}  // namespace trellimar
