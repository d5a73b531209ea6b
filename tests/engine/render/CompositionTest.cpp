// Render textures, layers, clipping and the director's frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/nodes/TransitionFade.h"
#include "engine/render/nodes/ClippingNode.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/nodes/TransitionFade.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

// The shared base for the tests here. It takes the GL context and the renderer r from GLTest and
// adds helpers that build sprites from raw pixels and draw a node straight to the screen, with no
// director involved.
class CompositionTest : public tp_test::GLTest {
protected:
    // Visiting only queues the node's quads. The flush sends them to the target, so screenPixel
    // can read them afterwards. The identity transform makes the node's own position its screen
    // position.
    void drawNode(Node* node) {
        node->visit(*r, AffineTransform::identity());
        r->flush();
    }
    // A w x h opaque or transparent image sprite; left `opaqueColumns` columns opaque.
    Sprite* maskSprite(int w, int h, int opaqueColumns) {
        // Starting from zeros leaves each column from opaqueColumns on as transparent black, while
        // the loops turn the others opaque white. With w 16 and opaqueColumns 8, columns 0 to 7
        // are opaque and 8 to 15 are empty.
        std::vector<uint8_t> px(size_t(w * h * 4), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < opaqueColumns; ++x)
                for (int k = 0; k < 4; ++k) px[size_t((y * w + x) * 4 + k)] = 255;
        return Sprite::createWithTexture(Texture2D::createWithImage(Image::createWithPixels(w, h, px.data(), false)));
    }
    Sprite* solidSprite(int w, int h, Color4B c) {
        std::vector<uint8_t> px(size_t(w * h * 4));
        for (size_t i = 0; i < px.size(); i += 4) { px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a; }
        return Sprite::createWithTexture(Texture2D::createWithImage(Image::createWithPixels(w, h, px.data(), false)));
    }
};

// Masking is done with blend factors alone. The mole is written first, since source times its
// alpha of 1 lands on an empty target. The mask then adds nothing of its own and multiplies what
// is there by its alpha, so columns 0 to 7 stay and 8 to 15 become zero.
TEST_F(CompositionTest, MoleMaskKeepsColourOnlyWhereTheMaskIsOpaque) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    Sprite* mole = solidSprite(16, 16, {200, 100, 50, 255});
    mole->setBlendFunc({gl::kSrcAlpha, gl::kDstAlpha});
    mole->setPosition(8, 8);
    Sprite* mask = maskSprite(16, 16, 8);
    mask->setBlendFunc({gl::kZero, gl::kSrcAlpha});
    mask->setPosition(8, 8);

    // The order matters: the mask scales only what the target already holds. Drawn before the mole
    // it would scale an empty target and the whole mole would remain.
    rt->beginWithClear({0, 0, 0, 0});
    rt->visitNode(mole);
    rt->visitNode(mask);
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isPremultiplied());
    EXPECT_PIXEL_NEAR(image->pixelAt(2, 8), Color4B(200, 100, 50, 255), 1);
    EXPECT_PIXEL_NEAR(image->pixelAt(13, 8), Color4B(0, 0, 0, 0), 0);

    // Shown as a node: upright, premultiplied over what is below.
    rt->setAnchorPoint({0, 0});
    // With the anchor at the corner, texture column n appears at screen x 300 + n. Columns 2 and
    // 13, read from the image above, are therefore read again at 302 and 313.
    rt->setPosition(300, 300);
    drawNode(rt);
    EXPECT_PIXEL_NEAR(screenPixel(302, 308), Color4B(200, 100, 50, 255), 1);
    EXPECT_PIXEL_NEAR(screenPixel(313, 308), Color4B(0, 0, 0, 0), 0);
}

