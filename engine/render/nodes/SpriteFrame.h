// A sprite frame: a texture plus a rectangle of it in pixels (top-left
// origin), optionally rotated by 90 degrees clockwise in the sheet and
// trimmed. A trimmed frame remembers the untrimmed size (the content size of
// a sprite showing it) and the offset of the trimmed rectangle's centre from
// the untrimmed centre, in points, y up.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // The whole texture when rect is empty. Null for a null texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect = {});
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    // In pixels of the texture, unrotated size (as the sprite shows it).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace eng
