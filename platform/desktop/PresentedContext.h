// The window's GL context as the renderer sees it: a screen of launch size.
//
// The renderer draws into an offscreen framebuffer of the frame size the
// game launched with; present() scales that picture into the window (kept
// in aspect, centred, black bars; pixel for pixel when the window still has
// its launch size) and swaps. So resizing and full screen never change the
// design metrics, and screenshots are always of the launch-size picture.
// The blit restores every piece of GL state the renderer caches.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "platform/desktop/Letterbox.h"
#include "platform/gl/SdlGlContext.h"

#include <memory>

namespace platform {

class PresentedContext final : public eng::GLContext {
public:
    // Null (with a log line) when the offscreen framebuffer or the blit
    // shader cannot be made.
    static std::unique_ptr<PresentedContext> create(std::unique_ptr<eng::SdlGlContext> window, int frameWidth,
                                                    int frameHeight);
    ~PresentedContext() override;

    bool makeCurrent() override { return _window->makeCurrent(); }
    void present() override;
    unsigned screenFramebuffer() const override { return _framebuffer; }
    int pixelWidth() const override { return _width; }
    int pixelHeight() const override { return _height; }

    // Where the picture sits in the window right now.
    Letterbox letterbox() const;

    // The window as the user sees it (bars included), read back during the
    // next present() just before the swap; null until then.
    void requestCapture() { _captureRequested = true; }
    eng::RefPtr<eng::Image> takeCapture() { return std::move(_capture); }

private:
    PresentedContext() = default;
    bool init(int width, int height);
    void captureWindow();

    std::unique_ptr<eng::SdlGlContext> _window;
    int _width = 0;
    int _height = 0;
    unsigned _framebuffer = 0;
    unsigned _texture = 0;
    unsigned _program = 0;
    unsigned _buffer = 0;
    int _sampler = -1;
    bool _captureRequested = false;
    eng::RefPtr<eng::Image> _capture;
};

}  // namespace platform
