#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "tests/game/minigames/shooting/ShootingFixture.h"

namespace tp_shooting_test {
namespace {

class HitCounter : public eng::Ref {
public:
    void onTouch(eng::Node*, void*) { ++hits; }
    int hits = 0;
};

class EnemySpriteTest : public ShootingFixture {};

// A target turned a quarter clockwise rises towards +x; only the strip it has
// risen by, at its leading edge, takes a tap.
TEST_F(EnemySpriteTest, ARotatedTargetIsHitOnlyAboveItsHidingLine) {
    eng::RefPtr<HitCounter> counter = eng::RefPtr<HitCounter>::adopt(new HitCounter());
    EnemySprite* target = EnemySprite::create("game/shooting/desert/monster001.png");
    ASSERT_NE(target, nullptr);
    const eng::Vec2 hide(400.0f, 300.0f);
    target->setPosition(hide);
    target->setSavedPosition(hide);
    target->setRotation(90.0f);
    target->setMoveAble(true);
    target->setOnTouchAble(counter.get(), qxevent_selector(HitCounter::onTouch));
    scene->addChild(target);
    const float half = target->getContentSize().height * 0.5f;  // 105: the hiding line is at x = 505

    struct Case {
        float rise;
        float x;  // where along the up axis (world x) the tap lands, at y = 300
        bool hit;
    };
    const Case cases[] = {
        {0.0f, hide.x, false},                  // hidden: its centre
        {0.0f, hide.x + half - 2.0f, false},    // hidden: just under the line
        {100.0f, hide.x + half + 50.0f, true},  // risen 100: in the strip above the line
        {100.0f, hide.x + half - 10.0f, false}, // risen 100: under the line, behind the scenery
        {100.0f, hide.x + 100.0f, false},       // risen 100: the picture's centre is still hidden
        {217.0f, hide.x + 217.0f, true},        // fully up: the centre
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        SCOPED_TRACE(c.x);
        target->setPosition({hide.x + c.rise, hide.y});
        EXPECT_NEAR(target->getRise(), c.rise, 0.01f);
        tap(c.x, hide.y);
        if (c.hit) ++expected;
        EXPECT_EQ(counter->hits, expected);
    }
}

}  // namespace
}  // namespace tp_shooting_test
