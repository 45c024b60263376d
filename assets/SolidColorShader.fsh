// Solid-colour sprite program, fragment stage: paints every texel of the
// sprite in red (u_color_red = 255) or blue (u_color_blue = 255) with the
// texel's own alpha. The overlap test draws the first sprite red and the
// second blue with additive blending (SRC_ALPHA, ONE) onto a target cleared
// to (0, 0, 0, 0), then looks for a pixel with red, blue and alpha > 50/255.
//
// Why the square root: glBlendFunc(SRC_ALPHA, ONE) multiplies all four
// source channels, alpha included, by the source alpha. Writing
// (red * s, 0, blue * s, s) with s = sqrt(a) therefore adds red * a to the
// red channel and a to the alpha channel:
// - a pixel's red byte is 255 * a of the red sprite's texel, non-zero exactly
//   where that texel is not fully transparent (even a = 1/255 gives a byte
//   of 1); the same holds for blue and the blue sprite;
// - the alpha byte sums the two texels' alphas, a1 + a2 (clamped at 1), so
//   the threshold reads as "how solid the two shapes are together there".
// Writing plain (red, 0, blue, a) instead would add a * a: faint edge texels
// (a below 16/255) would leave no colour at all, and two half-transparent
// edges would reach only 0.5 in alpha instead of 1.0.
// The vertex colour (tint, opacity) is deliberately ignored: a piece shown
// translucent must still collide with its full shape.

precision mediump float;

uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;

varying vec2 v_texCoord;

void main() {
    float s = sqrt(texture2D(u_texture, v_texCoord).a);
    float red = float(u_color_red) / 255.0;
    float blue = float(u_color_blue) / 255.0;
    gl_FragColor = vec4(red * s, 0.0, blue * s, s);
}
