/*
 * Puts an SDL window's GL context behind the GLContext interface. prepareWindowAttributes has to
 * run before the window is created, because SDL uses those attributes when choosing its pixel
 * format; create then makes the context for it. The window is borrowed: the destructor deletes
 * only the context, so the window has to outlive this object.
 */
#include "platform/gl/SdlGlContext.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace eng {

void SdlGlContext::prepareWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<SdlGlContext> SdlGlContext::create(SDL_Window* window, const SdlGlOptions& options) {
    if (!window) {
        ENG_LOGE("gl", "window context: no window");
        return nullptr;
    }
    // SDL also makes the new context current, which the swap interval call below needs.
    SDL_GLContext sdlContext = SDL_GL_CreateContext(window);
    if (!sdlContext) {
        ENG_LOGE("gl", "window context: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlGlContext> context(new SdlGlContext());
    context->_window = window;
    context->_context = sdlContext;
    // A driver may refuse the interval; that is only logged, and the context is still usable.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0) {
        ENG_LOGD("gl", "window context: swap interval not set: %s", SDL_GetError());
    }
    return context;
}

SdlGlContext::~SdlGlContext() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
}

bool SdlGlContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        ENG_LOGE("gl", "window context: make current failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

void SdlGlContext::present() { SDL_GL_SwapWindow(_window); }

int SdlGlContext::pixelWidth() const {
    int w = 0, h = 0;
    // Asks for pixels, which can exceed the window's size in screen units on high-DPI displays.
    // Nothing is cached, so the answer follows a resize.
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int SdlGlContext::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

}  // namespace eng
