// The canvas is the page's element #canvas; the page's style makes it fill
// the page, and the drawing buffer is sized here from that, so a window
// resize, a zoom or a move to a screen of another density all come out as
// a new window size for the engine.
#include "engine/platform/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/platform/web_page_notes.h"

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";

struct PageSize {
    int width;
    int height;
    double pixelRatio;
};

PageSize measurePage() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas of no size (a page still laying itself out) would give the
    // engine a window it cannot lay out.
    return {std::max(1, int(std::lround(cssWidth * ratio))), std::max(1, int(std::lround(cssHeight * ratio))), ratio};
}

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::create(const SurfaceAttributes& attributes) {
    EmscriptenWebGLContextAttributes wanted;
    emscripten_webgl_init_context_attributes(&wanted);
    wanted.majorVersion = 1;
    wanted.minorVersion = 0;
    // The game covers every pixel it shows; an opaque canvas keeps the page
    // behind it from showing through its alpha. Without alpha the pixel
    // tests never borrow the canvas's buffer either (only an RGBA8888
    // window is borrowed): they draw in a target of their own, which keeps
    // what they drew, while the browser may drop the canvas's between calls.
    wanted.alpha = false;
    wanted.depth = attributes.depth > 0;
    wanted.stencil = attributes.stencil > 0;
    wanted.antialias = false;
    wanted.premultipliedAlpha = false;
    wanted.preserveDrawingBuffer = false;
    const PageSize page = measurePage();
    emscripten_set_canvas_element_size(kCanvas, page.width, page.height);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(kCanvas, &wanted);
    if (handle <= 0) {
        logError("this browser gives the page no WebGL 1 context");
        reportNoWebGL();
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas(page.width, page.height, int(handle), page.pixelRatio));
    canvas->makeCurrent();
    return canvas;
}

WebCanvas::WebCanvas(int width, int height, int handle, double pixelRatio)
    : GLContext(width, height), handle_(handle), pixelRatio_(pixelRatio) {}

WebCanvas::~WebCanvas() { emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(handle_)); }

void WebCanvas::makeCurrent() { emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(handle_)); }

bool WebCanvas::followPage() {
    const PageSize page = measurePage();
    pixelRatio_ = page.pixelRatio;
    if (page.width == width_ && page.height == height_) return false;
    emscripten_set_canvas_element_size(kCanvas, page.width, page.height);
    width_ = page.width;
    height_ = page.height;
    return true;
}

}  // namespace eng
