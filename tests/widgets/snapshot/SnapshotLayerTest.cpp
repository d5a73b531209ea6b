// The snapshot layer through real touches and the manual clock: the frame,
// photo and button layout in landscape and portrait, the flash, the close
// button, buttons hidden before entry, and a capture on a headless GL
// context.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXSprite.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/snapshot/VNSnapshotLayer.h"

namespace {

using namespace eng;
using tp::testing::WidgetListener;

constexpr int kClose = VNSnapshotLayer::kCloseButtonTag, kFacebook = 104, kEmail = 102, kPhotos = 110;
constexpr float kTolerance = 0.01f;

class SnapshotLayerTest : public tp::testing::WidgetFixture {
protected:
    // The layer the game builds (close button, then share buttons at
    // priority -128 with the "_selected" look), in the scene at z 10000.
    // The view is set first: the layer reads the visible area when made.
    VNSnapshotLayer* makeLayer(const std::vector<float>& buttonScales, bool enter = true) {
        VNSnapshotLayer* layer = VNSnapshotLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setOnButtonClick(listener.get(), qxevent_node_selector(WidgetListener::onButton));
        layer->addButton("button/snapshot/close.png", kClose, 1.0f, 0, 0, nullptr, nullptr, -128);
        const int tags[] = {kFacebook, kEmail, kPhotos};
        for (std::size_t i = 0; i < buttonScales.size() && i < 3; ++i) {
            layer->addButton("button/snapshot/share.png", tags[i], buttonScales[i], 0, 0, "_", "selected", -128);
        }
        if (enter) scene->addChild(layer, 10000);
        return layer;
    }
    void setView(Size frame, Size design) {
        director().getView().setFrameSize(frame);
        director().getView().setDesignResolutionSize(design);
    }
    static Texture2D* picture(const char* file) { return TextureCache::instance().addImage(file); }
    static Rect box(Node* node) { return node->getBoundingBox(); }
    QXSprite* button(VNSnapshotLayer* layer, int tag) { return dynamic_cast<QXSprite*>(layer->getChildByTag(tag)); }
};

void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.getMinX(), want.getMinX(), kTolerance) << what;
    EXPECT_NEAR(got.getMinY(), want.getMinY(), kTolerance) << what;
    EXPECT_NEAR(got.size.width, want.size.width, kTolerance) << what;
    EXPECT_NEAR(got.size.height, want.size.height, kTolerance) << what;
}

