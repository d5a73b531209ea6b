// A windowed GLES2 context on an SDL2 window.
//
// The desktop shell creates its window with SDL_WINDOW_OPENGL after calling
// SdlGlContext::prepareWindowAttributes() (which asks SDL for an OpenGL ES 2
// profile with 8-bit RGBA and a depth-stencil buffer), then wraps the window
// here. The screen is the window's default framebuffer (0); present() swaps.
// The context does not own the window.
#pragma once

#include <memory>

#include "engine/render/GLContext.h"

struct SDL_Window;

namespace eng {

struct SdlGlOptions {
    bool vsync = true;
};

class SdlGlContext final : public GLContext {
public:
    // Call before SDL_CreateWindow.
    static void prepareWindowAttributes();
    // Null (with a log line) when SDL cannot give a GLES2 context for the window.
    static std::unique_ptr<SdlGlContext> create(SDL_Window* window, const SdlGlOptions& options = {});
    ~SdlGlContext() override;

    bool makeCurrent() override;
    void present() override;
    unsigned screenFramebuffer() const override { return 0; }
    int pixelWidth() const override;
    int pixelHeight() const override;

private:
    SdlGlContext() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
};

}  // namespace eng
