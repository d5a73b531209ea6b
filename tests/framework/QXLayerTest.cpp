// Framework layer: group operations on framework children, the union content
// rectangle, fades by depth, loading, cloning and the clip box.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/text/Label.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

constexpr const char* kSquare = "square10.png";

// The fixture base supplies the scene, the director and the input and frame helpers. Each test
// starts from its own layer and fills it through square(), so the expected rectangles can be
// worked out from the positions passed in.
class QXLayerTest : public tp::testing::FrameworkFixture {
protected:
    // A framework sprite whose world rectangle is (x, y, 10, 10) in a layer at the origin.
    QXSprite* square(QXLayer* layer, float x, float y) {
        QXSprite* s = QXSprite::create(kSquare);
        // With the anchor at (0, 0), the position is the corner of the picture nearest the origin.
        // A centred anchor would shift each 10 x 10 rectangle by 5 in both directions.
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        layer->addChild2(s);
        return s;
    }
    QXLayer* addLayer() {
        QXLayer* layer = QXLayer::create();
        scene->addChild(layer);
        return layer;
    }
};

TEST_F(QXLayerTest, ContentRectIsTheUnionOfFrameworkChildrenOnly) {
    QXLayer* layer = addLayer();
    // Without framework children the layer reports 1024 x 768 rather than an empty rectangle. The
    // plain sprite added below does not count, so the answer stays the same.
    EXPECT_EQ(layer->getContentRectInWorld(), (eng::Rect{0, 0, 1024, 768}));
    eng::Sprite* plain = eng::Sprite::create(kSquare);
    plain->setPosition(500, 500);
    layer->addChild(plain);
    EXPECT_EQ(layer->getContentRectInWorld(), (eng::Rect{0, 0, 1024, 768}));

    square(layer, 0, 0);
    square(layer, 20, 5);
    // The squares cover 0 to 10 on both axes, and 20 to 30 by 5 to 15. Their union therefore runs
    // from 0 to 30 across and 0 to 15 up.
    EXPECT_EQ(layer->getContentRectInWorld(), (eng::Rect{0, 0, 30, 15}));
    EXPECT_EQ(layer->getContentScaleSize(), (eng::Size{30, 15}));
    layer->setPosition(100, 50);
    EXPECT_EQ(layer->getContentRectInWorld(), (eng::Rect{100, 50, 30, 15}));
    // Moving the layer shifts only the world rectangle; this form stays in the layer's own
    // coordinates.
    EXPECT_EQ(layer->getContentRectNotTransform(), (eng::Rect{0, 0, 30, 15}));
}

// A sprite whose image is missing comes back null; adding it is logged and
// changes nothing, in every form.
TEST_F(QXLayerTest, AddingAMissingSpriteLogsAndLeavesTheLayerAsItWas) {
    QXLayer* layer = addLayer();
    QXSprite* kept = square(layer, 0, 0);
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        // A new capture for each round keeps the warnings of one form out of the count of the
        // next.
        eng::LogCapture log;
        QXSprite* missing = QXSprite::create("absent.png");
        if (form == 0) layer->addChild2(missing);
        if (form == 1) layer->addChild2(missing, 2);
        if (form == 2) layer->addChild2(missing, 2, 5);
        EXPECT_EQ(log.count(eng::LogLevel::Warning), 2) << log.text();  // the image, the add
        // Comparing the whole child list shows both that no null entry was added and that the
        // earlier child is still there.
        EXPECT_EQ(layer->getChildren(), (std::vector<eng::Node*>{kept}));
    }
}

TEST_F(QXLayerTest, ALayerOfButtonsIsHitWhereItsChildrenAre) {
    struct Clicks : eng::Ref {
        int n = 0;
        void onClick(eng::Node*, void*) { ++n; }
    };
    // Made with new, so the test owns a reference. It holds that reference until the counter has
    // been read for the last time, then releases it.
    auto* clicks = new Clicks();
    QXLayer* layer = QXLayer::create();
    square(layer, 100, 100);
    layer->setOnClick(clicks, qxevent_selector(Clicks::onClick));
    scene->addChild(layer);
    // This point is inside the layer's 1024 x 768 area but outside the only child, which covers
    // 100 to 110 on both axes. The second tap hits that child's middle.
    tap(500, 500);
    EXPECT_EQ(clicks->n, 0);
    tap(105, 105);
    EXPECT_EQ(clicks->n, 1);
    clicks->release();
}

TEST_F(QXLayerTest, OpacityAndColourGoToFrameworkChildrenOnly) {
    QXLayer* layer = addLayer();
    EXPECT_EQ(layer->getColor2(), eng::Color3B::white());
    QXSprite* a = square(layer, 0, 0);
    eng::Label* label = eng::Label::create("hi", "Arial", 12);
    layer->addChild(label);
    layer->setOpacity2(128);
    layer->setColor2({9, 8, 7});
    // The child takes the layer's value, while the label, added with plain addChild, keeps its
    // full opacity and white colour.
    EXPECT_EQ(a->getOpacity(), 128);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getColor(), eng::Color3B::white());
    EXPECT_EQ(layer->getColor2(), eng::Color3B(9, 8, 7));
}

