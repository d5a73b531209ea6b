/*
 * Keeps a textured rectangle as a local quad and writes it, transformed and coloured, to the
 * renderer. The initialisers and image setters lead to setTextureRect(), which stores the
 * rectangle, sets the content size and has updateQuad() rebuild positions and texture coordinates.
 * Flips stay out of the stored quad and are applied on a copy by localQuad(). draw() takes colour
 * and blend pair from a cache that refreshDrawState() renews when its packed key changes.
 */
#include "engine/render/nodes/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/SpriteFrameCache.h"

namespace eng {

Sprite::Sprite() { _anchorPoint = {0.5f, 0.5f}; }

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

// As in the factories below, a sprite goes to the autorelease pool only after its initialiser
// succeeds. On failure it is still solely owned here and can be deleted directly.
Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithFile(file, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrameName(name)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

// Leaves no texture and an empty rectangle, so the content size is zero and draw() skips the
// sprite until an image is set.
bool Sprite::init() {
    _texture.reset();
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;  // logged where the image failed
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;  // logged where the image failed
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    // The texture must be in place before setTextureRect(), because updateQuad() divides the
    // rectangle by the texture's size.
    _texture = texture;
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // setSpriteFrame() returns nothing, so a frame that cannot be shown is turned down here,
    // before the sprite changes.
    if (!frame || !frame->getTexture()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        ENG_LOGW("sprite", "no sprite frame '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    if (texture) setTextureRect(Rect(Vec2(), texture->getContentSize()));
    else setTextureRect(Rect());
}

// The one place where the image geometry changes. updateQuad() must come last, as it reads the
// rectangle, rotation, offset and content size set above it. An untrimmed size without two
// positive sides falls back to the rectangle's size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize, Vec2 offset) {
    _rect = rect;
    _rectRotated = rotated;
    _frameOffset = offset;
    Size content = untrimmedSize.width > 0 && untrimmedSize.height > 0 ? untrimmedSize : rect.size;
    setContentSize(content);
    updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _texture = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize(), frame->getOffset());
}

// Compares texture and rectangle only; rotation, offset and original size take no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(_texture.get(), _rect, _rectRotated, _frameOffset, _contentSize);
}

BlendFunc Sprite::getBlendFunc() const {
    if (_blendSet) return _blend;
    return _texture ? _texture->defaultBlendFunc() : BlendFunc::premultiplied();
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    _blend = blend;
    _blendSet = true;
    // The key records only that an explicit pair exists, so replacing one pair by another would
    // otherwise go unnoticed. All bits set can never equal a real key, which uses just the low 34
    // bits.
    _drawKey = ~uint64_t(0);
}

Color4B Sprite::vertexColor() const {
    bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    if (!premultiplied) return {_color.r, _color.g, _color.b, _opacity};
    // Adding 127 rounds the division to the nearest value: colour 200 at opacity 128 gives 25727 /
    // 255, so 100.
    auto pm = [this](uint8_t c) { return uint8_t((unsigned(c) * _opacity + 127) / 255); };
    return {pm(_color.r), pm(_color.g), pm(_color.b), _opacity};
}

// Computes positions from the content box and texture coordinates from the sheet region. A 40 x 20
// rectangle in a 100 x 50 box with offset (5, -3) starts at (35, 12) and ends at (75, 32).
void Sprite::updateQuad() {
    const float w = _rect.size.width, h = _rect.size.height;
    // Trimmed frames sit centred in the untrimmed box, moved by the offset.
    const float x0 = (_contentSize.width - w) * 0.5f + _frameOffset.x;
    const float y0 = (_contentSize.height - h) * 0.5f + _frameOffset.y;
    _quad.bl.x = x0; _quad.bl.y = y0;
    _quad.br.x = x0 + w; _quad.br.y = y0;
    _quad.tl.x = x0; _quad.tl.y = y0 + h;
    _quad.tr.x = x0 + w; _quad.tr.y = y0 + h;
    // Without a texture there is no size to divide by; positions are updated and the old texture
    // coordinates stay.
    if (!_texture) return;
    // Rects are in points, like the texture's content size, whatever its pixel density.
    const Size points = _texture->getContentSize();
    const float tw = points.width, th = points.height;
    // Sheet region: a rotated frame occupies h x w pixels, turned clockwise.
    const float rw = _rectRotated ? h : w, rh = _rectRotated ? w : h;
    // On a 256 x 128 texture, a rotated 32 x 64 rectangle at (64, 32) covers 64 x 32 of the sheet:
    // left 0.25, right 0.5, top 0.25, bottom 0.5.
    float left = _rect.origin.x / tw, right = (_rect.origin.x + rw) / tw;
    float top = _rect.origin.y / th, bottom = (_rect.origin.y + rh) / th;
    // The rectangle counts from the top, so textures stored bottom row first need v mirrored: 0.25
    // becomes 0.75.
    if (_texture->rowsBottomUp()) {
        top = 1.0f - top;
        bottom = 1.0f - bottom;
    }
    auto uv = [](Vertex& v, float u, float t) { v.u = u; v.v = t; };
    // The image's top edge lies along the region's right side, so the top corners take right and
    // the bottom ones left. This turns the picture upright without touching positions.
    if (_rectRotated) {
        uv(_quad.tl, right, top);
        uv(_quad.tr, right, bottom);
        uv(_quad.bl, left, top);
        uv(_quad.br, left, bottom);
    } else {
        uv(_quad.tl, left, top);
        uv(_quad.tr, right, top);
        uv(_quad.bl, left, bottom);
        uv(_quad.br, right, bottom);
    }
}

// Works on a copy, so changing a flip needs no rebuild of the stored quad and flipping twice
// cannot accumulate.
Quad Sprite::localQuad() const {
    Quad q = _quad;
    // A flip mirrors the whole image inside the content box: the texels swap
    // sides, and so does the place of a trimmed frame that is off centre.
    if (_flipX) {
        std::swap(q.bl.u, q.br.u); std::swap(q.bl.v, q.br.v);
        std::swap(q.tl.u, q.tr.u); std::swap(q.tl.v, q.tr.v);
        // Moves the frame to its mirrored place. In a box 100 wide, a frame from 35 to 75 gets dx
        // = -10 and spans 25 to 65; a centred frame gets 0.
        const float dx = _contentSize.width - q.bl.x - q.br.x;
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x += dx;
    }
    if (_flipY) {
        std::swap(q.bl.u, q.tl.u); std::swap(q.bl.v, q.tl.v);
        std::swap(q.br.u, q.tr.u); std::swap(q.br.v, q.tr.v);
        const float dy = _contentSize.height - q.bl.y - q.tl.y;
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->y += dy;
    }
    Color4B c = vertexColor();
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->r = c.r; v->g = c.g; v->b = c.b; v->a = c.a;
    }
    return q;
}

