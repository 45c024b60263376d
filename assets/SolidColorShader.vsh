// Solid-colour sprite program, vertex stage: used by the pixel-overlap test
// to paint a sprite in one flat colour. It takes the standard sprite vertex
// stream (a_position 0, a_color 1, a_texCoord 2) so a sprite can switch
// between this and the standard program without touching its vertices.
// Positions arrive already in world space; only the projection applies.
// a_color is declared to keep the stream's layout but is not used: the test
// wants neither tint nor opacity in its colours.

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform mat4 u_projection;

varying vec2 v_texCoord;

void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
}