TEST_F(QXLayerTest, FadeOutHidesTheLayerAfterDurationAndDelayButNotItsChildren) {
    QXLayer* layer = addLayer();
    QXSprite* a = square(layer, 0, 0);
    // Delay and duration add up to 0.5 seconds, about 30 frames at 60 per second. The checks at 29
    // and 31 frames lie on either side of that end. Depth 0 hides the layer alone, yet the child's
    // opacity still reaches 0.
    layer->runActionFadeOut(0.3f, 0.2f, true, 0, false);
    frames(29);
    EXPECT_TRUE(layer->isVisible());
    frames(2);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getOpacity(), 0);

    // Fade in, forced one level down: the layer and its child show again.
    a->setVisible(false);
    // The child was hidden by hand first, so its showing again proves that depth 1 reaches it. At
    // the same rate 0.3 seconds take 18 frames, and 20 leave a small margin.
    layer->runActionFadeIn(0.3f, 0.0f, true, 1, false);
    frames(20);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getOpacity(), 255);
}

TEST_F(QXLayerTest, UnloadHidesAndPutsPlaceholdersLoadShowsAndLoads) {
    QXLayer* layer = addLayer();
    QXSprite* a = square(layer, 0, 0);
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(a->isSpriteLoaded());
    // The placeholder is 4 x 4, so unloading also changes the sprite's size until the real 10 x 10
    // image is loaded again.
    EXPECT_EQ(a->getContentSize(), (eng::Size{4, 4}));
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(a->isSpriteLoaded());
    EXPECT_EQ(a->getContentSize(), (eng::Size{10, 10}));
}

TEST_F(QXLayerTest, CloneCopiesFrameworkChildrenAndPlainSpritesOnlyWhenAsked) {
    QXLayer* layer = addLayer();
    QXSprite* a = square(layer, 3, 4);
    a->setTag(5);
    eng::Sprite* plain = eng::Sprite::create(kSquare);
    plain->setRotation(45);
    layer->addChild(plain, 2, 9);
    layer->addChild(eng::Label::create("x", "Arial", 10));  // never copied

    auto* without = dynamic_cast<QXLayer*>(layer->clone(false, false));
    // The second argument asks for plain sprites. Only this copy gets the one tagged 9, with its
    // rotation and z order, so it has two children against one.
    auto* with = dynamic_cast<QXLayer*>(layer->clone(false, true));
    ASSERT_NE(without, nullptr);
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(without->getChildrenCount(), 1u);
    ASSERT_EQ(with->getChildrenCount(), 2u);
    EXPECT_EQ(with->getChildByTag(5)->getPosition(), (eng::Vec2{3, 4}));
    eng::Node* spriteCopy = with->getChildByTag(9);
    ASSERT_NE(spriteCopy, nullptr);
    EXPECT_FLOAT_EQ(spriteCopy->getRotation(), 45.0f);
    EXPECT_EQ(spriteCopy->getZOrder(), 2);
}

// The selection frame belongs to the layer, not to its content: a copy with
// its sprites has one frame, the one its own selection shows.
TEST_F(QXLayerTest, CloningWithSpritesCopiesTheSelectionFrameOnce) {
    QXLayer* layer = addLayer();
    square(layer, 0, 0);
    eng::Sprite* plain = eng::Sprite::create(kSquare);
    layer->addChild(plain, 0, 9);
    layer->setSelectedFrameEffect(true);
    // typeid matches the exact class, so a child of a class derived from eng::Sprite is not
    // counted.
    auto plainSprites = [](eng::Node* node) {
        int n = 0;
        for (eng::Node* child : node->getChildren())
            if (typeid(*child) == typeid(eng::Sprite)) ++n;
        return n;
    };
    // Both states matter because the corners remain children when the layer is not selected; only
    // their visibility changes.
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected);
        layer->setIsSelected(selected);
        ASSERT_EQ(plainSprites(layer), 5) << "the plain sprite and four corners";
        auto* copy = dynamic_cast<QXLayer*>(layer->clone(false, true));
        ASSERT_NE(copy, nullptr);
        // One plain sprite and four corners make 5. Copying the corners as content as well as
        // building the copy's own frame would give 9.
        EXPECT_EQ(plainSprites(copy), 5);
        EXPECT_NE(copy->getChildByTag(9), nullptr);
        int shownCorners = 0;
        for (eng::Node* child : copy->getChildren())
            if (typeid(*child) == typeid(eng::Sprite) && child->getTag() != 9 && child->isVisible()) ++shownCorners;
        // The copy's frame follows the selection state the source had when it was cloned.
        EXPECT_EQ(shownCorners, selected ? 4 : 0);
    }
}

TEST_F(QXLayerTest, SetEnabledRecursesIntoFrameworkChildren) {
    QXLayer* layer = addLayer();
    QXSprite* a = square(layer, 0, 0);
    // The second argument decides whether the change goes down to the children. Without it the
    // child stays enabled.
    layer->setEnabled(false, false);
    EXPECT_TRUE(a->isEnabled());
    layer->setEnabled(false, true);
    EXPECT_FALSE(a->isEnabled());
}

TEST_F(QXLayerTest, TwoFingerLayerUsesTheLayersOwnAllTouchesHandling) {
    QXLayer* layer = QXLayer::create();
    layer->setMultiTouchScaleAble(true);
    scene->addChild(layer);
    EXPECT_TRUE(layer->isTouchEnabled());
    // The layer is both a MultiTouchHandler and a TouchHandler, so each cast picks the interface
    // being asked about. Only the multi-touch one may be registered.
    EXPECT_TRUE(director().getTouchDispatcher().isRegistered(static_cast<eng::MultiTouchHandler*>(layer)));
    EXPECT_FALSE(director().getTouchDispatcher().isRegistered(static_cast<eng::TouchHandler*>(layer)));
}

}  // namespace
