/*
 * Feeds skeleton JSON to the reader, from fixture files and from inline text, and checks the data
 * it builds, the poses that follow from it and the errors it reports. A load goes through a
 * Loaded, which holds the atlas, the data and the error text, so a failed read can be printed by
 * the assertion that finds it. Pose checks build a Skeleton on that data, apply an animation if
 * one is wanted, and call updateWorldTransform() before reading world values. Log checks create a
 * LogCapture ahead of the read whose lines they look for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace eng;
using skeleton_test::Loaded;
using skeleton_test::loadFixture;
using skeleton_test::loadText;

namespace {

// Every world corner and colour of every slot, in draw order, for comparing poses.
std::vector<float> snapshot(const Skeleton& skeleton) {
    // A slot adds four numbers, or twelve when it shows an attachment. Two poses that show a
    // different number of attachments therefore differ in length, and a changed draw order shows
    // up in the leading slot index.
    std::vector<float> out;
    for (const Slot* slot : skeleton.drawOrder()) {
        out.push_back(static_cast<float>(slot->data().index));
        out.push_back(slot->color.r);
        out.push_back(slot->color.g);
        out.push_back(slot->color.a);
        const Attachment* a = slot->attachment();
        // An empty slot has no corners, but its index and colour are already in the list, so its
        // place in the draw order still counts.
        if (!a) continue;
        float v[8];
        // The cast is unchecked, so this helper is only for skeletons whose slots show region
        // attachments. The corners come from the bone's world transform, so updateWorldTransform()
        // must have run after the last pose change.
        static_cast<const RegionAttachment*>(a)->computeWorldVertices(slot->bone(), v);
        out.insert(out.end(), v, v + 8);
    }
    return out;
}

// A complete small document: one bone, one slot and a 16 x 8 region in the default skin. The
// truncated case below cuts it in half, so its text has to be valid when whole.
const char* kMinimal = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"body"}],
"skins":{"default":{"s":{"body":{"width":16,"height":8}}}}})";

}  // namespace

TEST(SkeletonJson, ReadsBonesSlotsSkinsAndEvents) {
    Loaded l = loadFixture("chain-3.7.json");
    // ASSERT rather than EXPECT, because the next lines dereference the data. The printed error
    // tells a refused atlas from a JSON fault.
    ASSERT_NE(l.data, nullptr) << l.error;
    const SkeletonData& d = *l.data;
    EXPECT_EQ(d.version, "3.7.94");
    ASSERT_EQ(d.bones.size(), 4u);
    // Parents are stored as indices into the bones array, so bone 2 hangs from bone 1.
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_EQ(d.bones[3].scaleX, 2);
    ASSERT_EQ(d.slots.size(), 4u);
    const SlotData* arm = d.findSlot("arm");
    EXPECT_EQ(arm->blend, BlendMode::Additive);
    EXPECT_FLOAT_EQ(arm->color.a, 128 / 255.f);
    // A slot without a setup attachment is kept with an empty name; it is not an error.
    EXPECT_TRUE(d.findSlot("hat")->attachmentName.empty());
    ASSERT_NE(d.defaultSkin, nullptr);
    EXPECT_NE(d.findSkin("red"), nullptr);
    // The lookup takes a slot index and the key used in the skin. Key, name and path are separate:
    // the key "body" finds an attachment named "redbody" whose image path is "hat".
    auto* red = static_cast<RegionAttachment*>(d.findSkin("red")->getAttachment(0, "body"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name(), "redbody");
    EXPECT_EQ(red->path(), "hat");
    const EventData* step = d.findEvent("step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->intValue, 1);
    EXPECT_EQ(step->stringValue, "a");
    const Animation* walk = d.findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->duration(), 1.0f);
    // Both keys fire the same kind of event. The first takes the setup integer 1 from the event's
    // definition, while the second replaces it with 2 and the string with "b".
    ASSERT_EQ(walk->events().size(), 2u);
    EXPECT_EQ(walk->events()[0].intValue, 1);  // from the event's setup values
    EXPECT_EQ(walk->events()[1].intValue, 2);
    EXPECT_EQ(walk->events()[1].stringValue, "b");
}

// Follows the setup pose down the chain. Upper sits at (10, 0) and is turned by 90 degrees, so
// lower, 20 units along it, lands at (10, 20). Lower's world rotation is back at 0, so tip, 10
// units further along, lands at (20, 20).
TEST(SkeletonJson, ThreeBoneChainWorldTransforms) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton skeleton(*l.data);
    skeleton.updateWorldTransform();
    const Bone& upper = *skeleton.findBone("upper");
    const Bone& lower = *skeleton.findBone("lower");
    const Bone& tip = *skeleton.findBone("tip");
    EXPECT_NEAR(upper.worldX, 10, 1e-5);
    EXPECT_NEAR(upper.worldY, 0, 1e-5);
    EXPECT_NEAR(upper.worldRotationX(), 90, 1e-4);
    EXPECT_NEAR(lower.worldX, 10, 1e-5);
    EXPECT_NEAR(lower.worldY, 20, 1e-5);
    EXPECT_NEAR(lower.worldRotationX(), 0, 1e-4);
    EXPECT_NEAR(tip.worldX, 20, 1e-5);
    EXPECT_NEAR(tip.worldY, 20, 1e-5);
    EXPECT_NEAR(tip.worldScaleX(), 2, 1e-5);
    EXPECT_NEAR(tip.worldScaleY(), 1, 1e-5);
    // Round trip through the tip's space.
    Vec2 local = tip.worldToLocal({24, 21});
    // Tip is unrotated with a world scale of (2, 1), so the offset (4, 1) from its origin (20, 20)
    // becomes (4 / 2, 1 / 1) = (2, 1).
    EXPECT_NEAR(local.x, 2, 1e-5);
    EXPECT_NEAR(local.y, 1, 1e-5);
    EXPECT_TRUE(tip.localToWorld(local).fuzzyEquals({24, 21}));

    // The arm quad sits 10 units along the upper bone (which points up).
    float v[8];
    const Slot& armSlot = *skeleton.findSlot("arm");
    static_cast<const RegionAttachment*>(armSlot.attachment())->computeWorldVertices(armSlot.bone(), v);
    // Corners are stored as x, y pairs, hence the index times 2. Under the 90 degree turn a local
    // point (x, y) lands at (10 - y, x). The bottom left corner (6, -2) thus goes to (12, 6), and
    // the top right corner (14, 2) to (8, 14).
    EXPECT_NEAR(v[RegionAttachment::BottomLeft * 2], 12, 1e-4);     // x = 10 + 2
    EXPECT_NEAR(v[RegionAttachment::BottomLeft * 2 + 1], 6, 1e-4);  // y = 10 - 4
    EXPECT_NEAR(v[RegionAttachment::TopRight * 2], 8, 1e-4);
    EXPECT_NEAR(v[RegionAttachment::TopRight * 2 + 1], 14, 1e-4);
}

// Covers three spellings of the inherit setting: the "transform" and "inherit" keys, which name a
// mode, and the older pair of booleans. The booleans combine: switching off rotation alone keeps
// the parent's scale, and switching off both leaves neither.
TEST(SkeletonJson, InheritModesAndLegacyFlags) {
    // Parent rotated 90 and scaled 2; each child sits at (10, 0) of the parent.
    const char* json = R"({"bones":[{"name":"root","rotation":90,"scaleX":2,"scaleY":2},
      {"name":"normal","parent":"root","x":10},
      {"name":"onlyTranslation","parent":"root","x":10,"transform":"onlyTranslation"},
      {"name":"noRotation","parent":"root","x":10,"inheritRotation":false},
      {"name":"noScale","parent":"root","x":10,"inherit":"noScale"},
      {"name":"neither","parent":"root","x":10,"inheritRotation":false,"inheritScale":false}]})";
    Loaded l = loadText(json);
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton skeleton(*l.data);
    skeleton.updateWorldTransform();
    struct Case {
        const char* bone;
        float rotation, scaleX;
    };
    // Expected world rotation and scale. The children have no rotation or scale of their own, so a
    // 90 or a 2 here can only come from the parent, and 0 or 1 means that part was not inherited.
    const Case cases[] = {{"normal", 90, 2}, {"onlyTranslation", 0, 1}, {"noRotation", 0, 2},
                          {"noScale", 90, 1}, {"neither", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const Bone& b = *skeleton.findBone(c.bone);
        // The child's (10, 0) is scaled to (20, 0) and then turned by 90 degrees to (0, 20), the
        // same in all the modes.
        EXPECT_NEAR(b.worldX, 0, 1e-4);  // the parent's transform always moves the position
        EXPECT_NEAR(b.worldY, 20, 1e-4);
        EXPECT_NEAR(b.worldRotationX(), c.rotation, 1e-3);
        EXPECT_NEAR(b.worldScaleX(), c.scaleX, 1e-4);
    }
}

// Takes the 3.7 file as the reference and compares the other two with it at several times of the
// same animation. The reference goes through chain.atlas and the others through
// chain-compact.atlas, so the two atlas files must also yield matching regions.
TEST(SkeletonJson, AllThreeLayoutsGiveIdenticalPoses) {
    Loaded old = loadFixture("chain-3.7.json");
    ASSERT_NE(old.data, nullptr) << old.error;
    for (const char* file : {"chain-3.8.json", "chain-4.1.json"}) {
        SCOPED_TRACE(file);
        Loaded other = loadFixture(file, "chain-compact.atlas");
        ASSERT_NE(other.data, nullptr) << other.error;
        for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(t);
            // New skeletons for each time start from the setup pose, so nothing left by an earlier
            // time can hide a difference or cause one.
            Skeleton a(*old.data), b(*other.data);
            old.data->findAnimation("walk")->apply(a, t, 1.0f);
            other.data->findAnimation("walk")->apply(b, t, 1.0f);
            // apply() changes the bones' local values only. The snapshot reads world corners, so
            // this step has to come between the two.
            a.updateWorldTransform();
            b.updateWorldTransform();
            std::vector<float> va = snapshot(a), vb = snapshot(b);
            // Stops here when the lengths differ, since the loop below indexes both lists by the
            // length of the first.
            ASSERT_EQ(va.size(), vb.size());
            for (size_t i = 0; i < va.size(); ++i) EXPECT_NEAR(va[i], vb[i], 1e-3) << "value " << i;
        }
    }
}

// Meshes appear in two slots, yet only one log line is expected for them, and the region in slot b
// must still load. The animations hold deform keys in both places they can stand: under "deform",
// and under "attachments" beside the attachment's name.
TEST(SkeletonJson, UndrawnAttachmentKindsAreSkippedWithOneLinePerKind) {
    const char* json = R"({"bones":[{"name":"root"}],
      "slots":[{"name":"a","bone":"root","attachment":"m"},{"name":"b","bone":"root","attachment":"body"},
               {"name":"c","bone":"root","attachment":"m2"}],
      "skins":{"default":{"a":{"m":{"type":"mesh","uvs":[],"vertices":[]}},
                          "b":{"body":{"width":16,"height":8},"box":{"type":"boundingbox","vertices":[]}},
                          "c":{"m2":{"type":"mesh"}}}},
      "animations":{"x":{"deform":{"default":{"a":{"m":[{"vertices":[1,2]},{"time":1.5,"offset":2}]}}},
                         "bones":{"root":{"rotate":[{"angle":0},{"time":0.5,"angle":10}]}}},
                    "y":{"attachments":{"default":{"c":{"m2":{"deform":[{},{"time":2.25}]}}}}}}})";
    LogCapture log;
    Loaded l = loadText(json);
    ASSERT_NE(l.data, nullptr) << l.error;
    EXPECT_TRUE(log.contains("mesh attachments are not drawn"));
    EXPECT_TRUE(log.contains("boundingbox attachments are not drawn"));
    size_t first = log.text().find("mesh attachments");
    // Searches again from one character past the first match, so a second line about meshes would
    // be found.
    EXPECT_EQ(log.text().find("mesh attachments", first + 1), std::string::npos) << "one line per kind";
    Skeleton skeleton(*l.data);
    // Slot a names the mesh "m" as its setup attachment. As the mesh was skipped, the slot stays
    // empty and the load does not fail.
    EXPECT_EQ(skeleton.findSlot("a")->attachment(), nullptr);
    EXPECT_NE(skeleton.findSlot("b")->attachment(), nullptr);
    // Timelines read past still set how long their animation runs.
    EXPECT_FLOAT_EQ(l.data->findAnimation("x")->duration(), 1.5f);
    // In animation x the last deform key at 1.5 outlasts the rotate key at 0.5. Animation y has
    // nothing but deform keys, so its 2.25 can come from nowhere else.
    EXPECT_FLOAT_EQ(l.data->findAnimation("y")->duration(), 2.25f);
}

TEST(SkeletonJson, MissingWidthFallsBackToTheRegionSize) {
    LogCapture log;
    Loaded l = loadText(R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"hand"}],
      "skins":{"default":{"s":{"hand":{}}}}})");
    ASSERT_NE(l.data, nullptr) << l.error;
    auto* a = static_cast<RegionAttachment*>(l.data->defaultSkin->getAttachment(0, "hand"));
    // The fallback is the image's original 8 x 8 size, not the 6 x 6 left after trimming.
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->height, 8);
    EXPECT_TRUE(log.contains("has no width or height"));
}

// Builds its own reader because loadText() offers no way to set the scale, which must be set
// before the read. Positions and sizes double (3 to 6, 16 to 32), while angles and scale factors
// stay as written.
TEST(SkeletonJson, ScaleMultipliesLengthsOnly) {
    auto atlas = Atlas::createFromFile(skeleton_test::fixture("chain.atlas"));
    SkeletonJson reader(*atlas);
    reader.setScale(2);
    auto data = reader.readText(R"({"bones":[{"name":"root","x":3,"rotation":30,"scaleX":1.5}],
      "slots":[{"name":"s","bone":"root","attachment":"body"}],
      "skins":{"default":{"s":{"body":{"x":1,"width":16,"height":8}}}}})");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bones[0].x, 6);
    EXPECT_EQ(data->bones[0].rotation, 30);
    EXPECT_EQ(data->bones[0].scaleX, 1.5);
    auto* a = static_cast<RegionAttachment*>(data->defaultSkin->getAttachment(0, "body"));
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->width, 32);

    // A size missing on one axis falls back to the image; both axes still scale.
    LogCapture log;
    // The same reader keeps its scale of 2 for a second document. The given width 4 becomes 8, and
    // the height, taken from the 8 pixel image, becomes 16.
    auto partial = reader.readText(R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
      "skins":{"default":{"s":{"hand":{"width":4}}}}})");
    ASSERT_NE(partial, nullptr) << reader.error();
    auto* hand = static_cast<RegionAttachment*>(partial->defaultSkin->getAttachment(0, "hand"));
    EXPECT_EQ(hand->width, 8);
    EXPECT_EQ(hand->height, 16);
}

TEST(SkeletonJson, MalformedFilesGiveNullAndOneClearLine) {
    struct Case {
        const char* name;
        // A std::string rather than a C string, because the binary case contains a zero byte and
        // passes its length of 7 explicitly.
        std::string json;
        // Only a part of the expected message; the search below accepts it anywhere in the error.
        const char* reason;
    };
    const std::string minimal = kMinimal;
    // Some cases rest on a rule of the format. A parent must be listed before its child, so a
    // parent that comes later counts as unknown. 1e300 is a valid double but exceeds a float. A
    // rotate curve needs 4 numbers. In the draw order case slot s moves from place 0 to 1, where
    // slot t with offset 0 would also stay, so t is refused.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"binary", std::string("\x03\x00\x10skel", 7), "binary skeleton files are not supported"},
        {"truncated", minimal.substr(0, minimal.size() / 2), "the file ends early"},
        {"syntax error", "{\"bones\": [ {\"name\": } ] }", "malformed JSON near line 1"},
        {"top level array", "[1, 2]", "not a JSON skeleton"},
        {"no bones", "{}", "no \"bones\" array"},
        {"bones not an array", R"({"bones":{}})", "\"bones\" is not an array"},
        {"bone without name", R"({"bones":[{"x":1}]})", "bone #0 has no name"},
        {"bone name a number", R"({"bones":[{"name":3}]})", "bone #0: \"name\" is not a string"},
        {"number beyond float range", R"({"bones":[{"name":"root","x":1e300}]})", "bone root: \"x\" is out of range"},
        {"bone x a string", R"({"bones":[{"name":"root","x":"1"}]})", "bone root: \"x\" is not a number"},
        {"unknown parent", R"({"bones":[{"name":"root"},{"name":"a","parent":"nope"}]})",
         "bone a: unknown parent bone nope"},
        {"parent after child", R"({"bones":[{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"root"}]})",
         "unknown parent bone b"},
        {"two roots", R"({"bones":[{"name":"root"},{"name":"other"}]})", "only the first bone is the root"},
        {"unknown inherit mode", R"({"bones":[{"name":"root"},{"name":"a","parent":"root","transform":"odd"}]})",
         "unknown inherit mode odd"},
        {"slot of unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"nope"}]})",
         "slot s: unknown bone nope"},
        {"bad slot colour", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"red"}]})",
         "slot s: colour \"red\" is not RRGGBB"},
        {"unknown blend", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","blend":"glow"}]})",
         "unknown blend mode glow"},
        {"ik constraint", R"({"bones":[{"name":"root"}],"ik":[{"name":"k"}]})", "ik constraints are not supported"},
        {"skin of unknown slot", R"({"bones":[{"name":"root"}],"skins":{"default":{"nope":{}}}})",
         "skin default: unknown slot nope"},
        {"region missing from atlas",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":{"default":{"s":{"x":{"width":1,"height":1}}}}})",
         "skin default, slot s, attachment x: region not found in atlas: x"},
        {"unknown attachment type",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":{"default":{"s":{"x":{"type":"blob"}}}}})",
         "unknown attachment type blob"},
        {"region sequence",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":{"default":{"s":{"body":{"sequence":{"count":2}}}}}})",
         "image sequences are not supported"},
        {"old region sequence",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":{"default":{"s":{"body":{"type":"regionsequence"}}}}})",
         "attachment body: image sequences are not supported"},
        {"timeline of unknown bone", R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"nope":{}}}}})",
         "animation a: unknown bone nope"},
        {"unknown timeline type",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"wobble":[]}}}}})",
         "animation a: bone root, wobble timeline: unsupported timeline type"},
        {"keys out of order",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0.5}]}}}}})",
         "key at 0.5 comes after a later key"},
        {"bad curve",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"curve":[1,2]},{"time":1}]}}}}})",
         "curve has 2 numbers, expected 4"},
        {"unknown event", R"({"bones":[{"name":"root"}],"animations":{"a":{"events":[{"name":"boom"}]}}})",
         "unknown event boom"},
        {"draw order collision",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"},{"name":"t","bone":"root"}],
            "animations":{"a":{"drawOrder":[{"offsets":[{"slot":"s","offset":1},{"slot":"t","offset":0}]}]}}})",
         "slot t cannot move by 0"},
        {"two-colour timeline",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"animations":{"a":{"slots":{"s":{"twoColor":[]}}}}})",
         "two-colour tint timelines are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        Loaded l = loadText(c.json);
        // A refused atlas would leave the data null as well. This makes sure the null comes from
        // the JSON.
        ASSERT_NE(l.atlas, nullptr);
        EXPECT_EQ(l.data, nullptr);
        EXPECT_NE(l.error.find(c.reason), std::string::npos) << l.error;
        // The prefix is the source name that loadText() hands to the reader.
        EXPECT_TRUE(log.contains("inline.json: ")) << log.text();
    }
}

TEST(SkeletonJson, MissingFileGivesNull) {
    LogCapture log;
    Loaded l = loadFixture("no-such.json");
    EXPECT_EQ(l.data, nullptr);
    EXPECT_TRUE(log.contains("skeleton file not found"));
}

// Loads two skeletons at once with a page hook installed that counts its calls. The count of 2
// comes from one page in each of the two atlases.
TEST(SkeletonJson, LoadsOnWorkerThreadsWhileTheHookRuns) {
    // Atomic because the hook can run on both loading threads at the same time.
    std::atomic<int> pages{0};
    AtlasPageTextureHooks previous = setAtlasPageTextureHooks({[&](AtlasPage&) {
                                                                    ++pages;
                                                                    return true;
                                                                },
                                                                {}});
    Loaded results[2];
    {
        // Each thread writes its own element, so no lock is needed. The joins finish both writes
        // before the main thread reads them.
        std::thread a([&] { results[0] = loadFixture("chain-3.8.json", "chain-compact.atlas"); });
        std::thread b([&] { results[1] = loadFixture("chain-4.1.json", "chain.atlas"); });
        a.join();
        b.join();
    }
    // The hook refers to the local counter, so the earlier hooks go back before this function can
    // end. Doing it ahead of the assertions also covers the early return of a failed ASSERT.
    setAtlasPageTextureHooks(std::move(previous));
    EXPECT_EQ(pages.load(), 2);
    for (const Loaded& l : results) {
        ASSERT_NE(l.data, nullptr) << l.error;
        Skeleton s(*l.data);  // used on the main thread afterwards
        s.updateWorldTransform();
        EXPECT_NEAR(s.findBone("tip")->worldX, 20, 1e-4);
    }
}
