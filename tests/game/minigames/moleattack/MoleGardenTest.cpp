// The holes of the shipped 9-hole layout through real touches on the manual
// clock, with scripted random numbers: moles seen only inside their opening
// (pixels of the composed render texture), hits and hats on the score, taps
// on sinking and already hit moles, the visible line, one touch against two
// moles, and pause and resume.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Layer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Image.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/text/Label.h"
#include "engine/skeleton/SkeletonNode.h"
#include "framework/QXSprite.h"
#include "game/minigames/moleattack/MoleGarden.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tests/support/SceneFixture.h"

namespace {

using eng::Vec2;

// The layer's all-touches-began handler, as the game scene has it.
class TouchLayer : public eng::Layer {
public:
    static TouchLayer* create(MoleGarden* garden) {
        auto* layer = new TouchLayer();
        layer->init();
        layer->autorelease();
        layer->garden = garden;
        layer->setTouchEnabled(true);
        return layer;
    }
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override { garden->touchesBegan(touches); }
    MoleGarden* garden = nullptr;
};

// Level 1 of the shipped layout: a mole waits 0.5 s (the scripted draw 0),
// rises in 230 / 400 = 0.575 s, starts sinking 1.2 s after the wave and is in
// again at 1.775 s.
constexpr float kPeakTime = 1.1f, kSinkStart = 1.2f;

class MoleGardenTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("tp_mole_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        eng::UserDefaults::instance().open((dir / "defaults.sqlite").string());
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        for (const char* file : {"sound/hamster.mp3", "sound/hamster2.mp3", "sound/laugh.mp3"}) QXUtils::addEffect(file);
        layout = QXLayerJson::create("game/moleAttact_01.json");
        ASSERT_NE(layout, nullptr);
        scene->addChild(layout);
    }
    void TearDown() override {
        garden.reset();
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    // A garden whose random numbers come from `numbers` (then 0), with its touch layer.
    void makeGarden(int moles, int hats, std::deque<long> numbers) {
        MoleRules::Level level;
        level.levelId = 1;
        level.timeLimit = 30;
        level.hitsNeeded = 10;
        level.speed = 400;
        level.molesPerWave = moles;
        level.hatsPerWave = hats;
        auto queue = std::make_shared<std::deque<long>>(std::move(numbers));
        garden = std::make_unique<MoleGarden>(layout, MoleRules(level, [queue](long) {
            if (queue->empty()) return 0L;
            long n = queue->front();
            queue->pop_front();
            return n;
        }));
        scene->addChild(TouchLayer::create(garden.get()), 10);
    }
    // Runs the frames up to `seconds` after the wave started.
    void runTo(float seconds) {
        while (elapsed + kFrame / 2 < seconds) {
            frames(1);
            elapsed += kFrame;
        }
    }
    void startWave() {
        garden->startWave();
        elapsed = 0;
    }
    QXSprite* mole(int index) { return garden->hole(index)->mole.get(); }
    // The mole's layout ("up") position: 230 above its hidden one.
    Vec2 up(int index) { return mole(index)->getSavedPosition() + Vec2{0, MoleRules::kHiddenDrop}; }
    int plays(const std::string& file) {
        int n = 0;
        for (const auto& r : audio->records()) {
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect && r.path.find(file) != std::string::npos) ++n;
        }
        return n;
    }
    std::string shown() { return layout->getSubLabelByKey("h_number")->getString(); }

    std::filesystem::path dir;
    eng::RecordingAudioBackend* audio = nullptr;
    QXLayerJson* layout = nullptr;
    std::unique_ptr<MoleGarden> garden;
    float elapsed = 0;
};

TEST_F(MoleGardenTest, TheLayoutsMolesStartHiddenInTheirHoles) {
    makeGarden(2, 0, {});
    ASSERT_EQ(garden->holes().size(), 9u);
    for (const auto& hole : garden->holes()) {
        SCOPED_TRACE(hole.key);
        EXPECT_FALSE(hole.mole->isVisible());
        EXPECT_EQ(hole.mole->getTag(), MoleGarden::kTagIn);
        EXPECT_FLOAT_EQ(hole.mole->getPositionY(), hole.cover->getPositionY() - MoleRules::kHiddenDrop);
    }
    EXPECT_FLOAT_EQ(garden->coverSize().width, 200.0f);
    EXPECT_FLOAT_EQ(garden->coverSize().height, 200.0f);
}

