// High-resolution pictures: which variant a load reads, and that everything a
// caller sees (content sizes, sheet frames, label boxes) stays in design points.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "engine/render/text/Label.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

// Loads fixture pictures at different content scales and compares pixel counts with design sizes.
// The texture and frame caches are shared singletons, so the tests empty them and set the scale
// themselves.
class ContentScaleTest : public tp_test::GLTest {
protected:
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        GLTest::TearDown();
        // Zero drops a fixed scale and goes back to following the view, so a scale chosen in one
        // test does not carry over to the next.
        TextureCache::instance().setContentScale(0);
    }
    // Looked up each time: the test's runtime starts after the fixture is built.
    static TextureCache& cache() { return TextureCache::instance(); }
};

TEST(ContentScaleRules, ViewScalePicksTheVariantAndNamesGetTheSuffixBeforeTheExtension) {
    struct Case {
        float view, variant;
    };
    // The step to the doubled variant lies between 1.25 and 1.3, and larger scales stay at 2.
    // Values that are not finite fall back to 1.
    for (Case c : {Case{0.5f, 1}, {1.0f, 1}, {1.25f, 1}, {1.3f, 2}, {1.5f, 2}, {2.0f, 2}, {3.0f, 2},
                   {std::nanf(""), 1}, {INFINITY, 1}})
        EXPECT_EQ(TextureCache::variantScaleForViewScale(c.view), c.variant) << c.view;
    EXPECT_EQ(TextureCache::variantName("button/home.png", 2), "button/home@2x.png");
    // The suffix goes before the last dot of the file name. A dot in a folder name does not count,
    // so the next case, which has no extension, gets the suffix at its end.
    EXPECT_EQ(TextureCache::variantName("/abs/a.b/pic.png", 2), "/abs/a.b/pic@2x.png");
    EXPECT_EQ(TextureCache::variantName("a.b/noext", 2), "a.b/noext@2x");
    EXPECT_EQ(TextureCache::variantName("button/home.png", 1), "button/home.png");
}

TEST_F(ContentScaleTest, ScaleTwoReadsTheVariantAndKeepsDesignSizes) {
    struct Case {
        float scale;
        const char* file;
        int pixels;
        float contentScale;
        Color4B colour;
    };
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The last two cases use a picture with no doubled file. At scale 2 it falls back to the plain
    // one, and the texture then reports a content scale of 1, not the 2 that was asked for.
    for (Case c : {Case{1, "hd/pic.png", 8, 1, red}, {2, "hd/pic.png", 16, 2, green}, {2, "hd/only1x.png", 8, 1, blue},
                   {1, "hd/only1x.png", 8, 1, blue}}) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        // Both variants are filed under the same key, so without emptying the cache the second
        // case would get the texture loaded at scale 1.
        cache().removeAllTextures();
        cache().setContentScale(c.scale);
        Texture2D* t = cache().addImage(fixture(c.file));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelsWide(), c.pixels);
        EXPECT_EQ(t->contentScale(), c.contentScale);
        // The content size is the pixel size divided by the texture's own content scale: 16 / 2
        // and 8 / 1 both give a width of 8.
        EXPECT_EQ(t->getContentSize(), Size(8, 4));
        // Filed under the design-size name, whichever file was read.
        EXPECT_EQ(cache().textureForKey(fixture(c.file)), t);
        Sprite* s = Sprite::create(fixture(c.file));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(8, 4));
        s->setAnchorPoint({0, 0});
        s->visit(*r, AffineTransform::identity());
        r->flush();
        // The colour tells which file was read: red for the plain picture, green for its doubled
        // variant and blue for the one without a variant.
        EXPECT_PIXEL_NEAR(screenPixel(4, 2), c.colour, 2);
    }
}

TEST_F(ContentScaleTest, BackgroundLoadsReadTheVariantToo) {
    cache().setContentScale(2);
    Texture2D* got = nullptr;
    cache().addImageAsync(fixture("hd/pic.png"), nullptr, [&](Texture2D* t) { got = t; });
    // Finished loads are pumped on this thread. The 500 rounds of 2 ms bound the wait to roughly a
    // second, after which a load that never arrived shows up as a null texture.
    for (int i = 0; i < 500 && cache().pendingAsyncLoads() > 0; ++i) {
        cache().pumpAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->pixelsWide(), 16);
    EXPECT_EQ(got->getContentSize(), Size(8, 4));
}

TEST_F(ContentScaleTest, FollowsTheDirectorsViewUnlessFixed) {
    cache().setContentScale(0);
    View& view = Director::instance().getView();
    view.setDesignResolutionSize({1024, 768});
    // The view scales are 1, 1.25, 1.5 and 2, which fall on both sides of the step between the
    // variants. The last size stays set, so the view still asks for 2 in the checks after the
    // loop.
    for (auto [w, h, want] : {std::tuple{1024, 768, 1.0f}, {1280, 960, 1.0f}, {1536, 1152, 2.0f}, {2048, 1536, 2.0f}}) {
        view.setFrameSize({float(w), float(h)});
        EXPECT_EQ(cache().contentScale(), want) << w << "x" << h;
    }
    cache().setContentScale(1);
    // A fixed scale wins over the view, which would give 2 here.
    EXPECT_EQ(cache().contentScale(), 1.0f);
    cache().setContentScale(3);  // not a variant the pack has: back to following the view
    EXPECT_EQ(cache().contentScale(), 2.0f);
}

