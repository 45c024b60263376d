// What both GL back ends share: counting the context, the window read-back
// and the choice of the default window size.
#include "engine/platform/gl_context.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/gl_context_serial.h"

namespace eng {

GLContext::GLContext(int width, int height) : width_(width), height_(height) { countNewGLContext(); }

GLContext::~GLContext() = default;

DisplayBounds GLContext::defaultWindowSize(DisplayBounds display) {
    if (display.width <= 0 || display.height <= 0) return {0, 0, 1024, 768};
    // Nine tenths of the usable area leave room for the decorations round
    // it. Whichever side binds first decides: a wide display is limited by
    // its height, a tall one by its width.
    const int unit = std::min(display.width * 9 / 10 / 4, display.height * 9 / 10 / 3);
    return {0, 0, unit * 4, unit * 3};
}

std::vector<uint8_t> GLContext::readWindowPixels() {
    makeCurrent();
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

}  // namespace eng
