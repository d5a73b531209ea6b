// The GL context the renderer draws through.
//
// The engine never creates a context itself: the platform layer does
// (platform/gl: a surfaceless EGL context with an offscreen framebuffer for
// headless runs and tests, an SDL2 OpenGL ES 2 context for a window) and hands
// the renderer this interface. Both give the renderer the same thing: a
// current GLES2 context, the framebuffer that stands for the screen and its
// size in pixels.
#pragma once

namespace eng {

class GLContext {
public:
    virtual ~GLContext() = default;

    // Makes the context current on the calling thread; false when it cannot.
    virtual bool makeCurrent() = 0;
    // Shows the finished frame (a buffer swap in a window; headless finishes
    // the GL work so the pixels can be read back).
    virtual void present() = 0;
    // The framebuffer object that stands for the screen (0 for a window).
    virtual unsigned screenFramebuffer() const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

}  // namespace eng