// Three passes build the picture: the photo replaces the target, the shape multiplies it by its
// alpha, and the frame goes over the result. Column 1 ends white from the frame. Column 8 stays
// blue because the frame's alpha is 0 there. Column 14 was zeroed by the shape, and the frame adds
// nothing to it.
TEST_F(CompositionTest, PhotoFrameWithReplaceMaskAndOverPairs) {
    RenderTexture* rt = RenderTexture::create(16, 4);
    ASSERT_NE(rt, nullptr);
    Sprite* photo = solidSprite(16, 4, {0, 0, 255, 255});
    photo->setBlendFunc({gl::kOne, gl::kZero});
    Sprite* shape = maskSprite(16, 4, 12);  // the photo stays in the left 12 columns
    shape->setBlendFunc({gl::kZero, gl::kSrcAlpha});
    Sprite* frame = maskSprite(16, 4, 4);  // an opaque white border on the left 4 columns
    frame->setBlendFunc({gl::kOne, gl::kOneMinusSrcAlpha});
    for (Sprite* s : {photo, shape, frame}) s->setPosition(8, 2);

    rt->beginWithClear({0, 0, 0, 0});
    // The list order is the drawing order. With the shape after the frame, it would cut the frame
    // as well as the photo.
    for (Sprite* s : {photo, shape, frame}) rt->visitNode(s);
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_PIXEL_NEAR(image->pixelAt(1, 1), Color4B(255, 255, 255, 255), 1);  // frame over photo
    EXPECT_PIXEL_NEAR(image->pixelAt(8, 1), Color4B(0, 0, 255, 255), 1);      // photo kept by the mask
    EXPECT_PIXEL_NEAR(image->pixelAt(14, 1), Color4B(0, 0, 0, 0), 0);         // cut away
}

TEST_F(CompositionTest, SavedPictureUnblendsToStraightColour) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    Sprite* s = solidSprite(4, 4, {200, 100, 0, 255});
    // Half opacity gives the stored picture a partial alpha, without which premultiplied and
    // straight colour would be equal. Red is stored as 200 * 128 / 255, about 100.
    s->setOpacity(128);
    s->setPosition(2, 2);
    rt->beginWithClear({0, 0, 0, 0});
    rt->visitNode(s);
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_PIXEL_NEAR(image->pixelAt(1, 1), Color4B(100, 50, 0, 128), 2);  // premultiplied as drawn
    // This changes the image in place, so the file saved below holds straight colour. Dividing by
    // alpha enlarges rounding errors: 100 * 255 / 128 is about 199, and one unit of error at alpha
    // 128 becomes about two, hence the wider tolerance of 3.
    image->unpremultiply();
    EXPECT_PIXEL_NEAR(image->pixelAt(1, 1), Color4B(200, 100, 0, 128), 3);
    std::string path = ::testing::TempDir() + "render_unblend.png";
    ASSERT_TRUE(image->saveToFile(path));
    Image* back = Image::createWithFile(path);
    ASSERT_NE(back, nullptr);
    // PNG is lossless, so the reloaded pixel must match exactly, without a tolerance.
    EXPECT_EQ(back->pixelAt(1, 1), image->pixelAt(1, 1));
    std::remove(path.c_str());
}

TEST_F(CompositionTest, RenderTextureContentPersistsAndWorksAsASpriteTexture) {
    RenderTexture* rt = RenderTexture::create(8, 8, true);
    ASSERT_NE(rt, nullptr);
    Sprite* top = solidSprite(8, 4, {0, 255, 0, 255});
    // Anchored at its corner and placed at y 4, the sprite fills only the upper half of the 8 x 8
    // texture. The uneven content is what lets the reads below tell upright from flipped.
    top->setAnchorPoint({0, 0});
    top->setPosition(0, 4);
    rt->beginWithClear({0, 0, 0, 0});
    rt->visitNode(top);
    rt->end();
    rt->begin();  // a later pass without a clear keeps the old content
    rt->end();
    // The sprite uses the render target's texture directly, with no copy through an Image. Drawn
    // at (500, 500), its upper half covers y 504 to 507 and its lower half 500 to 503.
    Sprite* viewer = Sprite::createWithTexture(rt->getTexture());
    ASSERT_NE(viewer, nullptr);
    viewer->setAnchorPoint({0, 0});
    viewer->setPosition(500, 500);
    drawNode(viewer);
    EXPECT_PIXEL_NEAR(screenPixel(502, 506), Color4B(0, 255, 0, 255), 1);  // upright: green on top
    EXPECT_PIXEL_NEAR(screenPixel(502, 501), Color4B(0, 0, 0, 0), 0);
}

