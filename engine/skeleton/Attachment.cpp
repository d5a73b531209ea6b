/*
 * Turns an atlas region and a placement into a textured quad. setRegion copies the page
 * coordinates, updateOffsets bakes trim, scale, rotation and position into bone-space corners, and
 * computeWorldVertices carries those corners through a bone's matrix. That last step reads only
 * the baked corners, so an edited field has no effect until updateOffsets runs again.
 */
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Bone.h"

namespace eng {

// The coordinates are copied, so a later change to the region's u or v needs another call here. A
// null region zeroes them and leaves the corners as they were.
void RegionAttachment::setRegion(const AtlasRegion* region) {
    _region = region;
    if (!region) {
        for (float& f : _uvs) f = 0.0f;
        return;
    }
    float u = region->u, v = region->v, u2 = region->u2, v2 = region->v2;
    if (region->rotated()) {
        // Stored turned counter-clockwise: the upright top edge lies on the left.
        _uvs[BottomLeft * 2] = u2;  _uvs[BottomLeft * 2 + 1] = v2;
        _uvs[TopLeft * 2] = u;      _uvs[TopLeft * 2 + 1] = v2;
        _uvs[TopRight * 2] = u;     _uvs[TopRight * 2 + 1] = v;
        _uvs[BottomRight * 2] = u2; _uvs[BottomRight * 2 + 1] = v;
    } else {
        _uvs[BottomLeft * 2] = u;   _uvs[BottomLeft * 2 + 1] = v2;
        _uvs[TopLeft * 2] = u;      _uvs[TopLeft * 2 + 1] = v;
        _uvs[TopRight * 2] = u2;    _uvs[TopRight * 2 + 1] = v;
        _uvs[BottomRight * 2] = u2; _uvs[BottomRight * 2 + 1] = v2;
    }
}

void* RegionAttachment::texture() const { return _region && _region->page ? _region->page->texture : nullptr; }

void RegionAttachment::updateOffsets() {
    float left = -width / 2, right = width / 2, bottom = -height / 2, top = height / 2;
    if (_region && _region->originalWidth > 0 && _region->originalHeight > 0) {
        // Trimmed whitespace shrinks the quad inside the original frame.
        float kx = width / _region->originalWidth;
        float ky = height / _region->originalHeight;
        // With width 100, originalWidth 50, offsetX 5 and packedWidth 30, kx is 2, left is -40 and
        // right is 20.
        left = -width / 2 + _region->offsetX * kx;
        right = -width / 2 + (_region->offsetX + _region->packedWidth) * kx;
        bottom = -height / 2 + _region->offsetY * ky;
        top = -height / 2 + (_region->offsetY + _region->packedHeight) * ky;
    }
    // Scaling before the rotation keeps it along the image's own axes; a negative scale mirrors
    // the image, because each corner keeps its texture coordinates.
    left *= scaleX;
    right *= scaleX;
    bottom *= scaleY;
    top *= scaleY;
    float r = rotation * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    auto put = [&](int corner, float px, float py) {
        _offsets[corner * 2] = x + px * cs - py * sn;
        _offsets[corner * 2 + 1] = y + px * sn + py * cs;
    };
    put(BottomLeft, left, bottom);
    put(TopLeft, left, top);
    put(TopRight, right, top);
    put(BottomRight, right, bottom);
}

// The bone's world transform must be current, and out must have room for 8 floats.
void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 4; ++i) {
        float px = _offsets[i * 2], py = _offsets[i * 2 + 1];
        out[i * 2] = bone.a * px + bone.b * py + bone.worldX;
        out[i * 2 + 1] = bone.c * px + bone.d * py + bone.worldY;
    }
}

}  // namespace eng
