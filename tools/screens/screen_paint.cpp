// Shared painting of the screen images; see screen_paint.h.
#include "tools/screens/screen_paint.h"

#include <cstdio>
#include <string_view>

#include "play/content/piece_shapes.h"
#include "tools/artlib/piece_art.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"

namespace screens {

using namespace art;

// Writes finished canvases to the output folder and paints the decorations that the screens have
// in common: stars, ribbons, the logo and centred pieces. A failed write is reported on stderr and
// turns ok_ false, and nothing turns it back, so a run can go on to its other images and still end
// as failed. The painters draw straight onto the caller's cairo context in layers from back to
// front, which makes the order of their calls part of the look. They rebuild a path for each
// layer, because cairo's plain stroke, fill and clip calls use it up.
void AssetOutput::png(const Canvas& canvas, const std::string& name) {
    if (canvas.savePng(dir_ + "/" + name)) return;
    std::fprintf(stderr, "cannot write %s/%s\n", dir_.c_str(), name.c_str());
    ok_ = false;
}

void AssetOutput::jpeg(const Canvas& canvas, const std::string& name) {
    if (canvas.saveJpeg(dir_ + "/" + name, 90)) return;
    std::fprintf(stderr, "cannot write %s/%s\n", dir_.c_str(), name.c_str());
    ok_ = false;
}

void AssetOutput::fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    ok_ = false;
}

