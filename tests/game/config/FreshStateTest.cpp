// One runtime holds the whole process-wide state: what one run leaves in any
// service, from the engine to the game's managers, is gone in the next, and
// the user-defaults store's unflushed sets reach the disk when a run ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/SpriteFrame.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "engine/render/text/FontRegistry.h"
#include "engine/skeleton/Atlas.h"
#include "framework/QXBase.h"
#include "framework/QXButton.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/config/ConfigManager.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

namespace {

// The framework's touch claim and toggle group are protected statics.
struct TouchClaim : QXBase {
    // Reaches the protected static by way of the derived struct. The id claimed here stays set
    // until the run ends, and the test expects -1 from getGlobalMovingTouchId after the restart.
    static void claim(int32_t id) { globalMovingTouchId = id; }
};

// Does nothing when it hears a notification. The tests need a live object for the notification
// center to register, and count the registrations, not the calls.
class Observer : public eng::Ref {
public:
    void heard(eng::Ref*) {}
};

class FreshStateTest : public tp::testing::RuntimeFixture {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
    // temporary folder.
    void SetUp() override {
        RuntimeFixture::SetUp();
        ASSERT_TRUE(dir.create("tp-fresh"));
    }
    // The base fixture goes first, so the observer is still alive while the fixture takes its
    // runtime down. The reference released here is the one that new gave the test. It is null when
    // a test stopped before dirtyEverything got as far as creating it.
    void TearDown() override {
        RuntimeFixture::TearDown();
        if (observer) observer->release();
    }

    // Leaves something behind in every service a run has.
    void dirtyEverything() {
        // The clock is a member of the fixture and is handed over by address, so it has to outlive
        // the run that uses it. It stands at 42, which the test looks for before and after the
        // restart.
        eng::setEngineClock(&clock);
        eng::FileUtils& files = eng::FileUtils::instance();
        files.setAssetRoot(TP_FIXTURES_DIR);
        // ASSERT macros return without a value, which is why this helper has to be void.
        ASSERT_TRUE(files.setWritablePath(dir.path() + "/writable"));
        eng::UserDefaults::instance().open(dir.path() + "/defaults.sqlite");
        eng::UserDefaults::instance().setInt("gold", 321);  // never flushed: the end of the run commits it
        eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        eng::AudioEngine::instance().playBackgroundMusic("sound/x.mp3");

        eng::Director& director = eng::Director::instance();
        director.getView().setFrameSize({1280, 720});
        director.runWithScene(eng::Scene::create());
        director.pause();
        observer = new Observer();
        eng::NotificationCenter::instance().addObserver(observer, &Observer::heard, "goldChanged");

        // 4 by 4 pixels at four bytes each, 64 bytes in all, each 255.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        eng::RefPtr<eng::Image> image(eng::Image::createWithPixels(4, 4, pixels.data(), true));
        ASSERT_TRUE(image);
        eng::Texture2D* texture = eng::TextureCache::instance().addImage(image.get(), "left-over");
        ASSERT_NE(texture, nullptr);
        eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 4, 4}), "left-over");
        eng::FontRegistry::instance().registerFont("Left Over", "/nowhere/left-over.ttf");
        eng::setAtlasPageTextureHooks({[](eng::AtlasPage&) { return false; }, nullptr});

        // Changed on a copy and stored back, so the other settings keep the values they had.
        HostSettings settings = HostSettings::shared();
        settings.bannerUnitId = "left-over";
        HostSettings::setShared(settings);
        QXUtils::setHost(&host);
        QXUtils::setAdsDisabled(true);
        QXUtils::s_getFreeUnlockedMap["loading"] = true;
        QXUtils::addEffect("left", "sound/left-over.mp3");
        QXUtils::setIsEffectMute(true);
        // The first click on this key is let through. The test asks with the same key and interval
        // after the restart, where the answer has to be true again.
        ASSERT_TRUE(QXUtils::canClick("play", 60000));
        TouchClaim::claim(4);
        QXButton::setClickEffectDefault(1);

        Common::playBgMusic(3);
        Common::playChartBoostAndVedio(true);
        ConfigManager::sharedConfigManager()->setGameType(GAME_RING_BELL);
        ConfigManager::registerGameScene(GAME_SKEET, [] { return eng::Scene::create(); });
    }

    // The folder, the clock and the host belong to the fixture and not to the runtime, so they
    // last through restartRuntime. That is how the second run can open the file that the first one
    // wrote.
    tp::testing::TempDir dir;
    eng::ManualClock clock{42};
    RecordingHost host;
    Observer* observer = nullptr;
};

