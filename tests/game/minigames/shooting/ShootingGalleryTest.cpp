/*
 * Plays the shooting gallery on a bare stage and checks its rules from outside: what comes out,
 * what a tap hits, when the level ends. A test opens a level from one comma-separated row, calls
 * startPlay where targets are wanted, and then alternates frames with taps, reading the gallery's
 * counters in between. In these rows the third number is the count of anchors, the fourth a
 * pop-up's rise time, the seventh the hits needed and the eighth the targets released. Timings are
 * counted in frames of a sixtieth of a second, so changing a row's times also shifts the frame
 * counts that go with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/text/Label.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "tests/game/minigames/shooting/ShootingFixture.h"

namespace tp_shooting_test {
namespace {

using Outcome = ShootingGallery::Outcome;

// A missing label answers a text that no expected value equals, so the comparison fails with a
// readable message instead of a null dereference.
std::string labelText(QXLayerJson* layout, const char* key) {
    eng::Label* label = layout->getSubLabelByKey(key);
    return label ? label->getString() : std::string("<none>");
}

class ShootingGalleryTest : public ShootingFixture {
protected:
    // The risen centre of a pop-up target of this anchor (217 points along its up axis).
    static eng::Vec2 risen(eng::Node* anchor) {
        // The half turn pairs with the minus signs below: rotation 0 gives sin 0 and cos -1, so
        // the point is y + 217; rotation 90 gives sin -1 and cos 0, so it is x + 217. Rotation
        // therefore runs clockwise from straight up.
        const float a = (anchor->getRotation() + 180.0f) * 0.017453292f;
        eng::Vec2 p = anchor->getPosition();
        return {p.x - 217.0f * std::sin(a), p.y - 217.0f * std::cos(a)};
    }

    // Plays until the level ends: every released target whose number (from 0)
    // is in `shoot` is tapped once it has risen. Answers the frames played.
    int playShooting(const std::set<int>& shoot, int maxFrames = 6000) {
        int seen = 0;
        // Frames left until the pending tap; -1 or 0 means none is pending. There is one slot, so
        // a second chosen release before the tap would replace the first aim.
        int waitFrames = -1;
        eng::Vec2 aim;
        int frame = 0;
        for (; frame < maxFrames && endings == 0; ++frame) {
            frames(1);
            // Looked at after every single frame and raised by one at a time, so the number stays
            // in step with the order of release.
            if (gallery->getSpawnedCount() > seen) {
                const int number = seen++;
                if (shoot.count(number)) {
                    // the target just released: the only one of its anchor on stage
                    for (eng::Node* anchor : gallery->getActiveAnchors())
                        if (layout->getChildByTag(ShootingGallery::targetTag(anchor->getTag()))) aim = risen(anchor);
                    waitFrames = 20;
                }
            }
            // The count drops already in the frame that sets it, so the tap falls 19 frames after
            // the release was seen: about 0.32 s, just past a rise of 0.3 s.
            if (waitFrames > 0 && --waitFrames == 0) tap(aim.x, aim.y);
        }
        // Equals maxFrames when the level did not end in time, so callers check endings before
        // reading the outcome.
        return frame;
    }
};

// The row asks for as many anchors as the stage has (6, 4 + 5 and 4 + 3 + 2), so the draw must
// return the whole set and a repeated anchor would show up as a smaller set.
TEST_F(ShootingGalleryTest, EveryAnchorOfTheThemeIsTaggedByNumberAndMovementAndTheLevelDrawsDistinctOnes) {
    struct Case {
        int level;
        const char* row;
        int popups, paths, flyovers;
    };
    const Case cases[] = {{1, "1,desert,6,1.0,1.5,3.0,6,12,15,20", 6, 0, 0},
                          {3, "3,ocean,9,0.8,1.2,3.0,12,20,15,40", 4, 5, 0},
                          {5, "5,space,9,0.5,0.9,2.0,22,30,15,80", 4, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NE(openLevel(c.level, c.row), nullptr);
        std::set<int> expected;
        // A tag is the anchor's number times 100 plus its movement: 53 for a pop-up, 59 for a
        // path, 61 for a flyover. The second pop-up is 2 * 100 + 53 = 253.
        for (int n = 1; n <= c.popups; ++n) expected.insert(n * 100 + 53);
        for (int n = 1; n <= c.paths; ++n) expected.insert(n * 100 + 59);
        for (int n = 1; n <= c.flyovers; ++n) expected.insert(n * 100 + 61);
        std::set<int> tags;
        for (eng::Node* anchor : gallery->getAllAnchors()) tags.insert(anchor->getTag());
        EXPECT_EQ(tags, expected);
        EXPECT_EQ(layout->getSubNodeByKey("monsterc002")->getTag(), 253);
        std::set<eng::Node*> active(gallery->getActiveAnchors().begin(), gallery->getActiveAnchors().end());
        EXPECT_EQ(active.size(), gallery->getAllAnchors().size());  // all of them, each once
        EXPECT_EQ(labelText(layout, "l_number"), std::to_string(c.level));
        EXPECT_EQ(labelText(layout, "h_number"), "0");
        // The stage goes before the next row opens its own, so the cases do not share a layout.
        layout->removeFromParent(true);
    }
}

TEST_F(ShootingGalleryTest, ATargetCarriesItsAnchorsTagPlusAThousandAndABusyAnchorReleasesNothing) {
    // One anchor: each tick while its target is out is skipped and not counted.
    ASSERT_NE(openLevel(1, "1,desert,1,0.3,1.5,3.0,1,3,15,20"), nullptr);
    ASSERT_EQ(gallery->getActiveAnchors().size(), 1u);
    eng::Node* anchor = gallery->getActiveAnchors()[0];
    gallery->startPlay();
    frames(1);
    EXPECT_EQ(gallery->getSpawnedCount(), 1);  // the first tick releases at once
    // The tag is how a target is found from its anchor, and it is unique because an anchor has at
    // most one target out. Anchor 153 gives target 1153.
    auto* target = dynamic_cast<EnemySprite*>(layout->getChildByTag(anchor->getTag() + 1000));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getZOrder(), anchor->getZOrder());
    EXPECT_EQ(target->getSavedPosition(), anchor->getPosition());
    EXPECT_EQ(effects("enemy"), 1);
    // The picture is the body that is hit; its living look is drawn over it.
    ASSERT_EQ(target->getChildren().size(), 1u);
    auto* look = dynamic_cast<QXSkeletonAnimation*>(target->getChildren()[0]);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getPlayingAnimationName(0), "idle");
    // The picture is transparent rather than hidden, since it still serves as the body for hits
    // while the skeleton is what the player sees.
    EXPECT_EQ(target->getOpacity(), 0);
    // Its life: 0.3 up, 0.5 wait, 0.3 down = 1.1 s; ticks at 0.4, 0.8 find it still out.
    frames(60);
    // 61 frames have run, about 1.02 s, so both skipped ticks lie behind and the target has not
    // yet left.
    EXPECT_EQ(gallery->getSpawnedCount(), 1);
    EXPECT_EQ(gallery->getFinishedCount(), 0);
    // It has gone at 1.1 s; the tick at 1.2 s releases the next one.
    frames(12);
    // At 73 frames, about 1.22 s, the departure at 1.1 s and the tick at 1.2 s have both passed.
    EXPECT_EQ(gallery->getFinishedCount(), 1);
    EXPECT_EQ(gallery->getSpawnedCount(), 2);
    EXPECT_EQ(effects("enemy"), 2);
}

TEST_F(ShootingGalleryTest, TheGunTurnsToTapsInFourDirectionsAndTheBulletLeavesTheMuzzle) {
    ASSERT_NE(openLevel(1, "1,desert,3,1.0,1.5,3.0,6,12,15,20"), nullptr);
    eng::Node* gun = gallery->getGun();
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->isVisible());
    const eng::Vec2 pivot = gun->getPosition();
    // The muzzle lies one gun length from the pivot in the direction of the shot, however near or
    // far the tap is.
    const float length = gun->getContentSize().height;
    struct Case {
        eng::Vec2 tap;
        float rotation;
        eng::Vec2 muzzle;
    };
    // Up is 0, right 90, left -90, and straight down comes out as -180 rather than 180. The last
    // tap is just 20 points below the pivot, yet its bullet still starts a full length away.
    const Case cases[] = {{{pivot.x, 500.0f}, 0.0f, {pivot.x, pivot.y + length}},
                          {{900.0f, pivot.y}, 90.0f, {pivot.x + length, pivot.y}},
                          {{100.0f, pivot.y}, -90.0f, {pivot.x - length, pivot.y}},
                          {{pivot.x, pivot.y - 20.0f}, -180.0f, {pivot.x, pivot.y - length}}};
    int shots = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        tap(c.tap.x, c.tap.y);
        ++shots;
        EXPECT_NEAR(gun->getRotation(), c.rotation, 0.01f);
        EXPECT_NEAR(gallery->getGunLayer()->getRotation(), c.rotation, 0.01f);
        QXSprite* bullet = gallery->getLastBullet();
        ASSERT_NE(bullet, nullptr);
        EXPECT_NEAR(bullet->getPosition().x, c.muzzle.x, 0.05f);
        EXPECT_NEAR(bullet->getPosition().y, c.muzzle.y, 0.05f);
        EXPECT_NEAR(bullet->getRotation(), c.rotation, 0.01f);
        EXPECT_EQ(gallery->getGunSkeleton()->getPlayingAnimationName(0), "sheji2");
        // The sound count runs on over the cases, so it must match the shots so far and not 1.
        EXPECT_EQ(effects("gun"), shots);
        frames(12);  // the bullet reaches the tap, fades and goes
        EXPECT_EQ(gallery->getLastBullet(), nullptr);
    }
    EXPECT_EQ(gallery->getHitCount(), 0);  // empty stage: shots, no hits
}

TEST_F(ShootingGalleryTest, ExactlyTheNeededHitsWinAndTheLevelEndsOnlyWhenTheLastTargetHasLeft) {
    ASSERT_NE(openLevel(1, "1,desert,1,0.3,1.5,3.0,2,3,15,20"), nullptr);
    gallery->startPlay();
    // Hit the first two; the level goes on for the third, which escapes.
    int seen = 0, waitFrames = -1;
    // With a single anchor all targets rise at the same place, so one aim serves the whole level.
    eng::Vec2 aim = risen(gallery->getActiveAnchors()[0]);
    bool reachedBeforeEnd = false;
    for (int frame = 0; frame < 3000 && endings == 0; ++frame) {
        frames(1);
        // The number is raised for the third target too, but 2 < 2 is false, so no tap is set for
        // it. Without a new release the right side is not evaluated and the number stays.
        if (gallery->getSpawnedCount() > seen && seen++ < 2) waitFrames = 20;
        if (waitFrames > 0 && --waitFrames == 0) tap(aim.x, aim.y);
        // Proves that the second hit came while a target was still to be released, so reaching the
        // needed hits did not end the level.
        if (gallery->getHitCount() == 2 && gallery->getSpawnedCount() < 3) reachedBeforeEnd = true;
    }
    EXPECT_TRUE(reachedBeforeEnd);
    ASSERT_EQ(endings, 1);
    EXPECT_EQ(*outcome, Outcome::Won);
    EXPECT_EQ(gallery->getHitCount(), 2);
    EXPECT_EQ(gallery->getSpawnedCount(), 3);
    EXPECT_EQ(gallery->getFinishedCount(), 3);
    EXPECT_EQ(effects("cork1"), 2);
    EXPECT_EQ(labelText(layout, "h_number"), "2");
    EXPECT_TRUE(gallery->isGameOver());
    EXPECT_FALSE(gallery->getTouchLayer()->isEnabled());
    // Two more seconds must not report the ending a second time.
    frames(120);
    EXPECT_EQ(endings, 1);
}

// Three targets with two hits needed: the first is shot and two escape, so all three finish but
// the count stops at 1.
TEST_F(ShootingGalleryTest, OneHitFewerThanNeededLoses) {
    ASSERT_NE(openLevel(1, "1,desert,2,0.3,1.5,3.0,2,3,15,20"), nullptr);
    gallery->startPlay();
    playShooting({0});
    ASSERT_EQ(endings, 1);
    EXPECT_EQ(*outcome, Outcome::Lost);
    EXPECT_EQ(gallery->getHitCount(), 1);
    EXPECT_EQ(gallery->getFinishedCount(), 3);
}

TEST_F(ShootingGalleryTest, AHitTargetBreaksCountsOnceAndLeavesWhenItsBreakEnds) {
    ASSERT_NE(openLevel(1, "1,desert,1,0.3,1.5,3.0,1,2,15,20"), nullptr);
    eng::Node* anchor = gallery->getActiveAnchors()[0];
    gallery->startPlay();
    // 20 frames are past the 18 that a rise of 0.3 s takes, so the target stands at its risen
    // point.
    frames(20);
    const eng::Vec2 aim = risen(anchor);
    tap(aim.x, aim.y);
    EXPECT_EQ(gallery->getHitCount(), 1);
    QXSkeletonAnimation* board = gallery->getLastBreak();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPlayingAnimationName(2), "daiji");
    // Tapping the broken target again counts nothing.
    tap(aim.x, aim.y);
    EXPECT_EQ(gallery->getHitCount(), 1);
    // Its movement would have ended at 1.1 s; it counts only when the break ends.
    frames(30);
    EXPECT_EQ(gallery->getFinishedCount(), 0);
    frames(20);
    EXPECT_EQ(gallery->getFinishedCount(), 1);
    frames(2);
    EXPECT_EQ(gallery->getLastBreak(), nullptr);
}

// All nine anchors are in play and 30 targets are released, enough for each of the three movements
// to be seen. With 0 hits needed the level is won without a shot.
TEST_F(ShootingGalleryTest, PathAndFlyoverTargetsTravelAndLeave) {
    ASSERT_NE(openLevel(5, "5,space,9,0.3,0.3,0.6,0,30,15,80"), nullptr);
    gallery->startPlay();
    std::set<int> styles;
    for (int frame = 0; frame < 6000 && endings == 0; ++frame) {
        frames(1);
        for (eng::Node* anchor : gallery->getActiveAnchors())
            if (layout->getChildByTag(anchor->getTag() + 1000)) styles.insert(anchor->getTag() % 100);
    }
    EXPECT_EQ(styles, (std::set<int>{53, 59, 61}));
    ASSERT_EQ(endings, 1);
    EXPECT_EQ(*outcome, Outcome::Won);  // none needed
    EXPECT_EQ(gallery->getSpawnedCount(), 30);
}

}  // namespace
}  // namespace tp_shooting_test
