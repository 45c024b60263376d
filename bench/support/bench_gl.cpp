// One headless context per benchmark process.
#include "bench/support/bench_gl.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/platform/gl_context.h"
#include "engine/render_view.h"
#include "engine/renderer.h"

namespace trellimar::bench {

// The context is a function static, so the first call creates it and later calls reuse it,
// resizing only when the size differs.
void ensureHeadlessWindow(int width, int height) {
    static std::unique_ptr<eng::GLContext> context;
    if (!context) {
        context = eng::GLContext::createHeadless(width, height);
        if (!context) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
    } else if (context->width() != width || context->height() != height) {
        context->resizeWindow(width, height);
    }
    // Runs on each call, even when the size is unchanged, so a surface size or framebuffer set
    // elsewhere between two benchmarks is put back.
    context->makeCurrent();
    eng::FileUtils::setAssetRoot(TRELLIMAR_STAGED_ASSETS);
    eng::RenderView::setSurfaceSize(width, height);
    eng::Director::getInstance()->getRenderer()->setWindowFramebuffer(context->windowFramebuffer(), width, height);
}

}  // namespace trellimar::bench
