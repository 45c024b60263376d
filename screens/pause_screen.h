// The pause overlay over the play layer: resume, level select and retry.
// While it is open IsPauseScreen is set and the play layer is paused.
#pragma once

#include <memory>

#include "engine/layer.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng

namespace trellimar {

class KeyFocus;

class PauseScreen : public eng::Layer {
public:
    static eng::RefPtr<PauseScreen> create();
    const char* className() const override { return "PauseScreen"; }
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void RemoveClass(float);
    void Deleteclass(float);
    ~PauseScreen() override;

private:
    PauseScreen() = default;
    void leaveFor(eng::Sprite* button, bool retry);
    float soundScale() const;

    eng::Sprite* panel = nullptr;
    eng::Sprite* resumeButton = nullptr;
    eng::Sprite* levelSelectButton = nullptr;
    eng::Sprite* retryButton = nullptr;
    eng::Sprite* soundButton = nullptr;
    float factorX = 0;
    float factorY = 0;
    bool resuming_ = false;
    std::unique_ptr<KeyFocus> keyFocus_;
};

}  // namespace trellimar
