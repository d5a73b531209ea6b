/*
 * Draws sprites through the real renderer and compares pixels read back from the screen with the
 * colours that the fixture images should give. A test builds a sprite from a file, a shared
 * texture or a sheet frame, sets its properties and passes it to the fixture's draw helper, which
 * visits the node and flushes the batch. Only after that flush do the pixel reads see the result.
 * Tests that draw several times clear to transparent black in between, so that nothing of an
 * earlier draw is left to be measured. Loading failures are checked through captured log output
 * and null results instead of pixels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

constexpr Color4B kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};

class SpriteTest : public tp_test::GLTest {
protected:
    // The frame cache is a singleton that outlives the test. Frames left in it would make the next
    // test's load of the same sheet return 0 (already added) where it expects 3.
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        GLTest::TearDown();
    }
    // The identity parent transform makes the node's own position a screen position. Visiting only
    // puts quads in the batch; without the flush a following screenPixel() could read the screen
    // as it was before.
    void drawNode(Node* node) {
        node->visit(*r, AffineTransform::identity());
        r->flush();
    }
    // quadrants8.png: yellow top-left, cyan top-right, red bottom-left, blue bottom-right.
    Sprite* quadrants() {
        Sprite* s = Sprite::create(fixture("quadrants8.png"));
        EXPECT_NE(s, nullptr);
        s->setScale(4.0f);  // 32 x 32 on screen
        return s;
    }
    // Colours at the centres of the four quadrants of a 32 x 32 box with its bottom-left at (x, y).
    void expectQuadrants(int x, int y, Color4B tl, Color4B tr, Color4B bl, Color4B br, const char* what) {
        SCOPED_TRACE(what);
        // Each quadrant is 16 pixels wide, so the centres lie 8 and 24 pixels from the box's
        // corner. The y axis points up, which is why the top pair is read at y + 24.
        EXPECT_PIXEL_NEAR(screenPixel(x + 8, y + 24), tl, 1);
        EXPECT_PIXEL_NEAR(screenPixel(x + 24, y + 24), tr, 1);
        EXPECT_PIXEL_NEAR(screenPixel(x + 8, y + 8), bl, 1);
        EXPECT_PIXEL_NEAR(screenPixel(x + 24, y + 8), br, 1);
    }
};

// A missing or broken image is one warning naming the file, and no node.
TEST_F(SpriteTest, AnImageThatCannotBeLoadedIsOneWarningAndNoSprite) {
    struct Case {
        const char* what;
        std::string file;
        bool withRect;
    } cases[] = {
        {"missing", fixture("absent.png"), false},
        {"missing, with a rectangle", fixture("absent.png"), true},
        {"not an image", fixture("corrupt.png"), false},
        {"cut short", fixture("truncated.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the counts below to the messages of this one load.
        LogCapture log;
        Sprite* sprite = c.withRect ? Sprite::create(c.file, Rect(0, 0, 2, 2)) : Sprite::create(c.file);
        EXPECT_EQ(sprite, nullptr);
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << log.text();
        // Together with the warning count this excludes extra lines at other levels too.
        EXPECT_EQ(log.lines(), 1) << log.text();
        // Compares only the part after the last slash. For a path without one, rfind() gives npos,
        // npos + 1 wraps to 0 and the whole string is used.
        EXPECT_TRUE(log.contains(c.file.substr(c.file.rfind('/') + 1))) << log.text();
    }
}

TEST_F(SpriteTest, PlacementAnchorRotationAndFlips) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float rotation;
        bool flipX, flipY;
        // Each value is 100 - anchor * 32: 0.5 gives 84, 0 gives 100 and 1 gives 68. Rotations use
        // the centre anchor, so the box stays at 84 and only the colours trade places.
        int boxX, boxY;  // where the 32 x 32 image lands for position (100, 100)
        // The colours as seen on screen after the change. Positive rotation is clockwise: at 90
        // the bottom-left red moves to the top left, and the top-left yellow to the top right.
        Color4B tl, tr, bl, br;
    } cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 0, false, false, 84, 84, kYellow, kCyan, kRed, kBlue},
        {"corner anchor", {0, 0}, 0, false, false, 100, 100, kYellow, kCyan, kRed, kBlue},
        {"top-right anchor", {1, 1}, 0, false, false, 68, 68, kYellow, kCyan, kRed, kBlue},
        {"90 clockwise", {0.5f, 0.5f}, 90, false, false, 84, 84, kRed, kYellow, kBlue, kCyan},
        {"-90", {0.5f, 0.5f}, -90, false, false, 84, 84, kCyan, kBlue, kYellow, kRed},
        {"flip x", {0.5f, 0.5f}, 0, true, false, 84, 84, kCyan, kYellow, kBlue, kRed},
        {"flip y", {0.5f, 0.5f}, 0, false, true, 84, 84, kRed, kBlue, kYellow, kCyan},
    };
    for (const Case& c : cases) {
        r->clear({0, 0, 0, 0});
        Sprite* s = quadrants();
        s->setAnchorPoint(c.anchor);
        s->setPosition(100, 100);
        s->setRotation(c.rotation);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        EXPECT_EQ(s->getContentSize(), Size(8, 8));  // flips and rotation leave the content alone
        drawNode(s);
        expectQuadrants(c.boxX, c.boxY, c.tl, c.tr, c.bl, c.br, c.name);
        // Two probes at mid height, 2 pixels left of the box and 2 past its right edge (x + 32),
        // catch an image drawn too wide or shifted sideways.
        EXPECT_PIXEL_NEAR(screenPixel(c.boxX - 2, c.boxY + 16), kClear, 0);
        EXPECT_PIXEL_NEAR(screenPixel(c.boxX + 34, c.boxY + 16), kClear, 0);
    }
}

TEST_F(SpriteTest, ColourAndOpacityTintPremultiplied) {
    struct Case {
        Color3B color;
        uint8_t opacity;
        // Opacity scales the colour channels as well as alpha. For {255, 128, 0} at 128: red is
        // 255 * 128 / 255 = 128, green is 128 * 128 / 255 = 64 and alpha is 128.
        Color4B expected;
    } cases[] = {
        {{255, 255, 255}, 255, {255, 255, 255, 255}},
        {{255, 0, 0}, 255, {255, 0, 0, 255}},
        {{255, 128, 0}, 128, {128, 64, 0, 128}},
        {{255, 255, 255}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Over transparent black the premultiplied blend adds nothing from the background, so the
        // pixel read back is the tinted source itself.
        r->clear({0, 0, 0, 0});
        Sprite* s = Sprite::create(fixture("white32.png"));
        ASSERT_NE(s, nullptr);
        s->setPosition(50, 50);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        drawNode(s);
        EXPECT_PIXEL_NEAR(screenPixel(50, 50), c.expected, 2) << int(c.opacity);
    }
}

TEST_F(SpriteTest, DefaultBlendFollowsTextureAndAnExplicitPairSurvivesReinit) {
    Sprite* s = Sprite::create(fixture("white32.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->hasExplicitBlendFunc());
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::premultiplied());
    // This pair differs from the premultiplied default, so a blend function reset by the second
    // init would show below.
    s->setBlendFunc({gl::kSrcAlpha, gl::kDstAlpha});
    s->setFlipX(true);
    s->setAnchorPoint({0, 1});
    // Runs init again on a sprite that is already set up. Only the content size may follow the new
    // image; the blend pair, flip and anchor set above must survive.
    ASSERT_TRUE(s->initWithFile(fixture("quadrants8.png")));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc({gl::kSrcAlpha, gl::kDstAlpha}));
    EXPECT_TRUE(s->isFlipX());
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
}

TEST_F(SpriteTest, MissingImagesGiveNullSprites) {
    LogCapture log;
    EXPECT_EQ(Sprite::create(fixture("missing.png")), nullptr);
    EXPECT_EQ(Sprite::create(fixture("corrupt.png")), nullptr);
    // An unknown frame name and a null texture are valid input to these factories: they give null,
    // as an unreadable file does.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
}

TEST_F(SpriteTest, SheetFramesIncludingRotatedAndTrimmed) {
    LogCapture log;
    auto& frames = SpriteFrameCache::instance();
    // The result counts the frames added. The two entries with unusable rectangles are named in
    // the log and left out, without costing the sheet its three good frames.
    EXPECT_EQ(frames.addSpriteFramesWithFile(fixture("sheet.plist")), 3);
    EXPECT_TRUE(log.contains("bad-rect.png"));
    EXPECT_TRUE(log.contains("outside.png"));
    EXPECT_EQ(frames.addSpriteFramesWithFile(fixture("sheet.plist")), 0);  // already added

    Sprite* red = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(red, nullptr);
    red->setAnchorPoint({0, 0});
    red->setScale(4);
    red->setPosition(0, 0);
    drawNode(red);
    EXPECT_PIXEL_NEAR(screenPixel(8, 8), kRed, 1);

    Sprite* turned = Sprite::createWithSpriteFrameName("right-half-turned.png");
    ASSERT_NE(turned, nullptr);
    // The content size is that of the upright picture, whichever way the frame lies in the sheet.
    EXPECT_EQ(turned->getContentSize(), Size(8, 4));
    turned->setAnchorPoint({0, 0});
    turned->setScale(4);
    turned->setPosition(100, 0);
    drawNode(turned);
    // At scale 4 the picture covers x 100 to 132. The probes are at 8 and 24 pixels from its left
    // edge, the middles of its cyan left half and blue right half; a frame not turned back would
    // fail here.
    EXPECT_PIXEL_NEAR(screenPixel(108, 8), kCyan, 1);
    EXPECT_PIXEL_NEAR(screenPixel(124, 8), kBlue, 1);

    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The size of the untrimmed box, not of the pixels kept in the sheet, so that anchors and
    // layout work as if nothing had been cut off.
    EXPECT_EQ(trimmed->getContentSize(), Size(8, 6));
    trimmed->setAnchorPoint({0, 0});
    trimmed->setScale(4);
    trimmed->setPosition(200, 0);
    drawNode(trimmed);
    // At scale 4 the box covers 32 x 24 pixels and its 4 x 4 texels cover x 200 to 216, y 8 to 24.
    // (208, 16) is the middle of that square; the next two probes lie to its right and below it,
    // in the trimmed margin.
    EXPECT_PIXEL_NEAR(screenPixel(208, 16), kYellow, 1);  // drawn in the box's upper left
    EXPECT_PIXEL_NEAR(screenPixel(224, 16), kClear, 0);
    EXPECT_PIXEL_NEAR(screenPixel(208, 4), kClear, 0);
}

// trimmed.png keeps its 4 x 4 pixels in the upper left of an 8 x 6 box; a flip
// mirrors that place as well as the texels.
TEST_F(SpriteTest, FlipsMirrorATrimmedFrameInsideItsBox) {
    // Stops the test if the sheet did not load, as every case needs a frame from it.
    ASSERT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile(fixture("sheet.plist")), 3);
    struct Case {
        const char* name;
        bool flipX, flipY;
        // Offsets from the box's corner. Unflipped, the image covers x 0 to 16 and y 8 to 24. Flip
        // x moves it to x 16 to 32, and flip y to y 0 to 16, so y = 20 is then empty.
        int inkX, inkY;      // inside the drawn 16 x 16 (scaled) image
        int emptyX, emptyY;  // where the unflipped image would be
    } cases[] = {
        {"no flip", false, false, 8, 16, 24, 16},
        {"flip x", true, false, 24, 16, 8, 16},
        {"flip y", false, true, 8, 8, 8, 20},
        {"both", true, true, 24, 8, 8, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->clear({0, 0, 0, 0});
        Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
        ASSERT_NE(trimmed, nullptr);
        trimmed->setAnchorPoint({0, 0});
        trimmed->setScale(4);
        trimmed->setPosition(200, 0);
        trimmed->setFlipX(c.flipX);
        trimmed->setFlipY(c.flipY);
        EXPECT_EQ(trimmed->getContentSize(), Size(8, 6));
        drawNode(trimmed);
        EXPECT_PIXEL_NEAR(screenPixel(200 + c.inkX, c.inkY), kYellow, 1);
        EXPECT_PIXEL_NEAR(screenPixel(200 + c.emptyX, c.emptyY), kClear, 0);
    }
}

TEST_F(SpriteTest, MalformedSheetsAddNothing) {
    auto& frames = SpriteFrameCache::instance();
    // dot-texture.plist names "." as its image: a folder, which must not be read as a file.
    for (const char* name : {"not-a-sheet.plist", "truncated.plist", "missing.plist", "dot-texture.plist"}) {
        // Each sheet has to log something of its own; one capture for all would let the first
        // message cover for the rest.
        LogCapture log;
        EXPECT_EQ(frames.addSpriteFramesWithFile(fixture(name)), 0) << name;
        EXPECT_FALSE(log.text().empty()) << name;
    }
    float v[4];
    // Nested braces are read into one flat array in order, so v[3] is the last number. The count
    // must match exactly: three numbers fail for both 4 and 2 wanted, and so does text that is not
    // a number.
    EXPECT_TRUE(parseBraceNumbers("{{1,2},{3,4}}", v, 4));
    EXPECT_EQ(v[3], 4);
    EXPECT_FALSE(parseBraceNumbers("{{1,2},{3}}", v, 4));
    EXPECT_FALSE(parseBraceNumbers("{1,2,3}", v, 2));
    EXPECT_FALSE(parseBraceNumbers("{x,y}", v, 2));
}

// Sprites write their corners straight into the batch (with a shortcut for
// translations); the pixels must be exactly those of the quad the sprite
// describes, transformed and submitted as a whole.
TEST_F(SpriteTest, DrawnPixelsAreExactlyThoseOfTheTransformedLocalQuad) {
    struct Case {
        const char* name;
        Vec2 position;
        float scale, rotation;
        bool flipX;
    } cases[] = {
        {"translation", {40.25f, 30.5f}, 1.0f, 0.0f, false},
        {"scaled", {50.6f, 40.3f}, 3.7f, 0.0f, false},
        {"rotated", {48.0f, 44.0f}, 2.5f, 33.0f, false},
        {"flipped", {40.5f, 41.5f}, 2.0f, -12.0f, true},
    };
    for (const Case& c : cases) {
        Sprite* s = quadrants();
        s->setPosition(c.position);
        // Replaces the scale of 4 set by quadrants(). The first case thus has scale 1 and no
        // rotation, a pure translation, which is what the shortcut handles.
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlipX(c.flipX);
        // A tint and an opacity other than white and 255 make the comparison cover the vertex
        // colours as well as the positions.
        s->setColor({200, 180, 255});
        s->setOpacity(220);
        r->clear({0, 0, 0, 0});
        drawNode(s);
        // The first drawing has to be read back before the clear below wipes it for the second.
        RefPtr<Image> drawn(r->readPixels(0, 0, 96, 96));
        Quad q = s->localQuad();
        // The sprite has no parent and was visited with the identity, so its node-to-parent
        // transform is the whole transform used for drawing.
        const AffineTransform m = s->getNodeToParentTransform();
        // Only the corner positions change; texture coordinates and colours stay as localQuad()
        // gave them.
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            const Vec2 p = m.apply(Vec2{v->x, v->y});
            v->x = p.x;
            v->y = p.y;
        }
        r->clear({0, 0, 0, 0});
        r->drawQuad(s->getTexture(), s->getBlendFunc(), q);
        r->flush();
        RefPtr<Image> expected(r->readPixels(0, 0, 96, 96));
        ASSERT_TRUE(drawn.get() && expected.get());
        int differing = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const Color4B a = drawn->pixelAt(x, y), b = expected->pixelAt(x, y);
                // The whole comparison yields one bool, so a pixel adds 1 however many of its
                // channels differ.
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// Colour, opacity, blend pair and texture are cached for drawing; a change
// after the sprite was drawn shows at the next draw.
TEST_F(SpriteTest, ChangesAfterADrawShowInTheNextOne) {
    Sprite* s = Sprite::create(fixture("white32.png"));
    ASSERT_NE(s, nullptr);
    s->setPosition(50, 50);
    // Steps act on the same sprite and build on each other: opacity 128 gives {128, 0, 0, 128}
    // because the colour is still red. The opaque blend writes the source as it is, which looks
    // the same over a cleared screen, while zero/one keeps the cleared destination.
    struct Step {
        const char* name;
        std::function<void()> change;
        Color4B expected;
    } steps[] = {
        {"plain", [] {}, {255, 255, 255, 255}},
        {"colour", [&] { s->setColor({255, 0, 0}); }, {255, 0, 0, 255}},
        {"opacity", [&] { s->setOpacity(128); }, {128, 0, 0, 128}},
        {"blend", [&] { s->setBlendFunc(BlendFunc::opaque()); }, {128, 0, 0, 128}},
        {"blend over", [&] { s->setBlendFunc({gl::kZero, gl::kOne}); }, {0, 0, 0, 0}},
        {"back", [&] {
             // Undoes the blend, colour and opacity changes, so the last step must match the
             // first.
             s->setBlendFunc(BlendFunc::premultiplied());
             s->setColor({255, 255, 255});
             s->setOpacity(255);
         }, {255, 255, 255, 255}},
    };
    for (const Step& step : steps) {
        step.change();
        r->clear({0, 0, 0, 0});
        drawNode(s);
        EXPECT_PIXEL_NEAR(screenPixel(50, 50), step.expected, 1) << step.name;
    }
}

// A sprite drawn small enough gets its texture mipmaps, as a submitted quad does.
TEST_F(SpriteTest, ASpriteDrawnSmallGetsMipmaps) {
    Texture2D* texture = TextureCache::instance().addImage(fixture("white32.png"));
    ASSERT_NE(texture, nullptr);
    Sprite* big = Sprite::createWithTexture(texture);
    Sprite* small = Sprite::createWithTexture(texture);
    big->setPosition(20, 20);
    small->setPosition(60, 20);
    small->setScale(0.375f);
    r->beginFrame();
    // Drawn and flushed alone, the full-size sprite is the first draw call and does not cause
    // mipmaps to be made, so they are still pending.
    drawNode(big);
    EXPECT_TRUE(texture->mipmapsPending());
    big->visit(*r, AffineTransform::identity());
    small->visit(*r, AffineTransform::identity());  // the batch with the big one is drawn before the mipmaps
    r->endFrame();
    EXPECT_TRUE(texture->hasMipmaps());
    // One call for the flushed big sprite, one for the second big one, which must leave the batch
    // before the texture changes, and one for the small one.
    EXPECT_EQ(r->lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r->lastFrameStats().quads, 3);
    EXPECT_PIXEL_NEAR(screenPixel(20, 20), Color4B::white(), 2);
    EXPECT_PIXEL_NEAR(screenPixel(60, 20), Color4B::white(), 2);
}

TEST_F(SpriteTest, ThousandSpritesOfOneTextureAreOneDrawCall) {
    Node* root = Node::create();
    Texture2D* texture = TextureCache::instance().addImage(fixture("white32.png"));
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 1000; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        // Forty columns and 25 rows, 20 pixels apart: the last sprite, 999, is at (39 * 20, 24 *
        // 20) = (780, 480).
        s->setPosition(float(i % 40) * 20, float(i / 40) * 20);
        root->addChild(s);
    }
    r->beginFrame();
    root->visit(*r, AffineTransform::identity());
    r->endFrame();
    // Visiting the root collects the children into one batch, which must hold at least 1000 quads
    // for this to be a single call.
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r->lastFrameStats().quads, 1000);
    EXPECT_EQ(r->lastFrameStats().textureBinds, 1);
}

}  // namespace
