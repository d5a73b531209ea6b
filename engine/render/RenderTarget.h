// An offscreen framebuffer: an RGBA8 texture, optionally with a packed
// depth-and-stencil buffer (accepted and attached; nothing draws with it).
//
// begin() pushes the target on the renderer (finishing pending drawing and
// saving the screen's state), end() pops it. Between them one world unit is
// one pixel with the origin bottom-left. The texture holds premultiplied
// colour and its rows bottom-up (Texture2D::rowsBottomUp()). Render textures
// and screen captures are built on this. Main thread only.
#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace eng {

class Renderer;
class Texture2D;

class RenderTarget {
public:
    // Null (with a log line) for a bad size or without a GL context.
    static std::unique_ptr<RenderTarget> create(int width, int height, bool depthStencil = false);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    unsigned framebuffer() const { return _framebuffer; }
    Texture2D* texture() const { return _texture.get(); }
    int width() const { return _width; }
    int height() const { return _height; }
    bool hasDepthStencil() const { return _depthStencil != 0; }

    void begin(Renderer& renderer);
    void end(Renderer& renderer);
    bool isActive() const { return _active; }

private:
    RenderTarget() = default;

    RefPtr<Texture2D> _texture;
    unsigned _framebuffer = 0;
    unsigned _depthStencil = 0;
    int _width = 0;
    int _height = 0;
    bool _active = false;
};

}  // namespace eng
