/*
 * Redirects drawing into an offscreen target and later draws that target's texture as an ordinary
 * node. The target's active flag is the shared pass state: begin() and end() change it, and the
 * other methods consult it to decide whether to draw, refuse or open a short pass of their own.
 * Drawing into the target therefore needs begin(), visitNode() and end() in that order, while
 * clear() and newImage() work either way.
 */
#include "engine/render/nodes/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height, bool depthStencil) {
    return createAutoreleased<RenderTexture>(width, height, depthStencil);
}

// Closes a pass still open, so the renderer does not go on drawing into a target that is about to
// be destroyed.
RenderTexture::~RenderTexture() {
    if (isActive() && Renderer::current()) _target->end(*Renderer::current());
}

bool RenderTexture::init(int width, int height, bool depthStencil) {
    if (!Renderer::current()) {
        ENG_LOGW("render", "render texture needs a renderer");
        return false;
    }
    _target = RenderTarget::create(width, height, depthStencil);
    if (!_target) return false;
    _anchorPoint = {0.5f, 0.5f};
    setContentSize({float(width), float(height)});
    return true;
}

Texture2D* RenderTexture::getTexture() const { return _target ? _target->texture() : nullptr; }

void RenderTexture::begin() {
    Renderer* r = Renderer::current();
    if (!r || !_target) return;
    // A second begin() leaves the running pass untouched; passes on one target do not nest.
    if (_target->isActive()) {
        ENG_LOGW("render", "render texture begin() while already begun");
        return;
    }
    _target->begin(*r);
}

void RenderTexture::beginWithClear(const Color4F& color) {
    begin();
    // begin() reports no result, so the flag is checked here. If a pass was already open, that
    // pass is the one cleared.
    if (isActive()) Renderer::current()->clear(color);
}

void RenderTexture::end() {
    Renderer* r = Renderer::current();
    if (!r || !isActive()) return;
    _target->end(*r);
}

void RenderTexture::clear(const Color4F& color) {
    if (isActive()) {
        Renderer::current()->clear(color);
        return;
    }
    beginWithClear(color);
    end();
}

void RenderTexture::visitNode(Node* node) {
    Renderer* r = Renderer::current();
    if (!node || !r) return;
    if (!isActive()) {
        ENG_LOGW("render", "render texture: visitNode outside begin/end");
        return;
    }
    // Identity stands in for the parent's transform, so the parents' placement in the scene has no
    // effect on the picture.
    node->visit(*r, AffineTransform::identity());
}

Image* RenderTexture::newImage() {
    Renderer* r = Renderer::current();
    if (!r || !_target) return nullptr;
    bool wasActive = isActive();
    // Pixels are read while the target is active, so an idle target gets a short pass around the
    // read. An open pass is left open for its owner to end.
    if (!wasActive) _target->begin(*r);
    Image* image = r->readPixels(0, 0, _target->width(), _target->height());
    if (!wasActive) _target->end(*r);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fullPath, ImageFormat format) {
    Image* image = newImage();
    return image && image->saveToFile(fullPath, format);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture2D* texture = getTexture();
    if (!texture || isActive()) return;  // never sample the target being drawn into
    const float w = float(_target->width()), h = float(_target->height());
    // The quad is always blended as premultiplied, so the tint is scaled by opacity with rounding:
    // 255 at opacity 128 gives 128.
    auto pm = [this](uint8_t c) { return uint8_t((unsigned(c) * _opacity + 127) / 255); };
    Quad q;
    auto set = [&](Vertex& v, float x, float y, float u, float t) {
        Vec2 p = nodeToWorld.apply(Vec2{x, y});
        v.x = p.x; v.y = p.y; v.u = u; v.v = t;
        v.r = pm(_color.r); v.g = pm(_color.g); v.b = pm(_color.b); v.a = _opacity;
    };
    // The target's rows are bottom-up, so v = 0 is the bottom edge.
    set(q.bl, 0, 0, 0, 0);
    set(q.br, w, 0, 1, 0);
    set(q.tl, 0, h, 0, 1);
    set(q.tr, w, h, 1, 1);
    renderer.drawQuad(texture, BlendFunc::premultiplied(), q);
}

Image* RenderTexture::captureNode(Node* node, int width, int height) {
    Renderer* r = Renderer::current();
    if (!node || !r) return nullptr;
    auto target = RenderTarget::create(width, height, true);
    if (!target) return nullptr;
    target->begin(*r);
    r->clear({0, 0, 0, 0});
    Node* parent = node->getParent();
    // Passing the parent's world transform puts the node where it stands in the scene, unlike
    // visitNode(). World point (10, 20) lands 10 pixels from the left and 20 from the bottom.
    node->visit(*r, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
    // The read has to come before end(), while the temporary target is still the one in use.
    Image* image = r->readPixels(0, 0, width, height);
    target->end(*r);
    return image;
}

}  // namespace eng
