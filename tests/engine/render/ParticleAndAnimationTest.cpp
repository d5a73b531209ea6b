// Particle systems and frame animations.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/nodes/FrameAnimation.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/particles/ParticleSystem.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

// Each test draws by hand-driven updates, so pictures and counts do not depend on real time. Both
// picture helpers can meet a null: burstPicture returns one when the file does not load, and
// samePixels treats it as a mismatch.
class ParticleAndAnimationTest : public tp_test::GLTest {
protected:
    // Runs a burst for `frames` steps of 1/60 s and returns its picture.
    Image* burstPicture(uint32_t seed, int frames) {
        Node* root = Node::create();
        // A new system is read from the same file on every call, so two calls with the same frame
        // count differ in nothing but the seed.
        ParticleSystem* system = ParticleSystem::create(fixture("burst.plist"));
        // EXPECT with an explicit return is used because ASSERT macros only compile in functions
        // that return void. Callers must therefore check the result for null.
        EXPECT_NE(system, nullptr);
        if (!system) return nullptr;
        // The seed has to be in place before the first update, as particles emitted earlier would
        // not depend on it.
        system->setSeed(seed);
        system->setPosition(64, 64);
        root->addChild(system);
        // 20 steps of 1/60 s are about 0.33 s, so the picture is taken while the 0.5 s burst is
        // still emitting.
        for (int i = 0; i < frames; ++i) system->update(1.0f / 60.0f);
        return RenderTexture::captureNode(root, 128, 128);
    }
    static bool samePixels(const Image* a, const Image* b) {
        // Sizes are compared before the bytes, so memcmp never reads past the end of the shorter
        // picture.
        return a && b && a->dataSize() == b->dataSize() && std::memcmp(a->data(), b->data(), a->dataSize()) == 0;
    }
};

TEST_F(ParticleAndAnimationTest, SameSeedGivesTheSamePicture) {
    Image* first = burstPicture(42, 20);
    Image* second = burstPicture(42, 20);
    // A second seed is needed as a counter-check: a system that ignored its seed would pass the
    // equality test alone.
    Image* other = burstPicture(7, 20);
    ASSERT_TRUE(first && second && other);
    EXPECT_TRUE(samePixels(first, second));
    EXPECT_FALSE(samePixels(first, other));
    bool anyInk = false;
    // Starts at byte 3 and moves by 4, which visits the alpha of each pixel. Without this check
    // two blank pictures would count as the same picture.
    for (size_t i = 3; i < first->dataSize(); i += 4) anyInk |= first->data()[i] != 0;
    EXPECT_TRUE(anyInk);
}

TEST_F(ParticleAndAnimationTest, ReadsTheFileAndEmitsAtItsRate) {
    ParticleSystem* system = ParticleSystem::create(fixture("burst.plist"));
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.gravity, Vec2(0, -50));
    EXPECT_EQ(c.blend, BlendFunc::premultiplied());
    // 60 particles at 120 per second mean a lifespan of 0.5 s.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 120.0f);  // max / lifespan
    ASSERT_NE(system->getTexture(), nullptr);
    system->update(0.1f);
    // 0.1 s at 120 per second gives 12 particles. The tolerance of 1 leaves room for how a
    // fraction of a particle is carried or rounded within the step.
    EXPECT_NEAR(double(system->getParticleCount()), 12.0, 1.0);
}

