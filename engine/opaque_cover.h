// Which quads give their pixels a colour that does not depend on what lay
// below, which rectangles of the window such a quad paints whole, and where
// a quad changes nothing at all. A
// premultiplied quad whose texels and vertex colours are all at alpha 255
// blends as src * 1 + dst * 0: the source exactly, as drawing it without
// blending does. Everything drawn before it in a rectangle it paints whole
// is lost under it, so need not be drawn there.
#pragma once

#include "math.h"
#include "pixel_rect.h"
#include "renderer.h"

namespace eng {

class Texture2D;

// Whether every pixel the quad reaches comes out the same whatever the
// window held there: drawn without blending, or premultiplied with alpha 255
// at its four corners and in every texel its sampling can touch (linear
// filtering, clamped, no mipmaps).
bool paintsOverWhatLiesBelow(const Quad& quad, const Texture2D& texture, BlendFunc blend);

// Whether, drawn through the viewport (as below), the quad changes no pixel
// of the rectangle: every texel it can sample there is clear, and it blends
// a clear source to nothing.
bool leavesUnchanged(const Quad& quad, const Texture2D& texture, BlendFunc blend, const Rect& viewport, Size projection,
                     const PixelRect& rect);

// Whether, drawn through the viewport (window pixels, as glViewport takes
// it) with that projection, the quad reaches every pixel of the rectangle
// and paints it so. Only quads that stay upright rectangles qualify.
bool paintsWhole(const Quad& quad, const Texture2D& texture, BlendFunc blend, const Rect& viewport, Size projection,
                 const PixelRect& rect);

}  // namespace eng
