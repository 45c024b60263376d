// trellimar_previews --filter PICTURE.png OUT_STEM: any picture as seen in
// greyscale and with deuteranopia and protanopia.
// trellimar_previews OUT_DIR [ASSET_DIR]: pictures for judging the piece art
// before the game can show it (not assets): the 15 pieces as a sheet, the
// same sheet in greyscale and as seen with deuteranopia and protanopia, and
// every level's first solution composited on the board of a 2048 x 1536
// window from the committed images.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "play/board_geometry.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tools/pieces/atlas_layout.h"
#include "tools/solver/exact_cover.h"
#include "tools/solver/solutions_file.h"

using namespace trellimar;

namespace {

// Draws check pictures of the piece art with cairo and writes them as PNG files. In filter mode
// one picture goes through writeFiltered, which makes three recoloured copies of it. Otherwise
// main loads the images and the stored solutions, writeSheets lays the pieces out in a grid and
// filters that sheet, and drawSolvedLevel paints each level at window size before main shrinks it
// onto one overview picture. Pieces are cut out of the atlas by the frames of layOutAtlas, so the
// loaded atlas must have that layout. Board positions have y up, while cairo has y down;
// paintCentred converts between them.
constexpr int kWindowW = 2048, kWindowH = 1536;

// Owns one cairo surface and destroys it at the end of the scope. Copying is deleted because two
// owners would release the same reference twice. Cairo's create calls return a surface in an error
// state rather than null, so ok() asks for the status.
struct Surface {
    cairo_surface_t* s;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
};

// Paints `image` (or the rectangle `src` of it) centred at window point (x, y), y up.
void paintCentred(cairo_t* cr, cairo_surface_t* image, double x, double y, double scale, int sx = 0, int sy = 0,
                  int sw = -1, int sh = -1) {
    // A negative sw stands for the whole image and replaces sh as well.
    if (sw < 0) sw = cairo_image_surface_get_width(image), sh = cairo_image_surface_get_height(image);
    cairo_save(cr);
    cairo_translate(cr, x, kWindowH - y);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, -sw / 2.0, -sh / 2.0, sw, sh);
    cairo_clip(cr);
    // Shifts the image so that (sx, sy) lands on the rectangle's top-left corner. With sx = 300
    // and sw = 200 the image starts at -400, which puts its column 300 at -100. The clip hides the
    // neighbouring frames of the atlas.
    cairo_set_source_surface(cr, image, -sw / 2.0 - sx, -sh / 2.0 - sy);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Colour-vision simulation in linear light (Machado, Oliveira and Fernandes 2009, full severity).
using Matrix = double[3][3];
// Rows give the new red, green and blue, columns weigh the old ones. Each row adds up to about 1,
// so white and greys keep their look.
constexpr Matrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
// Three equal rows give all channels the same luminance.
constexpr Matrix kGrey = {{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}};

// Decodes an sRGB channel from 0..1 to linear light, for example 0.5 to about 0.214. The matrices
// need linear values.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toGamma(double c) {
    // The matrices can leave the range: pure green under kProtanopia gives a red of 1.052583 and a
    // blue of -0.048116, which become 1 and 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Recolours the surface in place. The pixels must be 32-bit ARGB, as they are read as whole
// uint32_t values with alpha in the top byte.
void filterSurface(cairo_surface_t* s, const Matrix& m) {
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call
    // afterwards so that it notices the change.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may be larger than 4 * w, so the row is found on the byte
        // pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const double a = (p >> 24) / 255.0;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) continue;
            // ARGB32 stores colours multiplied by alpha, so they are divided by it first: red 64
            // at alpha 128 is really 0.5.
            double in[3] = {toLinear(((p >> 16) & 255) / 255.0 / a), toLinear(((p >> 8) & 255) / 255.0 / a),
                            toLinear((p & 255) / 255.0 / a)};
            uint32_t out = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const double v = m[c][0] * in[0] + m[c][1] * in[1] + m[c][2] * in[2];
                // Multiplying by alpha again keeps each channel at or below it, so no value spills
                // into the next byte. The shifts are 16, 8 and 0 for red, green and blue.
                out |= static_cast<uint32_t>(std::lround(toGamma(v) * a * 255)) << (16 - 8 * c);
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(s);
}

// Here (x, y) is the left end of the baseline in cairo's own y-down coordinates, unlike in
// paintCentred.
void label(cairo_t* cr, double x, double y, const std::string& text, double size) {
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.31, 0.16, 0);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// STEM_grey.png, STEM_deuteranopia.png and STEM_protanopia.png: the picture
// as seen without colour and with the two common red-green deficiencies.
bool writeFiltered(cairo_surface_t* picture, const std::string& stem) {
    const std::pair<const char*, const Matrix*> filters[] = {
        {"_grey.png", &kGrey}, {"_deuteranopia.png", &kDeuteranopia}, {"_protanopia.png", &kProtanopia}};
    bool ok = true;
    for (auto [suffix, matrix] : filters) {
        // Each filter starts from a fresh copy, so the effects don't add up. Painting into ARGB32
        // also gives filterSurface the format it needs when the picture was loaded in another one.
        Surface copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(picture),
                                                cairo_image_surface_get_height(picture)));
        cairo_t* c = cairo_create(copy.s);
        cairo_set_source_surface(c, picture, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        filterSurface(copy.s, *matrix);
        ok = ok && cairo_surface_write_to_png(copy.s, (stem + suffix).c_str()) == CAIRO_STATUS_SUCCESS;
    }
    return ok;
}

