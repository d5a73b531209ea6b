/*
 * Follows the ConfigManager through game visits: choosing a level, entering the game, replaying,
 * going on and starting afresh. A visit begins with gotoNextGameSceneBefore(), which stores level
 * and type, and gotoNextGameScene() then enters the game; gotoNextGameSceneUseTransition()
 * restarts it within the same visit. Scenes come from factories registered for each game type, and
 * here these factories record what they made. The manager is one shared object, so the tests
 * mostly check which call resets which field, and which requests reach the recording host. Table
 * look-ups and the waiting time between interstitials are tested on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/Common.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "game/config/ConfigManager.h"
#include "game/config/ProcessBase.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/SceneFixture.h"

namespace {

constexpr int kActionRewardVideo = 51;
constexpr int kActionUmengEvent = 43;

}  // namespace

class ConfigManagerTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Set before the manager is fetched, so that the tables it reads are the small fixture
        // ones.
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/game");
        QXUtils::setHost(&host);
        config = ConfigManager::sharedConfigManager();
    }

    // Registers a factory for type whose scenes are remembered in `made`; it
    // records the visit's fields as the scene's initialisation would see them.
    void registerTestScene(GAME_TYPE type) {
        // The factory captures `this`, so it may run only while the fixture is alive. It reads
        // selectedParticipant at the moment of creation, which lets a test tell whether a reset
        // came before or after the scene was made.
        ConfigManager::registerGameScene(type, [this] {
            eng::Scene* s = eng::Scene::create();
            made.push_back(s);
            seenParticipant.push_back(ConfigManager::sharedConfigManager()->selectedParticipant);
            return s;
        });
    }

    // Gives one string per request, such as "43:playGame,racing"; a request with no argument ends
    // in the colon, as in "51:".
    std::vector<std::string> hostActions() const {
        std::vector<std::string> out;
        for (const auto& r : host.requests()) out.push_back(std::to_string(r.action) + ":" + r.argument);
        return out;
    }

    RecordingHost host;
    // Fetched once in SetUp(). A test that calls restartRuntime() has to fetch the manager again
    // instead of using this pointer.
    ConfigManager* config = nullptr;
    std::vector<eng::Scene*> made;  // alive while running; compared by address only
    // Grows together with `made`, one entry for each scene, so equal indexes belong to the same
    // scene.
    std::vector<int> seenParticipant;
};

TEST_F(ConfigManagerTest, GameTablesFollowTheGameType) {
    struct Case {
        int type;
        const char* name;
        const char* levelKey;
        int facility;
        const char* file;
    };
    const Case cases[] = {
        {0, "shooting", "shootingLevel", 5, "synthetic/shooting.csv"},
        {1, "waterRace", "waterRaceLevel", 3, "synthetic/water.csv"},
        {2, "basketball", "basketballLevel", 4, "synthetic/basketball.csv"},
        {3, "moleAttack", "moleAttackLevel", 9, "synthetic/moleattack.csv"},
        {4, "racing", "racingLevel", 7, "synthetic/racing.csv"},
        {5, "magicHat", "magicHatLevel", 11, "synthetic/magic.csv"},
        {6, "skeet", "skeetLevel", 8, "synthetic/skeet.csv"},
        {7, "baseball", "baseballLevel", 10, "synthetic/baseball.csv"},
        {8, "luckyWheel", "luckyWheelLevel", 2, "synthetic/luckywheel.csv"},
        {9, "camera", "cameraLevel", 1, ""},
        {10, "ringBell", "ringBellLevel", 6, "synthetic/ring.csv"},
        {-1, "", "", -1, ""},
        {11, "", "", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ConfigManager::getGameName(c.type), c.name) << c.type;
        EXPECT_STREQ(ConfigManager::getGameLevelKey(c.type), c.levelKey) << c.type;
        EXPECT_EQ(ConfigManager::getHubFacility(c.type), c.facility) << c.type;
        EXPECT_STREQ(ConfigManager::getGameConfigFileName(c.type), c.file) << c.type;
        // A table is expected exactly where the file name isn't empty, so the camera and the two
        // unknown types must give null.
        EXPECT_EQ(config->getGameConfigWithType(GAME_TYPE(c.type)) != nullptr, *c.file != '\0') << c.type;
        // The reverse look-ups are checked for real games only, since the types -1 and 11 share
        // the empty name and facility -1 and can't be told apart.
        if (*c.name) {
            EXPECT_EQ(ConfigManager::getGameTypeWithName(c.name), c.type);
            EXPECT_EQ(ConfigManager::getGameTypeWithFacility(c.facility), c.type);
        }
    }
    // The name must match in case too.
    EXPECT_EQ(ConfigManager::getGameTypeWithName("Shooting"), -1);
    EXPECT_EQ(ConfigManager::getGameTypeWithFacility(12), -1);
}

TEST_F(ConfigManagerTest, StartsWithTheDocumentedValues) {
    EXPECT_EQ(config, ConfigManager::sharedConfigManager());
    EXPECT_EQ(config->getLevelId(), 1);
    EXPECT_EQ(config->getGameType(), GAME_SHOOTING);
    EXPECT_EQ(config->getJumpType(), JUMP_GAME_TO_HUB);
    EXPECT_FALSE(config->getGameComplete());
    EXPECT_EQ(config->getGameRewardOnce(), 0);
    EXPECT_EQ(config->getGameAdmission(), 0);
    EXPECT_EQ(config->getAgainPlayGameTime(), 0);
    EXPECT_EQ(config->getPlayGameStatus(), PLAY_GAME_NONE);
    EXPECT_EQ(config->getShowCharBostLastTime(), 0);
    EXPECT_EQ(config->getAgainTimeEachLevel(), 0);
    EXPECT_EQ(config->mapPosition, eng::Vec2(0.0f, 0.0f));
    EXPECT_EQ(config->selectedParticipant, -1);
    EXPECT_EQ(config->loadingLayerNo, 1);

    // mapScale is TO_SCALE_HEIGHT x 0.62: 1280 x 720 pixels show 1024 x 576 design points.
    restartRuntime();
    // The sizes are set before the manager is fetched again, because mapScale depends on them. The
    // width gives 1280 / 1024 = 1.25 pixels per point, so 720 pixels show 720 / 1.25 = 576 points,
    // and the scale is 0.75 x 0.62 = 0.465.
    director().getView().setFrameSize({1280, 720});
    director().getView().setDesignResolutionSize({1024, 768});
    EXPECT_FLOAT_EQ(ConfigManager::sharedConfigManager()->mapScale, 576.0f / 768.0f * 0.62f);
}

TEST_F(ConfigManagerTest, AdmissionAndRewardLookUps) {
    struct Case {
        const char* key;
        GAME_TYPE type;
        int admission;
        int reward;
    };
    // 50 is the fallback for both values when the table or the row is missing. It does not replace
    // a reward of 0, as the lucky wheel case shows.
    const Case cases[] = {
        {"7", GAME_SHOOTING, 13, 17},
        {"A", GAME_LUCKY_WHEEL, 20, 0},
        {"lv.1", GAME_RING_BELL, 15, 5},
        {"lv.2", GAME_RING_BELL, 16, 10},
        {"1", GAME_CAMERA, 50, 50},          // no table
        {"1", GAME_TYPE(11), 50, 50},
        {"1", GAME_TYPE(-3), 50, 50},
        {"8", GAME_SHOOTING, 50, 50},        // no such row
        {"lv.9", GAME_RING_BELL, 50, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config->getAdmissionFromConfigWithArea(c.key, c.type), c.admission) << c.key << " " << c.type;
        EXPECT_EQ(config->getRewardFromConfigWithArea(c.key, c.type), c.reward) << c.key << " " << c.type;
    }
    EXPECT_EQ(config->getAdmissionFromConfig(7, GAME_SHOOTING), 13);
    EXPECT_EQ(config->getRewardFromConfig(7, GAME_SHOOTING), 17);
    // The look-ups without arguments use the level and type stored by this call, here level 5 of
    // the race.
    config->gotoNextGameSceneBefore(5, GAME_RACING);
    EXPECT_EQ(config->getAdmissionFromConfig(), 18);
    EXPECT_EQ(config->getRewardFromConfig(), 27);
    EXPECT_EQ(config->getAdmissionFromConfigWithArea(nullptr, GAME_RING_BELL), 50);
}

TEST_F(ConfigManagerTest, MissingKeyIsLoggedWhileMissingTableIsNot) {
    eng::LogCapture log;
    // The camera has no table by design, so the fallback is silent. The magic hat has one, so a
    // key that isn't in it is logged with file and key.
    EXPECT_EQ(config->getAdmissionFromConfigWithArea("1", GAME_CAMERA), 50);
    EXPECT_FALSE(log.contains("has no row"));
    EXPECT_EQ(config->getRewardFromConfig(3, GAME_MAGIC_HAT), 50);
    EXPECT_TRUE(log.contains("synthetic/magic.csv has no row \"3\"")) << log.text();
}

TEST_F(ConfigManagerTest, InterstitialAtMostOncePer30Seconds) {
    // With true the call refuses and leaves the stored time alone, so it doesn't use up the next
    // chance.
    EXPECT_FALSE(config->checkAndSetShowCharBostLastTime(true));
    EXPECT_EQ(config->getShowCharBostLastTime(), 0);

    EXPECT_TRUE(config->checkAndSetShowCharBostLastTime(false));  // from the initial 0
    int64_t first = config->getShowCharBostLastTime();
    EXPECT_EQ(first, clock.nowMillis());

    // The limit itself still refuses: more than 30000 ms must have passed. A refusal keeps the old
    // time, so repeated tries don't lengthen the wait.
    clock.advanceMillis(30000);
    EXPECT_FALSE(config->checkAndSetShowCharBostLastTime(false));
    EXPECT_EQ(config->getShowCharBostLastTime(), first);
    clock.advanceMillis(1);  // 30001 ms
    // The wait is over by now, so only the flag can cause this refusal; the next call with false
    // still succeeds and stores first + 30001.
    EXPECT_FALSE(config->checkAndSetShowCharBostLastTime(true));
    EXPECT_EQ(config->getShowCharBostLastTime(), first);
    EXPECT_TRUE(config->checkAndSetShowCharBostLastTime(false));
    EXPECT_EQ(config->getShowCharBostLastTime(), first + 30001);
    EXPECT_FALSE(config->checkAndSetShowCharBostLastTime(false));
}

// A whole visit: hub pick, loading, replay, next level, back to the hub, a new visit.
TEST_F(ConfigManagerTest, VisitSequence) {
    registerTestScene(GAME_RACING);
    // Leaves values of an earlier visit in the fields, so that each reset below can be seen to
    // happen.
    config->setGameAdmission(99);
    config->setAgainPlayGameTime(4);
    config->setAgainTimeEachLevel(2);
    config->selectedParticipant = 3;
    config->setGameComplete(true);
    config->setGameRewardOnce(40);

    // The hub picks the race.
    config->gotoNextGameSceneBefore(1, GAME_RACING);
    EXPECT_EQ(config->getLevelId(), 1);
    EXPECT_EQ(config->getGameType(), GAME_RACING);
    EXPECT_EQ(config->getGameAdmission(), 0);
    EXPECT_EQ(config->getAgainPlayGameTime(), 0);
    EXPECT_EQ(config->getAgainTimeEachLevel(), 0);
    // Has to follow gotoNextGameSceneBefore(), which would set the admission back to 0.
    config->setGameAdmission(config->getAdmissionFromConfig(1, GAME_RACING));
    config->setJumpType(JUMP_HUB_TO_GAME);

    // The loading scene enters the game: one video request, then the event.
    config->gotoNextGameScene();
    EXPECT_EQ(hostActions(), (std::vector<std::string>{std::to_string(kActionRewardVideo) + ":",
                                                       std::to_string(kActionUmengEvent) + ":playGame,racing"}));
    EXPECT_EQ(QXUtils::getLastRewardVideoLockKey(), "loading");
    EXPECT_EQ(config->getGameRewardOnce(), 0);
    EXPECT_FALSE(config->getGameComplete());
    EXPECT_EQ(config->selectedParticipant, -1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(seenParticipant.back(), -1);  // reset before the scene was made
    // The director switches scenes while running a frame, so one is needed before
    // getRunningScene() can be compared.
    frames(1);
    EXPECT_EQ(director().getRunningScene(), made[0]);  // at once, no transition
    EXPECT_FALSE(director().isInTransition());
    config->setPlayGameStatus(PLAY_GAME_PLAYING);

    // The player picks a racer, wins nothing yet, buys a replay.
    config->selectedParticipant = 2;
    // Forgets the requests made on entry, so the checks for an empty list below speak for the
    // replay and the next level alone.
    host.clear();
    config->addAgainPlayGameTime();
    config->addAgainTimeEachLevel();
    config->setJumpType(JUMP_REPLAY_OR_NEXT);
    // These 7 are gone after the restart: gotoNextGameSceneUseTransition() sets the reward back to
    // 0 but keeps the level, the participant and the replay counts.
    config->addGameRewardOnce(7);
    config->gotoNextGameSceneUseTransition();
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(config->getGameRewardOnce(), 0);
    EXPECT_EQ(config->getLevelId(), 1);
    EXPECT_EQ(config->selectedParticipant, 2);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(seenParticipant.back(), 2);
    frames(1);
    EXPECT_TRUE(director().isInTransition());  // the 0.5 s fade
    // Together with the frame above this makes 41, enough for the fade to end; later steps run 41
    // frames in one go.
    frames(40);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), made[1]);

    // Next level.
    config->setLevelId(config->getLevelId() + 1);
    // The test clears the level's count itself on moving on. The visit's count is left alone and
    // still reads 1 after the restart.
    config->setAgainTimeEachLevel(0);
    config->gotoNextGameSceneUseTransition();
    frames(41);
    EXPECT_EQ(director().getRunningScene(), made[2]);
    EXPECT_EQ(config->getLevelId(), 2);
    EXPECT_EQ(config->selectedParticipant, 2);
    EXPECT_EQ(config->getAgainPlayGameTime(), 1);
    EXPECT_TRUE(host.requests().empty());

    // The player takes the reward and goes back to the hub.
    config->addGameRewardOnce(config->getRewardFromConfig());
    config->setGameComplete(true);
    config->setJumpType(JUMP_GAME_TO_HUB);
    config->setPlayGameStatus(PLAY_GAME_NONE);
    EXPECT_EQ(config->getGameRewardOnce(), 50);  // the fixture race table has no level 2

    // A fresh visit starts at level 1 with no racer.
    config->gotoNextGameSceneBefore(1, GAME_RACING);
    // The host was last cleared before the replay, so the single event counted below belongs to
    // this second entry.
    config->gotoNextGameScene();
    EXPECT_EQ(config->getLevelId(), 1);
    EXPECT_EQ(config->selectedParticipant, -1);
    EXPECT_EQ(config->getGameRewardOnce(), 0);
    EXPECT_FALSE(config->getGameComplete());
    EXPECT_EQ(host.requestsFor(kActionUmengEvent).size(), 1u);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), made[3]);
}

// Each bought replay adds to the visit's and the level's replay counts, and
// each accepted reward to the visit's winnings; restarting the game for a
// replay or the next level keeps them, and only a new visit starts again at 0.
TEST_F(ConfigManagerTest, ReplaysAndRewardsAddUpOverSeveralReplays) {
    registerTestScene(GAME_BASKETBALL);
    config->gotoNextGameSceneBefore(1, GAME_BASKETBALL);
    config->gotoNextGameScene();
    frames(1);
    // Goes through a bought replay in the order used above: count first, then restart. The 41
    // frames let the fade finish before the next restart begins.
    auto replay = [&] {
        config->addAgainPlayGameTime();
        config->addAgainTimeEachLevel();
        config->setJumpType(JUMP_REPLAY_OR_NEXT);
        config->gotoNextGameSceneUseTransition();
        frames(41);
    };
    for (int i = 1; i <= 3; ++i) {
        replay();
        EXPECT_EQ(config->getAgainPlayGameTime(), i);
        EXPECT_EQ(config->getAgainTimeEachLevel(), i);
    }

    // The next level: its own count starts again, the visit's goes on.
    config->setLevelId(2);
    config->setAgainTimeEachLevel(0);
    config->gotoNextGameSceneUseTransition();
    frames(41);
    replay();
    replay();
    // The visit has 3 replays on level 1 and 2 on level 2, which makes 5, while the level's own
    // count holds only the last 2.
    EXPECT_EQ(config->getAgainPlayGameTime(), 5);
    EXPECT_EQ(config->getAgainTimeEachLevel(), 2);
    // An argument adds that many at once: 5 + 2 = 7 for the visit and 2 + 2 = 4 for the level.
    // Without one, a single replay is added.
    config->addAgainPlayGameTime(2);
    config->addAgainTimeEachLevel(2);
    EXPECT_EQ(config->getAgainPlayGameTime(), 7);
    EXPECT_EQ(config->getAgainTimeEachLevel(), 4);

    // Both rewards are added with no restart between them, since a restart would set the sum back
    // to 0.
    config->addGameRewardOnce(30);
    config->addGameRewardOnce(20);
    EXPECT_EQ(config->getGameRewardOnce(), 50);

    config->gotoNextGameSceneBefore(1, GAME_BASKETBALL);
    EXPECT_EQ(config->getAgainPlayGameTime(), 0);
    EXPECT_EQ(config->getAgainTimeEachLevel(), 0);
}

TEST_F(ConfigManagerTest, PlayGameIsLoggedOncePerEntryAndNeverOnReplay) {
    registerTestScene(GAME_SKEET);
    config->gotoNextGameSceneBefore(1, GAME_SKEET);
    config->gotoNextGameScene();
    frames(1);
    // Three restarts make three more scenes, four with the entry, yet the event and the video
    // request stay at one each because only gotoNextGameScene() sends them.
    for (int i = 0; i < 3; ++i) {
        config->gotoNextGameSceneUseTransition();
        frames(41);
    }
    auto events = host.requestsFor(kActionUmengEvent);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].argument, "playGame,skeet");
    EXPECT_EQ(host.requestsFor(kActionRewardVideo).size(), 1u);
    EXPECT_EQ(made.size(), 4u);
}

TEST_F(ConfigManagerTest, UnregisteredOrUnknownGameChangesNothing) {
    registerTestScene(GAME_SKEET);
    // Covers a known game without a factory and a type on either side of the valid range 0 to 10.
    for (GAME_TYPE type : {GAME_BASEBALL, GAME_TYPE(11), GAME_TYPE(-1)}) {
        // Stores level and type even when no scene can follow, which is why the level still reads
        // 2 at the end.
        config->gotoNextGameSceneBefore(2, type);
        config->setGameRewardOnce(30);
        config->setGameComplete(true);
        config->selectedParticipant = 4;
        eng::LogCapture log;
        // Whether a factory exists must be settled before anything is reset or requested;
        // otherwise the visit's fields would be lost, or a video asked for, with no game to show.
        config->gotoNextGameScene();
        config->gotoNextGameSceneUseTransition();
        EXPECT_TRUE(log.contains("scene unchanged")) << type << ": " << log.text();
        frames(2);
        EXPECT_EQ(director().getRunningScene(), scene) << type;
        EXPECT_TRUE(host.requests().empty()) << type;
        EXPECT_EQ(config->getGameRewardOnce(), 30);
        EXPECT_TRUE(config->getGameComplete());
        EXPECT_EQ(config->selectedParticipant, 4);
        EXPECT_EQ(config->getLevelId(), 2);
    }
    EXPECT_TRUE(made.empty());
}

TEST_F(ConfigManagerTest, FactoryThatFailsLeavesTheSceneAndLogsNoEvent) {
    // Here a factory is registered but returns null, so the failure appears only when the scene is
    // made. The event must therefore be sent after the scene exists, or a game that never started
    // would be counted.
    ConfigManager::registerGameScene(GAME_MAGIC_HAT, [] { return static_cast<eng::Scene*>(nullptr); });
    config->gotoNextGameSceneBefore(1, GAME_MAGIC_HAT);
    eng::LogCapture log;
    config->gotoNextGameScene();
    EXPECT_TRUE(log.contains("could not be made")) << log.text();
    frames(1);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_TRUE(host.requestsFor(kActionUmengEvent).empty());
}

TEST_F(ConfigManagerTest, RegistrationReplacesAndUnregisters) {
    // Holds only if registrations from other tests don't carry over into this one.
    EXPECT_FALSE(ConfigManager::isGameSceneRegistered(GAME_SHOOTING));
    registerTestScene(GAME_SHOOTING);
    EXPECT_TRUE(ConfigManager::isGameSceneRegistered(GAME_SHOOTING));
    int other = 0;
    // Registering again replaces the first factory, so `made` stays empty. This one captures a
    // local variable by reference and must not be called after the test returns; it is
    // unregistered below.
    ConfigManager::registerGameScene(GAME_SHOOTING, [&other] {
        ++other;
        return eng::Scene::create();
    });
    config->gotoNextGameSceneBefore(1, GAME_SHOOTING);
    config->gotoNextGameScene();
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(made.empty());
    ConfigManager::unregisterGameScene(GAME_SHOOTING);
    EXPECT_FALSE(ConfigManager::isGameSceneRegistered(GAME_SHOOTING));
    // Types outside the valid range are answered with false, so callers needn't check the range
    // first.
    EXPECT_FALSE(ConfigManager::isGameSceneRegistered(-1));
    EXPECT_FALSE(ConfigManager::isGameSceneRegistered(11));
    // Lets the requested scene change take place before the test ends.
    frames(1);
}