TEST_F(SnapshotLayerTest, FrameAndPhotoFitTheVisibleAreaInLandscapeAndPortrait) {
    // The fixture frame is 400 x 300, the pictures 80 x 60, 160 x 90 and 60 x 80.
    struct Case {
        const char* name;
        Size frame, design;
        const char* picture;
        Rect frameBox, photoBox;  // in the layer's space
        float layerScale;
    };
    const Case cases[] = {
        // 4:3 capture on a 4:3 screen: as high as the visible area, as wide as
        // that height times 4:3 minus 20; the photo 77.5 % of the height with
        // 40 % of the free height above it.
        {"4:3 screen", {1024, 768}, {1024, 768}, "photo.png", {10, 0, 1004, 768}, {115.2f, 103.68f, 793.6f, 595.2f},
         1.0f},
        // A 16:9 window shows 1024 x 576 of the design: the same rules there.
        {"16:9 screen", {1280, 720}, {1024, 768}, "photo.png", {138, 96, 748, 576},
         {214.4f, 173.76f, 595.2f, 446.4f}, 1.0f},
        // A wide capture makes the frame wider than the screen: the layer shrinks.
        {"wide capture", {1024, 768}, {1024, 768}, "wide.png", {-160.6667f, 0, 1345.3333f, 768},
         {-17.0667f, 103.68f, 1058.1333f, 595.2f}, 1024.0f / 1345.3333f},
        // Portrait: as wide as the visible area; the photo 80 % of that width
        // with a top margin as wide as the side margin inside the border.
        {"portrait", {768, 1024}, {768, 1024}, "tall.png", {0, 7.5f, 768, 1009}, {76.8f, 135.86f, 614.4f, 819.2f},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setView(c.frame, c.design);
        VNSnapshotLayer* layer = makeLayer({1, 1, 1});
        Texture2D* texture = picture(c.picture);
        ASSERT_NE(texture, nullptr);
        layer->show(texture, false);
        expectRect(box(layer->getFrame()), c.frameBox, "frame");
        expectRect(box(layer->getPhoto()), c.photoBox, "photo");
        EXPECT_EQ(layer->getPhoto()->getTexture(), texture);
        EXPECT_NEAR(layer->getScale(), c.layerScale, 1e-4f);
        EXPECT_TRUE(layer->isVisible());
        layer->removeFromParent();
    }
}

TEST_F(SnapshotLayerTest, CloseButtonSitsOnTheFramesSeat) {
    VNSnapshotLayer* layer = makeLayer({1});
    layer->show(picture("photo.png"), false);
    // Landscape: centred 66 frame points left of the right edge and 42 below
    // the top (frame scale 2.51 x 2.56).
    QXSprite* close = layer->getCloseButton();
    EXPECT_NEAR(close->getPositionX(), 1014 - 2.51f * 66, kTolerance);
    EXPECT_NEAR(close->getPositionY(), 768 - 2.56f * 42, kTolerance);
    EXPECT_EQ(close->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->removeFromParent();

    // Portrait: its top-right corner 5 points inside the frame's top-right.
    setView({768, 1024}, {768, 1024});
    layer = makeLayer({1});
    layer->show(picture("tall.png"), false);
    close = layer->getCloseButton();
    EXPECT_NEAR(box(close).getMaxX(), 763, kTolerance);
    EXPECT_NEAR(box(close).getMaxY(), 1016.5f, kTolerance);
}

TEST_F(SnapshotLayerTest, OneButtonSitsAtThePhotosRightEdgeAndThreeShareItsWidthWithEqualGaps) {
    // The row's height: midway between the photo's bottom (103.68) and the
    // line 34 frame points (x 2.56) above the frame's bottom.
    constexpr float kRowY = 103.68f - (103.68f - 2.56f * 34) * 0.5f;

    VNSnapshotLayer* one = makeLayer({1});
    one->show(picture("photo.png"), false);
    const Rect photo = box(one->getPhoto());
    QXSprite* only = button(one, kFacebook);
    EXPECT_NEAR(only->getPositionX(), photo.getMaxX() - 20 - 20, kTolerance) << "20 points in from the right edge";
    EXPECT_NEAR(only->getPositionY(), kRowY, kTolerance);
    one->removeFromParent();

    // Widths 40, 20 and 60: four equal gaps of (793.6 - 120) / 4.
    VNSnapshotLayer* three = makeLayer({1.0f, 0.5f, 1.5f});
    three->show(picture("photo.png"), false);
    std::vector<float> edges{photo.getMinX()};
    for (int tag : {kFacebook, kEmail, kPhotos}) {
        const Rect b = box(button(three, tag));
        EXPECT_NEAR(b.getMidY(), kRowY, kTolerance) << tag;
        edges.push_back(b.getMinX());
        edges.push_back(b.getMaxX());
    }
    edges.push_back(photo.getMaxX());
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        EXPECT_NEAR(edges[i + 1] - edges[i], 168.4f, kTolerance) << "gap " << i / 2;
    }
}

TEST_F(SnapshotLayerTest, TapsDuringTheFlashReachNoButtonAndNothingBelow) {
    addGround();
    VNSnapshotLayer* layer = makeLayer({1, 1, 1});
    layer->show(picture("photo.png"), true);
    QXSprite* email = button(layer, kEmail);
    Sprite* flash = layer->getFlash();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->getOpacity(), 255);
    EXPECT_EQ(flash->getZOrder(), VNSnapshotLayer::kFlashZOrder);
    EXPECT_FALSE(layer->getFrame()->isVisible());

    seconds(0.1f);
    tapOn(email);
    tap(20, 20);
    seconds(0.2f);
    EXPECT_FALSE(flash->isVisible()) << "faded out in 0.25 s";
    tapOn(email);
    EXPECT_TRUE(listener->tags.empty()) << "controls are disabled and every touch is taken";
    EXPECT_FALSE(email->isVisible());

    seconds(0.3f);  // 0.6 s in: the flash and its pause are over
    EXPECT_TRUE(layer->getFrame()->isVisible());
    EXPECT_TRUE(layer->getPhoto()->isVisible());
    EXPECT_TRUE(email->isVisible());
    tapOn(email);
    tap(20, 20);  // off every button: the layer still blocks the window
    EXPECT_EQ(listener->tags, (std::vector<int>{kEmail}));

    // A second snapshot flashes again with the same flash sprite.
    layer->show(picture("photo.png"), true);
    EXPECT_EQ(layer->getFlash(), flash);
    EXPECT_TRUE(flash->isVisible());
}

