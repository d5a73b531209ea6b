#include <gtest/gtest.h>

#include "layouts/QXLayerJsonEx.h"
#include "tests/layouts/LayoutFixture.h"

using namespace tp_layout_test;
using eng::TouchPhase;
using eng::Vec2;

namespace {

class QXLayerJsonExTest : public LayoutFixture {
protected:
    // A map as the hub sets it up: relative drag with one finger, pinch
    // between 0.3 and 1.7 with two.
    QXLayerJsonEx* addMap(const char* file, Vec2 position) {
        QXLayerJsonEx* map = QXLayerJsonEx::create(file);
        map->setPosition(position);
        map->setAnchorPoint({0, 0});
        map->setMoveAble(true);
        map->setRelativeMove(true);
        map->setMultiTouchScaleAble(true);
        map->setMinMultiTouchScale(0.3f);
        map->setMaxMultiTouchScale(1.7f);
        scene->addChild(map);
        frames(1);
        return map;
    }
    // Finger 0 rests at (first, 384); finger 1 lands at xs.front() and moves through xs.
    void pinch(float first, const std::vector<float>& xs) {
        touch(TouchPhase::Began, 0, first, 384);
        touch(TouchPhase::Began, 1, xs.front(), 384);
        for (float x : xs) touch(TouchPhase::Moved, 1, x, 384);
    }
    void lift(float first, float second) {
        touch(TouchPhase::Ended, 1, second, 384);
        touch(TouchPhase::Ended, 0, first, 384);
    }
    static Vec2 cornerOnScreen(eng::Node* n) { return n->convertToWorldSpace({0, 0}); }
};

TEST_F(QXLayerJsonExTest, ZoomStopsAtTheBoundsOfTheTouchBehaviour) {
    QXLayerJsonEx* map = addMap("zoom_map.json", {-3000, -3000});
    // Spreading by 720 points in one sample asks for x2.4: stops at 1.7.
    pinch(100, {300, 1020});
    EXPECT_FLOAT_EQ(map->getScale(), 1.7f);
    touch(TouchPhase::Moved, 1, 1023, 384);
    EXPECT_FLOAT_EQ(map->getScale(), 1.7f);
    lift(100, 1023);

    // Pinching the fingers together, again and again, stops at 0.3.
    for (int round = 0; round < 4; ++round) {
        pinch(300, {1000, 900, 800, 700, 600, 500, 400, 330, 310});
        lift(300, 310);
    }
    EXPECT_FLOAT_EQ(map->getScale(), 0.3f);
}

TEST_F(QXLayerJsonExTest, APinchThatWouldUncoverAnEdgeLeavesTheScale) {
    // 1100 x 800 covers the 1024 x 768 screen with little to spare.
    QXLayerJsonEx* map = addMap("zoom_tight.json", {-40, -16});
    pinch(300, {700, 500});
    EXPECT_FLOAT_EQ(map->getScale(), 1.0f);
    EXPECT_TRUE(map->checkSceneAllIn(1.0f));
    EXPECT_FALSE(map->checkSceneAllIn(0.95f));
    // Spreading still zooms in.
    touch(TouchPhase::Moved, 1, 800, 384);
    EXPECT_GT(map->getScale(), 1.0f);
    lift(300, 800);
}

TEST_F(QXLayerJsonExTest, TheFirstSampleOnlyRecordsAndLiftingTheSecondFingerDoesNotJump) {
    QXLayerJsonEx* map = addMap("zoom_map.json", {-3000, -3000});
    touch(TouchPhase::Began, 0, 300, 384);
    touch(TouchPhase::Began, 1, 700, 384);
    EXPECT_TRUE(map->isMultiTouchingNow());
    touch(TouchPhase::Moved, 1, 900, 384);
    EXPECT_FLOAT_EQ(map->getScale(), 1.0f);
    EXPECT_EQ(map->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(map->getPosition(), Vec2(-3000, -3000));
    EXPECT_DOUBLE_EQ(map->getLastPinchDistance(), 600.0);

    touch(TouchPhase::Moved, 1, 1000, 384);
    EXPECT_GT(map->getScale(), 1.0f);
    EXPECT_NE(map->getAnchorPoint(), Vec2(0, 0));  // zoomed about the fingers
    // The point between the fingers stays where it was on screen.
    const Vec2 corner = cornerOnScreen(map);
    touch(TouchPhase::Ended, 1, 1000, 384);
    EXPECT_EQ(map->getAnchorPoint(), Vec2(0, 0));
    EXPECT_NEAR(cornerOnScreen(map).x, corner.x, 0.01f);
    EXPECT_NEAR(cornerOnScreen(map).y, corner.y, 0.01f);
    EXPECT_NEAR(map->getPosition().x, corner.x, 0.01f);
    EXPECT_NEAR(map->getPosition().y, corner.y, 0.01f);
    EXPECT_FALSE(map->isMultiTouchingNow());
    EXPECT_DOUBLE_EQ(map->getLastPinchDistance(), 0.0);
    touch(TouchPhase::Ended, 0, 300, 384);
}

TEST_F(QXLayerJsonExTest, OneFingerDragsAsBefore) {
    QXLayerJsonEx* map = addMap("zoom_map.json", {-3000, -3000});
    touch(TouchPhase::Began, 0, 500, 400);
    touch(TouchPhase::Moved, 0, 520, 380);
    touch(TouchPhase::Moved, 0, 560, 350);
    touch(TouchPhase::Ended, 0, 560, 350);
    EXPECT_EQ(map->getPosition(), Vec2(-2940, -3050));
    EXPECT_FLOAT_EQ(map->getScale(), 1.0f);
}

}  // namespace
