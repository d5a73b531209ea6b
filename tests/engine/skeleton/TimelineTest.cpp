/*
 * Checks the values that animation timelines give to bones, slots and the draw order at chosen
 * times. The data comes from the chain fixture or from inline JSON, and most checks go through a
 * table of cases that runCases() plays one by one, each on a new skeleton. They read local values
 * straight after apply(), so updateWorldTransform() is not needed. Rotation wrapping and partial
 * alpha have their own tests, which call apply() directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace eng;
using skeleton_test::Loaded;
using skeleton_test::loadFixture;
using skeleton_test::loadText;

namespace {

// One check: the time to apply, a function that reads a single number from the posed skeleton, and
// the number expected. Yes or no answers and draw orders are turned into floats to fit.
struct Case {
    const char* what;
    float time;
    std::function<float(Skeleton&)> read;
    float expected;
};

// Full alpha on a skeleton in its setup pose makes each result depend on the case's time alone, so
// cases can be listed in any order. A missing animation ends only this helper, not the test that
// called it.
void runCases(const SkeletonData& data, const char* animation, const std::vector<Case>& cases) {
    const Animation* anim = data.findAnimation(animation);
    ASSERT_NE(anim, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.time));
        Skeleton skeleton(data);
        anim->apply(skeleton, c.time, 1.0f);
        EXPECT_NEAR(c.read(skeleton), c.expected, 2e-3);
    }
}

// Gives the local rotation in degrees, setup value included. The bone must exist, as the lookup
// result is dereferenced unchecked.
float rotationOf(Skeleton& s, const char* bone) { return s.findBone(bone)->rotation; }

}  // namespace

TEST(Timelines, EachKindAtChosenTimes) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    auto slotOrder = [](Skeleton& s) {
        // Packs the slot indices into one decimal number: the order 1, 2, 0, 3 gives 1203. A
        // leading 0 vanishes, so the setup order reads as 123. This works while the indices have
        // one digit.
        float code = 0;
        for (const Slot* slot : s.drawOrder()) code = code * 10 + static_cast<float>(slot->data().index);
        return code;
    };
    auto hasHat = [](Skeleton& s) { return s.findSlot("hat")->attachment() ? 1.0f : 0.0f; };
    // Rotation runs from 0 to 90 over one second. The curve is symmetric about its middle, so the
    // values at 0.25 and 0.75 add up to 90 (16.41206 + 73.58795). Past the last key the final
    // value holds. Scale keys multiply the setup: at 1.0 the factors 2 and 3 turn (2, 1) into (4,
    // 3).
    runCases(*l.data, "walk",
             {
                 // Rotate with a normalised Bezier (0.25, 0, 0.75, 1), added to the setup 90.
                 {"rotate", 0.0f, [](Skeleton& s) { return rotationOf(s, "upper"); }, 90.0f},
                 {"rotate", 0.25f, [](Skeleton& s) { return rotationOf(s, "upper"); }, 90.0f + 16.41206f},
                 {"rotate", 0.5f, [](Skeleton& s) { return rotationOf(s, "upper"); }, 135.0f},
                 {"rotate", 0.75f, [](Skeleton& s) { return rotationOf(s, "upper"); }, 90.0f + 73.58795f},
                 {"rotate past the end", 3.0f, [](Skeleton& s) { return rotationOf(s, "upper"); }, 180.0f},
                 // Translate, linear, added to the setup position (20, 0).
                 {"translate x", 0.5f, [](Skeleton& s) { return s.findBone("lower")->x; }, 25.0f},
                 {"translate y", 0.5f, [](Skeleton& s) { return s.findBone("lower")->y; }, 10.0f},
                 // Scale, stepped, relative to the setup scale (2, 1).
                 {"scale stepped", 0.99f, [](Skeleton& s) { return s.findBone("tip")->scaleX; }, 2.0f},
                 {"scale at key", 1.0f, [](Skeleton& s) { return s.findBone("tip")->scaleX; }, 4.0f},
                 {"scale y at key", 1.0f, [](Skeleton& s) { return s.findBone("tip")->scaleY; }, 3.0f},
                 {"shear x", 0.5f, [](Skeleton& s) { return s.findBone("root")->shearX; }, 5.0f},
                 {"shear y", 0.5f, [](Skeleton& s) { return s.findBone("root")->shearY; }, 10.0f},
                 // Colour overrides the setup tint.
                 {"colour red", 0.5f, [](Skeleton& s) { return s.findSlot("arm")->color.r; }, 0.5f},
                 {"colour alpha", 0.25f, [](Skeleton& s) { return s.findSlot("arm")->color.a; }, 0.75f},
                 {"attachment before its key", 0.4f, hasHat, 0.0f},
                 {"attachment at its key", 0.5f, hasHat, 1.0f},
                 {"draw order setup", 0.4f, slotOrder, 123.0f},  // 0,1,2,3
                 {"draw order moved", 0.5f, slotOrder, 1203.0f},  // 1,2,0,3
             });
}

TEST(Timelines, NewerSingleAxisFormsAndAbsoluteCurves) {
    // The eight curve numbers are two time and value handles for x, then two for y. Separate "rgb"
    // and "alpha" timelines act on the same slot, each on its own channels.
    const char* json = R"({"skeleton":{"spine":"4.0.64"},
      "bones":[{"name":"root"},{"name":"a","parent":"root","x":1},{"name":"b","parent":"root","scaleY":2}],
      "slots":[{"name":"s","bone":"a","color":"ff0000ff"}],
      "animations":{"x":{
        "bones":{"a":{"translate":[{"x":5,"y":0,"curve":[0.5,8,0.5,8, 0.5,10,0.5,10]},{"time":1,"x":5,"y":10}]},
                 "b":{"translatex":[{"value":0},{"time":1,"value":10}],
                      "scaley":[{"value":1,"curve":"stepped"},{"time":1,"value":3}],
                      "shearx":[{"value":0},{"time":1,"value":30}]}},
        "slots":{"s":{"alpha":[{"value":1},{"time":2,"value":0}],"rgb":[{"color":"000000"},{"time":2,"color":"ffffff"}]}}}}})";
    Loaded l = loadText(json);
    ASSERT_NE(l.data, nullptr) << l.error;
    // At 0.5 the Bezier is at its midpoint, where the weights are 1, 3, 3, 1 over 8. For x that is
    // (5 + 24 + 24 + 5) / 8 = 7.25, added to the setup 1. For y it is (0 + 30 + 30 + 10) / 8 =
    // 8.75.
    runCases(*l.data, "x",
             {
                 // A curve between equal values still bends: absolute handles, not normalised.
                 {"absolute curve between equal values", 0.5f, [](Skeleton& s) { return s.findBone("a")->x; },
                  1.0f + 7.25f},
                 {"absolute curve y", 0.5f, [](Skeleton& s) { return s.findBone("a")->y; }, 8.75f},
                 {"translatex", 0.5f, [](Skeleton& s) { return s.findBone("b")->x; }, 5.0f},
                 {"scaley stepped", 0.5f, [](Skeleton& s) { return s.findBone("b")->scaleY; }, 2.0f},
                 {"scaley at key", 1.0f, [](Skeleton& s) { return s.findBone("b")->scaleY; }, 6.0f},
                 {"shearx", 0.5f, [](Skeleton& s) { return s.findBone("b")->shearX; }, 15.0f},
                 {"alpha", 0.5f, [](Skeleton& s) { return s.findSlot("s")->color.a; }, 0.75f},
                 {"rgb", 1.0f, [](Skeleton& s) { return s.findSlot("s")->color.g; }, 0.5f},
             });
}

TEST(Timelines, OlderRotationKeysTakeTheShorterWayNewerOnesDoNot) {
    // The keys carry the same number as "angle" and as "value", so one body serves both versions.
    // It has no opening brace, because the version header is put in front of it below.
    const char* body = R"("bones":[{"name":"root","rotation":10}],
      "animations":{"r":{"bones":{"root":{"rotate":[{"time":0,"angle":170,"value":170},{"time":1,"angle":-170,"value":-170}]}}}}})";
    struct Version {
        const char* editorVersion;
        float atHalf;
    };
    // From 170 to -170 the shorter way is 20 degrees up, so halfway is 180, plus the setup 10
    // gives 190. Without wrapping, halfway is 0, which gives 10.
    for (Version v : {Version{"3.7.94", 190.0f}, Version{"4.1.23", 10.0f}}) {
        SCOPED_TRACE(v.editorVersion);
        Loaded l = loadText(std::string(R"({"skeleton":{"spine":")") + v.editorVersion + "\"}," + body);
        ASSERT_NE(l.data, nullptr) << l.error;
        Skeleton s(*l.data);
        l.data->findAnimation("r")->apply(s, 0.5f, 1.0f);
        float r = s.findBone("root")->rotation;
        // Brings the difference into 0 to 360; the added 360 handles a negative remainder. The
        // smaller of it and its complement is the distance round the circle, so 190 and -170 count
        // as equal.
        float wrapped = std::fmod(std::fmod(r - v.atHalf, 360.0f) + 360.0f, 360.0f);
        EXPECT_NEAR(std::min(wrapped, 360.0f - wrapped), 0.0f, 1e-3) << r;
    }
}

TEST(Timelines, PartialAlphaBlendsWithTheCurrentPose) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton s(*l.data);
    const Animation* walk = l.data->findAnimation("walk");
    walk->apply(s, 0.5f, 0.5f);
    EXPECT_NEAR(s.findBone("lower")->x, 22.5f, 1e-4);       // halfway from 20 to 25
    EXPECT_NEAR(s.findBone("upper")->rotation, 112.5f, 1e-3);  // halfway from 90 to 135
    // Alpha 0 must leave the pose as it is: a return to the setup pose would give 20, and a full
    // application 25.
    walk->apply(s, 0.5f, 0.0f);
    EXPECT_NEAR(s.findBone("lower")->x, 22.5f, 1e-4);
}
