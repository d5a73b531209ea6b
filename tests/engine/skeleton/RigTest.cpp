// The character rigs of the pack (assets/rigs): every animal loads through the
// runtime with the bones, slots, skins and motions the scenes rely on, and
// every motion plays on every rig, looping and crossfaded, with its feet on
// the ground and nothing left over when the next motion takes over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/Slot.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace fs = std::filesystem;

namespace {

// Each name is also the file stem of a rig under rigs/. The first test reports a name without a
// file; the playing test loads rigs straight from this list.
const char* const kSpecies[] = {"alpaca", "bear", "cat",   "deer",  "dog",    "fox", "frog",
                                "horse",  "mole", "mouse", "panda", "rabbit", "pig", "tiger"};
// The order matters to the playing test, where each motion crossfades from the one before it:
// breathe follows idle, run follows hop.
const char* const kMotions[] = {"idle", "breathe", "blink", "wave", "cheer", "sad", "hop", "run"};
// One name serves twice: as the skin to put on and as the path expected of the region that then
// sits in the costume slot.
const char* const kCostumes[] = {"desert_hat", "diving_mask", "space_helmet", "cap"};
const char* const kBones[] = {"root", "shadow", "hip",  "leg_l",    "leg_r", "tail",  "torso", "arm_l",
                              "arm_l_lo", "arm_r", "arm_r_lo", "head", "ear_l", "ear_r"};
// Not a copy of the bone list: root and hip have no slot of their own here, while eyes, mouth and
// costume are slots without a bone of that name being required.
const char* const kSlots[] = {"shadow", "leg_l", "leg_r", "torso", "arm_l", "arm_l_lo", "arm_r", "arm_r_lo",
                              "head",   "eyes",  "mouth", "tail",  "ear_l", "ear_r",    "costume"};

// Stays an aggregate, so loadRig can fill it with braces: the loaded pack goes to the base, then
// the name.
struct Rig : skeleton_test::Loaded {
    std::string name;
};

Rig loadRig(const std::string& name) { return Rig{skeleton_test::loadPack("rigs/" + name), name}; }

// Gives the name of the attachment in a slot. A missing slot and an empty one both give "", so a
// test that expects "" does not prove that the slot exists. The cast is there to call findSlot on
// a const skeleton; nothing is changed through it.
std::string shown(const eng::Skeleton& skeleton, const char* slot) {
    auto* s = const_cast<eng::Skeleton&>(skeleton).findSlot(slot);
    return s && s->attachment() ? s->attachment()->name() : "";
}

// A bone's pose relative to its parent. Comparing these instead of world positions pins a
// difference to the bone that has it, since a wrong hip would otherwise show up in its children
// too.
struct Local {
    float x, y, rotation, scaleX, scaleY;
};

std::vector<Local> locals(const eng::Skeleton& skeleton) {
    std::vector<Local> out;
    for (const eng::Bone& b : skeleton.bones()) out.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
    return out;
}

}  // namespace

// The loop runs over the files found on disk, not over kSpecies, so a rig added to the folder is
// checked even before it is listed. The lists are minimums: extra bones, slots, motions or skins
// do not fail.
TEST(Rigs, EveryAnimalHasTheSharedPartsSkinsAndMotions) {
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(std::string(TP_ASSETS_DIR) + "/rigs"))
        if (e.path().extension() == ".json") files.insert(e.path().stem().string());
    for (const char* species : kSpecies) EXPECT_TRUE(files.count(species)) << species << " has no rig";

    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        Rig rig = loadRig(name);
        ASSERT_TRUE(rig.data) << rig.error;
        for (const char* b : kBones) EXPECT_TRUE(rig.data->findBone(b)) << "bone " << b;
        for (const char* s : kSlots) EXPECT_TRUE(rig.data->findSlot(s)) << "slot " << s;
        for (const char* m : kMotions) EXPECT_TRUE(rig.data->findAnimation(m)) << "motion " << m;
        for (const char* c : kCostumes) EXPECT_TRUE(rig.data->findSkin(c)) << "skin " << c;

        eng::Skeleton skeleton(*rig.data);
        skeleton.setToSetupPose();
        for (const char* key : {"eyes_open", "eyes_closed", "eyes_happy"})
            EXPECT_TRUE(skeleton.setAttachment("eyes", key)) << key;
        for (const char* key : {"mouth_smile", "mouth_open", "mouth_sad"})
            EXPECT_TRUE(skeleton.setAttachment("mouth", key)) << key;

        // No costume without a skin; each costume skin dresses the costume slot,
        // also when one costume replaces another.
        skeleton.setToSetupPose();
        EXPECT_EQ(shown(skeleton, "costume"), "");
        for (const char* c : kCostumes) {
            // The slots are reset after every change of skin, and the costume slot is looked at
            // only after both calls. The skeleton is not rebuilt between costumes, so from the
            // second one on this tests a replacement.
            ASSERT_TRUE(skeleton.setSkin(c));
            skeleton.setSlotsToSetupPose();
            auto* slot = skeleton.findSlot("costume");
            ASSERT_TRUE(slot->attachment()) << c;
            auto* region = dynamic_cast<eng::RegionAttachment*>(slot->attachment());
            ASSERT_TRUE(region) << c;
            EXPECT_EQ(region->path(), c);
        }

        // Taking the costume off again.
        skeleton.setSkin(nullptr);
        skeleton.setSlotsToSetupPose();
        EXPECT_EQ(shown(skeleton, "costume"), "");

        // About two and a half heads tall (ears aside), standing on the root. The
        // head bone's length is the height of the head.
        skeleton.setToSetupPose();
        // World positions and the bounding box are read below, so they have to be brought up to
        // date with the setup pose first.
        skeleton.updateWorldTransform();
        const eng::Bone* head = skeleton.findBone("head");
        const float headHeight = rig.data->findBone("head")->length;
        // Height of the crown above the root, counted in heads. A head bone at 150 with a length
        // of 100 gives (150 + 100) / 100 = 2.5, inside the accepted 2.3 to 3.1.
        const float heads = (head->worldY + headHeight) / headHeight;
        EXPECT_GE(heads, 2.3f);
        EXPECT_LE(heads, 3.1f);
        eng::Rect box = skeleton.boundingBox();
        EXPECT_NEAR(box.getMinY(), -10, 1.5) << "the contact shadow sits on the ground";
    }
}

