// A headless GLES2 context: EGL on the surfaceless platform (Mesa's llvmpipe
// here), so no display or window is needed.
//
// The "screen" is a framebuffer object of the requested size with an RGBA8
// colour texture and, when the driver offers it, a packed depth-stencil
// buffer. Everything the renderer draws to the screen lands there and can be
// read back with glReadPixels while the screen framebuffer is bound. Tests,
// the headless runner and the benchmarks use it. One context per object; the
// destructor tears down the framebuffer, the context and the display
// connection.
//
//   auto gl = eng::EglHeadlessContext::create({.width = 1024, .height = 768});
//   if (!gl) { ... no GL on this machine ... }
//   eng::Renderer renderer(*gl);
#pragma once

#include <memory>

#include "engine/render/GLContext.h"

namespace eng {

struct EglHeadlessOptions {
    int width = 1024;
    int height = 768;
};

class EglHeadlessContext final : public GLContext {
public:
    // Null (with a log line) when EGL, the surfaceless platform or GLES2 is missing.
    static std::unique_ptr<EglHeadlessContext> create(const EglHeadlessOptions& options = {});
    ~EglHeadlessContext() override;

    bool makeCurrent() override;
    void present() override;
    unsigned screenFramebuffer() const override { return _framebuffer; }
    int pixelWidth() const override { return _width; }
    int pixelHeight() const override { return _height; }

private:
    EglHeadlessContext() = default;
    bool init(const EglHeadlessOptions& options);

    void* _display = nullptr;  // EGLDisplay
    void* _context = nullptr;  // EGLContext
    unsigned _framebuffer = 0;
    unsigned _colorTexture = 0;
    unsigned _depthStencil = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace eng
