#include <gtest/gtest.h>

#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace eng;
using skeleton_test::Loaded;
using skeleton_test::loadFixture;

namespace {

const std::string& shownName(Skeleton& s, const char* slot) {
    static const std::string none = "(none)";
    Attachment* a = s.findSlot(slot)->attachment();
    return a ? a->name() : none;
}

}  // namespace

TEST(Skeleton, SkinsFollowTheDocumentedSwitchRules) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton s(*l.data);
    EXPECT_EQ(shownName(s, "body"), "body");  // setup attachment from the default skin
    EXPECT_EQ(shownName(s, "arm"), "arm");

    // First skin: every slot takes its setup key from the new skin, else the default skin.
    ASSERT_TRUE(s.setSkin("red"));
    EXPECT_EQ(shownName(s, "body"), "redbody");
    EXPECT_EQ(shownName(s, "arm"), "arm");

    // Skin to skin: slots showing the old skin's attachment take the new one's under the same key.
    ASSERT_TRUE(s.setSkin("blue"));
    EXPECT_EQ(shownName(s, "body"), "bluebody");
    EXPECT_EQ(s.getAttachment(0, "body")->name(), "bluebody");
    EXPECT_EQ(s.getAttachment(3, "hat")->name(), "hat") << "lookups fall back to the default skin";

    EXPECT_FALSE(s.setSkin("green"));
    EXPECT_EQ(s.skin()->name(), "blue");
}

TEST(Skeleton, SetAttachmentByNameAndSetupPoseRestore) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton s(*l.data);
    EXPECT_TRUE(s.setAttachment("hat", "hat"));
    EXPECT_FALSE(s.setAttachment("hat", "crown"));
    EXPECT_FALSE(s.setAttachment("nope", "hat"));
    EXPECT_EQ(shownName(s, "hat"), "hat");
    EXPECT_TRUE(s.setAttachment("body", ""));
    EXPECT_EQ(s.findSlot("body")->attachment(), nullptr);

    l.data->findAnimation("walk")->apply(s, 0.75f, 1.0f);
    EXPECT_NE(s.findBone("upper")->rotation, 90.0f);
    EXPECT_NE(s.drawOrder()[0], &s.slots()[0]);
    s.setToSetupPose();
    EXPECT_EQ(s.findBone("upper")->rotation, 90.0f);
    EXPECT_EQ(s.findBone("lower")->x, 20.0f);
    EXPECT_FLOAT_EQ(s.findSlot("arm")->color.a, 128 / 255.0f);
    EXPECT_EQ(shownName(s, "body"), "body");
    EXPECT_EQ(shownName(s, "hat"), "(none)");
    for (size_t i = 0; i < s.slots().size(); ++i) EXPECT_EQ(s.drawOrder()[i], &s.slots()[i]);
}

TEST(Skeleton, TrimmedRegionShrinksTheQuadInsideItsFrame) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    // hand: 8 x 8 original, 6 x 6 packed, 1 pixel trimmed left and bottom; attachment 8 x 8.
    auto* hand = static_cast<RegionAttachment*>(l.data->defaultSkin->getAttachment(2, "hand"));
    ASSERT_NE(hand, nullptr);
    const float* o = hand->offsets();
    EXPECT_FLOAT_EQ(o[RegionAttachment::BottomLeft * 2], -3);
    EXPECT_FLOAT_EQ(o[RegionAttachment::BottomLeft * 2 + 1], -3);
    EXPECT_FLOAT_EQ(o[RegionAttachment::TopRight * 2], 3);
    EXPECT_FLOAT_EQ(o[RegionAttachment::TopRight * 2 + 1], 3);

    // Editing the placement shows after updateOffsets().
    hand->x = 10;
    hand->rotation = 90;
    hand->scaleX = 2;
    hand->updateOffsets();
    EXPECT_NEAR(o[RegionAttachment::BottomLeft * 2], 13, 1e-5);      // 10 - (-3)
    EXPECT_NEAR(o[RegionAttachment::BottomLeft * 2 + 1], -6, 1e-5);  // -3 * 2 turned onto y
}

TEST(Skeleton, BoundingBoxCoversVisibleRegions) {
    Loaded l = loadFixture("chain-3.7.json");
    ASSERT_NE(l.data, nullptr) << l.error;
    Skeleton s(*l.data);
    s.updateWorldTransform();
    Rect box = s.boundingBox();
    // body: 16 x 8 round the origin; arm up to y 14; hand (6 x 6 trimmed, tip scale 2) at (20, 20).
    EXPECT_NEAR(box.getMinX(), -8, 1e-4);
    EXPECT_NEAR(box.getMinY(), -4, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 26, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 23, 1e-4);
    s.findSlot("arm")->color.a = 0;  // invisible by colour still counts
    EXPECT_EQ(s.boundingBox(), box);
    for (Slot& slot : s.slots()) slot.setAttachment(nullptr);
    EXPECT_EQ(s.boundingBox(), Rect());
}
