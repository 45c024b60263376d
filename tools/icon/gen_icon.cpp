// Writes the application icon "trellimar_icon_<size>.png" (48, 128 and 256
// pixels square) into the directory given as argument: a sky tile holding a
// 3 x 3 silhouette, one piece already fitted and the square piece lifted
// above the hole it is about to fill.
#include <cairo.h>

#include <cstdio>
#include <string>

#include "play/content/piece_shapes.h"
#include "tools/artlib/canvas.h"
#include "tools/artlib/piece_art.h"
#include "tools/artlib/shapes_paint.h"

namespace {

// The icon is laid out on a 256-unit square and scaled to each size, so the
// small sizes are drawn at their own resolution rather than shrunk.
constexpr double kUnits = 256;
constexpr double kTileInset = 10;  // transparent margin around the tile
constexpr double kTileRadius = 52;
constexpr double kCell = 60;    // one board cell
constexpr double kBoardX = 34;  // top-left of the silhouette
constexpr double kBoardY = 50;
constexpr int kFittedPiece = 3;  // the corner piece, fills row 0 and column 0
constexpr int kLiftedPiece = 7;  // the 2 x 2 square for the hole left over
constexpr double kLiftX = 16;    // how far the held piece floats off its slot
constexpr double kLiftY = -20;
constexpr double kLiftScale = 1.06;  // held pieces look a little closer

void tilePath(cairo_t* cr) {
    art::roundedRectPath(cr, kTileInset, kTileInset, kUnits - 2 * kTileInset, kUnits - 2 * kTileInset, kTileRadius);
}

void drawTile(cairo_t* cr) {
    art::softShadow(cr, tilePath, 0, 4, 6, art::withAlpha(art::palette::kBrown, 0.45));
    cairo_save(cr);
    tilePath(cr);
    cairo_clip(cr);
    art::skyBackdrop(cr, kUnits, kUnits, 7);
    cairo_restore(cr);
    art::innerShadow(cr, tilePath, 0, 3, 4, art::withAlpha(art::palette::kWhite, 0.8));
    tilePath(cr);
    art::setSource(cr, art::palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void drawSilhouette(cairo_t* cr) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            cairo_save(cr);
            cairo_translate(cr, kBoardX + col * kCell, kBoardY + row * kCell);
            art::drawCell(cr, 1, kCell);
            cairo_restore(cr);
        }
}

// Top-left of piece `number`'s image when its top-left cell sits on board
// cell (row, col); even spans carry padding above their cells.
double pieceImageY(int number, int row) {
    const trellimar::PieceShape& s = trellimar::pieceShape(number);
    return kBoardY + row * kCell - s.cellImageY(0) * kCell / trellimar::kCellDesignPx;
}

void drawPieces(cairo_t* cr) {
    const double k = kCell / trellimar::kCellDesignPx;
    art::drawPiece(cr, kFittedPiece, kBoardX, pieceImageY(kFittedPiece, 0), k);

    // The held piece: its shadow falls on the hole, the piece floats above.
    const double slotX = kBoardX + kCell, slotY = kBoardY + kCell;
    auto shadow = [&](cairo_t* ctx) {
        art::roundedRectPath(ctx, slotX + 8, slotY + 8, 2 * kCell - 16, 2 * kCell - 16, 12);
    };
    art::softShadow(cr, shadow, 4, 6, 7, art::withAlpha(art::hex(0x0B1226), 0.55));
    const double size = 2 * kCell * kLiftScale;
    const double x = slotX + kCell - size / 2 + kLiftX;
    const double y = slotY + kCell - size / 2 + kLiftY;
    art::drawPiece(cr, kLiftedPiece, x, y - trellimar::kEvenSpanPadPx * k * kLiftScale, k * kLiftScale);
}

bool writeIcon(const std::string& dir, int size) {
    art::Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size / kUnits, size / kUnits);
    drawTile(cr);
    drawSilhouette(cr);
    drawPieces(cr);
    return canvas.savePng(dir + "/trellimar_icon_" + std::to_string(size) + ".png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icon OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int size : {48, 128, 256}) {
        if (!writeIcon(dir, size)) {
            std::fprintf(stderr, "gen_icon: cannot write into %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
