// The renderer's queues and their execution. Consecutive quad commands that
// share a texture, a program and a blend function go out as one draw call
// through one shared vertex buffer and a fixed index buffer; a custom command
// or a group ends the batch in progress, so GL work happens in queue order.
#include "engine/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <deque>

#include "engine/gl_context_serial.h"
#include "engine/log.h"
#include "engine/shader_program.h"
#include "engine/texture.h"

namespace eng {

const BlendFunc BlendFunc::kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::kAdditive{GL_SRC_ALPHA, GL_ONE};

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
    GroupCommand(float globalOrder, size_t queue) : RenderCommand(Type::Group), queue_(queue) {
        globalOrder_ = globalOrder;
    }
    size_t queue() const { return queue_; }

private:
    size_t queue_;
};

using Queue = std::vector<RenderCommand*>;

bool sameBatch(const QuadCommand& a, const QuadCommand& b) {
    return a.texture() == b.texture() && a.program() == b.program() && a.blend() == b.blend();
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
    const QuadCommand* batchKey = nullptr;
    int drawCalls = 0;
    int lastDrawCalls = 0;

    void ensureGLObjects();
    void execute(std::vector<Queue>& all, size_t queue);
    void add(const QuadCommand& command);
    void flush();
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

void Renderer::Impl::add(const QuadCommand& command) {
    if (command.quads().empty()) return;
    if (batchKey && !sameBatch(*batchKey, command)) flush();
    batchKey = &command;
    batch.insert(batch.end(), command.quads().begin(), command.quads().end());
}

void Renderer::Impl::flush() {
    if (!batchKey) return;
    ShaderProgram* program = batchKey->program() ? batchKey->program() : ShaderProgram::standardSprite();
    Texture2D* texture = batchKey->texture() ? batchKey->texture() : white.get();
    const BlendFunc blend = batchKey->blend();

    program->use();
    const float w = projection.width > 0 ? projection.width : 1;
    const float h = projection.height > 0 ? projection.height : 1;
    // Column-major orthographic projection: (0, 0)..(w, h) onto clip space.
    const GLfloat matrix[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1 / kDepthRange, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(program->uniformLocation("u_projection"), 1, GL_FALSE, matrix);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->glName());
    glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);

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
    batchKey = nullptr;
}

void Renderer::Impl::execute(std::vector<Queue>& all, size_t queue) {
    Queue& commands = all[queue];
    std::stable_sort(commands.begin(), commands.end(), [](const RenderCommand* a, const RenderCommand* b) {
        return a->globalOrder() < b->globalOrder();
    });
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
            case RenderCommand::Type::Group:
                flush();
                execute(all, static_cast<GroupCommand*>(command)->queue());
                break;
        }
    }
    flush();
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
    impl_->groups.emplace_back(globalOrder, queue);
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

void Renderer::render() {
    if (impl_->open.size() > 1) logError("renderer: render() with a group still open; it is drawn as it stands");
    // Take the queues out first: a callback that queues more work (or a
    // pixel test run from inside a callback) starts a fresh set.
    std::vector<Queue> queues = std::move(impl_->queues);
    std::deque<GroupCommand> groups = std::move(impl_->groups);
    impl_->queues.assign(1, {});
    impl_->groups.clear();
    impl_->open.assign(1, 0);

    impl_->ensureGLObjects();
    impl_->drawCalls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->windowFramebuffer);
    glViewport(0, 0, GLsizei(impl_->windowSize.width), GLsizei(impl_->windowSize.height));
    setProjection(impl_->windowSize.width, impl_->windowSize.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    impl_->execute(queues, 0);
    impl_->lastDrawCalls = impl_->drawCalls;
}

void Renderer::setWindowFramebuffer(unsigned framebuffer, int width, int height) {
    impl_->windowFramebuffer = framebuffer;
    impl_->windowSize = Size(float(width), float(height));
}

unsigned Renderer::windowFramebuffer() const { return impl_->windowFramebuffer; }
Size Renderer::windowSize() const { return impl_->windowSize; }

void Renderer::setProjection(float width, float height) { impl_->projection = Size(width, height); }
Size Renderer::projectionSize() const { return impl_->projection; }

int Renderer::lastDrawCalls() const { return impl_->lastDrawCalls; }

}  // namespace eng
