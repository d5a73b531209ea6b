/*
 * Exercises skeleton nodes from creation to destruction: loading and cloning, playback on tracks,
 * slot image replacement, positions, fades, touch and bounding boxes. Tests get a fresh
 * autoreleased node from bear(), and those that need time to pass add it to the scene and step it
 * with frames(n), where 60 frames make one second. Expected values are worked out from the bear
 * fixture's geometry and animation lengths. Where a test depends on when an object dies, it drains
 * the autorelease pool itself; TearDown drains it again once the scene has been torn down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "tests/framework/skeleton/SkeletonNodeFixtures.h"
#include "tests/support/SceneFixture.h"

using namespace tp_skeleton_test;
using eng::Vec2;

namespace {

// Counts the node's callbacks.
class Listener : public eng::Ref {
public:
    void onCompleted(QXSkeletonAnimation* node, int track) { completed.push_back(track); }
    // Packs one event into a single comparable string. The float is cut to three characters, so
    // 1.5 goes from "1.500000" to "1.5" and the entry reads "step/1.5/3/left/0".
    void onEvent(QXSkeletonAnimation*, const std::string& name, float f, int i, const std::string& s, int track) {
        events.push_back(name + "/" + std::to_string(f).substr(0, 3) + "/" + std::to_string(i) + "/" + s + "/" +
                         std::to_string(track));
    }
    void onClick(eng::Node*, void*) { ++clicks; }
    std::vector<int> completed;
    std::vector<std::string> events;
    int clicks = 0;
};

class QXSkeletonAnimationTest : public tp::testing::SceneFixture {
protected:
    // ASSERT_NE cannot be used in a function that returns a value, so a failed load is recorded
    // here without stopping the test. Callers therefore have to check the pointer again before
    // using it.
    QXSkeletonAnimation* bear() {
        QXSkeletonAnimation* node = QXSkeletonAnimation::createWithFile(bearJson(), bearAtlas(), 1.0f);
        EXPECT_NE(node, nullptr);
        return node;
    }
    // The result is null for a missing slot, for an empty slot and for an attachment of another
    // kind, so callers that expect an image assert on it before reading fields.
    static eng::RegionAttachment* regionOf(eng::Slot* slot) {
        return slot ? dynamic_cast<eng::RegionAttachment*>(slot->attachment()) : nullptr;
    }
    // The scene lets go of its nodes first. The drain then drops the pool's references, including
    // those to nodes that a test never added to the scene, so that they do not live on into the
    // next test.
    void TearDown() override {
        SceneFixture::TearDown();
        eng::AutoreleasePool::instance().drain();
    }
};

}  // namespace

TEST_F(QXSkeletonAnimationTest, MissingOrBrokenFilesGiveNoNodeAndALogLine) {
    struct Case {
        const char* what;
        std::string json, atlas;
    } cases[] = {
        {"missing json", fixture("nothing.json"), bearAtlas()},
        {"missing atlas", bearJson(), fixture("nothing.atlas")},
        {"truncated json", fixture("truncated.json"), bearAtlas()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture made per case keeps the log line of an earlier case from satisfying this one.
        eng::LogCapture log;
        EXPECT_EQ(QXSkeletonAnimation::createWithFile(c.json, c.atlas, 1.0f), nullptr);
        EXPECT_TRUE(log.contains("no skeleton node")) << log.text();
    }
    // The cast chooses the overload for shared data; a bare nullptr would fit the raw data
    // overload just as well.
    EXPECT_EQ(QXSkeletonAnimation::createWithData(static_cast<QXSkeletonData*>(nullptr)), nullptr);
}

TEST_F(QXSkeletonAnimationTest, FactoriesRecordFilesAndOwnership) {
    QXSkeletonAnimation* fromFile = bear();
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getSkeletonDataFile(), bearJson());
    EXPECT_EQ(fromFile->getAtlasFile(), bearAtlas());
    EXPECT_TRUE(fromFile->isOwnsSkeletonData());
    EXPECT_FLOAT_EQ(fromFile->getUserTag(), -1.0f);
    EXPECT_EQ(QXBase::nodeQXInstanceType(fromFile), 3);

    // A node built over another node's raw data has neither file names nor a shared holder to
    // report, so both paths are empty and it does not claim ownership.
    QXSkeletonAnimation* fromRaw = QXSkeletonAnimation::createWithData(&fromFile->data());
    ASSERT_NE(fromRaw, nullptr);
    EXPECT_EQ(fromRaw->getSkeletonDataFile(), "");
    EXPECT_EQ(fromRaw->getAtlasFile(), "");
    EXPECT_FALSE(fromRaw->isOwnsSkeletonData());
    EXPECT_EQ(fromRaw->getSharedSkeletonData(), nullptr);
}

TEST_F(QXSkeletonAnimationTest, CloneOfASharedDataNodeUsesTheSharedObject) {
    QXSkeletonData* shared = QXSkeletonDataCache::getInstance()->addSkeletonData(bearJson(), bearAtlas());
    ASSERT_NE(shared, nullptr);
    // The cache already holds a reference at this point, and earlier users may hold more, so the
    // later check compares against this value: the node and its clone add one each.
    const unsigned before = shared->getReferenceCount();
    QXSkeletonAnimation* node = QXSkeletonAnimation::createWithData(shared);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSkeletonDataFile(), "");
    EXPECT_FALSE(node->isOwnsSkeletonData());
    node->setPosition(40, 50);
    node->setColor2({10, 20, 30});
    node->setOpacity(99);

    // The first argument asks for the properties to be copied, which the checks on position,
    // colour and opacity below rely on.
    auto* copy = static_cast<QXSkeletonAnimation*>(node->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSharedSkeletonData(), shared);
    EXPECT_EQ(&copy->data(), shared->getSkeletonData());
    EXPECT_EQ(shared->getReferenceCount(), before + 2);
    EXPECT_EQ(copy->getPosition(), (Vec2{40, 50}));
    EXPECT_EQ(copy->getColor2(), (eng::Color3B{10, 20, 30}));
    // The colour went in through setColor2 alone, so this also shows that the same value reaches
    // the ordinary node colour.
    EXPECT_EQ(copy->getColor(), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(copy->getOpacity(), 99);
}

TEST_F(QXSkeletonAnimationTest, CloneOfAFileNodeReadsTheFilesAgain) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    auto* copy = static_cast<QXSkeletonAnimation*>(node->clone(false, false));
    ASSERT_NE(copy, nullptr);
    // Different addresses prove a second load: the clone has its own data and owns it, unlike a
    // clone of a shared-data node, which points at the same object.
    EXPECT_NE(&copy->data(), &node->data());
    EXPECT_EQ(copy->getSkeletonDataFile(), bearJson());
    EXPECT_TRUE(copy->isOwnsSkeletonData());
}

TEST_F(QXSkeletonAnimationTest, ACopyWithTheSameDataOutlivesItsOriginal) {
    QXSkeletonAnimation* original = bear();
    ASSERT_NE(original, nullptr);
    original->setPosition(5, 6);
    // The RefPtrs carry both copies over the drain below, which destroys the original. The copies
    // report that they do not own the data, yet it has to stay alive for as long as they use it.
    eng::RefPtr<QXSkeletonAnimation> plain = original->cloneWithSkeletonData(false, false);
    eng::RefPtr<QXSkeletonAnimation> copied = original->cloneWithSkeletonData(true, true);
    ASSERT_NE(plain.get(), nullptr);
    EXPECT_EQ(&plain->data(), &original->data());
    EXPECT_EQ(plain->getSkeletonDataFile(), bearJson());
    EXPECT_EQ(plain->getAtlasFile(), bearAtlas());
    EXPECT_FALSE(plain->isOwnsSkeletonData());
    EXPECT_EQ(plain->getPosition(), Vec2{}) << "no properties without the copy flag";
    EXPECT_EQ(copied->getPosition(), (Vec2{5, 6}));

    eng::AutoreleasePool::instance().drain();  // the original is gone
    scene->addChild(plain.get());
    // Playing for ten frames and measuring the box both read the skeleton data after its first
    // owner has gone. A copy that had kept a plain pointer to it would fail here.
    plain->playAnimation("walk", true, 0);
    frames(10);
    EXPECT_EQ(plain->getPlayingAnimationName(0), "walk");
    EXPECT_GT(plain->getBoundingBox().size.width, 0.0f);
    plain->removeFromParent();
}

TEST_F(QXSkeletonAnimationTest, TrackQueriesBeyondTheTrackCount) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    node->playAnimation("walk", true, 0);
    // Skipping track 1 leaves a hole: the track count is the highest used index plus one, here 3,
    // so index 1 is in range but empty.
    node->playAnimation("jump", false, 2);
    struct Case {
        int track;
        bool loop, completed;
        const char* started;
        // An empty track and an index outside the range, negative ones included, give the same
        // answers: not looping, completed, and two empty names. Callers can thus ask about a track
        // without checking the count first.
        const char* playing;
    } cases[] = {
        {0, true, false, "walk", "walk"},
        {1, false, true, "", ""},  // inside the count, never set
        {2, false, false, "jump", "jump"},
        {3, false, true, "", ""},  // at the count
        {9, false, true, "", ""},
        {-1, false, true, "", ""},
    };
    EXPECT_EQ(node->state().trackCount(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(node->isAnimationLoop(c.track), c.loop);
        EXPECT_EQ(node->isSkeletonAniCompleted(c.track), c.completed);
        EXPECT_EQ(node->getAnimationName(c.track), c.started);
        EXPECT_EQ(node->getPlayingAnimationName(c.track), c.playing);
    }
}

TEST_F(QXSkeletonAnimationTest, AFinishedOnceAnimationKeepsItsStartedName) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->playAnimation("jump", false, 0);  // 0.5 s
    // 20 frames are about 0.33 s, short of the 0.5 s the jump lasts; the next 20 bring the time to
    // about 0.67 s, past its end.
    frames(20);
    EXPECT_FALSE(node->isSkeletonAniCompleted(0));
    frames(20);
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    // The two name queries part at the end of an animation that does not loop: the playing name
    // becomes empty, while the started name stays and even outlasts the explicit stop below.
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    EXPECT_EQ(node->getAnimationName(0), "jump");
    node->stopAnimation(0);
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_EQ(node->getAnimationName(0), "jump");
}

TEST_F(QXSkeletonAnimationTest, ALoopRaisesCompletionOncePerLoopAndEventsWithTheirValues) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    auto listener = eng::RefPtr<Listener>::adopt(new Listener());
    node->setOnSkeletonCompleted(listener.get(), skeleton_completed_selector(Listener::onCompleted));
    node->setOnSkeletonEventsTrigger(listener.get(), skeleton_event_selector(Listener::onEvent));
    scene->addChild(node);
    node->playAnimation("walk", true, 0);  // 1 s, "step" at 0.25 s
    // 210 frames are 3.5 s. Loops end at 1, 2 and 3 s, which gives three completions, while "step"
    // falls at 0.25, 1.25, 2.25 and 3.25 s, which gives four events.
    frames(60 * 3 + 30);
    EXPECT_EQ(listener->completed, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(listener->events.size(), 4u);
    EXPECT_EQ(listener->events[0], "step/1.5/3/left/0");
    EXPECT_EQ(node->getAnimationName(0), "walk");
    EXPECT_TRUE(node->isAnimationLoop(0));

    // The jump runs on track 1 beside the walk. 40 more frames bring the walk to about 4.17 s,
    // just before its next "step" at 4.25 s, so "land" is still the last event recorded. Its
    // missing values read as zero and as an empty string, hence the two slashes in a row.
    node->playAnimation("jump", false, 1);  // "land" has no string value
    frames(40);
    EXPECT_EQ(listener->events.back(), "land/0.0/0//1");
    EXPECT_EQ(listener->completed.back(), 1);

    node->setOnSkeletonCompleted(nullptr, nullptr);
    // The walk is still looping, so the following 60 frames contain another loop end. An unchanged
    // count therefore means the callback was really dropped and not that nothing happened.
    const size_t count = listener->completed.size();
    frames(60);
    EXPECT_EQ(listener->completed.size(), count) << "a cleared callback is not called";

    // A listener destroyed while its callbacks are still set gets nothing more.
    node->setOnSkeletonCompleted(listener.get(), skeleton_completed_selector(Listener::onCompleted));
    // The weak reference shows that the listener dies as soon as the test lets go, so the node
    // does not keep it alive through either callback. The event callback was never cleared, and
    // the next 90 frames hold both loop ends and "step" events that would reach a dead object if
    // the node still called it.
    eng::WeakRef<Listener> watch(listener.get());
    listener.reset();
    ASSERT_TRUE(watch.expired());
    frames(90);  // further loops, "step" events and completions of the walk
    EXPECT_EQ(node->getAnimationName(0), "walk");
}

TEST_F(QXSkeletonAnimationTest, QueuedAnimationsStartBehindTheCurrentOne) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->playAnimation("jump", false, 0);  // 0.5 s
    // With a delay of 0 the queued walk begins when the jump ends at 0.5 s. At 20 frames (0.33 s)
    // the track still names the jump, at 40 (0.67 s) the walk.
    node->addAnimation("walk", true, 0, 0.0f);
    frames(20);
    EXPECT_EQ(node->getAnimationName(0), "jump");
    frames(20);
    EXPECT_EQ(node->getAnimationName(0), "walk");
    EXPECT_TRUE(node->isAnimationLoop(0));
    // A looping walk would not complete by itself, so the completed state and the empty playing
    // name below come from the clearing.
    node->clearAllAnimation();
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
}

TEST_F(QXSkeletonAnimationTest, MixesForEveryOrderedPairOfTheList) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    const eng::Animation* walk = node->getAnimation("walk");
    const eng::Animation* jump = node->getAnimation("jump");
    ASSERT_TRUE(walk && jump);
    EXPECT_EQ(node->getAnimation("fly"), nullptr);

    const char* one[] = {"walk"};
    node->setAnimationMix(one, 1, 0.3f);
    EXPECT_FLOAT_EQ(node->stateData().getMix(walk, walk), 0.0f) << "one name sets nothing";

    const char* two[] = {"walk", "jump"};
    node->setAnimationMix(two, 2, 0.25f);
    // A list of two names sets both directions, walk to jump and jump to walk, but does not pair a
    // name with itself, so walk to walk keeps its 0.
    EXPECT_FLOAT_EQ(node->stateData().getMix(walk, jump), 0.25f);
    EXPECT_FLOAT_EQ(node->stateData().getMix(jump, walk), 0.25f);
    EXPECT_FLOAT_EQ(node->stateData().getMix(walk, walk), 0.0f);

    // The overload with two names sets one direction: walk to jump becomes 0.5, and jump to walk
    // keeps the 0.25 from the list.
    node->setAnimationMix("walk", "jump", 0.5f);
    EXPECT_FLOAT_EQ(node->stateData().getMix(walk, jump), 0.5f);
    EXPECT_FLOAT_EQ(node->stateData().getMix(jump, walk), 0.25f);
}

TEST_F(QXSkeletonAnimationTest, ReplacingASlotTwiceLeavesOneReplacementAndTheSkinUntouched) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    eng::Slot* head = node->skeleton().findSlot("head");
    eng::RegionAttachment* skinHead = regionOf(head);
    ASSERT_NE(skinHead, nullptr);

    node->setSlotTexture("head", patchPng(), "RGBA8888");
    eng::RegionAttachment* first = regionOf(head);
    ASSERT_NE(first, nullptr);
    // The replacement has to be an object of its own. Other nodes may show the same skin, so
    // writing the new image into the skin's attachment would change them too.
    EXPECT_NE(first, skinHead);
    EXPECT_EQ(first->name(), "qxattachment");
    EXPECT_EQ(node->getSlotReplacementCount(), 1u);

    // This call disposes of the first replacement, so the pointer `first` must not be read from
    // here on.
    node->setSlotTexture("head", patchPng(), "RGBA8888");
    EXPECT_EQ(node->getSlotReplacementCount(), 1u) << "the first replacement and its atlas were disposed";
    eng::RegionAttachment* second = regionOf(head);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "qxattachment");

    // The replacement sits in the setup image's box; the skin keeps its own.
    EXPECT_FLOAT_EQ(second->x, 10);
    EXPECT_FLOAT_EQ(second->y, 4);
    EXPECT_FLOAT_EQ(second->rotation, 20);
    EXPECT_FLOAT_EQ(second->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(second->scaleY, 0.5f);
    // The size is the 32 x 24 of the setup image and not the 8 x 8 of the patch, so the new image
    // is stretched to the old box.
    EXPECT_FLOAT_EQ(second->width, 32);
    EXPECT_FLOAT_EQ(second->height, 24);
    EXPECT_EQ(skinHead->name(), "head");
    // Looking the name up by slot index in the default skin still finds the original attachment,
    // so the setup image remains available.
    EXPECT_EQ(node->data().defaultSkin->getAttachment(head->data().index, "head"), skinHead);

    // A slot with a skin image: disposing leaves it alone.
    eng::Slot* body = node->skeleton().findSlot("body");
    eng::Attachment* skinBody = body->attachment();
    node->disposeSlotAttachment(body);
    EXPECT_EQ(body->attachment(), skinBody);

    // Unknown slots and images change nothing.
    eng::LogCapture log;
    node->setSlotTexture("nose", patchPng(), "RGBA8888");
    node->clearSlotTexture("nose");
    // The slot exists but the image does not. The earlier replacement has to stay in place, so it
    // may be disposed of only after the new image has loaded.
    node->setSlotTexture("head", fixture("nothing.png"), "RGBA8888");
    EXPECT_EQ(regionOf(head), second);
    EXPECT_TRUE(log.contains("nothing.png")) << log.text();

    // Clearing empties the slot altogether; it does not bring the setup image of the skin back.
    node->clearSlotTexture("head");
    EXPECT_EQ(head->attachment(), nullptr);
    EXPECT_EQ(node->getSlotReplacementCount(), 0u);
}

TEST_F(QXSkeletonAnimationTest, ATextureGivenByTheCallerIsUsedUnlessTheKeyIsTaken) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    eng::Texture2D* patch = eng::TextureCache::instance().addImage(patchPng());
    eng::Texture2D* page = eng::TextureCache::instance().addImage(fixture("bear.png"));
    ASSERT_TRUE(patch && page);
    eng::Slot* arm = node->skeleton().findSlot("arm");

    // A texture passed in directly travels through a static table under kSlotTextureKey, where the
    // attachment picks it up, and the entry is taken out again before the call returns.
    node->setSlotTexture("arm", patch);
    ASSERT_NE(regionOf(arm), nullptr);
    EXPECT_EQ(regionOf(arm)->texture(), patch);
    EXPECT_EQ(QXSkeletonAnimation::_getSlotAttachmentTexture(QXSkeletonAnimation::kSlotTextureKey), nullptr)
        << "the key lives only during the call";

    // Filling the key by hand puts the table in the state of a taken key. The second insertion is
    // ignored, so the entry stays on `page`.
    QXSkeletonAnimation::_addSlotAttachmentTexture(QXSkeletonAnimation::kSlotTextureKey, page);
    QXSkeletonAnimation::_addSlotAttachmentTexture(QXSkeletonAnimation::kSlotTextureKey, patch);
    EXPECT_EQ(QXSkeletonAnimation::_getSlotAttachmentTexture(QXSkeletonAnimation::kSlotTextureKey), page)
        << "insertion never replaces";
    // The call passes `patch`, but its own insertion also loses to the existing entry, so the slot
    // shows `page`. The entry is removed afterwards even though this call did not make it, which
    // leaves the table empty for the next user.
    node->setSlotTexture("arm", patch);
    EXPECT_EQ(regionOf(arm)->texture(), page);
    EXPECT_EQ(QXSkeletonAnimation::_getSlotAttachmentTexture(QXSkeletonAnimation::kSlotTextureKey), nullptr);
}

TEST_F(QXSkeletonAnimationTest, ATextureLivesAsLongAsItsReplacement) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    // The extra reference carries the node until the explicit release below. What then remains is
    // the pool's reference, which the drain drops.
    node->retain();
    eng::Texture2D* patch = eng::TextureCache::instance().addImage(patchPng());
    // The baseline is taken before the slot is touched, so the later counts show just what the
    // replacement adds and gives back.
    const unsigned held = patch->getReferenceCount();
    node->setSlotTexture("arm", patch);
    EXPECT_EQ(patch->getReferenceCount(), held + 1) << "the page retains it";
    node->clearSlotTexture("arm");
    // The reference comes back at once, before any drain of the pool.
    EXPECT_EQ(patch->getReferenceCount(), held);
    // The texture goes in a second time so that the destruction of the node, and not a clear, has
    // to return it.
    node->setSlotTexture("arm", patch);
    node->cleanup();  // its per-frame update holds it until then
    node->release();
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(patch->getReferenceCount(), held) << "destroying the node gives the texture back";
}

// Many nodes with replaced, re-replaced and cleared slots, cloned and
// destroyed: AddressSanitizer reports any leak or double free.
TEST_F(QXSkeletonAnimationTest, ManyNodesWithReplacedSlotsComeAndGo) {
    QXSkeletonData* shared = QXSkeletonDataCache::getInstance()->addSkeletonData(bearJson(), bearAtlas());
    ASSERT_NE(shared, nullptr);
    eng::Texture2D* patch = eng::TextureCache::instance().addImage(patchPng());
    for (int i = 0; i < 150; ++i) {
        QXSkeletonAnimation* node = QXSkeletonAnimation::createWithData(shared);
        ASSERT_NE(node, nullptr);
        // The head is replaced first from a file and then from a texture, so the second call has
        // to dispose of a replacement made the other way.
        node->setSlotTexture("head", patchPng(), "RGBA8888");
        node->setSlotTexture("head", patch);
        node->setSlotTexture("arm", patch);
        if (i % 3 == 0) node->clearSlotTexture("arm");
        // The body has no replacement on this node, so this clears a skin image, whereas the arm
        // above loses a real replacement.
        if (i % 5 == 0) node->clearSlotTexture("body");
        // The copy is taken from a node whose slots are already changed and then gets a
        // replacement of its own, so neither node may free what belongs to the other.
        QXSkeletonAnimation* copy = node->cloneWithSkeletonData(true, false);
        copy->setSlotTexture("body", patchPng(), "RGBA8888");
        scene->addChild(node);
        node->addChild(copy);
        // Odd nodes leave the scene at once and take their copy with them; even ones stay until
        // removeAllChildren.
        if (i % 2) node->removeFromParent();
        if (i % 10 == 0) {
            frames(1);
            // Draining every tenth round destroys removed nodes in batches while others that use
            // the same shared data are still alive.
            eng::AutoreleasePool::instance().drain();
        }
    }
    frames(2);
    scene->removeAllChildren();
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(QXSkeletonAnimationTest, SlotAndBonePositionsAreInTheParentSpace) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    node->setPosition(100, 20);
    EXPECT_EQ(node->getBoneWorldPosition("root"), (Vec2{100, 20}));
    // The root bone sits on the node's origin and reports (100, 20) itself. The head bone lies 110
    // above it, hence y = 20 + 110 = 130.
    EXPECT_EQ(node->getBoneWorldPosition("head"), (Vec2{100, 130}));
    EXPECT_EQ(node->getSlotWorldPosition("arm"), (Vec2{130, 70}));

    // An animation that moves the root moves every bone by the same amount (once).
    node->skeleton().rootBone()->x = 7;
    // World positions are computed from the local values, so changing x on the root shows up only
    // after this update. The 7 has to arrive once: 107, not 114.
    node->skeleton().updateWorldTransform();
    EXPECT_EQ(node->getBoneWorldPosition("root"), (Vec2{107, 20}));
    EXPECT_EQ(node->getBoneWorldPosition("head"), (Vec2{107, 130}));

    Vec2 anchor, position;
    eng::Size size;
    float rotation = 0;
    node->getSlotInfo("head", &anchor, &position, &size, &rotation);
    // The position is that of the bone and not the centre of the image, which is offset from it by
    // (10, 4). The size below is likewise the plain 32 x 24, without the attachment's scale of 1.5
    // and 0.5.
    EXPECT_EQ(position, (Vec2{107, 130}));
    EXPECT_EQ(size, (eng::Size{32, 24}));
    EXPECT_FLOAT_EQ(rotation, 30.0f) << "the bone's rotation relative to its parent";
}

// A sprite of the slot's image with the slot's anchor point, placed on the
// bone and turned and scaled like the image, covers the image exactly.
TEST_F(QXSkeletonAnimationTest, TheSlotAnchorPointReproducesTheImageWithASprite) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    node->setPosition(300, 200);
    scene->addChild(node);
    node->setSlotTexture("head", patchPng(), "RGBA8888");  // an 8 x 8 image drawn in the head's box
    eng::Slot* head = node->skeleton().findSlot("head");
    eng::RegionAttachment* region = regionOf(head);
    ASSERT_NE(region, nullptr);

    eng::Sprite* sprite = eng::Sprite::create(patchPng());
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(node->getSlotAnchorPoint("head"));
    sprite->setPosition(node->getSlotWorldPosition("head"));
    // Dividing by the 8 pixels of the patch turns the drawn size into a sprite scale: 32 * 1.5 / 8
    // = 6 across and 24 * 0.5 / 8 = 1.5 upwards.
    sprite->setScaleX(region->width * region->scaleX / 8.0f);
    sprite->setScaleY(region->height * region->scaleY / 8.0f);
    // Skeleton angles turn counter-clockwise, node rotations clockwise.
    sprite->setRotation(-(head->bone().worldRotationX() + region->rotation));
    scene->addChild(sprite);

    float world[8];
    // The result is four x, y pairs in skeleton space. Their corner order has to match
    // spriteCorners below, because the loop compares the corners by index.
    region->computeWorldVertices(head->bone(), world);
    // Node and sprite are both direct children of the scene, so their parent transforms lead to
    // the same space and the corners can be compared there.
    const eng::AffineTransform toScene = node->getNodeToParentTransform();
    const eng::AffineTransform spriteToScene = sprite->getNodeToParentTransform();
    const Vec2 spriteCorners[4] = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};  // bottom-left, top-left, top-right, bottom-right
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Vec2 fromSkeleton = toScene.apply(Vec2{world[i * 2], world[i * 2 + 1]});
        Vec2 fromSprite = spriteToScene.apply(spriteCorners[i]);
        EXPECT_NEAR(fromSkeleton.x, fromSprite.x, 0.01);
        EXPECT_NEAR(fromSkeleton.y, fromSprite.y, 0.01);
    }
}

TEST_F(QXSkeletonAnimationTest, FadeOutWaitsForItsDelayAndHidesWhenDone) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->playAnimation("walk", true, 0);
    // Half a second of delay and half a second of fading end at 1.0 s. The check at 24 frames
    // falls inside the delay, and the one at 66 frames (1.1 s) comes after the end.
    node->runActionFadeOut(0.5f, 0.5f, true, 0, true);
    frames(24);  // 0.4 s
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->isVisible());
    frames(42);  // 1.1 s
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    // The walk turns the arm, so a different rotation six frames later shows that the skeleton
    // still advances while the node is hidden.
    const float armRotation = node->skeleton().findBone("arm")->rotation;
    frames(6);
    EXPECT_NE(node->skeleton().findBone("arm")->rotation, armRotation) << "stopping first keeps the animation running";

    node->runActionFadeIn(0.2f, 0.0f, true, 0, false);
    // One frame is enough for the fade-in to show the hidden node again; the opacity needs the
    // full 0.2 s, which the 16 frames up to the next check cover.
    frames(1);
    EXPECT_TRUE(node->isVisible());
    frames(15);
    EXPECT_EQ(node->getOpacity(), 255);
    node->runActionFadeTo(0.2f, 100, 0.1f, false);
    // 0.2 s and 0.1 s together are 18 frames, so after 20 the target of 100 has been reached.
    frames(20);
    EXPECT_EQ(node->getOpacity(), 100);

    node->runActionFadeOut(0.1f, 0.0f, false, 0, false);
    frames(10);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_TRUE(node->isVisible()) << "no hide step without the flag";
}

TEST_F(QXSkeletonAnimationTest, ClickAbleNodesRegisterOneTouchAndHitTheirBox) {
    QXSkeletonAnimation* plain = bear();
    QXSkeletonAnimation* button = bear();
    ASSERT_TRUE(plain && button);
    eng::RefPtr<Listener> listener = new Listener();
    // Building the RefPtr from a raw pointer adds a reference to the one from new. This release
    // drops the latter and leaves the RefPtr as the single owner.
    listener->release();
    // The click callback is the one difference that matters for registration: of the two nodes
    // added to the scene, the one with a callback is registered for touches.
    button->setOnClick(listener.get(), qxevent_selector(Listener::onClick));
    button->setPosition(500, 300);
    scene->addChild(plain);
    scene->addChild(button);
    auto& dispatcher = director().getTouchDispatcher();
    EXPECT_FALSE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(plain)));
    EXPECT_TRUE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(button)));
    EXPECT_TRUE(button->isTouchDelegateRegistered());

    // The body spans (480..520, 320..380) in the scene.
    tap(500, 350);
    EXPECT_EQ(listener->clicks, 1);
    tap(470, 350);
    EXPECT_EQ(listener->clicks, 1);

    // A touch size replaces the box: 20 x 20 around the node's origin.
    button->setTouchAbleSize({20, 20});
    // The new area is 490..510 by 290..310, so the spot on the body that was hit before now
    // misses, while (505, 305) lies inside.
    tap(500, 350);
    EXPECT_EQ(listener->clicks, 1);
    tap(505, 305);
    EXPECT_EQ(listener->clicks, 2);

    // Leaving the scene has to unregister the touch at once; the node object itself may live on
    // until the pool is drained.
    button->removeFromParent();
    EXPECT_FALSE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(button)));
    EXPECT_FALSE(button->isTouchDelegateRegistered());
}

TEST_F(QXSkeletonAnimationTest, ContentRectanglesFollowTheBoundingBox) {
    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    // Without the head and the arm the bounding box is that of the body alone, which keeps the
    // expected numbers simple.
    node->skeleton().findSlot("head")->setAttachment(nullptr);
    node->skeleton().findSlot("arm")->setAttachment(nullptr);
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    parent->addChild(node);
    scene->addChild(parent);
    node->setPosition(10, 0);
    node->setScale(0.5f);
    // Body: 40 x 60 around (0, 50) in the skeleton; half size in the parent.
    EXPECT_EQ(node->getContentScaleSize(), (eng::Size{20, 30}));
    // In the parent the body covers 20 x 30 from (0, 10). The parent doubles that and adds 100,
    // which gives a left edge of 100, a lower edge of 120 and a width of 40.
    eng::Rect world = node->getContentRectInWorld();
    EXPECT_NEAR(world.getMinX(), 100 + 2 * (10 - 10), 1e-3);
    EXPECT_NEAR(world.getMinY(), 100 + 2 * 10, 1e-3);
    EXPECT_NEAR(world.size.width, 40, 1e-3);
    // This is the box in the skeleton's own space, x -20..20 and y 20..80, so neither the node's
    // 0.5 nor the parent's 2 shows in it.
    eng::Rect local = node->getContentRectNotTransform();
    EXPECT_NEAR(local.getMinX(), -20, 1e-3);
    EXPECT_NEAR(local.getMinY(), 20, 1e-3);
    EXPECT_NEAR(local.size.height, 60, 1e-3);
}

// A frame animation and a skeleton's animations in one program (the sprite
// comes from another file, as in the game): each kind of animation must be
// destroyed as itself.
TEST_F(QXSkeletonAnimationTest, FrameAnimationsAndSkeletonAnimationsLiveSideBySide) {
    eng::Sprite* sprite = frameAnimatedSprite(patchPng());
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);

    QXSkeletonAnimation* node = bear();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->playAnimation("walk", true, 0);
    ASSERT_NE(node->getAnimation("walk"), nullptr);
    frames(10);
    EXPECT_EQ(node->getPlayingAnimationName(0), "walk");
    // Both nodes leave the scene before one drain, so the two kinds of animation are destroyed
    // inside this test, where a mix-up between them would show.
    sprite->removeFromParent();
    node->removeFromParent();
    eng::AutoreleasePool::instance().drain();
}