// The outline is stroked before the body is filled. The stroke is 0.14 of the radius wide and
// centred on the path, so the fill hides its inner half and 0.07 of the radius shows as the brown
// border.
void drawGoldStar(cairo_t* cr, double cx, double cy, double radius) {
    const double inner = radius * 0.5;
    auto star = [&](cairo_t* c) { starPath(c, cx, cy, radius, inner, 5, 0.45); };
    softShadow(cr, star, 0, radius * 0.08, radius * 0.08, withAlpha(palette::kBrown, 0.5));
    star(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, radius * 0.14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    star(cr);
    fillVerticalGradient(cr, cy - radius, hex(0xFFE978), cy + radius, hex(0xF2A800));
    innerShadow(cr, star, 0, -radius * 0.1, radius * 0.08, withAlpha(hex(0xB86E00), 0.7));
    innerShadow(cr, star, 0, radius * 0.08, radius * 0.05, withAlpha(palette::kWhite, 0.8));
    // A gloss on the upper half of the body.
    cairo_save(cr);
    // The clip keeps the gloss rectangle inside the star. The rectangle ends at cy - 0.05 *
    // radius, where the gradient ends too, and the restore lifts the clip again.
    star(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - radius, cy - radius, 2 * radius, radius * 0.95);
    fillVerticalGradient(cr, cy - radius, withAlpha(palette::kWhite, 0.5), cy - radius * 0.05,
                         withAlpha(palette::kWhite, 0.05));
    cairo_restore(cr);
}

// The rim goes down first and the hollow over it, so a translucent hollow lets the inner half of
// the rim show through.
void drawStarSocket(cairo_t* cr, double cx, double cy, double radius, Rgba hollow, Rgba rim) {
    auto star = [&](cairo_t* c) { starPath(c, cx, cy, radius, radius * 0.5, 5, 0.45); };
    star(cr);
    setSource(cr, rim);
    cairo_set_line_width(cr, radius * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    star(cr);
    setSource(cr, hollow);
    cairo_fill(cr);
    innerShadow(cr, star, 0, radius * 0.12, radius * 0.1, withAlpha(hex(0x000000), 0.35));
}

void drawRibbon(cairo_t* cr, double cx, double cy, double w, double h, Rgba colour, const std::string& text,
                double textSize, Rgba textFill, Rgba textOutline) {
    // The tails count towards w: with w = 400 and h = 100 each tail is 70 and the band 260, so the
    // tips end exactly at cx - 200 and cx + 200. The band has a positive width only while w is
    // more than 1.4 * h.
    const double tail = h * 0.7;  // how far each tail reaches out behind the band
    const double band = w - 2 * tail;
    const double x0 = cx - band / 2, x1 = cx + band / 2;
    const double y0 = cy - h / 2, y1 = cy + h / 2;
    // Both tails are one path, mirrored by side. Each hangs a quarter of h below the band and has
    // a notch cut 0.4 of its length into the outer end.
    auto tails = [&](cairo_t* c) {
        for (int side : {-1, 1}) {
            const double edge = side < 0 ? x0 : x1;
            const double out = edge + side * tail;
            cairo_move_to(c, edge, y0 + h * 0.25);
            cairo_line_to(c, out, y0 + h * 0.25);
            cairo_line_to(c, out - side * tail * 0.4, y0 + h * 0.25 + h * 0.5);
            cairo_line_to(c, out, y1 + h * 0.25);
            cairo_line_to(c, edge, y1 + h * 0.25);
            cairo_close_path(c);
        }
    };
    auto bandPath = [&](cairo_t* c) { roundedRectPath(c, x0, y0, band, h, h * 0.18); };
    softShadow(cr, bandPath, 0, h * 0.1, h * 0.1, withAlpha(palette::kBrown, 0.4));
    tails(cr);
    setSource(cr, shade(colour, -0.3));
    // The fill keeps the path so that the stroke below can outline the same tails.
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, h * 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The folds where the band meets its tails.
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? x0 : x1;
        cairo_move_to(cr, edge, y1);
        cairo_line_to(cr, edge, y1 + h * 0.25);
        cairo_line_to(cr, edge - side * h * 0.3, y1);
        cairo_close_path(cr);
        setSource(cr, shade(colour, -0.55));
        cairo_fill(cr);
    }
    bandPath(cr);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    // The coloured face is inset by h * 0.05 on each side, which leaves the brown band beneath it
    // visible as a border.
    auto inner = [&](cairo_t* c) {
        const double rim = h * 0.05;
        roundedRectPath(c, x0 + rim, y0 + rim, band - 2 * rim, h - 2 * rim, h * 0.15);
    };
    inner(cr);
    fillVerticalGradient(cr, y0, shade(colour, 0.25), y1, shade(colour, -0.08));
    innerShadow(cr, inner, 0, h * 0.06, h * 0.05, withAlpha(palette::kWhite, 0.7));
    innerShadow(cr, inner, 0, -h * 0.06, h * 0.06, withAlpha(shade(colour, -0.5), 0.5));
    const double size = fitTextSize(cr, text, textSize, band * 0.86);
    drawCentredText(cr, text, cx, cy,
                    {.size = size, .fill = textFill, .outline = textOutline, .outlineWidth = size * 0.06});
}

void drawLogo(cairo_t* cr, double cx, double cy, double size) {
    constexpr std::string_view kName = "Trellimar";
    // One piece number per letter of kName, read by the same index, so the two must stay equally
    // long.
    constexpr int kLetterPieces[] = {1, 2, 3, 4, 5, 6, 8, 9, 13};
    const double spacing = size * 0.05;
    const cairo_text_extents_t whole = textExtents(cr, std::string(kName), size);
    // Nine letters have eight gaps: at size 100 the spacing of 5 adds 40 to the measured width
    // before it is halved.
    double x = cx - (whole.x_advance + spacing * (kName.size() - 1)) / 2;
    // y_bearing is the distance from the baseline to the top of the ink, negative for text above
    // it, so subtracting it centres the ink rather than the baseline on cy.
    const double baseline = cy - whole.height / 2 - whole.y_bearing;
    for (std::size_t i = 0; i < kName.size(); ++i) {
        const std::string letter(1, kName[i]);
        // Letters bob a little so the word looks playful; each takes a piece colour.
        const double bob = (i % 2 == 0 ? -1 : 1) * size * 0.03;
        drawTextAt(cr, letter, x, baseline + bob,
                   {.size = size,
                    .fill = shade(pieceLook(kLetterPieces[i]).colour, 0.1),
                    .outline = palette::kBrown,
                    .outlineWidth = size * 0.07,
                    .shadow = withAlpha(palette::kBrown, 0.45),
                    .shadowOffset = size * 0.06});
        x += textExtents(cr, letter, size).x_advance + spacing;
    }
}

void drawPieceCentred(cairo_t* cr, int number, double cx, double cy, double scale, double angle) {
    const trellimar::PieceShape& shape = trellimar::pieceShape(number);
    cairo_save(cr);
    // The origin moves to the centre before the rotation, and the piece is then drawn from minus
    // half its scaled size, so it turns about the middle of its image.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    drawPiece(cr, number, -shape.imageWidth() * scale / 2, -shape.imageHeight() * scale / 2, scale);
    cairo_restore(cr);
}

}  // namespace screens