TEST_F(MoleGardenTest, ComposedTextureShowsTheMoleOnlyInsideItsOpening) {
    if (!eng::sharedHeadlessGL(1024, 768).ready()) GTEST_SKIP() << "no headless GLES2 context";
    makeGarden(1, 0, {4, 0});
    startWave();
    runTo(kPeakTime);
    garden->compose();
    eng::RenderTexture* texture = garden->hole(4)->texture.get();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(layout->getChildByTag(MoleGarden::kTextureTagBase + 4), texture);
    EXPECT_EQ(texture->getZOrder(), mole(4)->getZOrder());
    eng::Image* image = texture->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 200);
    ASSERT_EQ(image->height(), 200);
    // Rows are counted from the texture's top; the opening's front lip is 20
    // points above its bottom at the centre. The mole's body reaches below the
    // lip, but only its part above the lip is kept.
    auto alphaAt = [&](int x, int yFromBottom) { return image->pixelAt(x, 199 - yFromBottom).a; };
    EXPECT_GT(alphaAt(100, 30), 200) << "the body just above the lip";
    EXPECT_GT(alphaAt(100, 110), 200) << "the head";
    EXPECT_EQ(alphaAt(100, 10), 0) << "the body below the lip is cut away";
    EXPECT_EQ(alphaAt(100, 2), 0);
    EXPECT_EQ(alphaAt(100, 190), 0) << "above the head";
    // The other holes' textures stay empty: their moles are in.
    eng::Image* other = garden->hole(0)->texture->newImage();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->pixelAt(100, 100).a, 0);
}

TEST_F(MoleGardenTest, RigMolesAreSeenOnlyInsideTheOpeningAndWearTheHatCostume) {
    if (!eng::sharedHeadlessGL(1024, 768).ready()) GTEST_SKIP() << "no headless GLES2 context";
    // Hole 4 in the hat, hole 0 plain.
    makeGarden(2, 1, {4, 0, 0, 0});
    ASSERT_TRUE(garden->useActors(MoleGarden::kRigJson, MoleGarden::kRigAtlas));
    startWave();
    runTo(kPeakTime);
    garden->compose();
    eng::SkeletonNode* hatted = garden->hole(4)->actor.get();
    eng::SkeletonNode* plain = garden->hole(0)->actor.get();
    ASSERT_NE(hatted, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hatted->skeleton().skin(), nullptr);
    EXPECT_EQ(hatted->skeleton().skin()->name(), MoleGarden::kHatSkin);
    ASSERT_NE(plain->skeleton().skin(), nullptr);
    EXPECT_EQ(plain->skeleton().skin()->name(), "default");
    EXPECT_EQ(mole(4)->getOpacity(), 0) << "the sprite itself draws nothing";

    eng::Image* image = garden->hole(0)->texture->newImage();
    ASSERT_NE(image, nullptr);
    if (const char* out = std::getenv("TP_MOLE_DUMP")) {
        // For a look at the art: this texture, and the whole garden.
        garden->hole(0)->texture->saveToFile(std::string(out) + "_hole.png");
        if (eng::Image* shot = eng::RenderTexture::captureNode(scene, 1024, 768)) shot->saveToFile(std::string(out) + "_scene.png");
    }
    auto alphaAt = [&](int x, int yFromBottom) { return image->pixelAt(x, 199 - yFromBottom).a; };
    EXPECT_GT(alphaAt(100, 100), 200) << "the rig's head";
    EXPECT_GT(alphaAt(100, 40), 200) << "its body above the lip";
    for (int x = 80; x <= 120; x += 4) EXPECT_EQ(alphaAt(x, 8), 0) << "below the lip at x " << x;

    // A hit: the hatted mole laughs, the plain one droops.
    tap(up(4).x, up(4).y);
    tap(up(0).x, up(0).y);
    frames(1);
    EXPECT_EQ(hatted->state().getCurrent(0)->animation()->name(), "cheer");
    EXPECT_EQ(plain->state().getCurrent(0)->animation()->name(), "sad");
}

TEST_F(MoleGardenTest, PlainMolesScoreAndHatsTakeAPointAwayNeverBelowZero) {
    // Wave 1: hole 4 with the hat, then hole 0. Wave 2: hole 8, with the hat.
    makeGarden(2, 1, {4, 0, 0, 0});
    startWave();
    EXPECT_EQ(mole(4)->getSpriteFileName(), MoleGarden::kHatImage);
    EXPECT_EQ(mole(0)->getSpriteFileName(), MoleGarden::kPlainImage);
    runTo(kPeakTime);
    EXPECT_EQ(plays("hamster.mp3"), 2) << "each mole squeaks as it rises";

    tap(up(0).x, up(0).y);
    frames(1);
    EXPECT_EQ(garden->hits(), 1);
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(plays("hamster2.mp3"), 1);
    EXPECT_EQ(mole(0)->getSpriteFileName(), "game/moleAttack/susliks_hit.png");

    tap(up(4).x, up(4).y);
    frames(1);
    EXPECT_EQ(garden->hits(), 0);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(plays("laugh.mp3"), 1);
    EXPECT_EQ(mole(4)->getSpriteFileName(), "game/moleAttack/hat_hit.png");

    runTo(2.0f);
    EXPECT_EQ(mole(0)->getTag(), MoleGarden::kTagIn);
    EXPECT_EQ(mole(4)->getTag(), MoleGarden::kTagIn);
}

