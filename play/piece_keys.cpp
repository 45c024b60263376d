// Playing a level by keys. Every lift, move and drop is a touch handed to
// the layer's own touch handlers, at a point a finger could have chosen, so
// fits, refusals, see-through placements and move counts are exactly those
// of touch play:
// - a lift from the tray is a touch begin on a point of that piece that no
//   other piece comes near (one touch, one piece), then a move onto the board;
// - a lift from the board is a touch begin on the cursor cell's centre;
// - every step of the carried piece is a move that puts its centre where it
//   would land, so the pixel tests judge the very cells it will take;
// - a drop is the touch's end there; putting back is a move over the tray
//   and the end there.
#include <algorithm>
#include <cmath>

#include "engine/event_dispatcher.h"
#include "engine/keyboard.h"
#include "engine/sprite.h"
#include "game/state/game_state.h"
#include "play/board_marks.h"
#include "play/key_taps.h"
#include "play/my_play_area.h"
#include "play/play_rules.h"

namespace trellimar {

using namespace play;

namespace {

// The cursor stays on the board's inner cells, where the silhouettes lie.
constexpr int kFirstInnerCell = 1;
constexpr int kLastInnerCell = kBoardSize - 2;
// Above the placed pieces (10), under the carried one (100).
constexpr int kMarksZ = 99;
// How long a lift waits for its piece to come free of one put back on it.
constexpr float kLiftPatience = 1.0f;
constexpr const char* kPendingLiftKey = "liftWhenFree";

eng::Vec2 worldOf(const eng::Node* n, eng::Vec2 local) { return n->convertToWorldSpace(local); }

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

eng::Rect worldBox(const eng::Node* n) {
    const eng::Rect box = n->getBoundingBox();
    const eng::Vec2 a = n->getParent() ? worldOf(n->getParent(), box.origin) : box.origin;
    const eng::Vec2 b = n->getParent()
                            ? worldOf(n->getParent(), box.origin + eng::Vec2(box.size.width, box.size.height))
                            : box.origin + eng::Vec2(box.size.width, box.size.height);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The world squares of the piece sprite's drawn cells (its art stays inside
// them), none for a sprite drawn at no size or not at all.
std::vector<eng::Rect> cellSquares(const eng::Sprite* sprite, int piece) {
    std::vector<eng::Rect> squares;
    if (!sprite->isVisible() || sprite->getScaleX() == 0 || sprite->getScaleY() == 0) return squares;
    const PieceShape& shape = pieceShape(piece);
    const eng::Size size = sprite->getContentSize();
    const float kx = size.width / float(shape.imageWidth()), ky = size.height / float(shape.imageHeight());
    for (int r = 0; r < shape.height; ++r) {
        for (int c = 0; c < shape.width; ++c) {
            if (!shape.filled(r, c)) continue;
            const float left = float(shape.cellImageX(c)) * kx, top = size.height - float(shape.cellImageY(r)) * ky;
            const eng::Vec2 a = worldOf(sprite, {left, top - float(kCellDesignPx) * ky});
            const eng::Vec2 b = worldOf(sprite, {left + float(kCellDesignPx) * kx, top});
            squares.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
        }
    }
    return squares;
}

}  // namespace

bool MyPlayArea::carrying() const {
    return validPiece(keys_.piece) && heldFlags[keys_.piece] && touchActive_ && selectedPiece == keys_.piece;
}

bool MyPlayArea::onPlayerTouchBegan(eng::Touch* touch) {
    if (carrying()) putCarriedBack();
    keys_.pendingPiece = 0;
    unschedule(kPendingLiftKey);
    setKeysInUse(false);
    if (marks_) marks_->hide();
    return onTouchBegan(touch);
}

void MyPlayArea::beforeKeyTap() {
    setKeysInUse(true);
    if (carrying()) putCarriedBack();
    showKeyMarks();
}

bool MyPlayArea::onPieceKey(const eng::KeyEvent& key) {
    using eng::KeyCode;
    if (key.alt || key.ctrl || levelSolved || IsPauseScreen) return false;
    const KeyCode k = key.key;
    if (!carrying()) keys_.piece = 0;
    if (k == KeyCode::Up || k == KeyCode::Down || k == KeyCode::Left || k == KeyCode::Right) {
        moveKeyCursor(int(k == KeyCode::Down) - int(k == KeyCode::Up),
                      int(k == KeyCode::Right) - int(k == KeyCode::Left));
    } else if (k == KeyCode::Tab) {
        liftByTab(key.shift);
    } else if (k >= KeyCode::Digit1 && k <= KeyCode::Digit9 && !key.shift) {
        liftByRank(int(k) - int(KeyCode::Digit1));
    } else if (k == KeyCode::Return || k == KeyCode::Space) {
        if (carrying())
            dropCarried();
        else
            liftFromBoard();
    } else if (k == KeyCode::Escape && carrying()) {
        putCarriedBack();
    } else {
        return false;
    }
    setKeysInUse(true);
    showKeyMarks();
    return true;
}

void MyPlayArea::moveKeyCursor(int rowStep, int columnStep) {
    keys_.row = std::clamp(keys_.row + rowStep, kFirstInnerCell, kLastInnerCell);
    keys_.column = std::clamp(keys_.column + columnStep, kFirstInnerCell, kLastInnerCell);
    if (carrying()) moveCarried();
}

std::optional<eng::Vec2> MyPlayArea::liftPoint(int piece) const {
    const eng::Sprite* sprite = trayPieces[piece];
    if (!sprite->isVisible()) return std::nullopt;
    // On show: inside the tray and the window, clear of the bar and the
    // tray's buttons (a touch there would press them).
    const eng::Rect zone = worldBox(trayZone);
    const eng::Size area = getContentSize();
    const float left = std::max(zone.origin.x, 0.0f), bottom = std::max(zone.origin.y, 0.0f);
    const float right = std::min(zone.origin.x + zone.size.width, area.width);
    const float top = std::min(zone.origin.y + zone.size.height, area.height);
    if (right <= left || top <= bottom) return std::nullopt;
    const eng::Rect shown{left, bottom, right - left, top - bottom};
    const eng::Rect covers[] = {worldBox(topBar), worldBox(upButton), worldBox(downButton)};

    std::vector<eng::Rect> others;
    for (int k = 1; k <= kPieceCount; ++k) {
        if (k != piece)
            for (const eng::Rect& r : cellSquares(trayPieces[k], k)) others.push_back(r);
        if (!heldFlags[k])
            for (const eng::Rect& r : cellSquares(boardPieces[k], k)) others.push_back(r);
    }
    const eng::Size probe = anchorProbe->getBoundingBox().size;
    for (const eng::Rect& cell : cellSquares(sprite, piece)) {
        // The cell's centre first, then towards its corners, for a cell a
        // neighbour half covers.
        const float qx = cell.size.width / 4, qy = cell.size.height / 4;
        const eng::Vec2 middle = cell.origin + eng::Vec2(cell.size.width / 2, cell.size.height / 2);
        for (const eng::Vec2 offset :
             {eng::Vec2(0, 0), eng::Vec2(-qx, qy), eng::Vec2(qx, qy), eng::Vec2(-qx, -qy), eng::Vec2(qx, -qy)}) {
            const eng::Vec2 p = middle + offset;
            const eng::Rect touch{p.x - probe.width / 2, p.y - probe.height / 2, probe.width, probe.height};
            if (!inside(touch, shown)) continue;
            if (std::any_of(std::begin(covers), std::end(covers),
                            [&](const eng::Rect& c) { return overlap(touch, c); }))
                continue;
            if (std::any_of(others.begin(), others.end(), [&](const eng::Rect& o) { return overlap(touch, o); }))
                continue;
            return p;
        }
    }
    return std::nullopt;
}

std::vector<int> MyPlayArea::liftOrder() const {
    std::vector<int> order;
    for (int k = 1; k <= kPieceCount; ++k)
        if (!heldFlags[k] && liftPoint(k)) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return worldOf(trayLayer, trayPieces[a]->getPosition()).y < worldOf(trayLayer, trayPieces[b]->getPosition()).y;
    });
    return order;
}