// Starting a pass while screen quads are still queued must not lose them or send them to the
// texture. Sprite a is queued before the pass and b is drawn after it, and both have to appear on
// the screen.
TEST_F(CompositionTest, PassOutsideTheFrameRestoresScreenDrawing) {
    Sprite* a = solidSprite(4, 4, {255, 0, 0, 255});
    a->setPosition(600, 600);
    a->visit(*r, AffineTransform::identity());  // pending, not yet flushed
    RenderTexture* rt = RenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    // The clear colour uses components from 0 to 1, so this opaque blue reads back as (0, 0, 255,
    // 255).
    rt->beginWithClear({0, 0, 1, 1});
    rt->end();
    Sprite* b = solidSprite(4, 4, {0, 255, 0, 255});
    b->setPosition(610, 600);
    drawNode(b);
    EXPECT_PIXEL_NEAR(screenPixel(600, 600), Color4B(255, 0, 0, 255), 1);
    EXPECT_PIXEL_NEAR(screenPixel(610, 600), Color4B(0, 255, 0, 255), 1);
    EXPECT_PIXEL_NEAR(rt->newImage()->pixelAt(0, 0), Color4B(0, 0, 255, 255), 0);
}

// The sprite's world corner is (10 + 2, 2), so it covers x 12 to 15 and y 2 to 5 of the capture.
TEST_F(CompositionTest, CaptureDrawsANodeWithItsWorldTransform) {
    Node* parent = Node::create();
    parent->setPosition(10, 0);
    Sprite* s = solidSprite(4, 4, {255, 255, 0, 255});
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 2);
    parent->addChild(s);
    Image* image = RenderTexture::captureNode(s, 32, 16);
    ASSERT_NE(image, nullptr);
    // Image rows count from the top while node y counts upwards, so y 3 in a picture 16 high is
    // row 16 - 1 - 3 = 12.
    EXPECT_PIXEL_NEAR(image->pixelAt(13, 16 - 1 - 3), Color4B(255, 255, 0, 255), 1);
    // Column 3 would be yellow if the capture used the sprite's own position and left out the
    // parent's offset of 10.
    EXPECT_PIXEL_NEAR(image->pixelAt(3, 16 - 1 - 3), Color4B(0, 0, 0, 0), 0);
    EXPECT_EQ(RenderTexture::captureNode(nullptr, 4, 4), nullptr);
    LogCapture log;
    // A zero width gives null instead of an empty texture. The LogCapture above takes what is
    // logged on the way.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

// Children with a negative z-order are drawn before their parent (under it),
// those with z-order 0 and above after it (on top), in child order.
TEST_F(CompositionTest, ChildrenBelowZeroGoUnderTheParentAndTheOthersOnTop) {
    LayerColor* parent = LayerColor::create({255, 0, 0, 255}, 40, 40);
    parent->setPosition(100, 100);
    struct Child {
        int z;
        Color4B color;
        float y;  // each child is a 60 x 10 strip reaching 20 points beyond the parent's right edge
    };
    // The children are listed out of z-order, so adding order alone cannot give the expected
    // picture. Their strips do not overlap, which leaves only each child's order against the
    // parent to be tested.
    const Child children[] = {
        {0, {0, 255, 0, 255}, 0},
        {-1, {0, 0, 255, 255}, 10},
        {1, {255, 255, 255, 255}, 20},
        {-5, {255, 0, 255, 255}, 30},
    };
    for (const Child& c : children) {
        LayerColor* strip = LayerColor::create(c.color, 60, 10);
        strip->setPosition(0, c.y);
        parent->addChild(strip, c.z);
    }
    drawNode(parent);
    for (const Child& c : children) {
        // This is the middle of the 10-point strip. The parent spans x 100 to 139 and the strips
        // 100 to 159, so x 150 shows the strip alone, while x 120 shows whichever of the two was
        // drawn last.
        const int y = 100 + int(c.y) + 5;
        EXPECT_PIXEL_NEAR(screenPixel(150, y), c.color, 0) << "z " << c.z << " outside the parent";
        EXPECT_PIXEL_NEAR(screenPixel(120, y), c.z < 0 ? Color4B(255, 0, 0, 255) : c.color, 0)
            << "z " << c.z << " over the parent";
    }
}

