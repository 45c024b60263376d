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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "play/play_rules.h"

namespace eng {
class Scene;
class Sprite;
class Label;
class Touch;
struct KeyEvent;
}  // namespace eng

namespace trellimar {

class BoardMarks;

class MyPlayArea : public eng::Layer {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<MyPlayArea> create();
    ~MyPlayArea() override;

    const char* className() const override { return "MyPlayArea"; }
    bool init() override;
    void update(float dt) override;

    bool onTouchBegan(eng::Touch* touch);
    // The keys that play pieces (see keyMode), then Escape and P press
    // pause, PageUp and PageDown the tray's buttons, and the wheel over the
    // tray turns it up (away from the player) or down; each of those puts a
    // piece the keys carry back in the tray first.
    void listenForKeysAndWheel();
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
    bool isHeld(int piece) const { return heldFlags[piece]; }
    bool isFitted(int piece) const { return fittedFlags[piece]; }
    bool isInTray(int piece) const { return inTrayFlags[piece]; }
    eng::Sprite* boardPiece(int piece) const { return boardPieces[piece]; }
    eng::Sprite* trayPiece(int piece) const { return trayPieces[piece]; }
    eng::Sprite* shadow(int piece) const { return pieceShadows[piece]; }
    eng::Sprite* cell(int row, int column) const { return boardCells[row][column]; }

    // Play by keys (piece_keys.cpp). In the cursor mode the arrows move a
    // cursor over the board's inner cells; in the carry mode they move the
    // piece the keys lifted, which lands with its anchor cell on the cursor.
    enum class KeyMode { Cursor, Carry };
    KeyMode keyMode() const { return carrying() ? KeyMode::Carry : KeyMode::Cursor; }
    int carriedPiece() const { return carrying() ? keys_.piece : 0; }
    int cursorRow() const { return keys_.row; }
    int cursorColumn() const { return keys_.column; }
    // The tray pieces Tab and the digits lift, from the bottom of the tray
    // up: those on show with a point that one touch lifts alone.
    std::vector<int> liftOrder() const;

private:
    MyPlayArea() = default;

    template <class T>
    using PerPiece = std::array<T, kPieceCount + 1>;  // index 1..kPieceCount; 0 unused
    template <class T>
    using PerCell = std::array<std::array<T, kBoardSize>, kBoardSize>;  // [row][column], row 0 at the top

    // Construction steps.
    void createTrayPieces();
    void createBoard();
    void createPieces();
    void createButtons();
    void createTrayFloor();

    // Touch helpers.
    bool pressTrayButtons(eng::Vec2 layerPoint);
    void completePendingDecision();
    void releaseHeldPiece(eng::Vec2 at);
    // True for a release point past the layout area's edges (the edges
    // themselves are inside), in the layer's coordinates.
    bool outsideLayoutArea(eng::Vec2 at) const;
    // layerPoint: the touch in the layer's space; touchPoint: as the touch
    // reports it (board pieces are tested against it).
    void pickPiece(eng::Vec2 layerPoint, eng::Vec2 touchPoint);
    void returnToTray(int piece);
    void resetCoverage();
    // A player's touch: one that finds a piece carried by the keys puts it
    // back first, and the keys' marks go until the next key.
    bool onPlayerTouchBegan(eng::Touch* touch);

    // Key helpers (piece_keys.cpp).
    bool onPieceKey(const eng::KeyEvent& key);
    // Before a key or the wheel taps a button: a carried piece goes back.
    void beforeKeyTap();
    bool carrying() const;
    void moveKeyCursor(int rowStep, int columnStep);
    void liftByRank(int rank);
    void liftByTab(bool backwards);
    bool liftFromTray(int piece);
    void liftFromBoard();
    void scheduleLift(int piece);
    void moveCarried();
    void dropCarried();
    void putCarriedBack();
    void showKeyMarks();
    std::optional<eng::Vec2> liftPoint(int piece) const;
    eng::Vec2 landingCentre(int piece) const;

    // Fit helpers.
    // piece: the one dropped; heldPiece: the held piece whose judgement this is.
    void reject(int piece, int heldPiece);
    void fit(int row, int column, int piece, int heldPiece);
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
    std::array<eng::Vec2, play::kDropPointCount + 1> trayDropPoints{};  // index 1..kDropPointCount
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

    // Keyboard play: the cursor cell (the carried piece's anchor cell while
    // one is carried), the carried piece and how its touch holds it, and a
    // lift that waits for its piece to come free of a neighbour.
    struct KeyPlay {
        int row = 4, column = 4;
        int piece = 0;
        bool fromTray = false;
        float trayY = 0;  // where in the tray it was lifted, world y
        eng::Vec2 grab;   // the piece's centre less the key touch's point
        int pendingPiece = 0;
        float pendingFor = 0;
    };
    KeyPlay keys_;
    std::unique_ptr<BoardMarks> marks_;
};

}  // namespace trellimar
