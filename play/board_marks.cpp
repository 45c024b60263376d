#include "play/board_marks.h"

#include <algorithm>
#include <vector>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "play/content/piece_shapes.h"
#include "play/key_mark_art.h"

namespace trellimar {

namespace {

constexpr float kHalfCell = float(kCellDesignPx) / 2;

// The outline round the union of the shape's cells, centred on its image
// (shape 0 is a single cell).
std::vector<uint8_t> drawOutline(int shape, int& width, int& height) {
    std::vector<eng::Vec2> centres;
    int imageW = kCellDesignPx, imageH = kCellDesignPx;
    if (shape == 0) {
        centres.push_back({0, 0});
    } else {
        const PieceShape& s = pieceShape(shape);
        imageW = s.imageWidth();
        imageH = s.imageHeight();
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c)
                if (s.filled(r, c))
                    centres.push_back({float(s.cellImageX(c)) + kHalfCell - float(imageW) / 2,
                                       float(imageH) / 2 - float(s.cellImageY(r)) - kHalfCell});
    }
    width = imageW + 2 * kMarkMargin;
    height = imageH + 2 * kMarkMargin;
    // The distance to the union of the square cells is exact outside it, so
    // the band follows the outline at one distance: round at the outer
    // corners, with no notch where two cells meet.
    return drawKeyMark(width, height, [&](float x, float y) {
        float d = 1e9f;
        for (const eng::Vec2& c : centres)
            d = std::min(d, roundedBoxDistance(x - c.x, y - c.y, kHalfCell, kHalfCell, 0));
        return d - kMarkBandOffset;
    });
}

}  // namespace

BoardMarks::BoardMarks(eng::Node* layer, int z, float scale) : layer_(layer), z_(z), scale_(scale) {}

BoardMarks::~BoardMarks() = default;

eng::Texture2D* BoardMarks::texture(int shape) {
    auto& t = textures_[shape];
    if (!t) {
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = drawOutline(shape, w, h);
        t = eng::Texture2D::createFromRGBA(rgba.data(), w, h);
    }
    return t.get();
}

eng::Sprite* BoardMarks::place(eng::Sprite*& mark, const char* name, int shape, eng::Vec2 at) {
    if (!mark) {
        auto sprite = eng::Sprite::createWithTexture(texture(shape));
        sprite->setName(name);
        sprite->setScale(scale_);
        // The focus ring's slow breath, so the eye finds it without a flash.
        sprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::FadeTo::create(0.7f, 200), eng::FadeTo::create(0.7f, 255)})));
        layer_->addChild(sprite.get(), z_);
        mark = sprite.get();
    }
    mark->setPosition(at);
    mark->setVisible(true);
    return mark;
}

void BoardMarks::showCursor(eng::Vec2 cellCentre) {
    if (landing_) landing_->setVisible(false);
    place(cursor_, "boardCursor", 0, cellCentre);
}

void BoardMarks::showLanding(int piece, eng::Vec2 pieceCentre) {
    if (cursor_) cursor_->setVisible(false);
    if (landing_ && landingShape_ != piece) {
        landing_->removeFromParent();
        landing_ = nullptr;
    }
    place(landing_, "landingMark", piece, pieceCentre);
    landingShape_ = piece;
}

void BoardMarks::hide() {
    if (cursor_) cursor_->setVisible(false);
    if (landing_) landing_->setVisible(false);
}

}  // namespace trellimar
