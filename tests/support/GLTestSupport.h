// One headless GL context and renderer shared by every render test in the
// program, plus small pixel helpers. Tests draw into the screen framebuffer
// (1024 x 768) or a render texture and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tests/support/RuntimeFixture.h"

namespace tp_test {

// Fixture: fresh process-wide state (RuntimeFixture) with the shared
// renderer current in it, a clean screen (transparent black), projection one
// unit = one pixel, statistics reset. The textures go with the runtime.
class GLTest : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(1024, 768);
        if (!gl.ready()) GTEST_SKIP() << "no headless GLES2 context";
        r = gl.renderer;
        r->disableScissor();
        r->setViewport(0, 0, 1024, 768);
        r->setProjection(eng::Renderer::orthographic(eng::Rect(0, 0, 1024, 768)));
        r->clear({0, 0, 0, 0});
        r->beginFrame();
    }
    void TearDown() override {
        if (r) r->endFrame();
        RuntimeFixture::TearDown();
    }
    // Pixel at (x, y) with y from the bottom, as drawn on the screen.
    eng::Color4B screenPixel(int x, int y) {
        eng::Image* image = r->readPixels(x, y, 1, 1);
        return image ? image->pixelAt(0, 0) : eng::Color4B::transparent();
    }

    eng::Renderer* r = nullptr;
};

inline std::string fixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/render/" + name; }

// A quad covering (x, y, w, h) in world units with uv spanning the whole texture.
inline eng::Quad makeQuad(float x, float y, float w, float h, eng::Color4B c = eng::Color4B::white()) {
    eng::Quad q;
    auto set = [&](eng::Vertex& v, float vx, float vy, float u, float tv) {
        v.x = vx; v.y = vy; v.u = u; v.v = tv;
        v.r = c.r; v.g = c.g; v.b = c.b; v.a = c.a;
    };
    set(q.bl, x, y, 0, 1);
    set(q.br, x + w, y, 1, 1);
    set(q.tl, x, y + h, 0, 0);
    set(q.tr, x + w, y + h, 1, 0);
    return q;
}

inline bool near(eng::Color4B a, eng::Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace tp_test

namespace eng {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace eng

#define EXPECT_PIXEL_NEAR(actual, expected, tol)                                                           \
    EXPECT_TRUE(::tp_test::near((actual), (expected), (tol))) << "got " << (actual) << " want " << (expected)
