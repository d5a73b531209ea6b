/*
 * Fills a frame that ties a texture to a rectangle and its trimming data; both factories end in
 * init(), which refuses a null texture.
 */
#include "engine/render/nodes/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // A rectangle lacking a positive width or height means the whole texture.
    Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect
             : texture                                 ? Rect(Vec2(), texture->getContentSize())
                                                       : Rect();
    return create(texture, r, false, {}, r.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // Without two positive sides the original size becomes the rectangle's, as for an untrimmed
    // frame.
    _originalSize = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return true;
}

}  // namespace eng
