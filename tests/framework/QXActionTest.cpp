// The framework's instant actions and the random delay, run by the real
// action manager frame by frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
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
    // Removal drops the scene's reference; this one keeps the node alive for the checks that
    // follow.
    eng::RefPtr<eng::Node> keep(node);
    scene->addChild(node);
    node->runAction(eng::Sequence::create({eng::MoveTo::create(0.5f, {100, 0}), QXActionRemove::create()}));
    // Never ends by itself, so only the removal can stop it.
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));
    // Half a second is 30 frames: 29 stop just short of the removal, and two more go past it.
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
    // The runner is in the scene and lends the action its frames; the change goes to the node
    // given at creation.
    runner->runAction(QXActionShow::create(other.get()));
    frames(1);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());
    runner->runAction(QXActionHide::create(other.get()));
    frames(1);
    EXPECT_FALSE(other->isVisible());
    // This check tells most: the runner has been visible all along, so only a hide aimed at the
    // wrong node would show.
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
    // Instant actions take no time, so one frame runs both sequences to their end.
    frames(1);
    EXPECT_EQ(node->getZOrder(), 5);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FLOAT_EQ(node->getUserTag(), 2.5f);
    EXPECT_EQ(plain->getZOrder(), 3);
    // Children are kept sorted by z-order: 5 comes after 3, although the plain node was added
    // later.
    EXPECT_EQ(scene->getChildren().back(), node);
}

TEST_F(QXActionTest, StopEffectOfNoSoundIsHarmless) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(QXActionStopEffect::create(0));
    frames(1);
    // The action also has to finish within that frame instead of staying on the runner.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(QXActionTest, RandomDelayLiesInItsRangeWithTenThousandthSteps) {
    // A fixed seed makes the draws the same on each run.
    QXUtils::randomSeed(7);
    struct Case { float min, max; };
    for (Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.5f}, Case{2.0f, 1.0f}}) {
        QXActionDelayTimeRandom* delay = QXActionDelayTimeRandom::create(c.min, c.max);
        for (int i = 0; i < 500; ++i) {
            const float d = delay->getNewDuration();
            EXPECT_GE(d, c.min);
            // The largest draw is one step below max, so 0.5 to 1.5 ends at 1.4999; the 1e-6
            // allows for float rounding. Where max is not above min, the bound is min itself, so
            // {2, 1} has to give 2 on each draw.
            EXPECT_LE(d, std::max(c.min, c.max - 0.0001f) + 1e-6f);
        }
    }
    // Even before its first start the action reports a duration from its range.
    EXPECT_FLOAT_EQ(QXActionDelayTimeRandom::create(1.0f, 1.0f)->getDuration(), 1.0f);
}

