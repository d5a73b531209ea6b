// A sprite: a textured rectangle (a whole texture, a rectangle of it, or a
// sprite frame) with flips, colour, opacity, blend pair and anchor.
//
// Content size is the frame's original size; the default anchor is (0.5, 0.5).
// The drawn colour is texel x colour / 255 and alpha x opacity / 255; vertex
// colours are premultiplied by opacity when the texture is premultiplied.
// A sprite whose blend pair was never set follows its texture's default
// (premultiplied textures: (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)); a pair that was
// set is used exactly, also after the sprite is re-initialised with another
// image. Re-initialising keeps the node's place in the tree, its transform,
// actions, anchor, opacity, colour, flips and explicit blend pair; only the
// image and content size change.
//
// Drawing writes the four corners straight into the renderer's batch; the
// vertex colour and blend pair are worked out again only when the colour,
// opacity, texture or pair changed.
//
// Factories answer null (after one log line from the loader) when the image
// cannot be loaded.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/render/nodes/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    Texture2D* getTexture() const { return _texture.get(); }
    // Shows the whole new texture (content size follows).
    void setTexture(Texture2D* texture);
    // rect in texture pixels; untrimmedSize defaults to the rect's size.
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = {}, Vec2 offset = {});
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;

    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }
    void setFlipX(bool flip) { _flipX = flip; }
    void setFlipY(bool flip) { _flipY = flip; }

    BlendFunc getBlendFunc() const;
    void setBlendFunc(const BlendFunc& blend);
    bool hasExplicitBlendFunc() const { return _blendSet; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // The quad in local space (positions) with texture coordinates and the
    // premultiplied node colour; progress timers and tests sample it.
    Quad localQuad() const;
    // Vertex colour for this sprite's texture and the node's colour and opacity.
    Color4B vertexColor() const;

protected:
    void updateQuad();
    // Refreshes the cached vertex colour and blend pair when an input changed.
    void refreshDrawState();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    bool _flipX = false;
    bool _flipY = false;
    BlendFunc _blend;
    bool _blendSet = false;
    Quad _quad;  // local positions and uvs, without flips

    // Draw state derived from colour, opacity, the texture's alpha and the
    // blend pair; _drawKey packs the inputs it was made from.
    uint64_t _drawKey = ~uint64_t(0);
    Color4B _drawColor;
    BlendFunc _drawBlend;
};

}  // namespace eng
