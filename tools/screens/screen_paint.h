// Painting shared by the screen images: file output, gold stars and their
// sockets, ribbons and title lettering, and decorative clusters of pieces.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artlib/canvas.h"
#include "tools/artlib/palette.h"

namespace screens {

// Writes images into the output folder and remembers whether any write failed.
class AssetOutput {
public:
    explicit AssetOutput(std::string dir) : dir_(std::move(dir)) {}
    void png(const art::Canvas& canvas, const std::string& name);
    void jpeg(const art::Canvas& canvas, const std::string& name);  // quality 90
    void fail(const std::string& why);                              // reports and marks the run failed
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = true;
};

// A glossy golden star of outer radius `radius`, outlined in brown.
void drawGoldStar(cairo_t* cr, double cx, double cy, double radius);
// The empty place of a star: a translucent dark star with a light rim.
void drawStarSocket(cairo_t* cr, double cx, double cy, double radius, art::Rgba hollow, art::Rgba rim);

// A banner of width w and height h centred on (cx, cy), with folded tails
// and `text` in its middle.
void drawRibbon(cairo_t* cr, double cx, double cy, double w, double h, art::Rgba colour, const std::string& text,
                double textSize, art::Rgba textFill, art::Rgba textOutline);

// The game's name in its chunky lettering, each letter a piece colour.
void drawLogo(cairo_t* cr, double cx, double cy, double size);

// Piece `number` drawn at `scale` of its design size with its centre at (cx, cy).
void drawPieceCentred(cairo_t* cr, int number, double cx, double cy, double scale, double angle = 0);

}  // namespace screens
