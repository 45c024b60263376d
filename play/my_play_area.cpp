// Building the play screen for the level in WhichLevel: backgrounds, tray,
// board cells and their probes, the three sprites of every piece, labels,
// buttons, the touch listener and the level's timers.
#include "play/my_play_area.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "game/state/screen_metrics.h"
#include "play/board_geometry.h"
#include "play/board_marks.h"
#include "play/cell_name.h"
#include "play/content/level_catalogue.h"
#include "play/play_rules.h"

namespace trellimar {

using namespace play;

namespace {

constexpr const char* kFont = "fonts/Birdy Game.ttf";
constexpr float kLabelFontSize = 89;
constexpr eng::Color4B kLabelColour{79, 40, 0, 255};

std::string pieceFrame(int piece) { return "shape_" + std::to_string(piece) + ".png"; }

// Opacity 1: unseen by the player, yet still a sprite with pixels in every
// pixel test (the window's draw skips it; an invisible sprite would drop out
// of the tests too).
void makeHitOnly(eng::Sprite* sprite) { sprite->setOpacity(1); }

// The silhouette's tiles are 181 x factorY pixels wide but a whole number of
// pixels apart, so at most window sizes neighbours overlap by a fraction of a
// pixel and the pixel on a seam samples the outermost texels of both. Those
// are the cell art's rounded corners, soft and partly transparent, and where
// four tiles met the board showed through as a light speck. The art keeps
// its corners (it is also every cell's pixel probe and the anchor probe, so
// its alpha is what the pixel tests answer from); the shown tiles sample one
// and a half texels in instead, on the solid rim. These sprites are never
// pixel-tested: only the picture changes.
constexpr float kTileSeamInset = 1.5f;

// The level to build; a number outside the catalogue never reads past it.
const LevelLayout& currentLevel() { return levelLayout(std::clamp(int(WhichLevel), 1, int(kLevelCount))); }

// Every image file the screen is built from, so they can be decoded together.
std::vector<std::string> screenImages() {
    std::vector<std::string> images = {"ipad_bg_game_screen_back.png",
                                       "ipad_bg_game_screen_front.png",
                                       "ipad_bg_game_screen@2x.png",
                                       "dummy.jpg",
                                       "ipad_game_board@2x.png",
                                       "ipad_bg_game_screen_2@2x-01.png",
                                       "shape_bg1.png",
                                       "ipad_btn_pause@2x.png",
                                       "ipad_btn_retry@2x.png",
                                       "ipad_btn_up@2x.png",
                                       "ipad_btn_down@2x.png"};
    const LevelLayout& level = currentLevel();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) images.push_back("shape_bg" + std::to_string(level.cell(r, c)) + ".png");
    return images;
}

}  // namespace

eng::RefPtr<eng::Scene> MyPlayArea::createScene() {
    auto scene = eng::Scene::createWithPhysics();
    // The pull that drops the tray pieces onto the floor made in createTrayFloor.
    scene->getPhysicsWorld()->setGravity(eng::Vec2(0, -1900));
    if (auto layer = create()) scene->addChild(layer, 0);
    return scene;
}

// Gives null when init fails, and the half-built layer goes with the local pointer; createScene
// then returns a scene without a play layer.
eng::RefPtr<MyPlayArea> MyPlayArea::create() {
    eng::RefPtr<MyPlayArea> layer(new MyPlayArea(), eng::AdoptRef{});
    if (!layer->init()) return nullptr;
    return layer;
}

MyPlayArea::~MyPlayArea() = default;