TEST_F(SnapshotLayerTest, ShareButtonsShowTheirSelectedLookWithoutDimming) {
    VNSnapshotLayer* layer = makeLayer({1, 1});
    layer->show(picture("photo.png"), false);
    QXSprite* share = button(layer, kFacebook);
    const Vec2 at = centreOf(share);
    touch(TouchPhase::Began, 0, at.x, at.y);
    EXPECT_EQ(share->getSpriteFileName(), "button/snapshot/share_selected.png");
    EXPECT_EQ(share->getOpacity(), 255);
    EXPECT_EQ(share->getColor(), Color3B::white());
    touch(TouchPhase::Ended, 0, at.x, at.y);
    EXPECT_EQ(share->getSpriteFileName(), "button/snapshot/share.png");
    EXPECT_EQ(listener->tags, (std::vector<int>{kFacebook}));
    // The close button has no look of its own: it dims while held.
    QXSprite* close = layer->getCloseButton();
    const Vec2 c = centreOf(close);
    touch(TouchPhase::Began, 0, c.x, c.y);
    EXPECT_LT(close->getOpacity(), 255);
    touch(TouchPhase::Ended, 0, c.x, c.y);
}

TEST_F(SnapshotLayerTest, CloseButtonHidesTheLayerAndIsStillReported) {
    addGround();
    VNSnapshotLayer* layer = makeLayer({1});
    layer->show(picture("photo.png"), false);
    tapOn(layer->getCloseButton());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(listener->tags, (std::vector<int>{kClose}));
    tap(20, 20);
    EXPECT_EQ(groundClicks(), 1) << "a hidden layer blocks nothing";
    listener->tags = {kClose};

    layer->show(picture("photo.png"), false);
    layer->hide(false);
    EXPECT_EQ(listener->tags.size(), 1u);
    layer->show(picture("photo.png"), false);
    layer->hide(true);
    EXPECT_EQ(listener->tags, (std::vector<int>{kClose, kClose}));

    VNSnapshotLayer* bare = VNSnapshotLayer::create();
    scene->addChild(bare);
    bare->show(picture("photo.png"), false);
    bare->hide(true);
    EXPECT_EQ(listener->tags.size(), 2u) << "no close button, nobody to tell";
}

TEST_F(SnapshotLayerTest, AButtonHiddenBeforeEntryStaysHidden) {
    VNSnapshotLayer* layer = makeLayer({1, 1, 1}, false);
    button(layer, kEmail)->setVisible(false);
    scene->addChild(layer, 10000);
    button(layer, kPhotos)->setVisible(false);  // after entry: shown with the others
    for (int round = 0; round < 2; ++round) {
        layer->show(picture("photo.png"), false);
        EXPECT_TRUE(button(layer, kFacebook)->isVisible());
        EXPECT_FALSE(button(layer, kEmail)->isVisible());
        EXPECT_TRUE(button(layer, kPhotos)->isVisible());
        layer->setControlVisibleEnabled(true);
        EXPECT_FALSE(button(layer, kEmail)->isVisible());
        layer->hide(false);
        EXPECT_FALSE(button(layer, kFacebook)->isVisible());
    }
}

TEST_F(SnapshotLayerTest, FilePictureBecomesTheLastScreenshot) {
    VNSnapshotLayer* layer = makeLayer({1});
    layer->snapShow("photo.png", false);
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getPhoto()->getTexture(), QXUtils::getLastScreenShotTexture());
    EXPECT_EQ(layer->getPhoto()->getTexture()->pixelsWide(), 80);
    layer->hide(false);
    layer->snapShow("no/such.png", false);
    EXPECT_FALSE(layer->isVisible()) << "nothing to show";
}

TEST_F(SnapshotLayerTest, CaptureOfTheSceneIsShownInTheFrame) {
    if (!sharedHeadlessGL(1024, 768).ready()) GTEST_SKIP() << "no headless GLES2 context";
    scene->addChild(LayerColor::create({60, 160, 90, 255}));
    VNSnapshotLayer* layer = makeLayer({1, 1, 1});
    layer->snapShow(scene, false, false);
    ASSERT_TRUE(layer->isVisible());
    Texture2D* photo = layer->getPhoto()->getTexture();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo, QXUtils::getLastScreenShotTexture());
    EXPECT_EQ(photo->pixelsWide(), 1024);
    EXPECT_EQ(photo->pixelsHigh(), 768);
    expectRect(box(layer->getFrame()), {10, 0, 1004, 768}, "frame");
    ASSERT_NE(QXUtils::getLastScreenShotImage(), nullptr);
    const Color4B middle = QXUtils::getLastScreenShotImage()->pixelAt(512, 384);
    EXPECT_EQ(middle.g, 160) << "the scene was drawn into the picture";
}

}  // namespace
