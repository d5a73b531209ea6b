// Plain value types shared by the renderer and the nodes that draw.
//
// Blend factors are the GL enumerations themselves (GL_ZERO 0, GL_ONE 1,
// GL_SRC_ALPHA 770, GL_ONE_MINUS_SRC_ALPHA 771, GL_DST_ALPHA 772, ...), so a
// pair read from a file or given by game code is applied exactly as written.
//
// Alpha convention: textures made from image files hold premultiplied colour
// (premultiplied once, at load). Their default blend is (GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA); a texture whose pixels are not premultiplied
// defaults to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). Vertex colours of a
// quad over a premultiplied texture are premultiplied by the node's opacity as
// well, so "drawn colour = texel x colour / 255, alpha x opacity / 255" holds
// in premultiplied form. One blend pair applies to colour and alpha alike.
#pragma once

#include <cstdint>

namespace eng {

namespace gl {
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcColor = 0x0300;
constexpr uint32_t kOneMinusSrcColor = 0x0301;
constexpr uint32_t kSrcAlpha = 0x0302;          // 770
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;  // 771
constexpr uint32_t kDstAlpha = 0x0304;          // 772
constexpr uint32_t kOneMinusDstAlpha = 0x0305;
constexpr uint32_t kDstColor = 0x0306;
constexpr uint32_t kOneMinusDstColor = 0x0307;
constexpr uint32_t kSrcAlphaSaturate = 0x0308;
}  // namespace gl

struct BlendFunc {
    uint32_t src = gl::kOne;
    uint32_t dst = gl::kOneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static constexpr BlendFunc premultiplied() { return {gl::kOne, gl::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc straight() { return {gl::kSrcAlpha, gl::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc opaque() { return {gl::kOne, gl::kZero}; }
    static constexpr BlendFunc additive() { return {gl::kSrcAlpha, gl::kOne}; }
    // A pair of GL factors is valid when both are blend factor enumerations.
    static bool isValidFactor(uint32_t f) {
        return f == gl::kZero || f == gl::kOne || (f >= gl::kSrcColor && f <= gl::kSrcAlphaSaturate);
    }
};

// One vertex as the GPU reads it: world position, colour bytes, texture coordinates.
struct Vertex {
    float x = 0.0f, y = 0.0f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Vertex) == 20, "vertex layout is shared with the shaders");

// Four corners of a quad in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int triangles = 0;
    int textureBinds = 0;
};

}  // namespace eng
