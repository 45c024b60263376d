// The window's kept copy. Sampled texel for pixel (nearest, no mipmaps), so
// showing it puts back exactly the bytes drawn into it.
#include "engine/window_copy.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/gl_context_serial.h"
#include "engine/log.h"

namespace eng {

WindowCopy::~WindowCopy() { release(); }

void WindowCopy::release() {
    // Names from another GL context are only forgotten: in the current one the same numbers could
    // belong to other objects.
    if (fbo_ && contextSerial_ == glContextSerial()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texture_);
    }
    // Zero names make holds() false and a repeated release() harmless.
    fbo_ = texture_ = 0;
}

bool WindowCopy::holds(int width, int height) const {
    return fbo_ && contextSerial_ == glContextSerial() && width == width_ && height == height_;
}

// False means the copy was made anew and holds no earlier frame, so the caller has to draw all of
// it.
bool WindowCopy::keep(int width, int height) {
    if (holds(width, height)) return true;
    // Must come before the new serial is stored, since release() compares the old one with the
    // current context.
    release();
    width_ = width;
    height_ = height;
    contextSerial_ = glContextSerial();
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // OpenGL ES 2 samples sizes that are not powers of two only with clamped edges and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glGenFramebuffers(1, &fbo_);
    // This framebuffer stays bound on return, unlike the texture, whose earlier binding is
    // restored.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        logError("window copy " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete (status " +
                 std::to_string(status) + ")");
    return false;
}

}  // namespace eng