TEST_F(ParticleAndAnimationTest, FinishedSystemRemovesItselfWhenAsked) {
    Node* parent = Node::create();
    ParticleSystem* system = ParticleSystem::create(fixture("burst.plist"));
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    // This reference keeps the system alive once its parent lets go of it; the calls after the
    // removal depend on it.
    RefPtr<ParticleSystem> keep(system);
    for (int i = 0; i < 30; ++i) system->update(1.0f / 60.0f);
    EXPECT_FALSE(system->isActive());  // the 0.5 s duration is over
    // The end of emission must not remove the node at once, or the particles emitted last would
    // vanish in mid-flight.
    EXPECT_EQ(system->getParent(), parent);  // particles still alive
    // At most 60 more steps, or 1 s, which is twice the 0.5 s lifespan. The loop ends as soon as
    // the parent is gone, and the bound keeps a system that never leaves from hanging the test.
    for (int i = 0; i < 60 && system->getParent(); ++i) system->update(1.0f / 60.0f);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(system->getParticleCount(), 0u);

    // The reset is made on a system without a parent: update is called directly, so emission can
    // restart outside the tree. 0.05 s at 120 per second is about 6 particles.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->update(0.05f);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleAndAnimationTest, RadiusModeWithEmbeddedTextureAndExactBlend) {
    ParticleSystem* system = ParticleSystem::create(fixture("orbit.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getConfig().mode, ParticleConfig::Mode::Radius);
    ASSERT_NE(system->getTexture(), nullptr);  // the named file is missing; the embedded data is used
    EXPECT_EQ(system->getTexture()->pixelsWide(), 32);
    // The pair must come through as the file gives it, source alpha and one, rather than being
    // replaced by the premultiplied default the burst file yields.
    EXPECT_EQ(system->getBlendFunc(), BlendFunc({gl::kSrcAlpha, gl::kOne}));
    system->setPosition(64, 64);
    for (int i = 0; i < 30; ++i) system->update(1.0f / 60.0f);
    // Stops here if nothing was emitted, because an empty picture would also have an empty centre.
    ASSERT_GT(system->getParticleCount(), 0u);
    // Every particle orbits at the fixed radius of 30 around the emitter.
    Image* picture = RenderTexture::captureNode(system, 128, 128);
    ASSERT_NE(picture, nullptr);
    // Picture rows count from the top, so row 63 is y 64 from the bottom (127 - 64), the emitter's
    // own height.
    EXPECT_EQ(picture->pixelAt(64, 63).a, 0);  // the centre stays empty
}

// One untextured, motionless 8 x 8 particle emitted at (64, 64) of its
// parent: the node's opacity scales it, and it lives in the parent's space
// (it stays when the emitter moves, and goes along when the parent moves).
TEST_F(ParticleAndAnimationTest, OpacityAndTheSpaceParticlesLiveIn) {
    // Both moves are applied after the particle has been emitted. For "parent moved" the particle
    // goes from x 64 to 64 + 30 = 94; for "emitter moved" it stays at 64, 64. Opacity scales all
    // four channels, since the colour is premultiplied: 255 at opacity 128 becomes 128 in each.
    struct Case {
        const char* name;
        uint8_t opacity;
        Vec2 emitterMove, parentMove;
        int x, y;  // centre of the particle in the picture, y from the bottom
        Color4B expected;
    } cases[] = {
        {"full opacity", 255, {}, {}, 64, 64, {255, 255, 255, 255}},
        {"half opacity", 128, {}, {}, 64, 64, {128, 128, 128, 128}},
        {"no opacity", 0, {}, {}, 64, 64, {0, 0, 0, 0}},
        {"emitter moved", 255, {-40, -40}, {}, 64, 64, {255, 255, 255, 255}},
        {"parent moved", 255, {}, {30, 0}, 94, 64, {255, 255, 255, 255}},
    };
    ParticleConfig config;
    // One slot, held by a particle that lives 10 s, means no second particle can appear after the
    // emitter has moved; the two steps take only 1/30 s.
    config.maxParticles = 1;
    config.life = 10;
    // Equal start and end sizes keep the particle at 8 x 8 for its whole life.
    config.startSize = config.endSize = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        ParticleSystem* system = ParticleSystem::createWithConfig(config, nullptr);
        ASSERT_NE(system, nullptr);
        // 1000 per second is over 16 in a single 1/60 s step, so the first update is sure to emit,
        // and maxParticles cuts the number to one.
        system->setEmissionRate(1000);
        system->setPosition(64, 64);
        root->addChild(system);
        system->update(1.0f / 60.0f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // Opacity and positions change only now, after the emission at the old place. The update
        // that follows gives the particle a chance to follow the wrong node before the picture is
        // taken.
        system->setOpacity(c.opacity);
        system->setPosition(system->getPosition() + c.emitterMove);
        root->setPosition(c.parentMove);
        system->update(1.0f / 60.0f);
        Image* picture = RenderTexture::captureNode(root, 128, 128);
        ASSERT_NE(picture, nullptr);
        // Turns y from the bottom into a picture row: y 64 is row 127 - 64 = 63.
        EXPECT_PIXEL_NEAR(picture->pixelAt(c.x, 127 - c.y), c.expected, 1);
        // Skipped when nothing moved, because the pixel probed below would then be the particle
        // itself.
        if (c.emitterMove != Vec2{} || c.parentMove != Vec2{}) {
            // With the emitter moved by (-40, -40) this probes column 24, row 103, where a
            // particle tied to the emitter would be. With the parent moved it probes column 64,
            // row 63, where one tied to the picture would have stayed.
            EXPECT_EQ(picture->pixelAt(64 + int(c.emitterMove.x), 127 - 64 - int(c.emitterMove.y)).a, 0)
                << "nothing where the particle would be in another space";
        }
    }
}

TEST_F(ParticleAndAnimationTest, MalformedParticleFilesGiveNull) {
    for (const char* name : {"not-particles.plist", "truncated.plist", "missing.plist", "sheet.plist"}) {
        // A new capture for each file, so every failure has to log a line of its own.
        LogCapture log;
        EXPECT_EQ(ParticleSystem::create(fixture(name)), nullptr) << name;
        EXPECT_FALSE(log.text().empty()) << name;
    }
}

// Counts and codes far outside their types read clamped, with a line each.
TEST_F(ParticleAndAnimationTest, NumbersOutsideTheirTypesAreClampedOrRefused) {
    LogCapture log;
    ParticleSystem* system = ParticleSystem::create(fixture("huge-counts.plist"));
    // Numbers out of range do not make the load fail, unlike the malformed files of the test
    // before.
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.maxParticles, 16384);                       // 1e30
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);        // emitterType 3e9
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::premultiplied());  // factors -1 and 1e20
    EXPECT_TRUE(log.contains("maxParticles")) << log.text();
    EXPECT_TRUE(log.contains("blend")) << log.text();
    // The clamped values must still give a system that runs and emits, here over 10 steps, about
    // 0.17 s.
    for (int i = 0; i < 10; ++i) system->update(1.0f / 60.0f);
    EXPECT_GT(system->getParticleCount(), 0u);
    // 1e39 is past the float range: read as the largest float, clamped the same way.
    log.clear();
    ParticleSystem* beyond = ParticleSystem::create(fixture("beyond-float.plist"));
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->getConfig().maxParticles, 16384);
    // The log was cleared before this load, so a match cannot be left over from the first file.
    EXPECT_TRUE(log.contains("maxParticles")) << log.text();
}