TEST_F(CompositionTest, ColourAndGradientLayers) {
    LayerColor* layer = LayerColor::create({0, 0, 255, 255}, 20, 20);
    ASSERT_NE(layer, nullptr);
    layer->setPosition(40, 40);  // its corner: the ignore-anchor flag is set
    // Over the cleared screen, blue 255 at opacity 128 reads back as 128 with alpha 128. The layer
    // covers 40 to 59 on both axes, so 59 is its last pixel and 60 is already outside.
    layer->setOpacity(128);
    drawNode(layer);
    EXPECT_PIXEL_NEAR(screenPixel(40, 40), Color4B(0, 0, 128, 128), 1);
    EXPECT_PIXEL_NEAR(screenPixel(59, 59), Color4B(0, 0, 128, 128), 1);
    EXPECT_PIXEL_NEAR(screenPixel(60, 50), Color4B(0, 0, 0, 0), 0);

    LayerGradient* gradient = LayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255});
    ASSERT_NE(gradient, nullptr);
    // The gradient is created without a size and gets one here, so its colours must follow the new
    // size. At y 150, halfway up, red and blue are each about 128.
    gradient->setContentSize({10, 100});
    gradient->setPosition(100, 100);
    drawNode(gradient);
    Color4B top = screenPixel(105, 198), bottom = screenPixel(105, 101), middle = screenPixel(105, 150);
    EXPECT_GT(top.r, 240);  // start colour at the top by default
    EXPECT_GT(bottom.b, 240);
    EXPECT_NEAR(middle.r, 128, 4);
    EXPECT_NEAR(middle.b, 128, 4);
}

TEST_F(CompositionTest, ScissorClippingOnScreenAndInsideAPass) {
    ClippingNode* clip = ClippingNode::create(Rect(0, 0, 10, 10));
    clip->setPosition(200, 200);
    LayerColor* fill = LayerColor::create({255, 255, 255, 255}, 40, 40);
    // The fill overhangs the clip rectangle on all four sides, from -10 to 30 in the clip's space.
    // Any white outside 200 to 209 on the screen would therefore mean the clipping failed.
    fill->setPosition(-10, -10);
    clip->addChild(fill);
    drawNode(clip);
    // The clip has to switch the scissor off again after its children, or later drawing would be
    // cut to this rectangle.
    EXPECT_FALSE(r->isScissorEnabled());
    EXPECT_PIXEL_NEAR(screenPixel(200, 200), Color4B(255, 255, 255, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(209, 209), Color4B(255, 255, 255, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(199, 205), Color4B(0, 0, 0, 0), 0);
    EXPECT_PIXEL_NEAR(screenPixel(210, 205), Color4B(0, 0, 0, 0), 0);

    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    // The same node is reused inside a 32 x 32 target, where its clip must follow the target's
    // coordinates. It now covers 4 to 13, so x 5 is white and x 15 is empty. Row 31 - 5 is y 5
    // counted from the bottom.
    clip->setPosition(4, 4);
    rt->beginWithClear({0, 0, 0, 0});
    rt->visitNode(clip);
    rt->end();
    Image* image = rt->newImage();
    EXPECT_PIXEL_NEAR(image->pixelAt(5, 31 - 5), Color4B(255, 255, 255, 255), 0);
    EXPECT_PIXEL_NEAR(image->pixelAt(15, 31 - 5), Color4B(0, 0, 0, 0), 0);
}

// The director drawing its frames into the shared context, on the manual clock.
class DirectorFrameTest : public CompositionTest {
protected:
    void SetUp() override {
        CompositionTest::SetUp();
        // The base set-up may skip the test. The return leaves the clock and the director
        // untouched in that case.
        if (IsSkipped()) return;
        setEngineClock(&clock);
        Director::instance().getView().setFrameSize({1024, 768});
        Director::instance().getView().setDesignResolutionSize({1024, 768});
        Director::instance().setFrameDrawer(r);
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the engine must let go of it before the
        // fixture is destroyed.
        setEngineClock(nullptr);
        CompositionTest::TearDown();
    }
    // The manual clock and the loop's time step advance by the same sixtieth of a second, so both
    // measures of time agree.
    void frame() {
        clock.advance(1.0f / 60.0f);
        Director::instance().mainLoop(1.0f / 60.0f);
    }
    // The layer covers the whole 1024 x 768 design size, so a read at the centre shows which scene
    // is on screen.
    static Scene* filledScene(Color4B color) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(color, 1024, 768));
        return scene;
    }

    ManualClock clock;
};

