// Writes the application icon into the directory given as argument: a sky
// tile holding a 3 x 3 silhouette, one piece already fitted and the square
// piece lifted above the hole it is about to fill.
//   trellimar_icon_256.png                       the window icon the game loads
//   icons/hicolor/NxN/apps/<id>.png              the desktop's icon theme, 16 to 512 px
//   icons/hicolor/scalable/apps/<id>.svg         the same drawing as paths
// <id> is the desktop id (TRELLIMAR_DESKTOP_ID), which names the menu entry
// and the metainfo too.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "play/content/piece_shapes.h"
#include "tools/artlib/canvas.h"
#include "tools/artlib/piece_art.h"
#include "tools/artlib/shapes_paint.h"

namespace {

// The icon is laid out on a 256-unit square and scaled to each size, so
// every size is drawn at its own resolution rather than shrunk.
constexpr double kUnits = 256;
constexpr int kFittedPiece = 3;  // the corner piece, fills row 0 and column 0
constexpr int kLiftedPiece = 7;  // the 2 x 2 square for the hole left over
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
// Below this the pieces' marks, bevels and the soft shadows are smaller than
// a pixel and only smear the shapes: the small icons are drawn flat instead,
// their lines and cells on whole pixels.
constexpr int kFlatBelow = 48;

struct Layout {
    double edge;  // from the icon's edge to the middle of the tile's border
    double radius;
    double border;
    double cell;  // one board cell
    double boardX, boardY;
    double liftX, liftY;  // how far the held piece floats off its slot
};

constexpr Layout kDetailed{10, 52, 6, 60, 34, 50, 16, -20};
// The board fills the tile, and the held piece is lifted by a pixel or two
// so that the hole still shows beside it.
constexpr Layout kFlat{8, 48, 16, 64, 32, 32, 12, -12};

// Lengths of the flat layout rounded to whole pixels of a `size` icon (at
// least one), so that edges fall between pixels instead of across them.
Layout snapped(Layout l, int size) {
    const double px = kUnits / size;
    auto snap = [px](double v) { return std::max(1.0, std::round(std::abs(v) / px)) * px * (v < 0 ? -1 : 1); };
    const double border = snap(l.border);
    // The border runs along the icon's edge, its outer side on the last pixel.
    return {border / 2, l.radius, border, snap(l.cell), snap(l.boardX), snap(l.boardY), snap(l.liftX), snap(l.liftY)};
}

void tilePath(cairo_t* cr, const Layout& l) {
    art::roundedRectPath(cr, l.edge, l.edge, kUnits - 2 * l.edge, kUnits - 2 * l.edge, l.radius);
}

void drawTile(cairo_t* cr, const Layout& l, bool flat) {
    auto path = [&](cairo_t* c) { tilePath(c, l); };
    if (!flat) art::softShadow(cr, path, 0, 4, 6, art::withAlpha(art::palette::kBrown, 0.45));
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    if (flat) {
        cairo_rectangle(cr, 0, 0, kUnits, kUnits);
        art::fillVerticalGradient(cr, 0, art::palette::kSkyTop, kUnits, art::palette::kSkyBottom);
    } else {
        art::skyBackdrop(cr, kUnits, kUnits, 7);
    }
    cairo_restore(cr);
    if (!flat) art::innerShadow(cr, path, 0, 3, 4, art::withAlpha(art::palette::kWhite, 0.8));
    path(cr);
    art::setSource(cr, art::palette::kBrown);
    cairo_set_line_width(cr, l.border);
    cairo_stroke(cr);
}

void drawSilhouette(cairo_t* cr, const Layout& l, bool flat) {
    if (flat) {
        cairo_rectangle(cr, l.boardX, l.boardY, 3 * l.cell, 3 * l.cell);
        art::setSource(cr, art::kTargetTile);
        cairo_fill(cr);
        return;
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            cairo_save(cr);
            cairo_translate(cr, l.boardX + col * l.cell, l.boardY + row * l.cell);
            art::drawCell(cr, 1, l.cell);
            cairo_restore(cr);
        }
}

// A piece as one block of its colour in a dark rim, its top edge lit: at a
// few pixels a cell, the colour and the outline are what still tell it. The
// cells show as lines of a darker shade where a cell has room for one.
void drawFlatPiece(cairo_t* cr, int number, double x, double y, double cell, double pixel) {
    const trellimar::PieceShape& s = trellimar::pieceShape(number);
    const art::Rgba colour = art::pieceLook(number).colour;
    const art::Rgba rim = art::shade(colour, -0.6);
    // Each cell, pulled in by `inset` on the sides the piece ends on.
    auto body = [&](double inset) {
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) {
                if (!s.filled(r, c)) continue;
                double x0 = x + c * cell, y0 = y + r * cell, x1 = x0 + cell, y1 = y0 + cell;
                if (!s.filled(r, c - 1)) x0 += inset;
                if (!s.filled(r, c + 1)) x1 -= inset;
                if (!s.filled(r - 1, c)) y0 += inset;
                if (!s.filled(r + 1, c)) y1 -= inset;
                cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            }
    };
    body(0);
    art::setSource(cr, rim);
    cairo_fill(cr);
    body(pixel);
    art::setSource(cr, colour);
    cairo_fill(cr);
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) {
            if (!s.filled(r, c)) continue;
            const double cx = x + c * cell, cy = y + r * cell;
            if (!s.filled(r - 1, c)) {
                cairo_rectangle(cr, cx + (s.filled(r, c - 1) ? 0 : pixel), cy + pixel,
                                cell - (s.filled(r, c - 1) ? 0 : pixel) - (s.filled(r, c + 1) ? 0 : pixel), pixel);
                art::setSource(cr, art::shade(colour, 0.45));
                cairo_fill(cr);
            }
            // An inner corner, where the rims of two sides meet.
            for (int dr : {-1, 1})
                for (int dc : {-1, 1})
                    if (s.filled(r + dr, c) && s.filled(r, c + dc) && !s.filled(r + dr, c + dc)) {
                        cairo_rectangle(cr, dc < 0 ? cx : cx + cell - pixel, dr < 0 ? cy : cy + cell - pixel, pixel,
                                        pixel);
                        art::setSource(cr, rim);
                        cairo_fill(cr);
                    }
            if (cell >= 6 * pixel) {
                art::setSource(cr, art::shade(colour, -0.25));
                if (s.filled(r, c + 1)) {
                    cairo_rectangle(cr, cx + cell - pixel / 2, cy + pixel, pixel, cell - 2 * pixel);
                    cairo_fill(cr);
                }
                if (s.filled(r + 1, c)) {
                    cairo_rectangle(cr, cx + pixel, cy + cell - pixel / 2, cell - 2 * pixel, pixel);
                    cairo_fill(cr);
                }
            }
        }
}

