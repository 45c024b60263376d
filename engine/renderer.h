// The renderer: a queue of draw commands that nodes fill while the scene is
// visited, sorted by global drawing order and executed at frame end or on
// demand (render()). Sorting is stable, so commands of equal global order keep
// the order in which they were added (scene-graph order).
//
// Vertices reach the renderer already in world space (window pixels); the
// standard sprite program only applies the projection. Every program the
// renderer runs sees: attributes a_position (location 0), a_color (1,
// normalised bytes, premultiplied), a_texCoord (2); uniforms u_projection
// (mat4, set by the renderer) and u_texture (sampler2D, unit 0).
//
// Render targets push a queue of their own: commands added between a target's
// begin and end go into it and run with the target's framebuffer bound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "math.h"
#include "pixel_rect.h"
#include "ref.h"

namespace eng {

class Texture2D;
class ShaderProgram;

struct BlendFunc {
    uint32_t src;  // GL blend factor
    uint32_t dst;
    static const BlendFunc kPremultiplied;  // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc kAdditive;       // SRC_ALPHA, ONE
    static const BlendFunc kOpaque;         // ONE, ZERO: drawn with blending off
    bool operator==(const BlendFunc&) const = default;
};

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;  // premultiplied by a
    float u, v;
};

// Four corners in world space: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class RenderCommand {
public:
    enum class Type { Quads, Custom, Group, View };
    virtual ~RenderCommand() = default;
    Type type() const { return type_; }
    float globalOrder() const { return globalOrder_; }

protected:
    explicit RenderCommand(Type t) : type_(t) {}
    Type type_;
    float globalOrder_ = 0;
};

// Draws quads with one texture, program and blend function. The quads are
// copied, so the caller may reuse its array right after addCommand.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() : RenderCommand(Type::Quads) {}
    void init(float globalOrder, Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Quad* quads,
              size_t count);
    Texture2D* texture() const { return texture_; }
    ShaderProgram* program() const { return program_; }
    BlendFunc blend() const { return blend_; }
    const std::vector<Quad>& quads() const { return quads_; }

private:
    Texture2D* texture_ = nullptr;
    ShaderProgram* program_ = nullptr;
    BlendFunc blend_ = BlendFunc::kPremultiplied;
    std::vector<Quad> quads_;
};

// Runs a callback when the renderer reaches it (GL state set by earlier
// commands is in place; the callback may issue GL calls).
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::Custom) {}
    void init(float globalOrder) { globalOrder_ = globalOrder; }
    std::function<void()> func;
};

// Sets the viewport (window pixels) and the projection (its size in world
// pixels) for the draws that follow.
class ViewCommand : public RenderCommand {
public:
    ViewCommand() : RenderCommand(Type::View) {}
    void init(float globalOrder, Rect viewport, Size projection) {
        globalOrder_ = globalOrder;
        viewport_ = viewport;
        projection_ = projection;
    }
    Rect viewport() const { return viewport_; }
    Size projection() const { return projection_; }

private:
    Rect viewport_;
    Size projection_;
};

class Renderer {
public:
    Renderer();
    ~Renderer();

    // Adds to the current queue. The command must stay alive until render().
    void addCommand(RenderCommand* command);

    // Starts a nested queue (used by render targets); popGroup closes it and
    // places it in the enclosing queue at the given global order.
    void pushGroup(float globalOrder = 0);
    // As pushGroup, for commands that draw into the bottom-left width x
    // height of the window's framebuffer between frames (scratch work
    // borrowing it), through a viewport and projection of that size: the
    // next frame draws again whatever they reach.
    void pushWindowScratchGroup(int width, int height);
    void popGroup();
    // Whether commands added now go to the window (no group open).
    bool drawingToWindow() const;

    // Executes every queued command now, then empties the queues. Draws
    // start on the window framebuffer with the window's viewport and
    // projection. Commands added while it runs wait for the next render().
    void render();
    // As render(), for the window's frame, onto black: only the pixels that
    // this frame's changes can reach are drawn again over the last frame,
    // where that frame is still held (the window's framebuffer when it keeps
    // its pixels, else a copy of the window kept here, shown whole after).
    // Every pixel comes out as render() after a clear to black gives it. A
    // frame with a custom command, a group or a program other than the
    // standard one is drawn whole.
    void renderFrame();
    // The window's pixels the last renderFrame() drew again (the whole
    // window when it drew it whole); every other pixel is as the frame
    // before left it, so a window need show only these.
    const std::vector<PixelRect>& lastFrameChanged() const;

    // The framebuffer and size that draws go to when no render target is
    // active (the window, or the headless back end's window framebuffer).
    void setWindowFramebuffer(unsigned framebuffer, int width, int height);
    unsigned windowFramebuffer() const;
    // Whether the window's framebuffer still holds the last frame when the
    // next one starts (a framebuffer object does; a swapped window does when
    // its back buffer's age is 1). Not unless told.
    void setWindowHoldsLastFrame(bool holds);
    // A rectangle of the window's framebuffer (pixels, origin bottom-left)
    // was drawn into since the last frame, outside of any command.
    void windowScratched(int x, int y, int width, int height);
    Size windowSize() const;

    // Orthographic projection for a drawing area of the given size in pixels
    // (origin bottom-left); render targets set their own and restore. Takes
    // effect for the draws that follow, so a custom command may call it.
    void setProjection(float width, float height);
    Size projectionSize() const;

    // Draw calls issued by the last render() (for tests and timing).
    int lastDrawCalls() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