// Comparable between two runs only when nothing has drawn a number before in either of them. Five
// draws are compared because a single equal number could be chance.
std::vector<long> draws() {
    std::vector<long> out;
    for (int i = 0; i < 5; ++i) out.push_back(QXUtils::randomInt(1000));
    return out;
}

// The draws come before dirtyEverything so that they are the first of their run. After the
// restart, nothing may draw ahead of the second call to draws, or the two lists would be out of
// step.
TEST_F(FreshStateTest, TheNextRunStartsFromNothingButWhatIsOnDisk) {
    const std::vector<long> firstDraws = draws();
    dirtyEverything();
    ASSERT_EQ(eng::engineClock().nowMillis(), 42);
    restartRuntime();

    // A clock left behind would still answer the fixed 42.
    EXPECT_NE(eng::engineClock().nowMillis(), 42) << "the system clock again";
    EXPECT_EQ(eng::FileUtils::instance().assetRoot(), "assets/");
    // Checked before the store is opened again: the 321 read below then comes from the file and
    // not from a store that stayed open in memory.
    EXPECT_FALSE(eng::UserDefaults::instance().isOpen());
    eng::UserDefaults::instance().open(dir.path() + "/defaults.sqlite");
    EXPECT_EQ(eng::UserDefaults::instance().getInt("gold"), 321) << "the end of the run committed the store";
    // The backend of a fresh run has the same name as a recording one. That no music plays shows
    // that the track started above went with the old run.
    EXPECT_EQ(std::string(eng::AudioEngine::instance().backend().name()),
              std::string(eng::RecordingAudioBackend().name()));
    EXPECT_FALSE(eng::AudioEngine::instance().isBackgroundMusicPlaying());

    eng::Director& director = eng::Director::instance();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_FALSE(director.isPaused());
    EXPECT_EQ(director.getTotalFrames(), 0u);
    EXPECT_EQ(director.getView().getFrameSize(), eng::Size(1024, 768));
    EXPECT_EQ(eng::NotificationCenter::instance().observerCount("goldChanged"), 0u);

    EXPECT_EQ(eng::TextureCache::instance().textureForKey("left-over"), nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::instance().frameCount(), 0u);
    // Rules out the left-over path and nothing more, so whatever the registry answers for an
    // unknown name is accepted.
    EXPECT_NE(eng::FontRegistry::instance().fileForName("Left Over"), "/nowhere/left-over.ttf");
    EXPECT_EQ(eng::Renderer::current(), nullptr);

    EXPECT_NE(HostSettings::shared().bannerUnitId, "left-over");
    EXPECT_EQ(QXUtils::getHost(), nullptr);
    EXPECT_FALSE(QXUtils::isAdsDisabled());
    EXPECT_TRUE(QXUtils::s_getFreeUnlockedMap.empty());
    EXPECT_TRUE(QXUtils::s_effectKeyVector.empty());
    EXPECT_TRUE(QXUtils::canClick("play", 60000));
    EXPECT_EQ(draws(), firstDraws) << "the random numbers of a fresh run";
    EXPECT_EQ(QXBase::getGlobalMovingTouchId(), -1);
    EXPECT_EQ(QXButton::getClickEffectDefault(), 0);
    EXPECT_EQ(QXSkeletonDataCache::getInstance()->size(), 0u);

    EXPECT_EQ(Common::getBgMusicIndex(), -1);
    EXPECT_EQ(Common::getVideoCounter(), 0);
    EXPECT_EQ(ConfigManager::sharedConfigManager()->getGameType(), GAME_SHOOTING);
    EXPECT_FALSE(ConfigManager::isGameSceneRegistered(GAME_SKEET));
}

// Two counted objects are left behind, one held by the scheduler and one by the autorelease pool.
// The count goes from 0 to 2 and has to be 0 again once the run has ended.
TEST_F(FreshStateTest, TheEndOfARunFreesWhatItsServicesHeld) {
    // The leak checker sees whatever a run keeps; here the objects say so themselves.
    struct Counted : eng::Ref {
        // The counter is a local of the test, so it outlives the objects that point to it and can
        // be read after they are gone.
        explicit Counted(int* alive) : alive(alive) { ++*alive; }
        ~Counted() override { --*alive; }
        void tick(float) {}
        int* alive;
    };
    int alive = 0;
    dirtyEverything();
    auto* scheduled = new Counted(&alive);
    eng::Director::instance().getScheduler().schedule(scheduled, &Counted::tick, 1.0f);
    scheduled->release();  // the scheduler keeps it
    (new Counted(&alive))->autorelease();
    // Still 2 after the release above, which shows that the scheduler took a reference of its own.
    // With 1 here, the final 0 would say nothing about the scheduler.
    ASSERT_EQ(alive, 2);
    restartRuntime();
    EXPECT_EQ(alive, 0);
}

}  // namespace