void MyPlayArea::liftByTab(bool backwards) {
    const std::vector<int> order = liftOrder();
    if (order.empty()) return;
    const int n = int(order.size());
    // From the place the carried piece left in the tray, the next one up
    // (down), round to the bottom (top); without one, from the bottom (top).
    int rank = backwards ? n - 1 : 0;
    if (carrying() && keys_.fromTray) {
        const auto y = [this](int piece) { return worldOf(trayLayer, trayPieces[piece]->getPosition()).y; };
        if (backwards) {
            for (int i = 0; i < n; ++i)
                if (y(order[size_t(i)]) < keys_.trayY) rank = i;
        } else {
            for (int i = n - 1; i >= 0; --i)
                if (y(order[size_t(i)]) > keys_.trayY) rank = i;
        }
    }
    liftByRank(rank);
}

void MyPlayArea::liftByRank(int rank) {
    const std::vector<int> order = liftOrder();
    if (rank < 0 || rank >= int(order.size())) return;
    const int piece = order[size_t(rank)];
    if (carrying()) putCarriedBack();
    if (!liftFromTray(piece)) scheduleLift(piece);
}

// A piece put back lands at the foot of the tray, maybe on the one chosen
// next; the tray's physics parts them within a few frames.
void MyPlayArea::scheduleLift(int piece) {
    keys_.pendingPiece = piece;
    keys_.pendingFor = 0;
    schedule(
        [this](float dt) {
            keys_.pendingFor += dt;
            if (carrying() || levelSolved || liftFromTray(keys_.pendingPiece) || keys_.pendingFor > kLiftPatience) {
                keys_.pendingPiece = 0;
                unschedule(kPendingLiftKey);
            }
            showKeyMarks();
        },
        kPendingLiftKey);
}

