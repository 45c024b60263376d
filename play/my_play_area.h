// The play layer: the one screen on which a level is played. It builds the
// board, the tray and the pieces for the level in WhichLevel, takes the
// player's drags, judges each drop, counts moves and time, and notices when
// the silhouette is covered.
//
// Every piece exists three times: a small tray copy with a physics body, the
// full-size board piece the player drags, and an invisible shadow used for
// piece-against-piece overlap. Board cells carry their state in their tags
// (222 target, 111 blocked) and in the fourth field of their names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace eng {
class Scene;
class Sprite;
class Label;
class Touch;
}  // namespace eng

namespace trellimar {

class MyPlayArea : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<MyPlayArea> create();
    ~MyPlayArea() override;

    const char* className() const override { return "MyPlayArea"; }
    bool init() override;
    void update(float dt) override;

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // Timer callbacks (the argument is the elapsed time, ignored).
    void EnableGravity(float);
    void DisableGravity(float);
    void StorePrevLocation(float);
    void SetDummyPosition(float);
    void CheckIntersection(float);
    void CheckOpacity(float);
    void CheckGameOver(float);
    void CheckLevelComplete(float);
    void OpenVictoryScreen(float);
    void updateTimer(float);

    eng::Vec2 touchToPoint(eng::Touch* touch) const;
    static std::vector<std::string> explode(const std::string& text, const char& delimiter);

    // Read-only views for the dump and tests.
    int moves() const { return moveCount; }
    int selected() const { return selectedPiece; }
    bool isTrayRaised() const { return trayRaised; }
    bool isLevelSolved() const { return levelSolved; }
    bool isHeld(int k) const { return heldFlags[k]; }
    bool isFitted(int k) const { return fittedFlags[k]; }
    bool isInTray(int k) const { return inTrayFlags[k]; }
    eng::Sprite* boardPiece(int k) const { return boardPieces[k]; }
    eng::Sprite* trayPiece(int k) const { return trayPieces[k]; }
    eng::Sprite* shadow(int k) const { return pieceShadows[k]; }
    eng::Sprite* cell(int r, int c) const { return boardCells[r][c]; }

private:
    MyPlayArea() = default;

    template <class T>
    using PerPiece = std::array<T, 16>;  // index 1..15; 0 unused
    template <class T>
    using PerCell = std::array<std::array<T, 9>, 9>;  // [row][column], row 0 at the top

    // Construction steps.
    void createTrayPieces();
    void createBoard();
    void createPieces();
    void createButtons();
    void createTrayFloor();

    // Touch helpers.
    bool pressTrayButtons(eng::Vec2 p);
    void completePendingDecision();
    void releaseHeldPiece(eng::Vec2 at);
    void pickPiece(eng::Vec2 p, eng::Vec2 g);
    void returnToTray(int s);
    void resetCoverage();

    // Fit helpers.
    void reject(int s, int k);
    void fit(int i, int j, int s, int k);
    bool collides(eng::Sprite* a, eng::Sprite* b) const;
    void playEffect(const char* file) const;
    void scheduleCompletionChecks();
    bool decisionPending() const;

    eng::Vec2 grabOffset;
    float factorX = 0, factorY = 0;
    float bgFactorX = 0, bgFactorY = 0;
    bool celebrationStarted = false;
    bool levelSolved = false;
    eng::Sprite* backdrop = nullptr;
    eng::Sprite* trayFloor = nullptr;
    int selectedPiece = 0;
    PerPiece<eng::Vec2> lastGoodPositions{};
    std::array<eng::Vec2, 13> trayDropPoints{};  // index 1..12
    PerCell<eng::Sprite*> boardCells{};
    PerCell<eng::Sprite*> cellProbes{};
    eng::Sprite* boardImage = nullptr;
    PerPiece<eng::Sprite*> boardPieces{};
    PerPiece<eng::Sprite*> pieceShadows{};
    eng::Sprite* anchorProbe = nullptr;
    eng::Sprite* edgeZone = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* retryButton = nullptr;
    eng::Sprite* upButton = nullptr;
    eng::Sprite* downButton = nullptr;
    eng::Sprite* trayZone = nullptr;
    PerPiece<bool> heldFlags{};
    bool touchesBlocked = false;
    PerPiece<bool> fittedFlags{};
    PerPiece<bool> inTrayFlags{};
    bool trayRaised = false;
    eng::Sprite* topBar = nullptr;
    int boardOriginX = 0, boardOriginY = 0;
    eng::Layer* trayLayer = nullptr;
    eng::Label* timerLabel = nullptr;
    eng::Label* movesLabel = nullptr;
    int moveCount = 0;
    PerPiece<eng::Sprite*> trayPieces{};
    bool overlapsPiece = false;

    // Interface state of the touch in progress (not part of the level):
    // how the held piece was picked and whether it has moved since.
    enum class Pick { None, Tray, Board };
    Pick pick_ = Pick::None;
    bool movedSincePick_ = false;
    float pickedPieceScale_ = 0;
    int pickedPieceZ_ = 0;
    bool touchActive_ = false;
};

}  // namespace trellimar
