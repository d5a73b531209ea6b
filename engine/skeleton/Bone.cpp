/*
 * Poses one bone: its local fields become a 2x2 matrix, which is combined with the parent's world
 * matrix and position. The parent is read as it stands, so it must be updated first. The inherit
 * mode decides how much of the parent's rotation, scale and mirroring gets through, and the point
 * conversions then use the stored result.
 */
#include "engine/skeleton/Bone.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

void Bone::setToSetupPose() {
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
    shearX = _data->shearX;
    shearY = _data->shearY;
}

void Bone::updateWorldTransform(float skeletonScaleX, float skeletonScaleY, float skeletonX, float skeletonY) {
    // Local matrix: columns are the local X axis (rotation + shearX, length
    // scaleX) and Y axis (rotation + 90 + shearY, length scaleY).
    float la, lb, lc, ld;
    // Without shear the Y axis is the X axis turned by 90 degrees, so one sine and cosine pair
    // serves both columns.
    if (shearX == 0.0f && shearY == 0.0f) {
        float r = rotation * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        la = cs * scaleX;
        lb = -sn * scaleY;
        lc = sn * scaleX;
        ld = cs * scaleY;
    } else {
        float rx = (rotation + shearX) * kDegToRad;
        float ry = (rotation + 90.0f + shearY) * kDegToRad;
        la = std::cos(rx) * scaleX;
        lb = std::cos(ry) * scaleY;
        lc = std::sin(rx) * scaleX;
        ld = std::sin(ry) * scaleY;
    }

    // A root takes the skeleton's scale and origin in place of a parent, and its inherit mode is
    // not consulted.
    if (!_parent) {
        a = skeletonScaleX * la;
        b = skeletonScaleX * lb;
        c = skeletonScaleY * lc;
        d = skeletonScaleY * ld;
        worldX = x * skeletonScaleX + skeletonX;
        worldY = y * skeletonScaleY + skeletonY;
        return;
    }

    const Bone& p = *_parent;
    // The position uses the parent's full matrix in every mode; the switch below alters only
    // copies that shape this bone's axes.
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;

    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    switch (_data->inherit) {
        case InheritMode::Normal:
            break;
        case InheritMode::OnlyTranslation:
            a = la;
            b = lb;
            c = lc;
            d = ld;
            return;
        case InheritMode::NoRotationOrReflection: {
            // Only the parent's column lengths survive: a parent turned by 90 degrees at scale 2
            // counts as plain scale 2.
            float sx = std::sqrt(pa * pa + pc * pc);
            float sy = std::sqrt(pb * pb + pd * pd);
            pa = sx;
            pb = 0.0f;
            pc = 0.0f;
            pd = sy;
            break;
        }
        case InheritMode::NoScale:
        case InheritMode::NoScaleOrReflection: {
            float sx = std::sqrt(pa * pa + pc * pc);
            float sy = std::sqrt(pb * pb + pd * pd);
            // A zero-length column stays zero, which avoids a division by zero.
            if (sx > 0.0f) {
                pa /= sx;
                pc /= sx;
            }
            if (sy > 0.0f) {
                pb /= sy;
                pd /= sy;
            }
            // A negative determinant means the parent mirrors. With p.a = -2 and p.d = 3 the
            // columns normalise to -1 and 1; negating the second leaves a half turn without
            // mirroring.
            if (_data->inherit == InheritMode::NoScaleOrReflection && p.a * p.d - p.b * p.c < 0.0f) {
                pb = -pb;
                pd = -pd;
            }
            break;
        }
    }
    a = pa * la + pb * lc;
    b = pa * lb + pb * ld;
    c = pc * la + pd * lc;
    d = pc * lb + pd * ld;
}

float Bone::worldRotationX() const { return std::atan2(c, a) / kDegToRad; }
// A column length is never negative, so mirroring does not show in either scale.
float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }

Vec2 Bone::localToWorld(Vec2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
}

Vec2 Bone::worldToLocal(Vec2 world) const {
    float det = a * d - b * c;
    // A bone flattened to a line or point has no inverse, so the answer is a default Vec2.
    if (det == 0.0f) return {};
    float dx = world.x - worldX, dy = world.y - worldY;
    return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

}  // namespace eng
