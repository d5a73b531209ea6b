// Points, sizes, rectangles and 2D affine transforms in design points.
//
// Coordinates have their origin bottom-left with y up. Angles are degrees and
// a positive rotation turns clockwise on screen.
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

// Single precision, so angles converted to radians and back can differ in their last digits.
constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector with y up, negative when clockwise,
    // zero when the two are parallel: (1, 0) with (0, 1) gives 1.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float l = length();
        // The zero vector has no direction and comes back as zero, which also keeps the division
        // from producing NaN.
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    // The tolerance is absolute and tested per axis, limit included. From 1024 up, neighbouring
    // floats lie further apart than the default eps, so there only equal values match.
    bool fuzzyEquals(Vec2 o, float eps = 1e-4f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges count as inside.
    bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    bool intersectsRect(const Rect& o) const {
        // Looks for a gap on either axis and negates the answer. The strict comparisons let a
        // shared edge count: x ranges 0 to 2 and 2 to 5 have no gap.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // Works on edges and turns them back into a size at the end. A rectangle of zero size still
    // contributes its origin: a default Rect joined with (5, 5, 1, 1) gives (0, 0, 6, 6).
    Rect unionWithRect(const Rect& o) const {
        float minX = std::min(getMinX(), o.getMinX());
        float minY = std::min(getMinY(), o.getMinY());
        float maxX = std::max(getMaxX(), o.getMaxX());
        float maxY = std::max(getMaxY(), o.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    bool isZero() const { return size.width == 0.0f && size.height == 0.0f && origin == Vec2{}; }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults form the identity; identity() and the fallback in inverse() rely on them
    // through their empty braces.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation by `degrees` in a y-up space.
    static AffineTransform rotation(float degrees) {
        float r = degreesToRadians(degrees);
        float cs = std::cos(r), sn = std::sin(r);
        // The sine signs are the reverse of the usual counter-clockwise matrix. At 90 degrees cs
        // is about 0 and sn is 1, so (1, 0) goes to (0, -1), from right to down.
        return {cs, -sn, sn, cs, 0, 0};
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box of the transformed rectangle's four corners.
    Rect apply(const Rect& r) const {
        // All four corners are needed, since a rotation can make any of them the extreme. Turning
        // (0, 0, 2, 1) by 90 degrees gives about (0, 0), (0, -2), (1, 0) and (1, -2), hence the
        // box (0, -2, 1, 2).
        Vec2 p0 = apply(Vec2{r.getMinX(), r.getMinY()});
        Vec2 p1 = apply(Vec2{r.getMaxX(), r.getMinY()});
        Vec2 p2 = apply(Vec2{r.getMinX(), r.getMaxY()});
        Vec2 p3 = apply(Vec2{r.getMaxX(), r.getMaxY()});
        float minX = std::min({p0.x, p1.x, p2.x, p3.x});
        float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        float minY = std::min({p0.y, p1.y, p2.y, p3.y});
        float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // (this * other): apply `other` first, then this.
    AffineTransform operator*(const AffineTransform& o) const {
        // The other translation passes through this matrix before tx and ty are added, so order
        // matters: scaling by 2 times translation by (3, 0) has tx 6, the reverse product has tx
        // 3.
        return {a * o.a + c * o.b,          b * o.a + d * o.b,          a * o.c + c * o.d,
                b * o.c + d * o.d,          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant means the transform flattens the plane and cannot be undone; the
        // result is then the identity, with no other sign to the caller.
        if (det == 0.0f) return {};
        float inv = 1.0f / det;
        // The new translation is the old one sent through the inverted matrix and negated. With a
        // 2, d 4, tx 6, ty 8 and b and c 0, the determinant is 8, giving a 0.5, d 0.25, tx -3, ty
        // -2.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace eng