// Bits 0 to 23 of the key hold the colour, 24 to 31 the opacity, 32 the texture's alpha kind and
// 33 whether a blend pair was set. A new input to vertexColor() or getBlendFunc() must enter the
// key or reset it, or draw() keeps using stale values.
void Sprite::refreshDrawState() {
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    // The explicit pair itself is not in the key: setBlendFunc resets it.
    const uint64_t key = uint64_t(_color.r) | uint64_t(_color.g) << 8 | uint64_t(_color.b) << 16 |
                         uint64_t(_opacity) << 24 | uint64_t(premultiplied) << 32 | uint64_t(_blendSet) << 33;
    if (key == _drawKey) return;
    _drawKey = key;
    _drawColor = vertexColor();
    _drawBlend = getBlendFunc();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    refreshDrawState();
    // Flipped sprites take the slower path through a full copy, which already carries the vertex
    // colour. The path below writes straight into the batch.
    if (_flipX || _flipY) {
        Quad q = localQuad();
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            Vec2 p = nodeToWorld.apply(Vec2{v->x, v->y});
            v->x = p.x;
            v->y = p.y;
        }
        renderer.drawQuad(_texture.get(), _drawBlend, q);
        return;
    }
    Vertex* out = renderer.allocateQuad(_texture.get(), _drawBlend);
    // No space was handed out, so there is nothing to write to.
    if (!out) return;
    // The renderer's four slots are filled in the order bottom left, bottom right, top left, top
    // right.
    const Vertex* const in[4] = {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr};
    const Color4B c = _drawColor;
    const AffineTransform& m = nodeToWorld;
    // The exact comparison is enough: a matrix that is merely close to identity takes the general
    // branch, which also handles it.
    if (m.a == 1.0f && m.b == 0.0f && m.c == 0.0f && m.d == 1.0f) {
        // Translation only (most sprites): the same sums without the products.
        for (int i = 0; i < 4; ++i)
            out[i] = {in[i]->x + m.tx, in[i]->y + m.ty, c.r, c.g, c.b, c.a, in[i]->u, in[i]->v};
    } else {
        for (int i = 0; i < 4; ++i)
            out[i] = {m.a * in[i]->x + m.c * in[i]->y + m.tx, m.b * in[i]->x + m.d * in[i]->y + m.ty,
                      c.r, c.g, c.b, c.a, in[i]->u, in[i]->v};
    }
    if (_texture->mipmapsPending()) renderer.checkMipmaps(_texture.get());
}

}  // namespace eng