bool writeSheets(const std::string& out, cairo_surface_t* atlas) {
    const pieces::AtlasLayout layout = pieces::layOutAtlas();
    const double scale = 0.5, slot = 320;
    Surface sheet(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(5 * slot), static_cast<int>(3 * slot)));
    cairo_t* cr = cairo_create(sheet.s);
    cairo_set_source_rgb(cr, 0.93, 0.88, 0.78);
    cairo_paint(cr);
    for (const pieces::AtlasFrame& f : layout.frames) {
        const int i = f.piece - 1;
        // Five pieces to a row, three rows: piece 7 has i = 6, so it sits in column 1 of row 1,
        // centred at (480, 480).
        const double cx = (i % 5 + 0.5) * slot, cy = (i / 5 + 0.5) * slot;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, -f.width / 2.0, -f.height / 2.0, f.width, f.height);
        cairo_clip(cr);
        cairo_set_source_surface(cr, atlas, -f.width / 2.0 - f.x, -f.height / 2.0 - f.y);
        cairo_paint(cr);
        cairo_restore(cr);
        label(cr, cx - slot / 2 + 10, cy - slot / 2 + 30, std::to_string(f.piece), 26);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet.s, (out + "/pieces.png").c_str()) == CAIRO_STATUS_SUCCESS;
    // writeFiltered stands on the left of && so that it runs even if pieces.png could not be
    // written.
    return writeFiltered(sheet.s, out + "/pieces") && ok;
}