// Builds the screen in an order that later steps depend on: the factors before anything is placed,
// the drop points before the tray pieces, the board pieces before their start positions are saved,
// and the buttons before upButton is dimmed. The timers come last, when the sprites and labels
// their callbacks use exist.
bool MyPlayArea::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    const float W = win.width, H = win.height;
    const ScreenMetrics metrics = ScreenMetrics::forWindow(win);
    factorX = metrics.factorX;
    factorY = metrics.factorY;
    bgFactorX = metrics.bgFactorX;
    bgFactorY = metrics.bgFactorY;

    Time = 0;
    Minutes = 0;
    eng::logDebug("level " + std::to_string(WhichLevel) + " opened");
    director->getTextureCache()->preload(screenImages());
    // createTrayPieces and createPieces look their pictures up by frame name, so the sheet has to
    // be loaded before either runs.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("AllShapes.plist");

    auto back = eng::Sprite::create("ipad_bg_game_screen_back.png");
    back->setPosition(W / 2, H / 2);
    back->setScale(bgFactorX, bgFactorY);
    addChild(back);
    backdrop = back;

    for (int n = 1; n <= kDropPointCount; ++n)
        trayDropPoints[n] = eng::Vec2(kTrayColumnX * factorX, kDropPointY[n] * factorY);
    auto tray = eng::Layer::create();
    addChild(tray);
    trayLayer = tray;

    createTrayPieces();

    auto front = eng::Sprite::create("ipad_bg_game_screen_front.png");
    front->setPosition(W / 2, H / 2);
    front->setScale(factorX, factorY);
    addChild(front);

    auto zone = eng::Sprite::create("ipad_bg_game_screen@2x.png");
    zone->setPosition(1900 * factorX, 710 * factorY);
    makeHitOnly(zone);
    zone->setScale(factorX, factorY);
    addChild(zone);
    trayZone = zone;

    auto ambient = eng::ParticleSystem::create("veloriant.plist");
    ambient->setScale(2 * factorX, 2 * factorY);
    ambient->setPosition(W / 2, H / 2);
    addChild(ambient);

    auto edge = eng::Sprite::create("dummy.jpg");
    edge->setPosition(18 * bgFactorX, 389 * bgFactorY);
    edge->setScale(bgFactorX, bgFactorY);
    addChild(edge, -500);
    edgeZone = edge;

    auto board = eng::Sprite::create("ipad_game_board@2x.png");
    board->setPosition(W / 2, 710 * factorY);
    board->setScale(factorY);
    addChild(board);
    boardImage = board;

    auto bar = eng::Sprite::create("ipad_bg_game_screen_2@2x-01.png");
    bar->setPosition(W / 2, 1448 * factorY);
    bar->setScale(factorX, factorY);
    addChild(bar, 101);
    topBar = bar;

    auto makeLabel = [&](const std::string& text, float x, float y) {
        auto label = eng::Label::createWithTTF(text, kFont, kLabelFontSize);
        label->setPosition(x * factorX, y * factorY);
        label->setScale(factorX, factorY);
        label->setTextColor(kLabelColour);
        addChild(label, 101);
        return label.get();
    };
    timerLabel = makeLabel("00:00", 824.515f, 1444.539f);
    makeLabel(std::to_string(WhichLevel), 380.554f, 1444.539f);
    movesLabel = makeLabel("0", 1532.959f, 1439.539f);

    createBoard();
    createPieces();
    trayLayer->setPosition(0, 0);
    // The first places reject can send a piece back to; fit overwrites a piece's entry when it
    // snaps.
    for (int k = 1; k <= kPieceCount; ++k) lastGoodPositions[k] = boardPieces[k]->getPosition();

    auto probe = eng::Sprite::create("shape_bg1.png");
    probe->setPosition(W / 2, H / 2);
    // About 27 design pixels across, from a 181 pixel tile. So small a probe usually meets one
    // cell's box; on a seam it meets more, and CheckIntersection takes the first in its row by row
    // scan.
    probe->setScale(0.15f * factorY);
    addChild(probe, -10000);
    anchorProbe = probe;

    createButtons();
    createTrayFloor();
    if (WhichLevel >= 1 && WhichLevel <= 5) upButton->setOpacity(150);

    auto listener = eng::TouchListener::create();
    listener->onTouchBegan = [this](eng::Touch* t) { return onPlayerTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    director->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, this);
    listenForKeysAndWheel();
    // A player who came here by keys finds the board cursor waiting.
    showKeyMarks();

    // Gives the pieces two seconds to fall into place. CheckIntersection schedules the same
    // callback under the same name one second after a drop.
    scheduleOnce([this](float dt) { DisableGravity(dt); }, 2.0f, "DisableGravity");
    scheduleUpdate();
    schedule([this](float dt) { updateTimer(dt); }, "updateTimer", 1.0f);
    return true;
}

