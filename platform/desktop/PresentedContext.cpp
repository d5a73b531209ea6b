/*
 * Gives the renderer a texture-backed framebuffer of fixed size as its screen, and draws that
 * picture into the real window as one textured quad. create takes over the window context, builds
 * the GL objects with it current, and answers null when a checked step fails. Each present saves
 * GL state, clears the window to black, blits through the letterbox, reads the window back if a
 * capture was requested, swaps, and restores the state with the offscreen framebuffer bound for
 * the next frame.
 */
#include "platform/desktop/PresentedContext.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr const char* kTag = "Window";

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 0.0, 1.0);
})";

// Alpha is forced to 1, so whatever alpha the renderer left in the picture does not reach the
// window.
const char* kFragmentShader = R"(
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_picture;
void main() {
    gl_FragColor = vec4(texture2D(u_picture, v_uv).rgb, 1.0);
})";

// Answers 0 after logging a failed compile. GL does not use 0 as a shader name, so init can test
// for it.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ENG_LOGE(kTag, "blit shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The GL state the blit changes, put back afterwards: the renderer caches
// program, texture, blend and viewport and would otherwise draw wrongly.
struct SavedState {
    GLint program = 0, texture = 0, buffer = 0, viewport[4] = {};
    GLint blendSrcRgb = GL_ONE, blendDstRgb = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
    GLboolean blend = GL_FALSE, scissor = GL_FALSE;
    GLfloat clear[4] = {};

    // Reads the state as it stands, so it has to be constructed before the blit changes anything.
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        blend = glIsEnabled(GL_BLEND);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    // Takes the framebuffer from the caller instead of saving the old binding: the next frame has
    // to land in the offscreen picture, not in the window.
    void restore(GLuint framebuffer) const {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glUseProgram(GLuint(program));
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (blend) glEnable(GL_BLEND); else glDisable(GL_BLEND);
        if (scissor) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    }
};

}  // namespace

std::unique_ptr<PresentedContext> PresentedContext::create(std::unique_ptr<eng::SdlGlContext> window, int width,
                                                           int height) {
    if (!window) return nullptr;
    std::unique_ptr<PresentedContext> context(new PresentedContext());
    context->_window = std::move(window);
    // A failed init destroys the half-built object, whose destructor deletes the GL names created
    // so far, and the window context goes with it.
    if (!context->init(width, height)) return nullptr;
    return context;
}

bool PresentedContext::init(int width, int height) {
    // The GL calls below act on whichever context is current, so this one comes first.
    if (!_window->makeCurrent()) return false;
    _width = width;
    _height = height;

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // The null pointer reserves storage without filling it; the contents are undefined until the
    // clear further down.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GLES2 core samples textures whose sides are not powers of two, such as 1024x768, only with
    // clamped edges and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOGE(kTag, "the offscreen picture of %dx%d is not usable (status 0x%x)", width, height, status);
        return false;
    }
    // Makes the picture black, so a present before the first drawn frame shows no leftover memory.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Attribute locations take effect at link time, so they are bound before it; present relies on
    // 0 for position and 1 for uv.
    glBindAttribLocation(_program, 0, "a_position");
    glBindAttribLocation(_program, 1, "a_uv");
    glLinkProgram(_program);
    // Deleting an attached shader only marks it, so the program keeps working and the shaders go
    // when it is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        ENG_LOGE(kTag, "the blit shader does not link");
        return false;
    }
    _sampler = glGetUniformLocation(_program, "u_picture");

    // Four strip vertices of x, y, u, v. The corner (-1, -1) takes uv (0, 0): texture and window
    // both start at the bottom left, so the picture stays upright.
    const GLfloat quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

PresentedContext::~PresentedContext() {
    // The names belong to this context, so deleting them under another one would hit unrelated
    // objects. _window is a member and is destroyed after this body.
    if (_window && _window->makeCurrent()) {
        if (_buffer) glDeleteBuffers(1, &_buffer);
        if (_program) glDeleteProgram(_program);
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_texture) glDeleteTextures(1, &_texture);
    }
}

// Has to run after the quad is drawn and before the swap, with the window framebuffer bound; after
// a swap the back buffer's contents are undefined.
void PresentedContext::captureWindow() {
    int w = _window->pixelWidth(), h = _window->pixelHeight();
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> rows(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; images keep the top row first. The window
    // is opaque whatever alpha its buffer holds.
    std::vector<uint8_t> pixels(rows.size());
    std::size_t stride = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With h = 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
        std::memcpy(&pixels[std::size_t(y) * stride], &rows[std::size_t(h - 1 - y) * stride], stride);
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    _capture = eng::Image::createWithPixels(w, h, pixels.data(), true);
}

// Worked out afresh from the current drawable size, so a resize takes effect at the next present
// without any notice to this class.
Letterbox PresentedContext::letterbox() const {
    return Letterbox::fit({float(_width), float(_height)},
                          {float(_window->pixelWidth()), float(_window->pixelHeight())});
}

void PresentedContext::present() {
    SavedState saved;
    Letterbox box = letterbox();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor, so a leftover rectangle would leave parts of the window uncleared
    // and clip the picture. Blending would mix the picture with the black behind it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, _window->pixelWidth(), _window->pixelHeight());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    eng::Rect vp = box.viewportInWindow();
    glViewport(GLint(vp.origin.x), GLint(vp.origin.y), GLsizei(vp.size.width), GLsizei(vp.size.height));

    glUseProgram(_program);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Pixel for pixel at launch size; smooth when scaled.
    GLint filter = box.isIdentity() ? GL_NEAREST : GL_LINEAR;
    // The filter is stored in this private texture, which is why SavedState need not cover it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUniform1i(_sampler, 0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glEnableVertexAttribArray(0);
    // With a buffer bound, the pointer argument is a byte offset: each vertex takes 16 bytes, with
    // the position at 0 and the uv at 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat),
                          reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (_captureRequested) {
        // One request yields at most one capture. If the window has no pixels at this moment, the
        // request is used up and _capture stays as it was.
        _captureRequested = false;
        captureWindow();
    }
    _window->present();
    saved.restore(_framebuffer);
}

}  // namespace platform