// One skeleton and one animation state serve all motions of a rig, with no reset in between, so
// what a motion leaves behind is carried into the next. Rigs do not affect each other, as each
// gets its own state.
TEST(Rigs, EveryMotionPlaysOnEveryRigWithItsFeetOnTheGround) {
    for (const char* name : kSpecies) {
        SCOPED_TRACE(name);
        Rig rig = loadRig(name);
        ASSERT_TRUE(rig.data) << rig.error;
        const float height = rig.data->height;
        ASSERT_GT(height, 100);
        eng::AnimationStateData mixes(*rig.data);
        // At 60 updates a second the blend takes about 12 frames. Those frames are measured as
        // well, so the limits below hold for mixed poses too.
        mixes.defaultMix = 0.2f;
        eng::Skeleton skeleton(*rig.data);
        skeleton.setToSetupPose();
        eng::AnimationState state(mixes);
        std::map<std::string, int> completed;
        state.setListener([&](eng::AnimationState&, int, eng::EventType type, eng::TrackEntry* entry, const eng::Event*, int) {
            // Counted by animation name, so a loop completed by the motion fading out is not
            // credited to the one that has just started.
            if (type == eng::EventType::Complete) ++completed[entry->animation()->name()];
        });
        const eng::Bone* legL = skeleton.findBone("leg_l");
        const eng::Bone* legR = skeleton.findBone("leg_r");
        const float legLength = rig.data->findBone("leg_l")->length;
        // Each motion takes over from the previous one with a crossfade and loops twice.
        for (const char* motion : kMotions) {
            SCOPED_TRACE(motion);
            const eng::Animation* animation = rig.data->findAnimation(motion);
            ASSERT_TRUE(animation);
            ASSERT_GT(animation->duration(), 0.2f);
            state.setAnimation(0, animation, true);
            // Two loops and a frame to spare: a motion of one second gives 121 updates. The extra
            // frame keeps rounding in the summed steps from stopping just short of the end.
            const int frames = int(std::ceil(animation->duration() * 2 * 60)) + 1;
            float lowestFoot = 1e9f;
            for (int i = 0; i < frames; ++i) {
                // The order is needed: time moves on, the pose is written to the bones, then world
                // transforms are computed from it. The box and the feet read below would otherwise
                // belong to the previous frame.
                state.update(1.0f / 60);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
                eng::Rect box = skeleton.boundingBox();
                ASSERT_TRUE(std::isfinite(box.getMinX()) && std::isfinite(box.getMaxY())) << "frame " << i;
                ASSERT_GT(box.size.width, 40);
                // Limits scale with the rig's own height, leaving room for spread arms and jumps:
                // a rig 200 high may get up to 320 wide and reach up to 380.
                ASSERT_LT(box.size.width, height * 1.6f) << "frame " << i;
                ASSERT_LT(box.getMaxY(), height * 1.9f) << "frame " << i;
                // The sole of a leg: the leg bone's origin moved down its length along the bone's Y axis.
                for (const eng::Bone* leg : {legL, legR}) lowestFoot = std::min(lowestFoot, leg->worldY - leg->d * legLength);
            }
            EXPECT_GT(lowestFoot, -2.0f) << "a foot goes through the ground";
            EXPECT_LT(lowestFoot, 6.0f) << "no foot touches the ground";
            // A motion that never completed has no entry; the lookup then creates one with 0 and
            // the check fails as intended.
            EXPECT_GE(completed[motion], 1) << "two loops, yet no loop completed";
        }
    }
}