// Makes a tray sprite for all 15 pieces, whether or not the level offers them, and parks them.
// Only those in the level's tray order are then moved to drop points, so the rest keep their
// parking place.
void MyPlayArea::createTrayPieces() {
    const bool lastLevel = WhichLevel == kLevelCount;
    const float scale = (lastLevel ? 0.35f : 0.32f) * factorX;
    for (int n = 1; n <= kPieceCount; ++n) {
        auto piece = eng::Sprite::createWithSpriteFrameName(pieceFrame(n));
        piece->setTag(n);
        piece->setScale(scale);
        trayLayer->addChild(piece, 100);
        piece->setOpacity(0);
        piece->runAction(eng::FadeIn::create(2.0f));
        piece->setPosition(trayPieceParking(n, lastLevel));
        // The box is one size for every piece, so they stack at even distances whatever their
        // shapes; the widest image, three cells across, is only 543 pixels.
        auto body = eng::PhysicsBody::createBox(eng::Size(1500, 650));
        body->setGravityEnable(true);
        body->setDynamic(true);
        body->setLinearDamping(8);
        body->setAngularDamping(8);
        body->addMass(999999);
        body->setRotationEnable(false);
        piece->setPhysicsBody(body);
        trayPieces[n] = piece;
    }
    const auto order = currentLevel().trayOrder();
    // Slot 0 goes to drop point 1. The second bound keeps an order longer than the drop points
    // from reading past them; pieces beyond it stay parked.
    for (size_t slot = 0; slot < order.size() && slot < size_t(kDropPointCount); ++slot) {
        const int n = order[slot];
        if (validPiece(n)) trayPieces[n]->setPosition(trayDropPoints[slot + 1]);
    }
}

// Builds two sprites for each cell at the same centre. The tile is what the player sees and what
// carries the coverage flag in its name; its box catches the anchor in CheckIntersection. The
// smaller probe, added after all the tiles, is what pieces are tested against for contact.
void MyPlayArea::createBoard() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const BoardGeometry geometry = BoardGeometry::forWindow(win.width, win.height, factorY);
    boardOriginX = geometry.originX;
    boardOriginY = geometry.originY;
    const LevelLayout& level = currentLevel();

    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const int value = level.cell(row, column);
            auto cell = eng::Sprite::create("shape_bg" + std::to_string(value) + ".png");
            cell->setPosition(geometry.cellCentre(row, column));
            // Cells outside the silhouette get neither tag, so CheckOpacity treats a piece over
            // them as misplaced. A blocked cell is tagged as a target first and then changed.
            if (value != kCellOutside) {
                cell->setTag(kTargetTag);
                cell->setOpacity(255);
                if (value == kCellBlocked) cell->setTag(kBlockedTag);
            }
            if (value == kCellOutside || value == kCellBlocked) makeHitOnly(cell);
            if (value == kCellTarget) cell->setSampleInset(kTileSeamInset);
            // The value doubles as the starting flag: a target begins at 1, uncovered, while a
            // cell outside begins at 0 and so already passes CheckLevelComplete.
            cell->setName(cellName(row, column, value));
            cell->setScale(factorY);
            addChild(cell);
            boardCells[row][column] = cell;
        }
    }
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const int value = level.cell(row, column);
            auto probe = eng::Sprite::create("shape_bg" + std::to_string(value) + ".png");
            probe->setPosition(geometry.cellCentre(row, column));
            if (value == kCellTarget) probe->setTag(kTargetTag);
            makeHitOnly(probe);
            if (value == kCellBlocked) probe->setTag(kBlockedTag);
            probe->setName(cellName(row, column, value));
            // At 0.7 of a tile the probe is about 127 design pixels across and leaves some 27 free
            // on each side, so a piece that edges slightly over a neighbouring cell does not count
            // as touching it.
            probe->setScale(0.7f * factorY);
            addChild(probe);
            cellProbes[row][column] = probe;
        }
    }
}