// A 0.5 s fade: the outgoing scene darkens over the first quarter second, the
// incoming one brightens over the second; each half shows only its own scene.
TEST_F(DirectorFrameTest, FadeShowsTheOutgoingSceneFirstAndTheIncomingSceneSecond) {
    Director& director = Director::instance();
    director.runWithScene(filledScene({255, 0, 0, 255}));
    frame();
    EXPECT_PIXEL_NEAR(screenPixel(512, 384), Color4B(255, 0, 0, 255), 0);

    director.replaceScene(TransitionFade::create(0.5f, filledScene({0, 255, 0, 255})));
    frame();  // the fade begins at this frame's switch point and counts from the next tick
    ASSERT_TRUE(director.isInTransition());
    EXPECT_PIXEL_NEAR(screenPixel(512, 384), Color4B(255, 0, 0, 255), 1);
    // At k 3 the red is 255 * 12 / 15 = 204. At k 15 both colours are 0 and the screen is black.
    // At k 20 the green is 255 * 5 / 15 = 85.
    for (int k = 1; k < 30; ++k) {
        frame();
        // k / 60 s into the fade; the black is k / 15 of the way in the first half.
        const int red = k < 15 ? int(std::lround(255.0 * (15 - k) / 15.0)) : 0;
        const int green = k > 15 ? int(std::lround(255.0 * (k - 15) / 15.0)) : 0;
        EXPECT_PIXEL_NEAR(screenPixel(512, 384), Color4B(uint8_t(red), uint8_t(green), 0, 255), 3) << "frame " << k;
    }
    // The thirtieth tick reaches 0.5 s, which ends the transition and leaves the incoming scene at
    // full colour.
    frame();
    EXPECT_FALSE(director.isInTransition());
    EXPECT_PIXEL_NEAR(screenPixel(512, 384), Color4B(0, 255, 0, 255), 0);
}

TEST_F(CompositionTest, FrameDrawerProjectsTheDesignSizeOntoTheViewport) {
    Scene* scene = Scene::create();
    LayerColor* corner = LayerColor::create({255, 0, 0, 255}, 100, 100);
    scene->addChild(corner);
    LayerColor* far = LayerColor::create({0, 255, 0, 255}, 24, 18);
    far->setPosition(1000, 750);
    scene->addChild(far);
    // Equal frame and design sizes make one design point one pixel, so layer positions can be read
    // directly as screen pixels. The far layer then spans 1000 to 1023 by 750 to 767, up to the
    // top right corner.
    Director::instance().getView().setFrameSize({1024, 768});
    Director::instance().getView().setDesignResolutionSize({1024, 768});
    r->drawFrame(scene);
    EXPECT_PIXEL_NEAR(screenPixel(5, 5), Color4B(255, 0, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(1020, 760), Color4B(0, 255, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(500, 500), Color4B(0, 0, 0, 255), 0);  // cleared to opaque black
    // The two plain colour layers share one batch: two quads in a single draw call.
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r->lastFrameStats().quads, 2);
}

TEST_F(CompositionTest, FadeCoversTheOutgoingThenTheIncomingSceneWithItsColour) {
    Director::instance().getView().setFrameSize({1024, 768});
    Director::instance().getView().setDesignResolutionSize({1024, 768});
    Scene* outgoing = Scene::create();
    outgoing->addChild(LayerColor::create({255, 0, 0, 255}));
    Scene* incoming = Scene::create();
    incoming->addChild(LayerColor::create({0, 255, 0, 255}));
    TransitionFade* fade = TransitionFade::create(1.0f, incoming, Color3B(0, 0, 255));
    ASSERT_NE(fade, nullptr);
    // The test takes the director's place here and calls begin, update and finish itself, so each
    // step's time is exact.
    fade->begin(outgoing);
    struct Step { float dt; Color4B seen; };
    // The steps add up to 0, 0.25, 0.5, 0.75 and 1 s. The blue cover is half opaque at 0.25, which
    // mixes red 128 with blue 128. It is full at 0.5, when the scenes change places, and half
    // again over the green at 0.75.
    for (const Step& step : {Step{0.0f, {255, 0, 0, 255}}, Step{0.25f, {128, 0, 128, 255}}, Step{0.25f, {0, 0, 255, 255}},
                             Step{0.25f, {0, 128, 128, 255}}, Step{0.25f, {0, 255, 0, 255}}}) {
        fade->update(step.dt);
        r->drawFrame(fade);
        EXPECT_PIXEL_NEAR(screenPixel(512, 384), step.seen, 2) << "at " << fade->progress();
    }
    EXPECT_TRUE(fade->isFinished());
    fade->finish();
}

}  // namespace