// For each pair of motions, the second is applied at its start over a pose the first has left,
// without a reset. The result must match the second applied to a clean setup pose, which holds
// only if it sets everything the first has moved. Adding a motion that moves a further bone can
// therefore fail the others here. blink is left out as the second motion but still takes part as
// the first.
TEST(Rigs, TheNextMotionStartsFromItsOwnPoseWhateverCameBefore) {
    Rig rig = loadRig("fox");
    ASSERT_TRUE(rig.data) << rig.error;
    for (const char* next : kMotions) {
        if (std::string(next) == "blink") continue;  // a layer: it keys the eyes only
        eng::Skeleton fresh(*rig.data);
        fresh.setToSetupPose();
        rig.data->findAnimation(next)->apply(fresh, 0, 1);
        for (const char* before : kMotions) {
            SCOPED_TRACE(std::string(before) + " then " + next);
            eng::Skeleton skeleton(*rig.data);
            skeleton.setToSetupPose();
            const eng::Animation* first = rig.data->findAnimation(before);
            // A fraction of the duration rather than a fixed time, so long and short motions are
            // caught at the same stage: 0.45 s into a motion of one second.
            first->apply(skeleton, first->duration() * 0.45f, 1);  // mid-move: arms up, body in the air
            rig.data->findAnimation(next)->apply(skeleton, 0, 1);
            std::vector<Local> a = locals(fresh), b = locals(skeleton);
            for (size_t i = 0; i < a.size(); ++i) {
                const std::string& bone = rig.data->bones[i].name;
                EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << bone;
                EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << bone;
                EXPECT_NEAR(a[i].rotation, b[i].rotation, 1e-3) << bone;
                EXPECT_NEAR(a[i].scaleX, b[i].scaleX, 1e-4) << bone;
                EXPECT_NEAR(a[i].scaleY, b[i].scaleY, 1e-4) << bone;
            }
            // Face parts are swapped attachments, not bone transforms, so the comparison above
            // cannot see an expression left over from the first motion.
            EXPECT_EQ(shown(skeleton, "eyes"), shown(fresh, "eyes"));
            EXPECT_EQ(shown(skeleton, "mouth"), shown(fresh, "mouth"));
        }
    }
}

// Samples the eyes slot 60 times a second and turns it into the moments of closing and the longest
// closed stretch.
TEST(Rigs, IdleAndBlinkCloseTheEyesEveryThreeToFourSeconds) {
    Rig rig = loadRig("rabbit");
    ASSERT_TRUE(rig.data) << rig.error;
    for (const char* motion : {"idle", "blink"}) {
        SCOPED_TRACE(motion);
        eng::Skeleton skeleton(*rig.data);
        skeleton.setToSetupPose();
        eng::AnimationStateData mixes(*rig.data);
        eng::AnimationState state(mixes);
        state.setAnimation(0, motion, true);
        std::vector<float> closings;
        bool closed = false;
        float closedFor = 0, longest = 0;
        // Covers 12 seconds, both ends included. With gaps of at most 4 seconds, that leaves room
        // for the three closings required below.
        for (int i = 0; i <= 60 * 12; ++i) {
            // Applied before the time is advanced, so sample i shows the motion at i / 60 seconds,
            // the time recorded for a closing.
            state.apply(skeleton);
            const bool now = shown(skeleton, "eyes") == "eyes_closed";
            // Just the change from open to closed counts, so a blink lasting nine frames adds one
            // entry, not nine. closedFor grows by a frame while the eyes stay shut and drops to 0
            // when they open; those nine frames make 0.15 s.
            if (now && !closed) closings.push_back(i / 60.0f);
            closedFor = now ? closedFor + 1 / 60.0f : 0;
            longest = std::max(longest, closedFor);
            closed = now;
            state.update(1.0f / 60);
        }
        ASSERT_GE(closings.size(), 3u);
        // Gaps run from one closing to the next: closings at 2.0, 5.5 and 9.0 give two gaps of 3.5
        // s. The time before the first closing is not checked.
        for (size_t i = 1; i < closings.size(); ++i) {
            EXPECT_GE(closings[i] - closings[i - 1], 3.0f);
            EXPECT_LE(closings[i] - closings[i - 1], 4.0f);
        }
        EXPECT_LE(longest, 0.25f) << "a blink, not a nap";
    }
}
