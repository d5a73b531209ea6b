// The runners of the animal race (assets/game/racing/skeleton): one skeleton,
// one looped run per animal under the names the race asks for. Reset to the
// setup pose and started on one of them, it must show that animal and no
// other, drawn where the race puts the animal's standing figure, all through
// the loop, and the loop must close on its own first pose. The race plays a run
// at speed / 160 while the ground scrolls by at the racer's speed, so a foot on
// the ground must pass back under the body at 160 points a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Slot.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace {

struct Runner {
    const char* animation;
    const char* prefix;  // the animal's slots are named after it
    float offsetY;       // the race places the node at the figure + (0, offsetY)
};

// The race's table: animal k is drawn centred at (0, -offsetY) of skeleton space.
const Runner kRunners[] = {{"rabbitRun", "rabbit_", -210},
                           {"tigerRun", "tiger_", -160},
                           {"deerRun", "deer_", -25},
                           {"aplacaRun", "alpaca_", 90},
                           {"horesRun", "horse_", 170}};

using Race = skeleton_test::Loaded;

Race loadRace() { return skeleton_test::loadPack("game/racing/skeleton/racing"); }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct Shown {
    int own = 0, foreign = 0;
    std::string firstForeign;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
};

// What the skeleton draws: slots of this animal and of others, and the box of
// the animal's body (its dust puffs aside).
Shown shown(const eng::Skeleton& skeleton, const char* prefix) {
    Shown out;
    float v[8];
    for (const eng::Slot* s : skeleton.drawOrder()) {
        const eng::Attachment* a = s->attachment();
        if (!a) continue;
        const std::string& name = s->data().name;
        if (!startsWith(name, prefix)) {
            if (!out.foreign++) out.firstForeign = name;
            continue;
        }
        ++out.own;
        if (name.find("dust") != std::string::npos || a->type() != eng::AttachmentType::Region) continue;
        static_cast<const eng::RegionAttachment*>(a)->computeWorldVertices(s->bone(), v);
        for (int i = 0; i < 4; ++i) {
            out.minX = std::min(out.minX, v[i * 2]);
            out.maxX = std::max(out.maxX, v[i * 2]);
            out.minY = std::min(out.minY, v[i * 2 + 1]);
            out.maxY = std::max(out.maxY, v[i * 2 + 1]);
        }
    }
    return out;
}

}  // namespace

TEST(RaceSkeleton, TheSetupPoseDrawsNoAnimal) {
    Race race = loadRace();
    ASSERT_TRUE(race.data) << race.error;
    ASSERT_TRUE(race.data->findBone("root"));
    eng::Skeleton skeleton(*race.data);
    skeleton.setToSetupPose();
    for (const eng::Slot& s : skeleton.slots()) EXPECT_FALSE(s.attachment()) << s.data().name << " shows in the setup pose";
}

TEST(RaceSkeleton, EachRunShowsOnlyItsAnimalWhereItsFigureStands) {
    Race race = loadRace();
    ASSERT_TRUE(race.data) << race.error;
    eng::AnimationStateData mixes(*race.data);
    for (const Runner& runner : kRunners) {
        SCOPED_TRACE(runner.animation);
        const eng::Animation* run = race.data->findAnimation(runner.animation);
        ASSERT_TRUE(run) << "no animation " << runner.animation;
        ASSERT_GT(run->duration(), 0.2f);

        // As the race does it: a node fresh from the setup pose, the run looped on track 0,
        // played at the rate of a fast racer for two loops.
        eng::Skeleton skeleton(*race.data);
        skeleton.setToSetupPose();
        eng::AnimationState state(mixes);
        state.setAnimation(0, run, true);
        state.timeScale = 480.0f / 160.0f;
        int completed = 0;
        state.setListener([&](eng::AnimationState&, int, eng::EventType type, eng::TrackEntry*, const eng::Event*, int) {
            if (type == eng::EventType::Complete) ++completed;
        });
        const float dt = 1.0f / 60;
        const int frames = int(std::ceil(run->duration() * 2 / state.timeScale / dt)) + 2;
        float sumX = 0, sumY = 0, height = 0;
        for (int i = 0; i <= frames; ++i) {
            if (i) state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            Shown s = shown(skeleton, runner.prefix);
            ASSERT_EQ(s.foreign, 0) << "frame " << i << ": another animal's slot " << s.firstForeign << " shows";
            ASSERT_GE(s.own, 10) << "frame " << i << ": the animal is not all there";
            const float cx = (s.minX + s.maxX) / 2, cy = (s.minY + s.maxY) / 2;
            height = std::max(height, s.maxY - s.minY);
            // It leans and bounds, but always covers the place of its standing figure.
            EXPECT_NEAR(cx, 0.0f, 35.0f) << "frame " << i;
            EXPECT_NEAR(cy, -runner.offsetY, 40.0f) << "frame " << i;
            sumX += cx;
            sumY += cy;
        }
        EXPECT_NEAR(sumX / (frames + 1), 0.0f, 12.0f) << "on average the runner is centred on its figure";
        EXPECT_NEAR(sumY / (frames + 1), -runner.offsetY, 20.0f);
        EXPECT_GT(height, 100.0f) << "a runner about the size of its standing figure";
        EXPECT_LT(height, 200.0f);
        EXPECT_GE(completed, 1);
    }
}

