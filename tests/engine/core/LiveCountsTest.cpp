/*
 * Checks that the live counts rise with what a scene takes in and return to where they were once
 * it leaves. Each test takes a snapshot, changes something, runs a frame and compares a second
 * snapshot with the first. Only differences are tested, since the fixture's own scene already adds
 * to the counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/base/LiveCounts.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/NotificationCenter.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

class LiveCountsTest : public tp::testing::SceneFixture {};

// The handlers are empty because only their registration is counted.
struct Listener : Node {
    static Listener* create() { return createAutoreleased<Listener>(); }
    void heard(Ref*) {}
    void tick(float) {}
};

// What a subtree brings into a running scene shows in the counts, and all of
// it is gone again once the subtree leaves with cleanup.
TEST_F(LiveCountsTest, CountsFollowWhatASubtreeHoldsAndComeBackWhenItLeaves) {
    frames(1);
    const LiveCounts before = LiveCounts::snapshot();
    for (const char* name : {"refs", "nodes", "actions", "timers", "updates", "observers", "touch handlers",
                             "key handlers"}) {
        EXPECT_TRUE(before.has(name)) << name;
    }

    Node* root = Node::create();
    auto* listener = Listener::create();
    root->addChild(listener);
    root->addChild(Node::create());
    scene->addChild(root);
    // Ten seconds long, so it is still running when the counts are read one frame later.
    listener->runAction(MoveBy::create(10.0f, {10, 0}));
    listener->schedule(&Listener::tick, 0.5f);
    listener->scheduleUpdate();
    NotificationCenter::instance().addObserver(listener, &Listener::heard, "ping");
    auto* layer = Layer::create();
    layer->setTouchEnabled(true);
    root->addChild(layer);
    frames(1);

    const LiveCounts during = LiveCounts::snapshot();
    // Four nodes: root, listener, the plain child and the layer.
    EXPECT_EQ(during["nodes"], before["nodes"] + 4);
    EXPECT_EQ(during["actions"], before["actions"] + 1);
    EXPECT_EQ(during["timers"], before["timers"] + 1);
    EXPECT_EQ(during["updates"], before["updates"] + 1);
    EXPECT_EQ(during["observers"], before["observers"] + 1);
    EXPECT_EQ(during["touch handlers"], before["touch handlers"] + 1);
    // Only a rise is asked for, because objects other than nodes are reference-counted too and the
    // exact number depends on how the engine holds them.
    EXPECT_GT(during["refs"], before["refs"]);
    // An unknown name reads as 0, so a misspelt one would go unnoticed; has() tells the two apart,
    // which is why the names are checked at the top.
    EXPECT_EQ(during["no such count"], 0);

    // The scene was what kept this tree alive, so the raw pointers above must not be used after
    // this.
    root->removeFromParent();
    frames(1);
    // The observer is weak: it goes with its node.
    EXPECT_EQ(LiveCounts::differences(before, LiveCounts::snapshot()), std::vector<std::string>{});
}

TEST_F(LiveCountsTest, DifferencesNameEachChangedCountAndSkipWhatIsAsked) {
    frames(1);
    const LiveCounts before = LiveCounts::snapshot();
    // Held but not added to the scene: a node counts as long as it exists, not only while it is in
    // a running tree.
    RefPtr<Node> kept = Node::create();
    frames(1);
    const LiveCounts after = LiveCounts::snapshot();
    const std::vector<std::string> changed = LiveCounts::differences(before, after);
    // Changes come in the order of the counts, refs before nodes, so index 1 is the nodes line. It
    // has the form "nodes 5 -> 6".
    ASSERT_EQ(changed.size(), 2u);  // refs and nodes
    EXPECT_EQ(changed[1], "nodes " + std::to_string(before["nodes"]) + " -> " + std::to_string(before["nodes"] + 1));
    // Names in the third argument are left out, and as these two were the only changes, nothing
    // remains.
    EXPECT_EQ(LiveCounts::differences(before, after, {"refs", "nodes"}), std::vector<std::string>{});
    EXPECT_NE(after.describe().find("nodes " + std::to_string(after["nodes"])), std::string::npos);
}

}  // namespace