// One level's first solution as the play screen lays it out at 2048 x 1536.
void drawSolvedLevel(cairo_t* cr, int n, const solver::Solution& solution, cairo_surface_t* atlas,
                     cairo_surface_t* board, cairo_surface_t* target, cairo_surface_t* back) {
    const play::BoardGeometry geometry = play::BoardGeometry::forWindow(kWindowW, kWindowH, 1.0f);
    if (back) {
        cairo_save(cr);
        // The background is made at half the window's size, 1024 x 768.
        cairo_scale(cr, 2, 2);
        cairo_set_source_surface(cr, back, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_source_rgb(cr, 0.55, 0.8, 0.88);
        cairo_paint(cr);
    }
    paintCentred(cr, board, kWindowW / 2.0, 710, 1);
    const LevelLayout& level = levelLayout(n);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (level.cell(r, c) == kCellTarget) {
                const eng::Vec2 centre = geometry.cellCentre(r, c);
                paintCentred(cr, target, centre.x, centre.y, 1);
            }
    const pieces::AtlasLayout layout = pieces::layOutAtlas();
    for (const solver::Placement& p : solution) {
        const PieceShape& s = pieceShape(p.piece);
        // A placement names the top-left cell of the piece's bounding box, but the image is
        // positioned by its anchor cell. A box at row 2 with the anchor in its row 1 gives board
        // row 3.
        const int ar = p.row + s.anchorCellRow(), ac = p.col + s.anchorCellCol();
        // Relies on the frames being in order of piece number, starting at 1.
        const pieces::AtlasFrame& f = layout.frames[p.piece - 1];
        const eng::Vec2 centre = geometry.cellCentre(ar, ac);
        // snapOffset is added while y still points up, so a positive y moves the piece up on the
        // picture.
        paintCentred(cr, atlas, centre.x + s.snapOffset.x, centre.y + s.snapOffset.y, 1, f.x, f.y, f.width, f.height);
    }
    label(cr, 40, 80, "Level " + std::to_string(n), 60);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--filter") {
        Surface picture(cairo_image_surface_create_from_png(argv[2]));
        if (!picture.ok()) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        return writeFiltered(picture.s, argv[3]) ? 0 : 1;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr,
                     "usage: trellimar_previews OUT_DIR [ASSET_DIR]\n"
                     "       trellimar_previews --filter PICTURE.png OUT_STEM\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string assets = argc == 3 ? argv[2] : std::string(TRELLIMAR_SOURCE_DIR) + "/assets";
    Surface atlas(cairo_image_surface_create_from_png((assets + "/AllShapes.png").c_str()));
    Surface board(cairo_image_surface_create_from_png((assets + "/ipad_game_board@2x.png").c_str()));
    Surface target(cairo_image_surface_create_from_png((assets + "/shape_bg1.png").c_str()));
    Surface back(cairo_image_surface_create_from_png((assets + "/ipad_bg_game_screen_back.png").c_str()));
    // The background is left out of this test because drawSolvedLevel paints a plain colour when
    // it gets a null one.
    if (!atlas.ok() || !board.ok() || !target.ok()) {
        std::fprintf(stderr, "cannot read the piece images in %s\n", assets.c_str());
        return 1;
    }
    std::vector<solver::Solution> solutions;
    try {
        solutions = solver::readCommittedSolutions();
    } catch (const solver::SolutionsError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!writeSheets(out, atlas.s)) return 1;
    // All levels, a quarter size each, six to a row.
    const double k = 0.25;
    // Each level takes 512 x 384, so the picture is 3072 x 1920 with room for 30 levels; a 31st
    // would fall below its edge.
    Surface all(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(6 * kWindowW * k),
                                           static_cast<int>(5 * kWindowH * k)));
    cairo_t* sheet = cairo_create(all.s);
    for (int n = 1; n <= kLevelCount; ++n) {
        Surface one(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWindowW, kWindowH));
        cairo_t* cr = cairo_create(one.s);
        // Solutions are found by level number minus one, so the list needs an entry for each level
        // up to kLevelCount.
        drawSolvedLevel(cr, n, solutions[n - 1], atlas.s, board.s, target.s, back.ok() ? back.s : nullptr);
        cairo_destroy(cr);
        if (n == 1 || n == 23 || n == 30)
            cairo_surface_write_to_png(one.s, (out + "/level_" + std::to_string(n) + ".png").c_str());
        cairo_save(sheet);
        // The integer division picks the row: level 23 goes to column 4 of row 3, at (2048, 1152).
        // The move comes before the scaling, so it counts in pixels of the sheet.
        cairo_translate(sheet, ((n - 1) % 6) * kWindowW * k, ((n - 1) / 6) * kWindowH * k);
        cairo_scale(sheet, k, k);
        cairo_set_source_surface(sheet, one.s, 0, 0);
        cairo_paint(sheet);
        cairo_restore(sheet);
    }
    cairo_destroy(sheet);
    const bool ok = cairo_surface_write_to_png(all.s, (out + "/levels.png").c_str()) == CAIRO_STATUS_SUCCESS;
    return ok ? 0 : 1;
}
