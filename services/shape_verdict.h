// What two sprites' shapes already decide about a pixel test, before
// anything is drawn. A pixel of the test's rectangle qualifies only where
// both sprites paint it. A sprite paints nothing at a pixel whose centre
// its quad does not cover, nor where every texel the sampler blends there
// is fully transparent; where its quad surely covers the centre and every
// texel blended there is solid, it paints at least half its colour. So:
// - when no pixel of the rectangle may be painted by both, the answer is no;
// - when one pixel surely is painted solidly by both, it is yes (red and
//   blue above zero, alpha above 50 of 255 there);
// - otherwise only the pixels both may paint need drawing, and the
//   smallest rectangle round them, drawn and read as the literal way draws
//   and reads every pixel, gives the literal way's answer.
// Margins wider than the rasteriser's rounding (of positions to a 256th of
// a pixel, of texture coordinates even at half precision) keep "surely"
// and "nothing" true on any driver.
#pragma once

#include "services/texel_blocks.h"

namespace trellimar {

// A sprite as a test draws it without rotation: its quad's edges in target
// pixels and the texel coordinates (x right, y down from the texture's top
// row) the sampler reaches at those edges.
struct SpriteShape {
    const TexelBlocks* texels = nullptr;
    int textureWidth = 0, textureHeight = 0;
    double left = 0, right = 0, bottom = 0, top = 0;
    double texelLeft = 0, texelRight = 0, texelBottom = 0, texelTop = 0;
};

// Whole target pixels, as the pixel test reads them.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

struct ShapeVerdict {
    enum class Kind { No, Yes, Draw };
    Kind kind = Kind::Draw;
    PixelBox draw;  // for Draw: the pixels to draw and read, inside the test's rectangle
};

// The verdict on the test of a (red) against b (blue) over the rectangle.
ShapeVerdict judgeShapes(const SpriteShape& a, const SpriteShape& b, const PixelBox& read);

}  // namespace trellimar