// Builds three single-pixel frames and a fourth for the sprite's original look, all with different
// rectangles of one texture. Tests step an Animate by hand and ask shownFrame which of them the
// sprite displays.
class AnimateTest : public tp_test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // When the base set-up leaves no renderer, no texture or sprite is made and the pointers
        // below stay null.
        if (!r) return;
        texture = TextureCache::instance().addImage(fixture("quadrants8.png"));
        for (int i = 0; i < 3; ++i) frames[i] = SpriteFrame::create(texture, Rect(float(i), 0, 1, 1));
        original = SpriteFrame::create(texture, Rect(7, 7, 1, 1));
        sprite = Sprite::createWithSpriteFrame(original);
    }
    // Gives 0 to 2 for the animation's frames, -1 for the original frame, and -2 when the sprite
    // shows none of the four.
    int shownFrame() const {
        for (int i = 0; i < 3; ++i)
            if (sprite->isFrameDisplayed(frames[i])) return i;
        return sprite->isFrameDisplayed(original) ? -1 : -2;
    }

    Texture2D* texture = nullptr;
    SpriteFrame* frames[3] = {};
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesFollowTheDelayAndLoops) {
    FrameAnimation* animation = FrameAnimation::create({frames[0], frames[1], frames[2]}, 0.1f, 2);
    Animate* animate = Animate::create(animation);
    // 3 frames x 0.1 s x 2 loops.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    animate->startWithTarget(sprite);
    // The steps add up to 0, 0.05, 0.11, 0.21, 0.31, 0.41, 0.51 and 0.61 s. From the third on they
    // land 0.01 s past a frame boundary, so float rounding cannot pick the neighbouring frame. At
    // 0.31 the second loop begins with frame 0; at 0.61 the 0.6 s are over and the last frame
    // stays.
    struct Step { float dt; int frame; } steps[] = {
        {0.0f, 0}, {0.05f, 0}, {0.06f, 1}, {0.1f, 2}, {0.1f, 0}, {0.1f, 1}, {0.1f, 2}, {0.1f, 2},
    };
    for (const Step& s : steps) {
        animate->step(s.dt);
        EXPECT_EQ(shownFrame(), s.frame) << "elapsed " << animate->getElapsed();
    }
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, RestoreFlagBringsTheOriginalBackAtTheEndOrOnStop) {
    FrameAnimation* animation = FrameAnimation::create({frames[0], frames[1]}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(sprite);
    // 0.15 s lies inside the second frame, which runs from 0.1 to 0.2 s, so the stop below
    // interrupts a running animation.
    animate->step(0.15f);
    EXPECT_EQ(shownFrame(), 1);
    animate->stop();
    EXPECT_EQ(shownFrame(), -1);

    Animate* again = Animate::create(animation);
    again->startWithTarget(sprite);
    // One step past the whole 0.2 s: the original must return through the normal end, with no call
    // to stop.
    again->step(0.25f);
    EXPECT_TRUE(again->isDone());
    EXPECT_EQ(shownFrame(), -1);
}

TEST_F(AnimateTest, ReverseAndEmptyAnimations) {
    FrameAnimation* animation = FrameAnimation::create({frames[0], frames[1], frames[2]}, 0.1f);
    // The reversed action is a product of the forward one, which itself is never started.
    Animate* backwards = Animate::create(animation)->reverse();
    backwards->startWithTarget(sprite);
    backwards->step(0.01f);
    EXPECT_EQ(shownFrame(), 2);
    // Elapsed is now 0.31 s, past the 0.3 s duration, so the backwards run rests on its last
    // frame, which is frame 0.
    backwards->step(0.3f);
    EXPECT_EQ(shownFrame(), 0);

    // No frames means a duration of zero: the first step completes the action, and the sprite
    // keeps frame 0 from the run before.
    Animate* empty = Animate::create(FrameAnimation::create());
    EXPECT_EQ(empty->getDuration(), 0.0f);
    empty->startWithTarget(sprite);
    empty->step(0.016f);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(shownFrame(), 0);  // unchanged
}

}  // namespace