TEST(RaceSkeleton, EveryRunLoopsWithoutAJump) {
    Race race = loadRace();
    ASSERT_TRUE(race.data) << race.error;
    for (const Runner& runner : kRunners) {
        SCOPED_TRACE(runner.animation);
        const eng::Animation* run = race.data->findAnimation(runner.animation);
        ASSERT_TRUE(run);
        eng::Skeleton first(*race.data), last(*race.data);
        first.setToSetupPose();
        last.setToSetupPose();
        run->apply(first, 0, 1);
        run->apply(last, run->duration(), 1);
        first.updateWorldTransform();
        last.updateWorldTransform();
        for (size_t i = 0; i < first.bones().size(); ++i) {
            const eng::Bone& a = first.bones()[i];
            const eng::Bone& b = last.bones()[i];
            const std::string& name = race.data->bones[i].name;
            EXPECT_NEAR(a.worldX, b.worldX, 0.05f) << name;
            EXPECT_NEAR(a.worldY, b.worldY, 0.05f) << name;
        }
        for (size_t i = 0; i < first.slots().size(); ++i) {
            EXPECT_EQ(first.slots()[i].attachment(), last.slots()[i].attachment()) << first.slots()[i].data().name;
            EXPECT_NEAR(first.slots()[i].color.a, last.slots()[i].color.a, 0.01f) << first.slots()[i].data().name;
        }
    }
}

TEST(RaceSkeleton, FeetOnTheGroundKeepPaceWithTheTrack) {
    Race race = loadRace();
    ASSERT_TRUE(race.data) << race.error;
    for (const Runner& runner : kRunners) {
        const eng::Animation* run = race.data->findAnimation(runner.animation);
        ASSERT_TRUE(run) << runner.animation;
        for (const char* leg : {"leg_l", "leg_r"}) {
            SCOPED_TRACE(std::string(runner.animation) + " " + leg);
            const std::string name = std::string(runner.prefix) + leg;
            const eng::BoneData* data = race.data->findBone(name);
            ASSERT_TRUE(data);
            eng::Skeleton skeleton(*race.data);
            skeleton.setToSetupPose();
            const eng::Bone* bone = skeleton.findBone(name);
            // The sole: the bone's origin moved down its length along the bone's Y axis.
            const int steps = 240;
            std::vector<float> x(steps + 1), y(steps + 1);
            for (int i = 0; i <= steps; ++i) {
                run->apply(skeleton, run->duration() * i / steps, 1);
                skeleton.updateWorldTransform();
                x[i] = bone->worldX - bone->b * data->length;
                y[i] = bone->worldY - bone->d * data->length;
            }
            const float ground = *std::min_element(y.begin(), y.end());
            std::vector<float> speeds;
            for (int i = 1; i <= steps; ++i)
                if (y[i] - ground < 1.0f && y[i - 1] - ground < 1.0f) speeds.push_back((x[i] - x[i - 1]) / (run->duration() / steps));
            ASSERT_GE(speeds.size(), 10u) << "the foot hardly touches the ground";
            std::nth_element(speeds.begin(), speeds.begin() + speeds.size() / 2, speeds.end());
            EXPECT_NEAR(speeds[speeds.size() / 2], 160.0f, 25.0f) << "a foot on the ground slides";
        }
    }
}