bool MyPlayArea::liftFromTray(int piece) {
    const std::optional<eng::Vec2> at = liftPoint(piece);
    if (!at) return false;
    keys_.pendingPiece = 0;
    unschedule(kPendingLiftKey);
    const float trayY = worldOf(trayLayer, trayPieces[piece]->getPosition()).y;
    eng::Touch touch(kKeyTouchId, *at);
    if (!onTouchBegan(&touch)) return true;
    if (selectedPiece != piece || !heldFlags[piece]) {
        onTouchEnded(&touch);
        return true;
    }
    keys_.piece = piece;
    keys_.fromTray = true;
    keys_.trayY = trayY;
    keys_.grab = eng::Vec2(0, 0);
    moveCarried();
    return true;
}

void MyPlayArea::liftFromBoard() {
    const eng::Vec2 at = boardCells[keys_.row][keys_.column]->getPosition();
    int found = 0;
    for (int k = 1; k <= kPieceCount; ++k) {
        if (heldFlags[k]) continue;
        for (const eng::Rect& r : cellSquares(boardPieces[k], k))
            if (r.containsPoint(at)) found = k;
    }
    if (!found) return;
    eng::Touch touch(kKeyTouchId, at);
    if (!onTouchBegan(&touch)) return;
    if (selectedPiece != found || !heldFlags[found]) {
        onTouchEnded(&touch);
        return;
    }
    keys_.piece = found;
    keys_.fromTray = false;
    keys_.grab = boardPieces[found]->getPosition() - at;
    // The cursor goes to the cell the piece's anchor took, so a drop
    // without a step puts it back where it was.
    const eng::Vec2 o = snapOffset(found);
    const eng::Vec2 anchorCell = boardPieces[found]->getPosition() - eng::Vec2(o.x * factorY, o.y * factorY);
    float nearest = -1;
    for (int r = kFirstInnerCell; r <= kLastInnerCell; ++r)
        for (int c = kFirstInnerCell; c <= kLastInnerCell; ++c) {
            const eng::Vec2 d = boardCells[r][c]->getPosition() - anchorCell;
            const float distance = d.x * d.x + d.y * d.y;
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                keys_.row = r;
                keys_.column = c;
            }
        }
}

eng::Vec2 MyPlayArea::landingCentre(int piece) const {
    const eng::Vec2 o = snapOffset(piece);
    return boardCells[keys_.row][keys_.column]->getPosition() + eng::Vec2(o.x * factorY, o.y * factorY);
}

void MyPlayArea::moveCarried() {
    eng::Touch touch(kKeyTouchId, landingCentre(keys_.piece) - keys_.grab);
    onTouchMoved(&touch);
}

void MyPlayArea::dropCarried() {
    eng::Touch touch(kKeyTouchId, boardPieces[keys_.piece]->getPosition() - keys_.grab);
    keys_.piece = 0;
    onTouchEnded(&touch);
}

void MyPlayArea::putCarriedBack() {
    const eng::Rect zone = worldBox(trayZone);
    const eng::Vec2 overTray = zone.origin + eng::Vec2(zone.size.width / 2, zone.size.height / 2);
    eng::Touch touch(kKeyTouchId, overTray - keys_.grab);
    keys_.piece = 0;
    onTouchMoved(&touch);
    onTouchEnded(&touch);
}

void MyPlayArea::showKeyMarks() {
    if (!keysInUse() || levelSolved) {
        if (marks_) marks_->hide();
        return;
    }
    if (!marks_) marks_ = std::make_unique<BoardMarks>(this, kMarksZ, factorY);
    if (carrying())
        marks_->showLanding(keys_.piece, landingCentre(keys_.piece));
    else
        marks_->showCursor(boardCells[keys_.row][keys_.column]->getPosition());
}

}  // namespace trellimar
