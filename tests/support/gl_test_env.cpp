// The test process's headless GL context, made on first use and kept until
// the process ends (making EGL contexts is slow, and Mesa keeps allocations
// of its own anyway).
#include "tests/support/gl_test_env.h"

#include <cstdio>
#include <cstdlib>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/platform/gl_context.h"
#include "engine/render_view.h"
#include "engine/renderer.h"

namespace eng::test {

GLContext& ensureHeadlessGL(int width, int height) {
    // Never destroyed: objects in statics (the Director's renderer, cached
    // programs) may still release GL names while the process exits.
    static GLContext* context = nullptr;
    if (!context) {
        context = GLContext::createHeadless(width, height).release();
        if (!context) {
            std::fprintf(stderr, "no headless GL context: is libgl1-mesa-dri installed?\n");
            std::exit(1);
        }
    } else if (context->width() != width || context->height() != height) {
        if (!context->resizeWindow(width, height)) {
            std::fprintf(stderr, "cannot resize the headless window framebuffer to %dx%d\n", width, height);
            std::exit(1);
        }
    }
    context->makeCurrent();
    FileUtils::setAssetRoot(TRELLIMAR_STAGED_ASSETS);
    RenderView::setSurfaceSize(width, height);
    Director::getInstance()->getRenderer()->setWindowFramebuffer(context->windowFramebuffer(), width, height);
    return *context;
}

Quad quadAt(const Rect& r, Color4B c) {
    auto corner = [&](float x, float y, float u, float v) { return Vertex{x, y, 0, c.r, c.g, c.b, c.a, u, v}; };
    return {corner(r.minX(), r.minY(), 0, 1), corner(r.maxX(), r.minY(), 1, 1), corner(r.minX(), r.maxY(), 0, 0),
            corner(r.maxX(), r.maxY(), 1, 0)};
}

Color4B pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace eng::test
