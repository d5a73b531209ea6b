/*
 * Plays small animations on a skeleton and checks both the resulting pose and the exact order of
 * the notifications. The fixture's listener turns each notification into a line of text in a
 * shared log, then passes it on to an optional hook with which a test can react from inside the
 * callback. A frame advances the state, applies it to the skeleton and updates the world
 * transforms; a test then takes the log, which empties it, and compares the lines. Tests with a
 * table of cases run the set-up again for each case to get a new state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace eng;

namespace {

// "a" holds the bone at setup + 0, "b" at setup + 60 (both 1 s); "tick" fires
// e0, e5, e10 at 0, 0.5 and 1 s; "half" lasts 0.5 s.
const char* kStateSkeleton = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"arm","parent":"root","rotation":90}],
  "events":{"e":{"int":0,"string":"s"}},
  "animations":{
    "a":{"bones":{"arm":{"rotate":[{"angle":0},{"time":1,"angle":0}]}}},
    "b":{"bones":{"arm":{"rotate":[{"angle":60},{"time":1,"angle":60}]}}},
    "tick":{"events":[{"name":"e"},{"time":0.5,"name":"e","int":5,"float":0.25},{"time":1,"name":"e","int":10}]},
    "half":{"bones":{"root":{"translate":[{},{"time":0.5,"x":10}]}}},
    "still":{}}})";

const char* typeName(EventType t) {
    switch (t) {
        case EventType::Start: return "start";
        case EventType::Interrupt: return "interrupt";
        case EventType::End: return "end";
        case EventType::Complete: return "complete";
        case EventType::Event: return "event";
        case EventType::Dispose: return "dispose";
    }
    // Reached only for a value outside the enumeration. Leaving out a default lets compilers warn
    // when an enumerator is added without a name.
    return "?";
}

// Holds one state with its data and skeleton, and records what the state reports.
class AnimationStateTest : public ::testing::Test {
protected:
    // Also called by tests themselves to start a case afresh. It replaces the data, skeleton and
    // state but leaves the log and the hook as they are.
    void SetUp() override {
        loaded = skeleton_test::loadText(kStateSkeleton);
        ASSERT_NE(loaded.data, nullptr) << loaded.error;
        stateData = std::make_unique<AnimationStateData>(*loaded.data);
        skeleton = std::make_unique<Skeleton>(*loaded.data);
        state = std::make_unique<AnimationState>(*stateData);
        // A line reads "type animation", with the loop number after a complete and the integer
        // value after an event. Tracks other than 0 go in front, as in "1:complete half 1".
        state->setListener([this](AnimationState&, int track, EventType type, TrackEntry* entry, const Event* e,
                                  int loops) {
            std::string line = std::string(typeName(type)) + " " + entry->animation()->name();
            if (type == EventType::Complete) line += " " + std::to_string(loops);
            if (e) line += " " + std::to_string(e->intValue);
            if (track != 0) line = std::to_string(track) + ":" + line;
            // Logged before the hook runs, so whatever the hook causes appears after the line it
            // reacted to.
            log.push_back(line);
            if (onNotification) onNotification(type, entry, e);
        });
    }

    // The order matters: update() moves the time, apply() poses the bones for that time and
    // delivers the keys passed, and the world transforms are computed from the new pose. A step of
    // 0 still applies, which delivers keys at time 0.
    void frame(float dt) {
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    // Empties the log as it returns it, so each expectation covers only what happened since the
    // last one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The local rotation, including the 90 degrees of the setup pose: "a" reads as 90 and "b" as
    // 90 + 60 = 150.
    float armRotation() { return skeleton->findBone("arm")->rotation; }

    // Members are destroyed in reverse order, so the state goes before the data it was built from.
    skeleton_test::Loaded loaded;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
    // May be empty; the listener checks before calling it.
    std::function<void(EventType, TrackEntry*, const Event*)> onNotification;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(AnimationStateTest, SetAnimationIsCurrentWhenStartIsDelivered) {
    std::string seenOnStart;
    onNotification = [&](EventType t, TrackEntry*, const Event*) {
        // Asks the state, not the entry passed in, since the new entry must already be on the
        // track when its start is delivered.
        if (t == EventType::Start) seenOnStart = state->getCurrent(0)->animation()->name();
    };
    state->setAnimation(0, "a", true);
    EXPECT_EQ(seenOnStart, "a");
    EXPECT_EQ(take(), (Lines{"start a"}));
    EXPECT_EQ(state->trackCount(), 1);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    // An unknown name gives null and leaves the track alone: "a" is still there to be interrupted
    // below.
    EXPECT_EQ(state->setAnimation(0, "nope", true), nullptr);

    // Without a crossfade the old entry ends at once.
    state->setAnimation(0, "b", false);
    EXPECT_EQ(take(), (Lines{"interrupt a", "end a", "dispose a", "start b"}));
    frame(0.1f);
    EXPECT_NEAR(armRotation(), 150, 1e-4);
}

TEST_F(AnimationStateTest, CrossfadeBlendsOverTheMixDuration) {
    ASSERT_TRUE(stateData->setMix("a", "b", 0.5f));
    // A mix belongs to one direction. Setting a to b leaves b to a at the default of 0.
    EXPECT_FLOAT_EQ(stateData->getMix(loaded.data->findAnimation("b"), loaded.data->findAnimation("a")), 0.0f);
    state->setAnimation(0, "a", true);
    frame(0.1f);
    EXPECT_NEAR(armRotation(), 90, 1e-4);
    state->setAnimation(0, "b", true);
    EXPECT_EQ(take(), (Lines{"start a", "interrupt a", "start b"}));  // a keeps being applied
    // 0.25 s of a 0.5 s mix gives half the weight: 90 + 0.5 * 60 = 120.
    frame(0.25f);
    EXPECT_NEAR(armRotation(), 120, 1e-3);  // halfway between 90 and 150
    EXPECT_EQ(state->getCurrent(0)->mixingFrom()->animation()->name(), "a");
    frame(0.25f);
    EXPECT_NEAR(armRotation(), 150, 1e-3);
    // The outgoing entry ends in the very frame in which the mix reaches its full duration.
    EXPECT_EQ(take(), (Lines{"end a", "dispose a"}));
    EXPECT_EQ(state->getCurrent(0)->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, ReplacingBeforeTheFirstApplyDoesNotCrossfade) {
    // A mix is set for every pair, yet "a" has never been applied and so has no pose to fade from.
    // It ends at once, as without a mix.
    stateData->defaultMix = 0.5f;
    state->setAnimation(0, "a", true);
    state->setAnimation(0, "b", true);
    EXPECT_EQ(take(), (Lines{"start a", "interrupt a", "end a", "dispose a", "start b"}));
    frame(0.1f);
    EXPECT_NEAR(armRotation(), 150, 1e-4);
}

TEST_F(AnimationStateTest, InterruptingACrossfadeDropsTheOlderOutgoingEntry) {
    stateData->defaultMix = 1.0f;
    state->setAnimation(0, "a", true);
    frame(0.1f);
    state->setAnimation(0, "b", true);
    // Only 0.1 s into a 1 s mix, so the first "a" is still fading out when the next call comes.
    frame(0.1f);
    take();
    state->setAnimation(0, "a", true);
    // "b" takes the place of the outgoing entry, which pushes out the first "a". The "end a" is
    // that older entry and the "start a" a new one.
    EXPECT_EQ(take(), (Lines{"interrupt b", "end a", "dispose a", "start a"}));
    EXPECT_EQ(state->getCurrent(0)->mixingFrom()->animation()->name(), "b");
}

TEST_F(AnimationStateTest, EventsAndCompleteAcrossLoopBoundaries) {
    state->setAnimation(0, "tick", true);
    take();
    frame(0.0f);
    EXPECT_EQ(take(), (Lines{"event tick 0"}));
    frame(0.6f);
    EXPECT_EQ(take(), (Lines{"event tick 5"}));
    frame(0.6f);  // 1.2: end of loop 1, then the key at 0 of loop 2
    EXPECT_EQ(take(), (Lines{"event tick 10", "complete tick 1", "event tick 0"}));
    frame(2.0f);  // 3.2: two more loops in one update
    // From 1.2 to 3.2 the update passes the rest of loop 2, all of loop 3 and the first key of
    // loop 4. Each complete comes after the key at the end of its loop and before the key at 0 of
    // the next, and carries the number of loops finished so far.
    EXPECT_EQ(take(), (Lines{"event tick 5", "event tick 10", "complete tick 2", "event tick 0", "event tick 5",
                             "event tick 10", "complete tick 3", "event tick 0"}));
    EXPECT_EQ(state->getCurrent(0)->loopCount(), 3);
    EXPECT_NEAR(state->getCurrent(0)->trackTime(), 3.2f, 1e-5);  // never wrapped
}

TEST_F(AnimationStateTest, SixtyFramesCompleteOneSecond) {
    state->setAnimation(0, "a", false);
    take();
    // Sixty float additions of 1/60 need not sum to exactly 1. The sixtieth frame must still count
    // as the end, and the fifty-ninth must not.
    for (int i = 0; i < 59; ++i) frame(1.0f / 60.0f);
    EXPECT_TRUE(take().empty());
    frame(1.0f / 60.0f);
    EXPECT_EQ(take(), (Lines{"complete a 1"}));
    frame(1.0f / 60.0f);
    EXPECT_TRUE(take().empty()) << "a finished entry completes once";
    EXPECT_TRUE(state->getCurrent(0)->isComplete());
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "a") << "it stays current";
}

TEST_F(AnimationStateTest, ZeroDurationCompletesOnceEvenWhenLooping) {
    // Without a length there are no loop ends to count, so looping must not bring a complete in
    // each frame, even after a step of 1000 s.
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        state->setAnimation(0, "still", loop);
        // Drops the start lines and, in the second round, those of the entry being replaced.
        take();
        frame(0.0f);
        frame(1.0f);
        frame(1000.0f);
        EXPECT_EQ(take(), (Lines{"complete still 1"}));
        EXPECT_EQ(state->getCurrent(0)->loopCount(), 1);
    }
}

TEST_F(AnimationStateTest, EventValuesComeFromTheKeyOrTheEventSetup) {
    std::vector<Event> seen;
    onNotification = [&](EventType t, TrackEntry*, const Event* e) {
        // The event pointer is null for notifications that carry no event, such as start.
        if (e) seen.push_back(*e);
    };
    state->setAnimation(0, "tick", false);
    // One step delivers the keys at 0 and at 0.5, as the end of the step is included. The first
    // key sets no values and takes them from the event's setup; the second brings its own.
    frame(0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].data->name, "e");
    EXPECT_EQ(seen[0].stringValue, "s");
    EXPECT_TRUE(seen[0].hasString);
    EXPECT_EQ(seen[1].intValue, 5);
    EXPECT_FLOAT_EQ(seen[1].floatValue, 0.25f);
}

TEST_F(AnimationStateTest, QueuedEntriesStartAfterTheirDelay) {
    struct Case {
        const char* name;
        bool loopFirst;
        float mix;
        float delay;
        float startsAt;  // track time of the first entry when the queued one becomes current
    };
    const Case cases[] = {
        {"delay counts from the previous start", false, 0.0f, 0.3f, 0.3f},
        {"delay 0 waits for the end", false, 0.0f, 0.0f, 1.0f},
        {"delay 0 ends the mix at the end", false, 0.2f, 0.0f, 0.8f},
        {"negative delay starts earlier", false, 0.0f, -0.25f, 0.75f},
        {"looping previous: its next loop end", true, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.mix > 0) stateData->setMix("a", "b", c.mix);
        state->setAnimation(0, "a", c.loopFirst);
        TrackEntry* queued = state->addAnimation(0, "b", false, c.delay);
        ASSERT_NE(queued, nullptr);
        // The delay is settled when the entry is queued. A positive one is kept, while 0 and
        // negative ones count from the end of the previous entry: 1 - 0.2 (mix) = 0.8, and 1 -
        // 0.25 = 0.75.
        EXPECT_NEAR(queued->delay(), c.startsAt, 1e-5);
        float t = 0;
        // The limit of 3 s ends the loop if the queued entry never takes over.
        while (state->getCurrent(0)->animation()->name() == "a" && t < 3) {
            frame(0.05f);
            t += 0.05f;
        }
        // Time moves in steps of 0.05, so a tolerance of about half a step allows for rounding but
        // not for a switch one frame early or late.
        EXPECT_NEAR(t, c.startsAt, 0.026f);
        Lines lines = take();
        EXPECT_EQ(lines.back(), "start b");
        EXPECT_EQ(lines.front(), "start a");
    }
}

// The update that hands the track to a queued entry has moved the previous
// entry past its end without an apply at that time: its complete and the keys
// it passed on the way must still arrive, before it is interrupted.
TEST_F(AnimationStateTest, QueuedTakeoverStillReportsWhatThePreviousEntryPassed) {
    struct Case {
        const char* name;
        bool loop;
        float mix;
        Lines expected;  // from the frame that crosses the switch
    };
    const Case cases[] = {
        {"non-looping, delay 0", false, 0.0f,
         {"event tick 10", "complete tick 1", "interrupt tick", "end tick", "dispose tick", "start b"}},
        {"looping, delay 0", true, 0.0f,
         {"event tick 10", "complete tick 1", "interrupt tick", "end tick", "dispose tick", "start b"}},
        // With a mix the switch comes 0.2 s before the end; tick's complete
        // follows from its fade-out, applied in the same frame.
        {"with a mix", false, 0.2f, {"interrupt tick", "start b", "complete tick 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.mix > 0) stateData->setMix("tick", "b", c.mix);
        state->setAnimation(0, "tick", c.loop);
        state->addAnimation(0, "b", false, 0.0f);
        frame(0.0f);
        // Passes the key at 0.5, whose line is thrown away. The next frame goes from 0.7 to 1.1,
        // across both the end at 1.0 and the switch.
        frame(0.7f);
        take();
        frame(0.4f);
        // In the case with a mix the list has no "event tick 10": the entry fading out reports its
        // complete but not that key.
        EXPECT_EQ(take(), c.expected);
        EXPECT_EQ(state->getCurrent(0)->animation()->name(), "b");
    }

    // The usual reaction to that complete, setting the next animation, wins
    // over the queued entry, which has already taken the track.
    SetUp();
    // By the time this runs "b" is already current, so the call replaces "b" and not "tick".
    onNotification = [&](EventType t, TrackEntry* entry, const Event*) {
        if (t == EventType::Complete && entry->animation()->name() == "tick") state->setAnimation(0, "a", true);
    };
    state->setAnimation(0, "tick", false);
    state->addAnimation(0, "b", false, 0.0f);
    frame(0.7f);
    take();
    frame(0.4f);
    // Notifications caused inside a callback wait their turn: "start b" was already due, so it
    // comes before "interrupt b" although "a" was set during the complete.
    EXPECT_EQ(take(), (Lines{"event tick 10", "complete tick 1", "interrupt tick", "end tick", "dispose tick",
                             "start b", "interrupt b", "end b", "dispose b", "start a"}));
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "a");
}

TEST_F(AnimationStateTest, QueuedAfterALoopingEntryMidLoopWaitsForThatLoop) {
    state->setAnimation(0, "a", true);
    frame(1.4f);
    TrackEntry* queued = state->addAnimation(0, "b", true, 0.0f);
    // At 1.4 s the entry is in its second loop, which ends at 2.0; the delay is measured in its
    // track time from the start, not from now.
    EXPECT_NEAR(queued->delay(), 2.0f, 1e-5);
    frame(0.5f);
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "a");
    frame(0.2f);  // 2.1: b took over with 0.1 s of overshoot
    EXPECT_EQ(state->getCurrent(0)->animation()->name(), "b");
    EXPECT_NEAR(state->getCurrent(0)->trackTime(), 0.1f, 1e-5);
}

TEST_F(AnimationStateTest, AddOnAnEmptyTrackStartsAtOnceAndHoldsItsTimeBack) {
    state->addAnimation(1, "half", false, 0.5f);
    EXPECT_EQ(take(), (Lines{"1:start half"}));
    // The count covers the highest track used, so the unused track 0 is included and gives null.
    EXPECT_EQ(state->trackCount(), 2);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    frame(0.4f);
    EXPECT_NEAR(skeleton->findBone("root")->x, 0, 1e-5) << "not posed during the delay";
    // The total is 0.75 s, of which 0.5 s is delay. The animation is thus at 0.25 of its 0.5 s,
    // and x is half of 10.
    frame(0.35f);
    EXPECT_NEAR(skeleton->findBone("root")->x, 5, 1e-4);
    frame(0.25f);
    EXPECT_EQ(take(), (Lines{"1:complete half 1"}));
}

TEST_F(AnimationStateTest, SetAnimationDiscardsQueuedEntries) {
    state->setAnimation(0, "a", false);
    state->addAnimation(0, "b", false, 0.0f);
    state->addAnimation(0, "tick", false, 0.0f);
    take();
    state->setAnimation(0, "half", false);
    // Queued entries go first and get only a dispose, since they never started and have nothing to
    // interrupt or end.
    EXPECT_EQ(take(), (Lines{"dispose b", "dispose tick", "interrupt a", "end a", "dispose a", "start half"}));
}

TEST_F(AnimationStateTest, ClearingEndsAndDisposesButKeepsThePose) {
    stateData->setMix("b", "a", 1.0f);
    state->setAnimation(0, "b", true);
    frame(0.1f);
    state->setAnimation(0, "a", true);
    state->addAnimation(0, "tick", false, 0.0f);
    state->setAnimation(1, "half", false);
    frame(0.1f);
    take();
    // The crossfade is still running here, so the pose to be kept lies between the two animations.
    float pose = armRotation();
    state->clearTrack(0);
    // Clearing takes the current entry, the one fading out and the queue. There is no interrupt,
    // as nothing replaces them.
    EXPECT_EQ(take(), (Lines{"end a", "end b", "dispose a", "dispose b", "dispose tick"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    frame(0.1f);
    EXPECT_FLOAT_EQ(armRotation(), pose);
    state->clearTracks();
    EXPECT_EQ(take(), (Lines{"1:end half", "1:dispose half"}));
    // Emptied tracks still count; clearing does not lower the number.
    EXPECT_EQ(state->trackCount(), 2);
    state->clearTrack(7);  // out of range: nothing happens
}

TEST_F(AnimationStateTest, ListenerMaySetTheNextAnimationOnComplete) {
    onNotification = [&](EventType t, TrackEntry* entry, const Event*) {
        if (t == EventType::Complete && entry->animation()->name() == "tick") state->setAnimation(0, "b", true);
    };
    state->setAnimation(0, "tick", true);
    frame(0.0f);
    frame(0.9f);
    take();
    // Goes from 0.9 to 1.1. The listener replaces "tick" at its complete, so what remained of that
    // step is dropped.
    frame(0.2f);  // crosses the loop end: the key at 0 of the next loop is not delivered
    EXPECT_EQ(take(), (Lines{"event tick 10", "complete tick 1", "interrupt tick", "end tick", "dispose tick",
                             "start b"}));
    frame(0.1f);
    EXPECT_NEAR(armRotation(), 150, 1e-4);
}

TEST_F(AnimationStateTest, ListenerMayClearFromAnEvent) {
    onNotification = [&](EventType t, TrackEntry*, const Event* e) {
        if (e && e->intValue == 5) state->clearTracks();
    };
    state->setAnimation(0, "tick", false);
    // A single step passes all three keys. Clearing at the second one must also stop the key at 1
    // s and the complete, which would belong to an entry no longer on the track.
    frame(1.0f);
    EXPECT_EQ(take(), (Lines{"start tick", "event tick 0", "event tick 5", "end tick", "dispose tick"}));
}

TEST_F(AnimationStateTest, TimeScalesMultiply) {
    state->timeScale = 0.5f;
    TrackEntry* e = state->setAnimation(0, "a", false);
    e->timeScale = 0.5f;
    // 1.0 * 0.5 (state) * 0.5 (entry) = 0.25. A state scale of 0 then stops the time altogether.
    frame(1.0f);
    EXPECT_NEAR(state->getCurrent(0)->trackTime(), 0.25f, 1e-6);
    state->timeScale = 0.0f;
    frame(1.0f);
    EXPECT_NEAR(state->getCurrent(0)->trackTime(), 0.25f, 1e-6);
}

TEST_F(AnimationStateTest, HigherTracksLayerOverLowerOnes) {
    state->setAnimation(0, "b", true);
    TrackEntry* top = state->setAnimation(1, "a", true);
    top->alpha = 0.5f;
    // The entry's alpha weighs it against the result of the tracks below: 150 * 0.5 + 90 * 0.5 =
    // 120.
    frame(0.1f);
    EXPECT_NEAR(armRotation(), 120, 1e-3);  // half of track 1's 90 over track 0's 150
}

// Every entry is freed once: those replaced or dropped after their dispose
// notification, the current, outgoing and queued ones with the state.
TEST_F(AnimationStateTest, DestroyingTheStateFreesEveryEntry) {
    // Attached to an entry; notes the entry's animation when the entry goes.
    struct Freed {
        Freed(std::vector<std::string>& into, std::string name) : into(into), name(std::move(name)) {}
        ~Freed() { into.push_back(name); }
        // Refers to the test's local list, which therefore has to outlive the entries that carry a
        // marker.
        std::vector<std::string>& into;
        std::string name;
    };
    std::vector<std::string> freed, disposed;
    auto mark = [&](TrackEntry* entry) {
        ASSERT_NE(entry, nullptr);
        // The entry holds the only reference to the marker, so the marker's destructor runs when
        // the entry is freed.
        entry->userData = std::make_shared<Freed>(freed, entry->animation()->name());
    };
    onNotification = [&](EventType type, TrackEntry* entry, const Event*) {
        if (type == EventType::Dispose) disposed.push_back(entry->animation()->name());
    };
    stateData->defaultMix = 1.0f;
    mark(state->setAnimation(0, "a", true));
    frame(0.1f);
    mark(state->addAnimation(0, "half", true, 0.0f));  // dropped by the next line
    mark(state->setAnimation(0, "b", true));           // crossfades from a
    mark(state->addAnimation(0, "tick", true, 0.0f));
    mark(state->setAnimation(1, "half", false));
    // The dropped entry is already gone once the call that replaced the queue has returned. "a" is
    // not listed, as it is still fading out.
    EXPECT_EQ(freed, (std::vector<std::string>{"half"}));
    EXPECT_EQ(disposed, (std::vector<std::string>{"half"}));

    freed.clear();
    // Done here and not left to the fixture, whose members are destroyed only after the local
    // lists that the markers write to.
    state.reset();
    // Sorted because the order in which the state frees its entries is not part of the check. The
    // list has one name for each entry, so a double or missing release would show.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<std::string>{"a", "b", "half", "tick"}));
}
