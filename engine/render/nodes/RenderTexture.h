// A render texture: a node that owns an offscreen RGBA8 target, can draw any
// node into it, and shows its content as an upright image.
//
//   RenderTexture* rt = RenderTexture::create(128, 128);
//   rt->beginWithClear({0, 0, 0, 0});
//   rt->visitNode(mole);    // the mole's own node-to-parent transform only
//   rt->visitNode(mask);
//   rt->end();
//
// Between begin() and end() one world unit is one pixel, origin bottom-left.
// Passes may run at any moment on the main thread (a timer, a touch
// handler): begin() finishes the renderer's pending drawing and saves its
// state; end() restores it. The content persists between passes. As a node
// it fills (0, 0)-(width, height) of its local space with premultiplied
// blending (GL_ONE, GL_ONE_MINUS_SRC_ALPHA); its texture can also be handed
// to a sprite. newImage() answers the content upright and premultiplied as
// drawn; saveToFile() writes it (PNG keeps alpha, JPEG drops it) as is, so a
// caller that wants straight colour unpremultiplies the image first.
//
// Without a renderer (no GL context) creation fails with a log line.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Texture2D;

class RenderTexture : public Node {
public:
    // Sizes are whole pixels; the depth-and-stencil request is accepted (and attached when available).
    static RenderTexture* create(int width, int height, bool depthStencil = false);
    RenderTexture() = default;
    ~RenderTexture() override;
    using Node::init;
    bool init(int width, int height, bool depthStencil);

    void begin();
    void beginWithClear(const Color4F& color);
    void end();
    // Clears the content (inside or outside a pass).
    void clear(const Color4F& color);
    // Draws a node and its subtree with the node's own transform only (works
    // for a node without a parent; a hidden node draws nothing).
    void visitNode(Node* node);
    bool isActive() const { return _target && _target->isActive(); }

    Texture2D* getTexture() const;
    int pixelsWide() const { return _target ? _target->width() : 0; }
    int pixelsHigh() const { return _target ? _target->height() : 0; }

    // Autoreleased image of the content, top row first, premultiplied.
    Image* newImage();
    bool saveToFile(const std::string& fullPath, ImageFormat format = ImageFormat::Png);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Draws `node` with its node-to-world transform into a picture of the
    // given size whose origin is the world origin (a capture of that part of
    // the scene). Null without GL or for a bad size.
    static Image* captureNode(Node* node, int width, int height);

private:
    std::unique_ptr<RenderTarget> _target;
};

}  // namespace eng
