// Colours: RGB bytes with a separate opacity byte, RGBA bytes, RGBA floats.
#pragma once

#include <cstdint>

namespace eng {

// Holds colour values that widen in one direction: three bytes gain an opacity byte, and four
// bytes become floats from 0 to 1. Default construction gives opaque white, and no step multiplies
// colour by alpha.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Colour bytes are copied unscaled, so (255, 0, 0) with opacity 128 stays straight as (255, 0,
    // 0, 128).
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(Color4B o) const { return !(*this == o); }
    static constexpr Color4B white() { return {255, 255, 255, 255}; }
    static constexpr Color4B black() { return {0, 0, 0, 255}; }
    static constexpr Color4B transparent() { return {0, 0, 0, 0}; }
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by a float keeps the fraction: 51 becomes 0.2, where integer division would give 0
    // for anything below 255.
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Compares exactly, without tolerance, so a NaN channel makes a colour unequal even to itself.
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace eng
