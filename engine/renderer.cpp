// The renderer's queues and their execution. Consecutive quad commands that
// share a texture, a program and a blend function go out as one draw call
// through one shared vertex buffer and a fixed index buffer; a custom command
// or a group ends the batch in progress, so GL work happens in queue order.
// The window's frame is drawn again only where it differs from the frame
// before (see frame_damage.h), over that frame where it is still held, each
// damaged rectangle scissored and given only the quads that reach it: a quad
// that misses a rectangle changes none of its pixels.
#include "engine/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <deque>

#include "engine/frame_damage.h"
#include "engine/gl_context_serial.h"
#include "engine/log.h"
#include "engine/lower_layers.h"
#include "engine/opaque_cover.h"
#include "engine/shader_program.h"
#include "engine/texture.h"
#include "engine/window_copy.h"

namespace eng {

const BlendFunc BlendFunc::kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::kAdditive{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::kOpaque{GL_ONE, GL_ZERO};

void QuadCommand::init(float globalOrder, Texture2D* texture, ShaderProgram* program, BlendFunc blend,
                       const Quad* quads, size_t count) {
    globalOrder_ = globalOrder;
    texture_ = texture;
    program_ = program;
    blend_ = blend;
    quads_.assign(quads, quads + count);
}

namespace {

// 16-bit indices reach 65536 vertices: 16384 quads a draw call.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;
// Depth range of the orthographic projection (vertex z, pixels).
constexpr float kDepthRange = 1024;

class GroupCommand : public RenderCommand {
public:
    GroupCommand(float globalOrder, size_t queue, Size scratch)
        : RenderCommand(Type::Group), queue_(queue), scratch_(scratch) {
        globalOrder_ = globalOrder;
    }
    size_t queue() const { return queue_; }
    // The size of the window's framebuffer its commands borrow; zero when
    // they draw elsewhere.
    Size scratch() const { return scratch_; }

private:
    size_t queue_;
    Size scratch_;
};

using Queue = std::vector<RenderCommand*>;

// The queues of one render(), taken out of the renderer.
struct TakenQueues {
    std::vector<Queue> queues;
    std::deque<GroupCommand> groups;
};

// What one draw call shares.
struct BatchKey {
    GLuint texture = 0;
    ShaderProgram* program = nullptr;
    BlendFunc blend = BlendFunc::kPremultiplied;
    bool operator==(const BatchKey&) const = default;
};

// A draw of the window's frame as it goes out: the texture it samples
// (the white one for none), and its batch, drawn without blending when
// every pixel it paints replaces what lay below anyway.
struct DrawSource {
    BatchKey key;
    const Texture2D* texture = nullptr;
    // The view it is drawn through: the viewport as glViewport takes it.
    Rect viewport;
    Size projection;
};

void sortByGlobalOrder(Queue& commands) {
    std::stable_sort(commands.begin(), commands.end(), [](const RenderCommand* a, const RenderCommand* b) {
        return a->globalOrder() < b->globalOrder();
    });
}

}  // namespace

struct Renderer::Impl {
    // Queue 0 is the main one; each group adds one. The stack holds the
    // queues open for addCommand, innermost last.
    std::vector<Queue> queues{1};
    std::vector<size_t> open{0};
    std::deque<GroupCommand> groups;  // stable addresses while queued

    unsigned windowFramebuffer = 0;
    Size windowSize;
    Size projection;

    // GL objects of the context they were made under.
    unsigned serial = 0;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    RefPtr<Texture2D> white;  // stands in for a missing texture

    // The batch being gathered.
    std::vector<Quad> batch;
    BatchKey batchKey;
    int drawCalls = 0;
    int lastDrawCalls = 0;

    // The window's frame: what the last one drew, whether it can be
    // compared, and where it is still held.
    std::vector<FrameDraw> lastFrame;
    bool lastFrameValid = false;
    unsigned contextSerial = 0;
    bool windowHoldsLastFrame = false;
    WindowCopy copy;
    bool copyHoldsLastFrame = false;
    // The parts of the window drawn into since the last frame (scratch
    // work), and the size of the scratch group being run (zero outside one).
    std::vector<PixelRect> scratched;
    Size scratchSize;
    // What the last frame drew again in the window.
    std::vector<PixelRect> changed;
    LowerLayers lower;

    TakenQueues take();
    void ensureGLObjects();
    void execute(std::vector<Queue>& all, size_t queue);
    BatchKey keyOf(const QuadCommand& command) const;
    void add(const QuadCommand& command);
    void add(const BatchKey& key, const Quad& quad);
    void flush();
    void applyView(Rect viewport, Size size);
    // The frame's draws, or false when it holds one that cannot be compared.
    bool describe(const Queue& frame, std::vector<FrameDraw>& draws, std::vector<DrawSource>& sources) const;
    // Draws from..to-1 of the frame, scissored to the rectangle, over what
    // the framebuffer holds there (from 0: over black).
    void drawIn(const std::vector<FrameDraw>& draws, const std::vector<DrawSource>& sources, const PixelRect& rect,
                size_t from, size_t to);
    // The rectangles of a window-sized texture, copied texel for pixel into
    // the window's framebuffer.
    void copyRects(unsigned texture, const std::vector<PixelRect>& rects);
    void showCopy();
    // The damaged tiles of the frame drawn again into the target, through
    // the kept lower layers where they pay; those whose change lies hidden
    // are taken out of the damage first.
    void drawDamaged(const std::vector<FrameDraw>& draws, const std::vector<DrawSource>& sources,
                     const std::vector<int>& partners, const TileGrid& grid, std::vector<int>& damaged,
                     unsigned target);
};

void Renderer::Impl::ensureGLObjects() {
    if (serial == glContextSerial() && vertexBuffer) return;
    serial = glContextSerial();
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        // bl, br, tl and tl, br, tr: two triangles of one winding.
        const GLushort v = GLushort(q * 4);
        const GLushort quad[6] = {
            v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 2), GLushort(v + 1), GLushort(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    const uint8_t texel[4] = {255, 255, 255, 255};
    white = Texture2D::createFromRGBA(texel, 1, 1);
}

BatchKey Renderer::Impl::keyOf(const QuadCommand& command) const {
    return BatchKey{command.texture() ? command.texture()->glName() : white->glName(),
                    command.program() ? command.program() : ShaderProgram::standardSprite(), command.blend()};
}

void Renderer::Impl::add(const QuadCommand& command) {
    if (command.quads().empty()) return;
    if (scratchSize.width > 0) {
        const Rect area(0, 0, scratchSize.width, scratchSize.height);
        for (const Quad& quad : command.quads())
            scratched.push_back(pixelBox(quad, area, scratchSize, int(windowSize.width), int(windowSize.height)));
    }
    const BatchKey key = keyOf(command);
    if (!batch.empty() && !(batchKey == key)) flush();
    batchKey = key;
    batch.insert(batch.end(), command.quads().begin(), command.quads().end());
}

void Renderer::Impl::add(const BatchKey& key, const Quad& quad) {
    if (!batch.empty() && !(batchKey == key)) flush();
    batchKey = key;
    batch.push_back(quad);
}

void Renderer::Impl::flush() {
    if (batch.empty()) return;
    ShaderProgram* program = batchKey.program;
    const BlendFunc blend = batchKey.blend;

    program->use();
    const float w = projection.width > 0 ? projection.width : 1;
    const float h = projection.height > 0 ? projection.height : 1;
    // Column-major orthographic projection: (0, 0)..(w, h) onto clip space.
    const GLfloat matrix[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1 / kDepthRange, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(program->uniformLocation("u_projection"), 1, GL_FALSE, matrix);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchKey.texture);
    if (blend == BlendFunc::kOpaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    for (size_t first = 0; first < batch.size(); first += kMaxQuadsPerDraw) {
        const size_t count = std::min(kMaxQuadsPerDraw, batch.size() - first);
        // Orphan the buffer each draw so the driver need not wait for the last one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(Quad)), batch.data() + first, GL_STREAM_DRAW);
        const GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls;
    }
    batch.clear();
}

void Renderer::Impl::applyView(Rect viewport, Size size) {
    glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
               GLsizei(viewport.size.height));
    projection = size;
}

void Renderer::Impl::execute(std::vector<Queue>& all, size_t queue) {
    Queue& commands = all[queue];
    sortByGlobalOrder(commands);
    for (RenderCommand* command : commands) {
        switch (command->type()) {
            case RenderCommand::Type::Quads:
                add(*static_cast<QuadCommand*>(command));
                break;
            case RenderCommand::Type::Custom: {
                flush();
                auto* custom = static_cast<CustomCommand*>(command);
                if (custom->func) custom->func();
                break;
            }
            case RenderCommand::Type::Group: {
                flush();
                const auto* group = static_cast<GroupCommand*>(command);
                const Size outer = scratchSize;
                if (group->scratch().width > 0) scratchSize = group->scratch();
                execute(all, group->queue());
                scratchSize = outer;
                break;
            }
            case RenderCommand::Type::View: {
                flush();
                const auto* view = static_cast<const ViewCommand*>(command);
                applyView(view->viewport(), view->projection());
                break;
            }
        }
    }
    flush();
}

bool Renderer::Impl::describe(const Queue& frame, std::vector<FrameDraw>& draws,
                              std::vector<DrawSource>& sources) const {
    const int width = int(windowSize.width), height = int(windowSize.height);
    Rect viewport(0, 0, windowSize.width, windowSize.height);
    Size size = windowSize;
    for (const RenderCommand* command : frame) {
        if (command->type() == RenderCommand::Type::View) {
            const auto* view = static_cast<const ViewCommand*>(command);
            viewport = view->viewport();
            size = view->projection();
            FrameDraw& draw = draws.emplace_back();
            draw.view = true;
            draw.viewport = viewport;
            draw.projection = size;
            sources.emplace_back();
            continue;
        }
        if (command->type() != RenderCommand::Type::Quads) return false;
        const auto* quads = static_cast<const QuadCommand*>(command);
        // Another program may hold uniforms of its own that no comparison sees.
        if (quads->program() && quads->program() != ShaderProgram::standardSprite()) return false;
        if (quads->quads().empty()) continue;
        FrameDraw& draw = draws.emplace_back();
        draw.texture = quads->texture() ? quads->texture()->serial() : 0;
        draw.blend = quads->blend();
        draw.quads = quads->quads();
        draw.boxes.reserve(draw.quads.size());
        for (const Quad& quad : draw.quads) draw.boxes.push_back(pixelBox(quad, viewport, size, width, height));
        DrawSource& source = sources.emplace_back();
        source.key = keyOf(*quads);
        source.texture = quads->texture() ? quads->texture() : white.get();
        source.viewport = Rect(float(GLint(viewport.origin.x)), float(GLint(viewport.origin.y)),
                               float(GLsizei(viewport.size.width)), float(GLsizei(viewport.size.height)));
        source.projection = size;
        // Blending that cannot change a pixel is only work.
        if (std::all_of(draw.quads.begin(), draw.quads.end(),
                        [&](const Quad& quad) { return paintsOverWhatLiesBelow(quad, *source.texture, draw.blend); }))
            source.key.blend = BlendFunc::kOpaque;
    }
    return true;
}

void Renderer::Impl::drawIn(const std::vector<FrameDraw>& draws, const std::vector<DrawSource>& sources,
                            const PixelRect& rect, size_t from, size_t to) {
    // The last quad that paints the whole rectangle over whatever lies
    // below: what it holds and every quad before it are lost under it.
    const Rect window(0, 0, windowSize.width, windowSize.height);
    size_t firstDraw = from, firstQuad = 0;
    bool covered = false;
    Rect viewport = window, firstViewport = window;
    Size size = windowSize, firstSize = windowSize;
    for (size_t d = 0; d < to; ++d) {
        const FrameDraw& draw = draws[d];
        if (d == from && !covered) firstViewport = viewport, firstSize = size;
        if (draw.view) {
            viewport = draw.viewport, size = draw.projection;
            continue;
        }
        if (d < from) continue;
        const DrawSource& source = sources[d];
        for (size_t q = 0; q < draw.quads.size(); ++q)
            if (draw.boxes[q].intersects(rect) &&
                paintsWhole(draw.quads[q], *source.texture, draw.blend, source.viewport, source.projection, rect)) {
                firstDraw = d, firstQuad = q, covered = true;
                firstViewport = viewport, firstSize = size;
            }
    }
    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    if (!covered && from == 0) glClear(GL_COLOR_BUFFER_BIT);
    applyView(firstViewport, firstSize);
    for (size_t d = firstDraw; d < to; ++d) {
        const FrameDraw& draw = draws[d];
        if (draw.view) {
            flush();
            applyView(draw.viewport, draw.projection);
            continue;
        }
        const DrawSource& source = sources[d];
        // Clear texels here (a frame's or a panel's empty middle) change nothing.
        for (size_t q = d == firstDraw && covered ? firstQuad : 0; q < draw.quads.size(); ++q)
            if (draw.boxes[q].intersects(rect) &&
                !leavesUnchanged(draw.quads[q], *source.texture, draw.blend, source.viewport, source.projection, rect))
                add(source.key, draw.quads[q]);
    }
    flush();
}

void Renderer::Impl::copyRects(unsigned texture, const std::vector<PixelRect>& rects) {
    const float w = windowSize.width, h = windowSize.height;
    applyView(Rect(0, 0, w, h), windowSize);
    // The texture's rows run bottom to top, as the window's do.
    for (const PixelRect& r : rects) {
        const float x0 = float(r.x0), y0 = float(r.y0), x1 = float(r.x1), y1 = float(r.y1);
        const Vertex bl{x0, y0, 0, 255, 255, 255, 255, x0 / w, y0 / h},
            br{x1, y0, 0, 255, 255, 255, 255, x1 / w, y0 / h};
        const Vertex tl{x0, y1, 0, 255, 255, 255, 255, x0 / w, y1 / h},
            tr{x1, y1, 0, 255, 255, 255, 255, x1 / w, y1 / h};
        add(BatchKey{texture, ShaderProgram::standardSprite(), BlendFunc::kOpaque}, Quad{bl, br, tl, tr});
    }
    flush();
}

void Renderer::Impl::drawDamaged(const std::vector<FrameDraw>& draws, const std::vector<DrawSource>& sources,
                                 const std::vector<int>& partners, const TileGrid& grid, std::vector<int>& damaged,
                                 unsigned target) {
    const auto paintsTile = [&](size_t d, size_t q, const PixelRect& tile) {
        return paintsWhole(draws[d].quads[q], *sources[d].texture, draws[d].blend, sources[d].viewport,
                           sources[d].projection, tile);
    };
    const LayerPlan plan = lower.plan(grid, draws, partners, damaged, scratched, paintsTile);
    glEnable(GL_SCISSOR_TEST);
    if (!plan.builds.empty()) {
        lower.texture().keep(grid.width, grid.height);
        glBindFramebuffer(GL_FRAMEBUFFER, lower.texture().framebuffer());
        for (const LayerPlan::Build& build : plan.builds) drawIn(draws, sources, build.rect, build.from, build.to);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }
    if (!plan.copies.empty()) {
        glDisable(GL_SCISSOR_TEST);
        copyRects(lower.texture().texture(), plan.copies);
        glEnable(GL_SCISSOR_TEST);
    }
    for (const LayerPlan::Draw& draw : plan.draws) drawIn(draws, sources, draw.rect, draw.from, draw.to);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::showCopy() {
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
    copyRects(copy.texture(), {PixelRect{0, 0, int(windowSize.width), int(windowSize.height)}});
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (impl_->vertexBuffer && impl_->serial == glContextSerial()) {
        glDeleteBuffers(1, &impl_->vertexBuffer);
        glDeleteBuffers(1, &impl_->indexBuffer);
    }
}

void Renderer::addCommand(RenderCommand* command) { impl_->queues[impl_->open.back()].push_back(command); }

void Renderer::pushGroup(float globalOrder) {
    const size_t queue = impl_->queues.size();
    impl_->queues.emplace_back();
    impl_->groups.emplace_back(globalOrder, queue, Size());
    addCommand(&impl_->groups.back());
    impl_->open.push_back(queue);
}

void Renderer::pushWindowScratchGroup(int width, int height) {
    const size_t queue = impl_->queues.size();
    impl_->queues.emplace_back();
    impl_->groups.emplace_back(0, queue, Size(float(std::max(width, 1)), float(std::max(height, 1))));
    addCommand(&impl_->groups.back());
    impl_->open.push_back(queue);
}

void Renderer::popGroup() {
    if (impl_->open.size() <= 1) {
        logError("renderer: popGroup without a matching pushGroup");
        return;
    }
    impl_->open.pop_back();
}

bool Renderer::drawingToWindow() const { return impl_->open.size() == 1; }

TakenQueues Renderer::Impl::take() {
    if (open.size() > 1) logError("renderer: render() with a group still open; it is drawn as it stands");
    // Take the queues out first: a callback that queues more work (or a
    // pixel test run from inside a callback) starts a fresh set.
    TakenQueues taken{std::move(queues), std::move(groups)};
    queues.assign(1, {});
    groups.clear();
    open.assign(1, 0);
    ensureGLObjects();
    return taken;
}

void Renderer::render() {
    TakenQueues taken = impl_->take();
    std::vector<Queue>& queues = taken.queues;
    impl_->drawCalls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->windowFramebuffer);
    glViewport(0, 0, GLsizei(impl_->windowSize.width), GLsizei(impl_->windowSize.height));
    setProjection(impl_->windowSize.width, impl_->windowSize.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    impl_->execute(queues, 0);
    impl_->lastDrawCalls = impl_->drawCalls;
}

void Renderer::renderFrame() {
    TakenQueues taken = impl_->take();
    Impl& r = *impl_;
    r.drawCalls = 0;
    const int width = int(r.windowSize.width), height = int(r.windowSize.height);
    Queue& frame = taken.queues[0];
    sortByGlobalOrder(frame);
    std::vector<FrameDraw> draws;
    std::vector<DrawSource> sources;
    const bool comparable = r.describe(frame, draws, sources);

    // Straight into a window that keeps its pixels; else into the copy,
    // which keeps them for it.
    const bool direct = r.windowHoldsLastFrame;
    bool againstLast = r.lastFrameValid && r.contextSerial == glContextSerial();
    if (direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.windowFramebuffer);
    } else {
        againstLast = r.copy.keep(width, height) && r.copyHoldsLastFrame && againstLast;
        glBindFramebuffer(GL_FRAMEBUFFER, r.copy.framebuffer());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Whatever a pixel test left behind must not mask the frame.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    const TileGrid grid(width, height);
    if (comparable) {
        // The copy is no one's scratch.
        if (!direct) r.scratched.clear();
        if (againstLast) {
            const std::vector<int> partners = pairedDraws(r.lastFrame, draws);
            std::vector<int> damaged = damagedTiles(grid, r.lastFrame, draws, partners, r.scratched);
            r.drawDamaged(draws, sources, partners, grid, damaged, direct ? r.windowFramebuffer : r.copy.framebuffer());
            r.changed = direct ? grid.rects(damaged) : std::vector<PixelRect>{PixelRect{0, 0, width, height}};
        } else {
            glEnable(GL_SCISSOR_TEST);
            r.drawIn(draws, sources, PixelRect{0, 0, width, height}, 0, draws.size());
            glDisable(GL_SCISSOR_TEST);
            r.lower.drawnWhole(grid, draws);
            r.changed = {PixelRect{0, 0, width, height}};
        }
        r.lastFrame = std::move(draws);
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        r.applyView(Rect(0, 0, r.windowSize.width, r.windowSize.height), r.windowSize);
        r.execute(taken.queues, 0);
        r.lastFrame.clear();
        r.lower.drawnWhole(grid, {});
        r.changed = {PixelRect{0, 0, width, height}};
    }
    r.lastFrameValid = comparable;
    r.contextSerial = glContextSerial();
    r.copyHoldsLastFrame = !direct;
    r.scratched.clear();
    if (!direct) r.showCopy();
    r.lastDrawCalls = r.drawCalls;
}

const std::vector<PixelRect>& Renderer::lastFrameChanged() const { return impl_->changed; }

void Renderer::setWindowFramebuffer(unsigned framebuffer, int width, int height) {
    impl_->windowFramebuffer = framebuffer;
    impl_->windowSize = Size(float(width), float(height));
    // A framebuffer made again, even at its old size, holds nothing.
    impl_->lastFrameValid = false;
}

void Renderer::setWindowHoldsLastFrame(bool holds) { impl_->windowHoldsLastFrame = holds; }

void Renderer::windowScratched(int x, int y, int width, int height) {
    impl_->scratched.push_back(PixelRect{x, y, x + width, y + height});
}

unsigned Renderer::windowFramebuffer() const { return impl_->windowFramebuffer; }
Size Renderer::windowSize() const { return impl_->windowSize; }

void Renderer::setProjection(float width, float height) { impl_->projection = Size(width, height); }
Size Renderer::projectionSize() const { return impl_->projection; }

int Renderer::lastDrawCalls() const { return impl_->lastDrawCalls; }

}  // namespace eng
