// Headless back end: EGL on Mesa's surfaceless platform, no display and no
// window. Supports: an OpenGL ES 2.0 context without any EGL surface, and a
// framebuffer object of the window's size (RGBA8 colour) that every draw
// meant for the window goes to. swap() does nothing; the pixels are read back
// for screenshots. Does not support: input events, vsync, more than 8 bits a
// colour channel, depth or stencil buffers (the renderer draws in 2D without
// either, so asking for them buys nothing).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/log.h"
#include "engine/platform/gl_context.h"

namespace eng {

namespace {

// Finds a whole name in a space-separated extension list, since plain strstr would also accept a
// longer name that merely contains it: "EGL_foo" must not match "EGL_foo_bar". A null list, which
// a failed query returns, counts as having nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    // After a partial hit the search resumes behind it, so a later exact entry is still found. The
    // name must not be empty, or the search would not advance.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
        // The test for the list's start comes first so that p[-1] is never read in front of the
        // string.
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// The constructor only stores the size; open() makes the context and the framebuffer and must
// succeed before the object is used. The destructor copes with an open() that stopped at any step.
class HeadlessGLContext final : public GLContext {
public:
    HeadlessGLContext(int width, int height) : GLContext(width, height) {}

    ~HeadlessGLContext() override {
        if (context_ != EGL_NO_CONTEXT) {
            // GL deletes act on the current context, so this one is made current first. It is then
            // released before being destroyed, because EGL puts off destroying a context that is
            // still current.
            makeCurrent();
            deleteFramebuffer();
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
    }

    bool open() {
        // Querying without a display yields the client extensions, which tell whether the
        // surfaceless platform can be asked for at all.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            logError("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
            return false;
        }
        // An extension function is looked up at run time, as the EGL library need not export it
        // for linking.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            logError("EGL lacks eglGetPlatformDisplayEXT");
            return false;
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            logError("cannot initialise the surfaceless EGL display");
            return false;
        }
        // makeCurrent() binds the context with no draw or read surface, which EGL permits only
        // with this extension.
        if (!hasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            logError("EGL display lacks EGL_KHR_surfaceless_context");
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;

        // The surface type is set to 0 because its default asks for window support, which would
        // rule out configs that lack it.
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count is checked too.
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count == 0) {
            logError("no EGL config for OpenGL ES 2.0");
            return false;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) {
            logError("cannot create an OpenGL ES 2.0 context");
            return false;
        }
        // createFramebuffer() issues GL calls, which need a current context.
        makeCurrent();
        return createFramebuffer();
    }

    void makeCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
    void swap(const std::vector<PixelRect>&) override {}
    // The name may change when the window is resized, so callers have to ask again afterwards, as
    // HeadlessDriver::resize does.
    unsigned windowFramebuffer() const override { return framebuffer_; }
    // Nothing is swapped away: the renderbuffer keeps its pixels from one frame to the next.
    bool holdsLastFrame() override { return true; }

    // The new size must be stored before createFramebuffer() reads it. The old picture is lost and
    // the new window starts black. On false the size has already changed.
    bool resizeWindow(int width, int height) override {
        makeCurrent();
        deleteFramebuffer();
        width_ = width;
        height_ = height;
        return createFramebuffer();
    }

private:
    bool createFramebuffer() {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);

        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // Without 8-bit renderbuffers ES 2.0 only offers RGBA4 / RGB5_A1.
        const GLenum colourFormat = hasExtension(extensions, "GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGBA4;
        glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);

        // The renderbuffer stays attached to the framebuffer after it is unbound here.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);

        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            logError("the headless window framebuffer is incomplete (status " + std::to_string(status) + ")");
            return false;
        }
        // A context first made current without a surface has no window to take a viewport from, so
        // it is set here. The clear is needed because new renderbuffer storage has undefined
        // contents.
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }

    // GL ignores the name 0 when deleting, so zeroing both names makes a second call harmless, as
    // does a call before anything was created.
    void deleteFramebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        framebuffer_ = colour_ = 0;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0, colour_ = 0;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("headless window size must be positive");
        return nullptr;
    }
    auto context = std::make_unique<HeadlessGLContext>(width, height);
    // On failure the unique_ptr destroys the half-opened object, whose destructor releases the
    // context if one was made.
    if (!context->open()) return nullptr;
    return context;
}

}  // namespace eng