// Makes the pieces that go on the board and their shadows, at scale 0 so that they do not show
// yet. The numbering matches the tray pieces: index k uses frame shape_k, and entry 0 is not
// filled.
void MyPlayArea::createPieces() {
    for (int k = 1; k <= kPieceCount; ++k) {
        auto piece = eng::Sprite::createWithSpriteFrameName(pieceFrame(k));
        addChild(piece, -100);
        piece->setScale(0);
        // Each piece sits 400 design pixels above the one before: 400 for piece 1, 800 for piece
        // 2, 6000 for piece 15. Piece 1 is set apart because there is no piece 0 to read.
        piece->setPosition(1900 * factorX, k == 1 ? 400 * factorY : boardPieces[k - 1]->getPositionY() + 400 * factorY);
        boardPieces[k] = piece;
    }
    for (int k = 1; k <= kPieceCount; ++k) {
        // No position is set here; StorePrevLocation puts each shadow at its piece, plus an
        // offset, once a piece is selected.
        auto shadowSprite = eng::Sprite::createWithSpriteFrameName(pieceFrame(k));
        addChild(shadowSprite, -1000);
        shadowSprite->setScale(0);
        pieceShadows[k] = shadowSprite;
    }
}

// Each table row pairs a button with the member that will point to it. The members are plain
// pointers, so the sprites live on through their place in the layer.
void MyPlayArea::createButtons() {
    struct ButtonSpec {
        eng::Sprite** member;
        const char* image;
        float x, y;
        int z;
        uint8_t opacity;
    };
    const ButtonSpec buttons[] = {
        {&pauseButton, "ipad_btn_pause@2x.png", 160, 1209.295f, 0, 255},
        {&retryButton, "ipad_btn_retry@2x.png", 160, 265, 0, 255},
        {&upButton, "ipad_btn_up@2x.png", 1900, 1325, 200, 255},
        {&downButton, "ipad_btn_down@2x.png", 1900, 85, 200, 150},
    };
    for (const ButtonSpec& b : buttons) {
        auto sprite = eng::Sprite::create(b.image);
        sprite->setPosition(b.x * factorX, b.y * factorY);
        sprite->setScale(factorX);
        sprite->setOpacity(b.opacity);
        addChild(sprite, b.z);
        *b.member = sprite;
    }
}

// An invisible, unmoving body at the down button's place, on which the falling tray pieces come to
// rest. It is 3000 wide against their 1500, so it reaches well beyond them on both sides.
void MyPlayArea::createTrayFloor() {
    auto floor = eng::Sprite::create("ipad_btn_down@2x.png");
    floor->setPosition(1900 * factorX, 85 * factorY);
    floor->setScale(factorX);
    floor->setOpacity(0);
    addChild(floor, 200);
    auto body = eng::PhysicsBody::createBox(eng::Size(3000, floor->getContentSize().height));
    body->setGravityEnable(false);
    body->setContactTestBitmask(1);
    body->setDynamic(false);
    body->addMass(10);
    floor->setPhysicsBody(body);
    trayFloor = floor;
}

// Splits text at the delimiter and drops empty fields: "a,,b" gives two. "shape_bg,3,4,0" gives
// four, with the flag at index 3 where CheckLevelComplete reads it; an empty text gives none.
std::vector<std::string> MyPlayArea::explode(const std::string& text, const char& delimiter) {
    std::vector<std::string> pieces;
    std::string current;
    for (char ch : text) {
        if (ch != delimiter) {
            current += ch;
        } else if (!current.empty()) {
            pieces.push_back(current);
            current.clear();
        }
    }
    // The last field has no delimiter after it, so the loop leaves it in current; without this
    // line the flag of a cell name would be lost.
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

}  // namespace trellimar
