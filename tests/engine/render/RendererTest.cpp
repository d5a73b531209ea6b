/*
 * Draws quads and triangles through the renderer and checks both the pixels read back and the
 * counters of the finished frame. Draws that share texture, blend pair, shader and clip state are
 * gathered into one batch. A flush or endFrame submits what is waiting, and endFrame also closes
 * the counters that lastFrameStats returns, so a test that checks them must end its frame first.
 * Tolerances are 0 where a colour passes through unchanged and go up to 2 where it is multiplied
 * or blended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::makeQuad;

namespace {

class RendererTest : public tp_test::GLTest {
protected:
    // Makes a texture with every texel the same, so the sampled colour does not depend on where in
    // the texture a quad's coordinates fall. The bytes are laid out as r, g, b, a.
    Texture2D* solidTexture(Color4B c, int w = 4, int h = 4) {
        std::vector<uint8_t> px(size_t(w * h * 4));
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
        }
        return Texture2D::createWithImage(Image::createWithPixels(w, h, px.data(), false));
    }
};

TEST_F(RendererTest, UntexturedQuadCoversExactlyItsPixels) {
    // The quad covers x 10 to 14 and y 20 to 22. The probes take its first and last pixel, then
    // the nearest pixels to the right, above and to the left, so a shift by a single pixel fails.
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(10, 20, 5, 3, {255, 0, 0, 255}));
    r->flush();
    EXPECT_PIXEL_NEAR(screenPixel(10, 20), Color4B(255, 0, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(14, 22), Color4B(255, 0, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(15, 22), Color4B::transparent(), 0);
    EXPECT_PIXEL_NEAR(screenPixel(14, 23), Color4B::transparent(), 0);
    EXPECT_PIXEL_NEAR(screenPixel(9, 20), Color4B::transparent(), 0);
}

TEST_F(RendererTest, TexturedQuadMultipliesTexelByVertexColour) {
    Texture2D* tex = solidTexture({200, 100, 50, 255});
    r->drawQuad(tex, BlendFunc::premultiplied(), makeQuad(0, 0, 8, 8, {255, 128, 0, 255}));
    r->flush();
    // Each channel is texel x vertex / 255: green is 100 x 128 / 255, about 50, and blue is 50 x 0
    // = 0.
    EXPECT_PIXEL_NEAR(screenPixel(4, 4), Color4B(200, 50, 0, 255), 1);
}

TEST_F(RendererTest, ThousandQuadsOfOneTextureAreOneDrawCall) {
    Texture2D* tex = solidTexture(Color4B::white());
    // The quads overlap, as x repeats after every 100, but position plays no part in batching. The
    // 4000 vertices have to fit within one batch for the single draw call expected below.
    for (int i = 0; i < 1000; ++i) r->drawQuad(tex, BlendFunc::premultiplied(), makeQuad(float(i % 100), 0, 4, 4));
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r->lastFrameStats().quads, 1000);
    // An upper bound, since no new bind is needed if the texture is already bound.
    EXPECT_LE(r->lastFrameStats().textureBinds, 1);
}

TEST_F(RendererTest, EachStateChangeStartsANewBatch) {
    Texture2D* a = solidTexture(Color4B::white());
    Texture2D* b = solidTexture(Color4B::black());
    // The first two quads form batch 1. The change of texture starts batch 2, the blend pair 3,
    // the untextured quad 4 and the scissor 5. Only a and b need a bind, so 6 quads take 5 draw
    // calls and 2 binds.
    r->drawQuad(a, BlendFunc::premultiplied(), makeQuad(0, 0, 4, 4));
    r->drawQuad(a, BlendFunc::premultiplied(), makeQuad(4, 0, 4, 4));  // same batch
    r->drawQuad(b, BlendFunc::premultiplied(), makeQuad(8, 0, 4, 4));  // texture
    r->drawQuad(b, BlendFunc::straight(), makeQuad(12, 0, 4, 4));      // blend
    r->drawQuad(nullptr, BlendFunc::straight(), makeQuad(16, 0, 4, 4));  // shader
    // The quad before and the quad after this call agree in texture, blend and shader, so the clip
    // alone must separate them.
    r->setScissor(Rect(0, 0, 100, 100));                                 // clip state
    r->drawQuad(nullptr, BlendFunc::straight(), makeQuad(20, 0, 4, 4));
    r->disableScissor();
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 5);
    EXPECT_EQ(r->lastFrameStats().quads, 6);
    EXPECT_EQ(r->lastFrameStats().textureBinds, 2);
}

TEST_F(RendererTest, BatchesSplitWhenTheVertexLimitIsReached) {
    Texture2D* tex = solidTexture(Color4B::white());
    // A quad takes four vertices. With a limit of 400, for example, perCall would be 100 and total
    // 250, drawn as batches of 100, 100 and 50.
    const int perCall = int(r->options().maxBatchVertices / 4);
    const int total = 5 * perCall / 2;  // two full batches and a half
    for (int i = 0; i < total; ++i) r->drawQuad(tex, BlendFunc::premultiplied(), makeQuad(0, 0, 1, 1));
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r->lastFrameStats().quads, total);
    // One call with more quads than a batch holds splits the same way.
    std::vector<Quad> quads(size_t(total), makeQuad(0, 0, 1, 1));
    // A new frame, so that the counters hold nothing but the single drawQuads call.
    r->beginFrame();
    r->drawQuads(tex, BlendFunc::premultiplied(), quads.data(), quads.size());
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r->lastFrameStats().quads, total);
}

// Quads and free triangles of one state share a batch (quads use the static
// index buffer until triangles join); the drawing order and every shape stay.
TEST_F(RendererTest, QuadsAndTrianglesMixInOneBatchInOrder) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(0, 0, 10, 10, red));
    Vertex tri[3];
    for (Vertex& v : tri) { v.r = 0; v.g = 255; v.b = 0; v.a = 255; }
    // A right triangle with its corner at (20, 0) and legs of 10. It covers the lower left half of
    // its box, so (21, 1) is inside and (29, 9) is not.
    tri[0].x = 20; tri[0].y = 0; tri[1].x = 30; tri[1].y = 0; tri[2].x = 20; tri[2].y = 10;
    // These count from the start of tri, while the shared batch already holds the red quad's four
    // vertices. The renderer has to shift them, or the triangle would be built from the quad's
    // corners.
    const uint16_t indices[3] = {0, 1, 2};
    r->drawTriangles(nullptr, BlendFunc::opaque(), tri, 3, indices, 3);
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(40, 0, 10, 10, blue));
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(5, 5, 10, 10, blue));  // over the red one
    // allocateQuad hands out room for four vertices for the caller to fill in, in the order bottom
    // left, bottom right, top left, top right. The result can be null and must be checked before
    // writing.
    if (Vertex* v = r->allocateQuad(nullptr, BlendFunc::opaque())) {
        const Quad q = makeQuad(60, 0, 10, 10, green);
        v[0] = q.bl; v[1] = q.br; v[2] = q.tl; v[3] = q.tr;
    }
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r->lastFrameStats().quads, 4);
    // Four quads of two triangles each, plus the free one.
    EXPECT_EQ(r->lastFrameStats().triangles, 9);
    EXPECT_PIXEL_NEAR(screenPixel(2, 2), red, 0);
    // This pixel lies in both the red quad and the blue one drawn later, so it is blue only if the
    // order within the batch is kept.
    EXPECT_PIXEL_NEAR(screenPixel(7, 7), blue, 0);
    EXPECT_PIXEL_NEAR(screenPixel(21, 1), green, 0);
    EXPECT_PIXEL_NEAR(screenPixel(29, 9), Color4B::transparent(), 0);  // the other half of the box
    EXPECT_PIXEL_NEAR(screenPixel(45, 5), blue, 0);
    EXPECT_PIXEL_NEAR(screenPixel(65, 5), green, 0);
}

// Batches of opaque white vertices skip the colour product; what they draw
// must be exactly what the product draws. The same quad goes once into a
// batch with a tinted quad (the product applies to the whole batch) and once
// alone, over the same background, filtered and blended.
TEST_F(RendererTest, WhiteBatchesDrawExactlyWhatTheColourProductDraws) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        // The multipliers give neighbouring texels very different values, so filtering has
        // something to blend. Colours are scaled by alpha and so never exceed it: for i = 10, a is
        // 70 and red is 130 x 70 / 255 = 35.
        const auto a = uint8_t(i * 7 % 256);
        px[size_t(i) * 4] = uint8_t(i * 13 % 256 * a / 255);
        px[size_t(i) * 4 + 1] = uint8_t(i * 29 % 256 * a / 255);
        px[size_t(i) * 4 + 2] = uint8_t(i * 3 % 256 * a / 255);
        px[size_t(i) * 4 + 3] = a;
    }
    Texture2D* tex = Texture2D::createWithImage(Image::createWithPixels(16, 16, px.data(), true));
    ASSERT_NE(tex, nullptr);
    const Quad white = makeQuad(3.3f, 2.6f, 37.1f, 29.7f);  // magnified, between pixels: linear filtering
    auto drawOnce = [&](bool withTinted) {
        r->clear({0, 0, 0, 0});
        // An opaque background over the whole area that is read back, so the result also depends
        // on how the quad blends with what lies below.
        r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(0, 0, 48, 40, {40, 90, 160, 255}));
        r->drawQuad(tex, BlendFunc::premultiplied(), white);
        // This quad sits at (100, 100), outside the 48 x 40 pixels read back. It shares texture
        // and blend with the white one, so it changes how the batch is drawn without adding a
        // visible pixel.
        if (withTinted) r->drawQuad(tex, BlendFunc::premultiplied(), makeQuad(100, 100, 8, 8, {200, 100, 50, 200}));
        r->flush();
        return RefPtr<Image>(r->readPixels(0, 0, 48, 40));
    };
    RefPtr<Image> product = drawOnce(true);
    RefPtr<Image> untinted = drawOnce(false);
    ASSERT_TRUE(product.get() && untinted.get());
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color4B a = product->pixelAt(x, y), b = untinted->pixelAt(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
    // No tolerance at all: a difference of 1 would show as a jump whenever a tinted quad joined or
    // left a batch.
    EXPECT_EQ(differing, 0);
}

// Destination first, then a source quad with the pair; the expected pixel is
// the GL blend equation with premultiplied colour.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B dst;
    Color4B src;  // premultiplied vertex colour of an untextured quad
    // Source x first factor + destination x second factor, applied to all four channels and
    // clamped at 255.
    Color4B expected;
};

TEST_F(RendererTest, BlendPairsApplyExactlyAsGiven) {
    // Two rows worked through: "over" keeps 127/255 of the destination, so red 200 becomes 100 and
    // alpha is 128 + 127 = 255. In "straight" the source is scaled by its own alpha, which scales
    // alpha as well: 128 x 128 / 255 = 64.
    const BlendCase cases[] = {
        {"replace (1,0)", {gl::kOne, gl::kZero}, {10, 20, 30, 255}, {100, 50, 0, 128}, {100, 50, 0, 128}},
        {"mask (0,770)", {gl::kZero, gl::kSrcAlpha}, {200, 100, 50, 255}, {0, 0, 0, 128}, {100, 50, 25, 128}},
        {"mask opaque keeps", {gl::kZero, gl::kSrcAlpha}, {200, 100, 50, 255}, {9, 9, 9, 255}, {200, 100, 50, 255}},
        {"mask clear removes", {gl::kZero, gl::kSrcAlpha}, {200, 100, 50, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"over (1,771)", {gl::kOne, gl::kOneMinusSrcAlpha}, {200, 0, 0, 255}, {0, 0, 128, 128}, {100, 0, 128, 255}},
        {"straight (770,771)", {gl::kSrcAlpha, gl::kOneMinusSrcAlpha}, {0, 0, 0, 0}, {255, 0, 0, 128},
         {128, 0, 0, 64}},
        {"mole (770,772) on clear", {gl::kSrcAlpha, gl::kDstAlpha}, {0, 0, 0, 0}, {200, 100, 0, 255},
         {200, 100, 0, 255}},
        {"mole (770,772) on opaque", {gl::kSrcAlpha, gl::kDstAlpha}, {50, 50, 50, 255}, {100, 0, 0, 255},
         {150, 50, 50, 255}},
    };
    int x = 0;
    for (const BlendCase& c : cases) {
        // The destination is written with the opaque pair, so it replaces what was there, alpha
        // included; the clear destinations rely on that.
        r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(float(x), 0, 2, 2, c.dst));
        r->drawQuad(nullptr, c.blend, makeQuad(float(x), 0, 2, 2, c.src));
        r->flush();
        Color4B got = screenPixel(x, 0);
        EXPECT_TRUE(tp_test::near(got, c.expected, 2)) << c.name << ": got " << got << " want " << c.expected;
        // Quads are 2 wide and 4 apart, which leaves each case on pixels of its own.
        x += 4;
    }
}

TEST_F(RendererTest, ScissorClipsAndEndsInDrawingOrder) {
    r->setScissor(Rect(10, 10, 10, 10));
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(0, 0, 40, 40, {0, 255, 0, 255}));
    // Nothing has been flushed yet, so the green quad is possibly still waiting. It must be drawn
    // with the clip that held when it was queued, not the state at the time of the flush.
    r->disableScissor();
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(30, 30, 5, 5, {0, 0, 255, 255}));
    r->flush();
    // The clip covers 10 to 19 on both axes. Its first and last pixels are drawn, and the ones
    // just outside, 9 and 20, stay empty although the quad reaches over them.
    EXPECT_PIXEL_NEAR(screenPixel(10, 10), Color4B(0, 255, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(19, 19), Color4B(0, 255, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(9, 15), Color4B::transparent(), 0);
    EXPECT_PIXEL_NEAR(screenPixel(20, 15), Color4B::transparent(), 0);
    EXPECT_PIXEL_NEAR(screenPixel(32, 32), Color4B(0, 0, 255, 255), 0);  // drawn after the clip ended
}

TEST_F(RendererTest, TargetPassRestoresScreenState) {
    auto target = RenderTarget::create(16, 16, true);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->hasDepthStencil());
    // The scissor is switched on beforehand so that the pass has a state to suspend and bring
    // back; with it off, a missing restore would go unnoticed.
    r->setScissor(Rect(0, 0, 512, 512));
    // A copy taken before the pass, to compare with the projection after end.
    AffineTransform screenProjection = r->projection();
    target->begin(*r);
    EXPECT_FALSE(r->isScissorEnabled());
    r->clear({0, 0, 0, 0});
    r->drawQuad(nullptr, BlendFunc::opaque(), makeQuad(0, 0, 8, 16, {255, 255, 0, 255}));
    // Read between begin and end, while the target is the one being drawn to; after end the same
    // call would read the screen.
    Image* inside = r->readPixels(0, 0, 16, 16);
    target->end(*r);
    EXPECT_TRUE(r->isScissorEnabled());
    EXPECT_EQ(r->projection(), screenProjection);
    // The null check waits until end has run, so a failed read does not leave the renderer inside
    // the pass.
    ASSERT_NE(inside, nullptr);
    EXPECT_PIXEL_NEAR(inside->pixelAt(0, 0), Color4B(255, 255, 0, 255), 0);
    // The quad fills x 0 to 7 over the full height, so column 8 is the first one left empty and
    // the direction of rows does not matter.
    EXPECT_PIXEL_NEAR(inside->pixelAt(8, 0), Color4B::transparent(), 0);
    // The screen was untouched by the pass.
    EXPECT_PIXEL_NEAR(screenPixel(0, 0), Color4B::transparent(), 0);
}

TEST_F(RendererTest, GeometryWithStrayIndicesIsDrawnSafely) {
    Vertex v[3];
    v[0].x = 0; v[0].y = 0; v[1].x = 10; v[1].y = 0; v[2].x = 0; v[2].y = 10;
    // Index 99 points past the three vertices that are passed. The call must still come out as one
    // draw call; what it paints is not checked.
    const uint16_t indices[3] = {0, 1, 99};
    r->drawTriangles(nullptr, BlendFunc::opaque(), v, 3, indices, 3);
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
}

}  // namespace
