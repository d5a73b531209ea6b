/*
 * Opens a GLES2 context through EGL with no surface and builds a framebuffer object to serve as
 * the screen. init goes from extension check to display, config, context and framebuffer, each
 * step needing the one before; a failed check makes create answer null. Handles are stored in
 * members as init proceeds, so the destructor can undo a partial init. It deletes the GL objects
 * while the context is current, then the context, then closes the display.
 */
#include "platform/gl/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr const char* kTag = "gl";

// Finds a whole name in a space-separated list, since a plain substring search would also accept
// the start of a longer name. Looking for "ab" in "abc ab", the hit at 0 is followed by 'c' and
// rejected, and the search resumes and accepts the hit at 4. A null list counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::create(const EglHeadlessOptions& options) {
    std::unique_ptr<EglHeadlessContext> context(new EglHeadlessContext());
    if (!context->init(options)) return nullptr;
    return context;
}

bool EglHeadlessContext::init(const EglHeadlessOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        ENG_LOGE(kTag, "headless context: invalid size %dx%d", options.width, options.height);
        return false;
    }
    _width = options.width;
    _height = options.height;

    // Asking without a display returns the client extensions, which have to be known before a
    // platform display can be requested. The result is null where EGL does not support this query,
    // and hasExtension then answers false.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        ENG_LOGE(kTag, "headless context: EGL_MESA_platform_surfaceless is not available");
        return false;
    }
    // This is an extension function that the EGL library need not export for linking, so its
    // address is fetched at run time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        ENG_LOGE(kTag, "headless context: eglGetPlatformDisplayEXT missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        ENG_LOGE(kTag, "headless context: cannot initialise the surfaceless display (0x%x)", eglGetError());
        return false;
    }
    // Stored only once initialised, so the destructor does not terminate a display that failed to
    // start.
    _display = display;
    // Selects the kind of context eglCreateContext makes on this thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        ENG_LOGE(kTag, "headless context: no OpenGL ES API");
        return false;
    }
    // Nothing is drawn to an EGL surface (the screen is a framebuffer object),
    // but the default surface type is "window", which surfaceless has none of.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        // The surfaceless platform may expose configs without colour sizes.
        const EGLint fallback[] = {EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        if (!eglChooseConfig(display, fallback, &config, 1, &count) || count == 0) {
            ENG_LOGE(kTag, "headless context: no GLES2 config");
            return false;
        }
    }
    // Without this attribute EGL would ask for an OpenGL ES 1 context.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext eglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) {
        ENG_LOGE(kTag, "headless context: cannot create a GLES2 context (0x%x)", eglGetError());
        return false;
    }
    // Set before makeCurrent, which reads it; from here on the destructor also destroys the
    // context if a later step fails.
    _context = eglContext;
    if (!makeCurrent()) return false;

    glGenTextures(1, &_colorTexture);
    glBindTexture(GL_TEXTURE_2D, _colorTexture);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colorTexture, 0);
    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Packed depth-stencil is optional in GLES2. Without it the screen has colour only and init
    // still carries on.
    if (hasExtension(glExtensions, "GL_OES_packed_depth_stencil")) {
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, _width, _height);
        // One renderbuffer holds both values, so it is attached twice.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // Checked after the last attachment, because completeness depends on all of them together.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOGE(kTag, "headless context: screen framebuffer incomplete (0x%x)", status);
        return false;
    }
    // There is no surface to give the viewport its starting size, so it is set by hand.
    glViewport(0, 0, _width, _height);
    ENG_LOGD(kTag, "headless GLES2 context %dx%d: %s", _width, _height,
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

EglHeadlessContext::~EglHeadlessContext() {
    if (_context && makeCurrent()) {
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_colorTexture) glDeleteTextures(1, &_colorTexture);
        if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    }
    if (_display) {
        // A context that is still current is only marked by eglDestroyContext, so it is released
        // first.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context) eglDestroyContext(_display, _context);
        eglTerminate(_display);
    }
}

bool EglHeadlessContext::makeCurrent() {
    // No draw or read surface is passed, so rendering needs a framebuffer object bound.
    if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
        ENG_LOGE(kTag, "headless context: eglMakeCurrent failed (0x%x)", eglGetError());
        return false;
    }
    return true;
}

// There is nothing to swap. glFinish waits until the GL commands issued so far are complete, so
// time measured around a frame includes the drawing itself.
void EglHeadlessContext::present() { glFinish(); }

}  // namespace eng