TEST_F(MoleGardenTest, AHatAtZeroLeavesTheCountAtZero) {
    makeGarden(1, 1, {8, 0});
    startWave();
    runTo(kPeakTime);
    tap(up(8).x, up(8).y);
    frames(1);
    EXPECT_EQ(garden->hits(), 0);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(plays("laugh.mp3"), 1);
}

TEST_F(MoleGardenTest, ASinkingMoleCanBeHitOnceAndThenSinksAtOnce) {
    makeGarden(1, 0, {4, 0});
    startWave();
    runTo(kSinkStart + 0.2f);
    const float y = mole(4)->getPositionY();
    ASSERT_LT(y, up(4).y - 10.0f) << "the mole is on its way down";
    // Above the visible line (layout y - 80) and inside the sinking mole's picture.
    tap(up(4).x, up(4).y - 72.0f);
    tap(up(4).x, up(4).y - 72.0f);
    frames(1);
    EXPECT_EQ(garden->hits(), 1) << "the second tap finds a mole that is no longer click-able";
    tap(up(4).x, up(4).y - 72.0f);
    frames(1);
    EXPECT_EQ(garden->hits(), 1);
    // 0.5 s with the hit look where it was hit, then 0.1 s down into the hole.
    frames(static_cast<int>(0.45f / kFrame));
    EXPECT_EQ(mole(4)->getTag(), MoleGarden::kTagOut);
    frames(static_cast<int>(0.2f / kFrame));
    EXPECT_EQ(mole(4)->getTag(), MoleGarden::kTagIn);
    EXPECT_FLOAT_EQ(mole(4)->getPositionY(), mole(4)->getSavedPosition().y);
}

TEST_F(MoleGardenTest, ATouchBelowAMolesVisibleLineMisses) {
    makeGarden(1, 0, {1, 0});
    startWave();
    runTo(kPeakTime);
    // Inside the risen mole's picture (it reaches 110 below its layout y) but
    // under the lip, 80 below: no hit.
    tap(up(1).x, up(1).y - 84.0f);
    frames(1);
    EXPECT_EQ(garden->hits(), 0);
    EXPECT_TRUE(mole(1)->isClickAble());
    tap(up(1).x, up(1).y - 78.0f);
    frames(1);
    EXPECT_EQ(garden->hits(), 1);
}

TEST_F(MoleGardenTest, OneTouchOverTwoMolesHitsTheNearerOneOnly) {
    // Hole 1 (back row) and hole 4 (the row in front of it) in the same column.
    makeGarden(2, 0, {1, 0, 4, 0});
    startWave();
    runTo(kPeakTime);
    ASSERT_GT(mole(4)->getZOrder(), mole(1)->getZOrder());
    // Above hole 1's lip and inside the top of hole 4's picture.
    tap(up(1).x, up(1).y - 72.0f);
    frames(1);
    EXPECT_EQ(garden->hits(), 1);
    EXPECT_FALSE(mole(4)->isClickAble());
    EXPECT_TRUE(mole(1)->isClickAble());
}

TEST_F(MoleGardenTest, SimultaneousTouchesEachHitTheirMole) {
    makeGarden(2, 0, {0, 0, 8, 0});
    startWave();
    runTo(kPeakTime);
    int ids[2] = {1, 2};
    Vec2 a = director().getView().designToView(up(0));
    Vec2 b = director().getView().designToView(up(8));
    float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y};
    director().handleTouches(eng::TouchPhase::Began, ids, xs, ys, 2);
    director().handleTouches(eng::TouchPhase::Ended, ids, xs, ys, 2);
    frames(1);
    EXPECT_EQ(garden->hits(), 2);
}

TEST_F(MoleGardenTest, PauseAndResumeKeepEveryMoleWhereItWas) {
    makeGarden(3, 1, {0, 0, 4, 3, 8, 5});
    startWave();
    runTo(0.8f);
    std::vector<float> before;
    for (const auto& hole : garden->holes()) before.push_back(hole.mole->getPositionY());
    garden->pause();
    frames(180);
    for (size_t i = 0; i < garden->holes().size(); ++i) {
        EXPECT_FLOAT_EQ(garden->holes()[i].mole->getPositionY(), before[i]) << garden->holes()[i].key;
    }
    garden->resume();
    // Resumed, the wave goes on from where it stopped: hole 0 reaches the top on time.
    runTo(kPeakTime);
    EXPECT_NEAR(mole(0)->getPositionY(), mole(0)->getSavedPosition().y + MoleRules::kRise, 0.5f);
    EXPECT_EQ(mole(0)->getTag(), MoleGarden::kTagOut);
}

}  // namespace
