// Rendered checks of framework nodes on the headless GL context: the pressed
// look of a sprite and a clipped layer's pixels and scissor box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/nodes/ClippingNode.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/support/GLTestSupport.h"

using eng::Color4B;
using eng::TouchPhase;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// Each test builds a scene, draws it with the real renderer and reads single pixels back. Without
// a GL context, SetUp skips before r is set; the test body then does not run, so r is not used
// while null.
class QXRenderTest : public tp::testing::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(1024, 768);
        if (!gl.ready()) GTEST_SKIP() << "no headless GLES2 context";
        r = gl.renderer;
        // Equal frame and design sizes make one scene unit one pixel, so the positions in the
        // tests double as readback coordinates.
        director().getView().setFrameSize({1024, 768});
        director().getView().setDesignResolutionSize({1024, 768});
    }
    void TearDown() override {
        // The flag is static and outlives the fixture. Clearing it here, even after a failed test,
        // keeps the next test's layers from reusing an old scissor box.
        QXUtils::s_isCaptureScreen = false;
        FrameworkFixture::TearDown();
    }
    void draw() { r->drawFrame(scene); }
    Color4B pixel(int x, int y) {
        eng::Image* image = r->readPixels(x, y, 1, 1);
        return image ? image->pixelAt(0, 0) : Color4B::transparent();
    }

    eng::Renderer* r = nullptr;
};

TEST_F(QXRenderTest, PressedSpriteShowsItsSelectedLook) {
    static const char* kSuffix = "_s";
    QXSprite* s = QXSprite::create("dir/name.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    s->setClickAble(true);
    s->noClickMoveEffect();
    s->setSelectedSpriteSuffix(kSuffix, "", false);
    scene->addChild(s);

    draw();
    EXPECT_PIXEL_NEAR(pixel(110, 110), kRed, 0);
    // The normal image is 40 x 20 from (100, 100), so it ends at x = 140 and this point shows the
    // background. The pressed look reaches x = 144 and y = 122, so the same point turns blue only
    // if the size changes along with the texture.
    EXPECT_PIXEL_NEAR(pixel(142, 120), kBlack, 0);

    touch(TouchPhase::Began, 0, 110, 110);
    draw();
    EXPECT_PIXEL_NEAR(pixel(110, 110), kBlue, 0);
    EXPECT_PIXEL_NEAR(pixel(142, 120), kBlue, 0);  // the 44 x 22 look

    touch(TouchPhase::Ended, 0, 110, 110);
    draw();
    EXPECT_PIXEL_NEAR(pixel(110, 110), kRed, 0);
    EXPECT_PIXEL_NEAR(pixel(142, 120), kBlack, 0);
}

TEST_F(QXRenderTest, ClippedLayerDrawsNothingOutsideItsRectangle) {
    QXLayer* layer = QXLayer::create();
    eng::Sprite* big = eng::Sprite::create("square10.png");
    big->setAnchorPoint({0, 0});
    // Scaled up so that the child reaches well past the clip rectangle; otherwise black pixels
    // outside it would prove nothing.
    big->setScale(40.0f);
    layer->addChild(big);
    layer->setPosition(20, 10);
    layer->setClipArea({100, 100, 50, 50}, false);  // layer space: world (120, 110)
    scene->addChild(layer);
    eng::Sprite* after = eng::Sprite::create("square10.png");
    after->setAnchorPoint({0, 0});
    after->setPosition(600, 600);
    scene->addChild(after);

    draw();
    // The clip covers x 120 to 170 and y 110 to 160. The probes sit just inside two opposite
    // corners, then just beyond the right, top and left edges.
    EXPECT_PIXEL_NEAR(pixel(125, 115), kWhite, 0);
    EXPECT_PIXEL_NEAR(pixel(169, 159), kWhite, 0);
    EXPECT_PIXEL_NEAR(pixel(171, 130), kBlack, 0);
    EXPECT_PIXEL_NEAR(pixel(130, 161), kBlack, 0);
    EXPECT_PIXEL_NEAR(pixel(115, 130), kBlack, 0);
    EXPECT_PIXEL_NEAR(pixel(605, 605), kWhite, 0);  // drawn after the layer: not clipped
    EXPECT_FALSE(r->isScissorEnabled());
    EXPECT_EQ(layer->getScissorRect(), (eng::Rect{120, 110, 50, 50}));

    // In parent space the rectangle ignores the layer's own position.
    layer->setClipArea({100, 100, 50, 50}, true);
    draw();
    // The layer still stands at (20, 10), but that offset is not added now. (105, 105) lay outside
    // the first clip and is drawn by this one.
    EXPECT_EQ(layer->getScissorRect(), (eng::Rect{100, 100, 50, 50}));
    EXPECT_PIXEL_NEAR(pixel(105, 105), kWhite, 0);
}

// Clip rectangles from data beyond the integers (a layout panel of 1e30) or
// NaN are clamped on their way to whole pixels; the frame draws.
TEST_F(QXRenderTest, ClipRectanglesBeyondTheIntegersStillDraw) {
    const float nan = std::nanf("");
    // Converting a float beyond the integer range, or NaN, to an integer is undefined in C++. The
    // cases are a start and size that are both too large, a huge negative start, and NaN, for
    // which ordinary comparisons are false.
    for (eng::Rect clip : {eng::Rect{1e30f, 0, 1e30f, 1e30f}, eng::Rect{-1e30f, -1e30f, 1e30f, 1e30f},
                           eng::Rect{nan, nan, nan, nan}}) {
        QXLayer* layer = QXLayer::create();
        layer->addChild(eng::Sprite::create("square10.png"));
        layer->setClipArea(clip, false);
        scene->addChild(layer);
        // The same rectangle goes through both clipping nodes, the framework's layer and the
        // engine's own.
        eng::ClippingNode* node = eng::ClippingNode::create(clip);
        node->addChild(eng::Sprite::create("square10.png"));
        scene->addChild(node);
        draw();
        EXPECT_FALSE(r->isScissorEnabled());
        scene->removeAllChildren();
    }
}

TEST_F(QXRenderTest, ScissorBoxUsesTheViewFactorsAndIsReusedDuringACapture) {
    QXLayer* layer = QXLayer::create();
    layer->addChild(eng::Sprite::create("square10.png"));
    layer->setClipArea({100, 100, 40, 80}, false);
    scene->addChild(layer);
    // 1280 x 720: scale 1.25, viewport origin (0, -120).
    director().getView().setFrameSize({1280, 720});
    director().getView().setDesignResolutionSize({1024, 768});
    draw();
    // The larger ratio wins: 1280 / 1024 = 1.25, and 768 * 1.25 = 960 overhangs 720 by 240, half
    // of it below, hence -120. So x = 100 * 1.25 = 125, y = 100 * 1.25 - 120 = 5, and 40 x 80
    // becomes 50 x 100.
    EXPECT_EQ(layer->getScissorRect(), (eng::Rect{125, 5, 50, 100}));

    QXUtils::s_isCaptureScreen = true;
    layer->setClipArea({0, 0, 10, 10}, false);
    draw();
    // Computed afresh, the new clip area would start at (0, -120). The unchanged box shows that
    // the stored one is used while the flag is set.
    EXPECT_EQ(layer->getScissorRect(), (eng::Rect{125, 5, 50, 100}));
}

}  // namespace