// Top-left of piece `number`'s image when its top-left cell sits on board
// cell (row, col); even spans carry padding above their cells.
double pieceImageY(const Layout& l, int number, int row) {
    const trellimar::PieceShape& s = trellimar::pieceShape(number);
    return l.boardY + row * l.cell - s.cellImageY(0) * l.cell / trellimar::kCellDesignPx;
}

void drawPieces(cairo_t* cr, const Layout& l, bool flat, double pixel) {
    const double slotX = l.boardX + l.cell, slotY = l.boardY + l.cell;
    if (flat) {
        drawFlatPiece(cr, kFittedPiece, l.boardX, l.boardY, l.cell, pixel);
        drawFlatPiece(cr, kLiftedPiece, slotX + l.liftX, slotY + l.liftY, l.cell, pixel);
        return;
    }
    const double k = l.cell / trellimar::kCellDesignPx;
    const double liftScale = 1.06;  // held pieces look a little closer
    art::drawPiece(cr, kFittedPiece, l.boardX, pieceImageY(l, kFittedPiece, 0), k);

    // The held piece: its shadow falls on the hole, the piece floats above.
    auto shadow = [&](cairo_t* ctx) {
        art::roundedRectPath(ctx, slotX + 8, slotY + 8, 2 * l.cell - 16, 2 * l.cell - 16, 12);
    };
    art::softShadow(cr, shadow, 4, 6, 7, art::withAlpha(art::hex(0x0B1226), 0.55));
    const double size = 2 * l.cell * liftScale;
    const double x = slotX + l.cell - size / 2 + l.liftX;
    const double y = slotY + l.cell - size / 2 + l.liftY;
    art::drawPiece(cr, kLiftedPiece, x, y - trellimar::kEvenSpanPadPx * k * liftScale, k * liftScale);
}

// Draws the icon in the 256-unit square of `cr`; `size` is the pixel size it
// will be seen at (the scalable one counts as detailed).
void drawIcon(cairo_t* cr, int size) {
    const bool flat = size < kFlatBelow;
    const Layout l = flat ? snapped(kFlat, size) : kDetailed;
    drawTile(cr, l, flat);
    drawSilhouette(cr, l, flat);
    drawPieces(cr, l, flat, kUnits / size);
}

bool writePng(const std::filesystem::path& path, int size) {
    art::Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size / kUnits, size / kUnits);
    drawIcon(cr, size);
    return canvas.savePng(path.string());
}

cairo_status_t appendTo(void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool writeSvg(const std::filesystem::path& path) {
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &svg, kUnits, kUnits);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, int(kUnits));
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::ofstream out(path, std::ios::binary);
    out << svg;
    return drawn && out.good();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icon OUTPUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    const fs::path theme = dir / "icons" / "hicolor";
    const std::string name = TRELLIMAR_DESKTOP_ID;
    auto fail = [&](const fs::path& path) {
        std::fprintf(stderr, "gen_icon: cannot write %s\n", path.c_str());
        return 1;
    };
    std::error_code ec;
    // The SVG comes first: cairo numbers the groups it writes by the surfaces
    // made so far in the process, so drawn before any picture its text stays
    // the same however the pictures are drawn.
    const fs::path svg = theme / "scalable" / "apps" / (name + ".svg");
    fs::create_directories(svg.parent_path(), ec);
    if (!writeSvg(svg)) return fail(svg);
    for (int size : kSizes) {
        const std::string edge = std::to_string(size);
        const fs::path png = theme / (edge + "x" + edge) / "apps" / (name + ".png");
        fs::create_directories(png.parent_path(), ec);
        if (!writePng(png, size)) return fail(png);
    }
    const fs::path window = dir / "trellimar_icon_256.png";
    if (!writePng(window, 256)) return fail(window);
    return 0;
}
