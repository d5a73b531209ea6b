// The framework's instant actions and the random delay, run by the real
// action manager frame by frame.
#include <gtest/gtest.h>

#include <set>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "framework/QXActionDelayTimeRandom.h"
#include "framework/QXActionHide.h"
#include "framework/QXActionRemove.h"
#include "framework/QXActionSetEnabled.h"
#include "framework/QXActionSetUserTag.h"
#include "framework/QXActionSetZOrder.h"
#include "framework/QXActionShow.h"
#include "framework/QXActionStopEffect.h"
#include "host/QXUtils.h"
#include "tests/framework/QXTestNode.h"
#include "tests/support/SceneFixture.h"

using tp::testing::QXTestNode;

namespace {

using QXActionTest = tp::testing::SceneFixture;

TEST_F(QXActionTest, RemoveAtTheEndOfASequenceDetachesAndStopsTheRest) {
    eng::Node* node = eng::Node::create();
    eng::RefPtr<eng::Node> keep(node);
    scene->addChild(node);
    node->runAction(eng::Sequence::create({eng::MoveTo::create(0.5f, {100, 0}), QXActionRemove::create()}));
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));
    frames(29);
    EXPECT_EQ(node->getParent(), scene);
    frames(2);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getPosition(), (eng::Vec2{100, 0}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    const float rotation = node->getRotation();
    frames(10);
    EXPECT_FLOAT_EQ(node->getRotation(), rotation);
}

TEST_F(QXActionTest, ShowAndHideChangeTheGivenNodeNotTheRunner) {
    eng::Node* runner = eng::Node::create();
    eng::RefPtr<eng::Node> other(eng::Node::create());  // outside the scene: held here
    scene->addChild(runner);
    other->setVisible(false);
    runner->runAction(QXActionShow::create(other.get()));
    frames(1);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());
    runner->runAction(QXActionHide::create(other.get()));
    frames(1);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());
}

TEST_F(QXActionTest, ZOrderEnabledAndUserTagApplyToTheRunner) {
    QXTestNode* node = QXTestNode::create();
    eng::Node* plain = eng::Node::create();
    scene->addChild(node);
    scene->addChild(plain);
    node->runAction(eng::Sequence::create(
        {QXActionSetZOrder::create(5), QXActionSetEnabled::create(false, false), QXActionSetUserTag::create(2.5f)}));
    // Not framework nodes: enabled and user tag do nothing, z-order still applies.
    plain->runAction(eng::Sequence::create(
        {QXActionSetZOrder::create(3), QXActionSetEnabled::create(false, true), QXActionSetUserTag::create(1.0f)}));
    frames(1);
    EXPECT_EQ(node->getZOrder(), 5);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FLOAT_EQ(node->getUserTag(), 2.5f);
    EXPECT_EQ(plain->getZOrder(), 3);
    EXPECT_EQ(scene->getChildren().back(), node);
}

TEST_F(QXActionTest, StopEffectOfNoSoundIsHarmless) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(QXActionStopEffect::create(0));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(QXActionTest, RandomDelayLiesInItsRangeWithTenThousandthSteps) {
    QXUtils::randomSeed(7);
    struct Case { float min, max; };
    for (Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.5f}, Case{2.0f, 1.0f}}) {
        QXActionDelayTimeRandom* delay = QXActionDelayTimeRandom::create(c.min, c.max);
        for (int i = 0; i < 500; ++i) {
            const float d = delay->getNewDuration();
            EXPECT_GE(d, c.min);
            EXPECT_LE(d, std::max(c.min, c.max - 0.0001f) + 1e-6f);
        }
    }
    EXPECT_FLOAT_EQ(QXActionDelayTimeRandom::create(1.0f, 1.0f)->getDuration(), 1.0f);
}

TEST_F(QXActionTest, RandomDelayUnderRepeatForeverWaitsAnewOnEachPass) {
    QXUtils::randomSeed(11);
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    QXActionDelayTimeRandom* delay = QXActionDelayTimeRandom::create(0.5f, 1.5f);
    node->runAction(eng::RepeatForever::create(delay));
    std::set<float> durations;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        durations.insert(delay->getDuration());
    }
    // Twenty seconds hold at least thirteen passes of at most 1.5 s.
    EXPECT_GE(durations.size(), 10u);
    for (float d : durations) {
        EXPECT_GE(d, 0.5f);
        EXPECT_LT(d, 1.5f);
    }
}

}  // namespace
