// The victory overlay: rates the moves against the level's par with one to
// three stars, records the result, and offers the next level, the level
// select and a retry.
#pragma once

#include <array>
#include <memory>

#include "engine/layer.h"

namespace eng {
class Sprite;
class Label;
class Touch;
}  // namespace eng

namespace trellimar {

class KeyFocus;

class VictoryScreen : public eng::Layer {
public:
    static eng::RefPtr<VictoryScreen> create();
    const char* className() const override { return "VictoryScreen"; }
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void ShowParticle(float);
    void ShowParticle1(float);
    void ShowParticle2(float);
    void RemoveClass(float);
    void Deleteclass(float);
    ~VictoryScreen() override;

    // Stars for a move count against a par: 3 at par, 2 up to two above, else 1.
    static int rating(int moves, int par);

private:
    VictoryScreen() = default;
    void addSparkle(int number);
    void leaveFor(eng::Sprite* button, bool retry);

    eng::Sprite* panel = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* levelSelectButton = nullptr;
    eng::Sprite* retryButton = nullptr;
    std::array<eng::Sprite*, 4> stars{};  // index 1..3
    float factorX = 0;
    float factorY = 0;
    eng::Label* timeLabel = nullptr;
    eng::Label* movesLabel = nullptr;
    int par = 0;
    int sparkleCount = 0;
    std::unique_ptr<KeyFocus> keyFocus_;
};

}  // namespace trellimar