TEST_F(QXActionTest, RandomDelayUnderRepeatForeverWaitsAnewOnEachPass) {
    QXUtils::randomSeed(11);
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    QXActionDelayTimeRandom* delay = QXActionDelayTimeRandom::create(0.5f, 1.5f);
    node->runAction(eng::RepeatForever::create(delay));
    // A set counts the frames of one pass once. Two passes with equal draws also count once, hence
    // 10 values are asked for and not 13.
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

// A one-second step that notes the frames at which it starts and ends.
class Probe : public eng::IntervalAction {
public:
    // Returns an autoreleased object, so a caller that reads it after its action has ended must
    // hold a reference.
    static Probe* create(const int* frame) {
        auto* p = new Probe(frame);
        p->autorelease();
        return p;
    }
    // Runs once per pass, so under a repeating container each pass adds its own start.
    void startWithTarget(eng::Node* target) override {
        IntervalAction::startWithTarget(target);
        starts.push_back(*_frame);
    }
    void update(float t) override {
        // Progress of 1 marks the end of a pass, so starts and ends pair up by index.
        if (t >= 1.0f) ends.push_back(*_frame);
    }
    std::vector<int> starts, ends;

private:
    explicit Probe(const int* frame) : IntervalAction(1.0f), _frame(frame) {}
    // Owned by the test, which advances it once per frame; it has to outlive the running action.
    const int* _frame;
};

// However long a random delay draws when it starts, the steps after it keep
// their own durations, in every kind of container and when nested.
TEST_F(QXActionTest, ARandomDelayNeverShortensTheStepsAfterIt) {
    using eng::IntervalAction;
    struct Case {
        const char* what;
        int passes;  // runs of the probe to watch
        // A plain function pointer, so the lambdas capture nothing and get a fresh delay and probe
        // for each run.
        eng::Action* (*build)(IntervalAction* delay, IntervalAction* probe);
    } cases[] = {
        {"sequence", 1, [](IntervalAction* d, IntervalAction* p) -> eng::Action* { return eng::Sequence::create({d, p}); }},
        {"sequence in a sequence", 1,
         [](IntervalAction* d, IntervalAction* p) -> eng::Action* {
             return eng::Sequence::create({eng::Sequence::create({d, p}), eng::DelayTime::create(0.5f)});
         }},
        {"repeat", 3,
         [](IntervalAction* d, IntervalAction* p) -> eng::Action* {
             return eng::Repeat::create(eng::Sequence::create({d, p}), 3);
         }},
        {"repeat forever", 4,
         [](IntervalAction* d, IntervalAction* p) -> eng::Action* {
             return eng::RepeatForever::create(eng::Sequence::create({d, p}));
         }},
        {"spawn", 1,
         [](IntervalAction* d, IntervalAction* p) -> eng::Action* {
             // Delay and probe take at least 1.1 s, so the 0.2 s branch ends first and must not
             // cut the other one short.
             return eng::Spawn::create({eng::Sequence::create({d, p}), eng::DelayTime::create(0.2f)});
         }},
        {"ease", 1,
         [](IntervalAction* d, IntervalAction* p) -> eng::Action* {
             // Linear easing leaves progress as it is, so the same timing can be expected as
             // without the wrapper.
             return eng::EaseAction::create(eng::Sequence::create({d, p}), eng::EaseType::Linear);
         }},
    };
    for (long seed = 1; seed <= 4; ++seed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            QXUtils::randomSeed(seed);
            int frame = 0;
            eng::Node* node = eng::Node::create();
            scene->addChild(node);
            QXActionDelayTimeRandom* delay = QXActionDelayTimeRandom::create(0.1f, 1.9f);
            Probe* probe = Probe::create(&frame);
            eng::RefPtr<eng::Ref> keepDelay(delay), keepProbe(probe);  // read after the action ends
            node->runAction(c.build(delay, probe));
            std::vector<float> drawn;  // the delay's draw before each pass of the probe
            int lastStart = 0;
            // The cap of 20 seconds only stops a run that would never finish: four passes of at
            // most 1.9 + 1 seconds take 11.6.
            for (; frame < 60 * 20 && static_cast<int>(probe->ends.size()) < c.passes; ++frame) {
                frames(1);
                // A new start means that the delay has just run out. Its duration is read now,
                // because the next pass draws a new one.
                if (probe->starts.size() > drawn.size()) drawn.push_back(delay->getDuration());
            }
            ASSERT_EQ(static_cast<int>(probe->ends.size()), c.passes);
            ASSERT_EQ(static_cast<int>(drawn.size()), c.passes);
            for (int i = 0; i < c.passes; ++i) {
                EXPECT_NEAR(probe->ends[i] - probe->starts[i], 60, 1) << "pass " << i << ": the step ran short";
                // The delay before each pass waited what it drew.
                EXPECT_NEAR(probe->starts[i] - lastStart, drawn[i] * 60.0f, 1.5f) << "pass " << i;
                // Holds the end of the previous pass, despite its name, since that is where the
                // next delay begins. A draw of 0.75 s thus has to put the next start about 45
                // frames later.
                lastStart = probe->ends[i];
            }
            // The repeat-forever case is still running here. Removing the node stops it before the
            // frame counter, which the probe reads, goes out of scope.
            node->removeFromParent();
        }
    }
}

}  // namespace