TEST_F(ContentScaleTest, SheetFramesOnADoubledPageKeepTheirPointRects) {
    Quad quads[2];
    for (float scale : {1.0f, 2.0f}) {
        // Frames refer to their page's texture, so both caches are emptied before the sheet is
        // loaded again at the other scale.
        SpriteFrameCache::instance().removeAll();
        cache().removeAllTextures();
        cache().setContentScale(scale);
        ASSERT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile(fixture("hd/sheet.plist")), 2);
        SpriteFrame* b = SpriteFrameCache::instance().getSpriteFrameByName("b.png");
        ASSERT_NE(b, nullptr);
        // The page is 32 points wide and has 32 or 64 pixels, while the frame's rectangle stays in
        // points at both scales.
        EXPECT_EQ(b->getTexture()->pixelsWide(), int(32 * scale));
        EXPECT_EQ(b->getRect(), Rect(16, 0, 16, 16));
        Sprite* s = Sprite::createWithSpriteFrame(b);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(16, 16));
        // The comparison serves as the index: 0 for scale 1 and 1 for scale 2.
        quads[scale == 2.0f] = s->localQuad();
    }
    for (auto [one, two] : {std::pair{quads[0].bl, quads[1].bl}, {quads[0].tr, quads[1].tr}}) {
        EXPECT_EQ(one.u, two.u);
        EXPECT_EQ(one.v, two.v);
        EXPECT_EQ(one.x, two.x);
    }
    // The left edge of the frame is 16 / 32 of the page in points, which equals 32 / 64 in pixels.
    // Texture coordinates therefore do not depend on the variant.
    EXPECT_FLOAT_EQ(quads[1].bl.u, 0.5f);
}

// A label's text is rendered at the window's density but measured in points. Letter widths round
// differently at the two densities, so the sizes are compared with a tolerance.
TEST_F(ContentScaleTest, LabelsDrawAtTheWindowDensityInTheSameBox) {
    Size sizes[2];
    int pixels[2];
    for (float scale : {1.0f, 2.0f}) {
        cache().setContentScale(scale);
        Label* label = Label::create("Tap to start!", "DejaVu Sans", 30);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getTexture(), nullptr);
        sizes[scale == 2.0f] = label->getContentSize();
        pixels[scale == 2.0f] = label->getTexture()->pixelsWide();
        Label* boxed = Label::create("Tap to start!", "DejaVu Sans", 30, Size(101.5f, 40));
        ASSERT_NE(boxed, nullptr);
        // A label given its own box keeps exactly that size, even with a fraction of a point.
        EXPECT_EQ(boxed->getContentSize(), Size(101.5f, 40));
    }
    // The same text in about the same design size, with twice the pixels.
    EXPECT_NEAR(sizes[1].width, sizes[0].width, sizes[0].width * 0.05f);
    EXPECT_NEAR(sizes[1].height, sizes[0].height, 2.0f);
    EXPECT_NEAR(pixels[1], 2 * pixels[0], pixels[0] * 0.1f);
}

TEST_F(ContentScaleTest, TexturesDrawnSmallGetMipmapsWhereGLES2AllowsThem) {
    struct Case {
        int w, h;
        bool npot, allowed;
    };
    // Without the npot flag both sides must be powers of two, though they may differ. With it 24 x
    // 32 is allowed too, but an empty texture is refused either way.
    for (Case c : {Case{32, 32, false, true}, {64, 16, false, true}, {24, 32, false, false}, {24, 32, true, true},
                   {0, 32, true, false}})
        EXPECT_EQ(Texture2D::mipmapsAllowed(c.w, c.h, c.npot), c.allowed) << c.w << "x" << c.h;

    Texture2D* full = cache().addImage(fixture("white32.png"));
    ASSERT_NE(full, nullptr);
    r->drawQuad(full, full->defaultBlendFunc(), tp_test::makeQuad(0, 0, 32, 32));
    r->drawQuad(full, full->defaultBlendFunc(), tp_test::makeQuad(40, 0, 20, 20));  // 0.625: still plain
    r->flush();
    EXPECT_FALSE(full->hasMipmaps());
    // The texture qualifies for mipmaps but has not needed them yet, since neither quad was small
    // enough.
    EXPECT_TRUE(full->mipmapsPending());
    // 12 / 32 is 0.375 and the quad before was 20 / 32 = 0.625, so the switch lies between these
    // two.
    r->drawQuad(full, full->defaultBlendFunc(), tp_test::makeQuad(0, 40, 12, 12));  // 0.375 per texel
    r->flush();
    EXPECT_TRUE(full->hasMipmaps());
    // In OpenGL ES 2 a texture with an incomplete mipmap chain samples as black, so a white pixel
    // shows that the levels were really built.
    EXPECT_PIXEL_NEAR(screenPixel(6, 46), Color4B::white(), 2);
}

}  // namespace
