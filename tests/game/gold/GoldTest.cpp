/*
 * Exercises the coin purse, which lives in static Gold functions, and the Gold node that displays
 * it with a countdown to the next refill. Purse tests call addGold and subGold, then compare the
 * total, the stored value and the totals collected by the watcher. Display tests set the purse,
 * add a display to the scene and advance time before reading the labels. Reward tests start the
 * coin flight and check when and in which portions the money arrives. Purse, countdown and
 * ConfigManager outlive a display, so tests set the state they depend on first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "layouts/QXLayerJson.h"
#include "tests/game/gold/GoldFixture.h"

namespace tp_gold_test {
namespace {

using GoldTest = GoldFixture;

// ---- the purse ---------------------------------------------------------------------------

TEST_F(GoldTest, AFreshInstallationHas150Coins) {
    EXPECT_EQ(Gold::getTotalGold(), 150);
    // The -1 means that no value is stored, so the 150 above is a default, and reading it does not
    // write it back.
    EXPECT_EQ(storedGold(), -1) << "nothing is written before the first change";
}

// The second argument of addGold tells a refill from a reward. With 148 coins, a reward of 5 gives
// 153, while a refill of 5 stops at the cap of 150. A refill on 160 leaves 160 rather than cutting
// it down to the cap, and subtracting 30 from 20 ends at 0 instead of going negative.
TEST_F(GoldTest, EveryChangeIsStoredFlushedAndAnnounced) {
    struct Case {
        const char* name;
        int before;
        int amount;
        enum { Add, Refill, Sub } op;
        int after;
    };
    const Case cases[] = {
        {"a reward", 100, 20, Case::Add, 120},
        {"a reward past the cap", 148, 5, Case::Add, 153},
        {"a reward on top of the cap", 150, 20, Case::Add, 170},
        {"a refill below the cap", 100, 5, Case::Refill, 105},
        {"a refill reaching the cap", 145, 5, Case::Refill, 150},
        {"a refill past the cap stops at it", 148, 5, Case::Refill, 150},
        {"a refill never takes rewarded coins away", 160, 5, Case::Refill, 160},
        {"taking some", 100, 30, Case::Sub, 70},
        {"taking all", 20, 20, Case::Sub, 0},
        {"taking more than there is", 20, 30, Case::Sub, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGold(c.before);
        // Cleared after setGold, so that the list holds just what the change under test announces.
        watcher->counts.clear();
        if (c.op == Case::Sub) Gold::subGold(c.amount);
        else Gold::addGold(c.amount, c.op == Case::Refill);
        EXPECT_EQ(Gold::getTotalGold(), c.after);
        EXPECT_EQ(storedGold(), c.after) << "flushed at once";
        // One announcement is expected, carrying the new total. This holds even where the total
        // stays the same, as for the refill on 160 coins.
        EXPECT_EQ(watcher->counts, std::vector<int>{c.after});
    }
}

// Silence needs both conditions at once: the coins are a refill and the status is
// PLAY_GAME_PLAYING. A reward during play still sounds, and so does a refill on the hub. A payment
// makes no coin sound.
TEST_F(GoldTest, TheRefillIsSilentOnlyDuringPlay) {
    struct Case {
        const char* name;
        PlayGameStatus status;
        bool refill;
        bool sub;
        int sounds;
    };
    const Case cases[] = {
        {"a refill on the hub", PLAY_GAME_NONE, true, false, 1},
        {"a refill during play", PLAY_GAME_PLAYING, true, false, 0},
        {"a reward during play", PLAY_GAME_PLAYING, false, false, 1},
        {"a reward on the hub", PLAY_GAME_NONE, false, false, 1},
        {"a payment", PLAY_GAME_NONE, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->clearRecords();
        setGold(100);
        // The status sits in a shared object and would carry over from the row before, so each row
        // sets its own.
        ConfigManager::sharedConfigManager()->setPlayGameStatus(c.status);
        if (c.sub) Gold::subGold(10);
        else Gold::addGold(5, c.refill);
        EXPECT_EQ(coinSounds(), c.sounds);
    }
}

// ---- the display and its countdown ----------------------------------------------------------

TEST_F(GoldTest, TheDisplayShowsTheCountAndTheCountdownOnlyBelowTheCap) {
    setGold(150);
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(gold->getNumberLabel(), nullptr);
    ASSERT_NE(gold->getTimeLayer(), nullptr);
    EXPECT_EQ(gold->getNumberLabel()->getString(), "150");
    // The purse starts exactly at the cap, which already counts as full: the countdown is hidden
    // at 150, not just above it.
    EXPECT_FALSE(gold->getTimeLayer()->isVisible());

    Gold::subGold(7);
    EXPECT_EQ(gold->getNumberLabel()->getString(), "143");
    EXPECT_TRUE(gold->getTimeLayer()->isVisible());
    // At the cap the countdown was set to a full period; it runs from there.
    EXPECT_EQ(gold->getMinuteLabel()->getString(), "1");
    // A full period starts at 1:59, not 2:00, because 0:00 is shown for a second as well. That
    // makes 120 ticks in all.
    EXPECT_EQ(gold->getSecondLabel()->getString(), "59");
    seconds(1.0);
    EXPECT_EQ(gold->getSecondLabel()->getString(), "58");

    // 143 + 30 = 173, which crosses the cap in one step while the countdown is running.
    Gold::addGold(30, false);
    EXPECT_EQ(gold->getNumberLabel()->getString(), "173");
    EXPECT_FALSE(gold->getTimeLayer()->isVisible()) << "a reward above the cap keeps the countdown hidden";
    EXPECT_EQ(Gold::getMinuteTime(), 1);
    // Crossing the cap puts the countdown back from 1:58 to the full 1:59, so a later payment
    // starts a whole period.
    EXPECT_EQ(Gold::getSecondTime(), 59);
    seconds(5.0);
    EXPECT_EQ(Gold::getSecondTime(), 59) << "no ticking at or above the cap";
    EXPECT_EQ(Gold::getTotalGold(), 173);
}

// At 0:00 the refill is not paid yet; the following tick pays it. The five coins would make 153,
// but the refill is cut at 150. Reaching the cap then resets the countdown to 1:59 and hides it.
TEST_F(GoldTest, At148CoinsAnd0_00TheNextTickStores150AndHidesTheCountdown) {
    setGold(148);
    // The time is static, so it can be set before a display exists; the display then opens with
    // it.
    Gold::resetTimeLable(0, 0);
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->getTimeLayer()->isVisible());
    EXPECT_EQ(gold->getMinuteLabel()->getString(), "0");
    // Seconds are padded to two digits, minutes are not.
    EXPECT_EQ(gold->getSecondLabel()->getString(), "00");

    seconds(1.0);
    EXPECT_EQ(Gold::getTotalGold(), 150);
    EXPECT_EQ(storedGold(), 150) << "not 153";
    EXPECT_EQ(gold->getNumberLabel()->getString(), "150");
    EXPECT_EQ(gold->getMinuteLabel()->getString(), "1");
    EXPECT_EQ(gold->getSecondLabel()->getString(), "59");
    EXPECT_FALSE(gold->getTimeLayer()->isVisible());
    // The status is not playing here, so this refill is audible.
    EXPECT_EQ(coinSounds(), 1);
    seconds(3.0);
    EXPECT_EQ(Gold::getSecondTime(), 59) << "the countdown stopped";
}

// Counting from 1:59, tick 59 shows 1:00, tick 60 shows 0:59, tick 119 shows 0:00 and tick 120
// pays five coins and starts again at 1:59.
TEST_F(GoldTest, FiveCoinsEvery120TicksEvenInAHiddenDisplay) {
    setGold(100);
    Gold::resetTime();
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    // Hiding affects what is seen and tapped, not the ticking: the labels read below go on
    // changing.
    gold->setGoldHideAndUnable();
    seconds(59.0);
    EXPECT_EQ(Gold::getMinuteTime(), 1);
    EXPECT_EQ(Gold::getSecondTime(), 0);
    seconds(1.0);
    EXPECT_EQ(Gold::getMinuteTime(), 0);
    EXPECT_EQ(Gold::getSecondTime(), 59);
    seconds(59.0);
    EXPECT_EQ(gold->getMinuteLabel()->getString(), "0");
    EXPECT_EQ(gold->getSecondLabel()->getString(), "00");
    EXPECT_EQ(Gold::getTotalGold(), 100);
    seconds(1.0);
    EXPECT_EQ(Gold::getTotalGold(), 105);
    EXPECT_EQ(gold->getMinuteLabel()->getString(), "1");
    EXPECT_EQ(gold->getSecondLabel()->getString(), "59");
    // A second whole period proves that the restart at 1:59 loses no tick and gains none.
    seconds(120.0);
    EXPECT_EQ(Gold::getTotalGold(), 110);
}

TEST_F(GoldTest, TheCountdownLivesAcrossDisplaysAndFollowsTimeChanged) {
    setGold(100);
    Gold::resetTimeLable(1, 30);
    Gold* first = addDisplay();
    ASSERT_NE(first, nullptr);
    seconds(10.0);
    first->removeFromParent();
    // The next scene's display picks up where the last one stopped.
    Gold* second = addDisplay();
    ASSERT_NE(second, nullptr);
    // 1:30 less the ten seconds on the first display leaves 1:20. Had the time been kept in the
    // node, the second display would not know it.
    EXPECT_EQ(second->getSecondLabel()->getString(), "20");
    seconds(5.0);
    EXPECT_EQ(Gold::getSecondTime(), 15);

    Gold::resetTimeLable(0, 42);
    // The new time is set from outside the display, and the labels are read after this
    // notification has told it to refresh.
    eng::NotificationCenter::instance().postNotification(Gold::kTimeChangedNotification);
    EXPECT_EQ(second->getMinuteLabel()->getString(), "0");
    EXPECT_EQ(second->getSecondLabel()->getString(), "42");
}

TEST_F(GoldTest, TheCounterSwallowsTapsUnlessHidden) {
    struct Listener : eng::Ref {
        int clicks = 0;
        void onClick(eng::Node*, void*) { ++clicks; }
    };
    // The RefPtr takes over the reference from new and keeps the listener alive while the card
    // calls it through a plain pointer.
    eng::RefPtr<Listener> listener = eng::RefPtr<Listener>::adopt(new Listener());
    // A large card under the counter, taking taps at the default priority.
    QXSprite* card = QXSprite::create("game/common/popup_card.png");
    ASSERT_NE(card, nullptr);
    card->setPosition(760, 560);
    card->setOnClick(listener.get(), qxevent_selector(Listener::onClick));
    scene->addChild(card);
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    // The rectangle is taken while the counter is visible and used again after hiding, so both
    // taps hit the same point.
    const eng::Rect counter = gold->getCounter()->getContentRectInWorld();
    // With the 1024 x 768 screen the margins give 1024 - 10 = 1014 and 768 - 10 = 758.
    EXPECT_NEAR(counter.getMaxX(), 1014.0f, 1.0f) << "10 points inside the right edge";
    EXPECT_NEAR(counter.getMaxY(), 758.0f, 1.0f) << "10 points below the top";

    tap(counter.getMidX(), counter.getMidY());
    EXPECT_EQ(listener->clicks, 0) << "the counter took the tap";
    // This point is outside the counter but still on the card, which shows that the card does take
    // taps.
    tap(600, 450);
    EXPECT_EQ(listener->clicks, 1) << "beside the counter the card is tapped";

    gold->setGoldHideAndUnable();
    tap(counter.getMidX(), counter.getMidY());
    EXPECT_EQ(listener->clicks, 2) << "a hidden display lets taps through";
}

// ---- rewards -------------------------------------------------------------------------------

TEST_F(GoldTest, ARewardIsPaidInSevenStepsWithACoinSoundEach) {
    struct Case {
        int reward;
        std::vector<int> steps;
    };
    // The first six steps each pay the reward divided by 7, rounded down, and the last pays what
    // is left. For 20 that is 6 x 2 = 12 and then 8; for 5 it is six times 0 and then 5.
    const Case cases[] = {
        {20, {2, 2, 2, 2, 2, 2, 8}},
        {5, {0, 0, 0, 0, 0, 0, 5}},
        {7, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        setGold(100);
        Gold* gold = addDisplay();
        ASSERT_NE(gold, nullptr);
        audio->clearRecords();
        watcher->counts.clear();
        gold->creatNewGoldPlayAni(c.reward, {200, 200});
        EXPECT_EQ(ConfigManager::sharedConfigManager()->getGameRewardOnce(), c.reward) << "pending while flying";
        seconds(0.5);
        EXPECT_TRUE(watcher->counts.empty()) << "nothing paid before the first coin arrives";
        seconds(1.0);
        std::vector<int> paid;
        // The watcher holds totals, so each portion is the difference from the total before it,
        // beginning with the 100 set above.
        int previous = 100;
        for (int count : watcher->counts) {
            paid.push_back(count - previous);
            previous = count;
        }
        EXPECT_EQ(paid, c.steps);
        // Steps that pay 0 sound too, so a reward of 5 also gives seven sounds.
        EXPECT_EQ(coinSounds(), 7);
        EXPECT_EQ(Gold::getTotalGold(), 100 + c.reward);
        EXPECT_EQ(storedGold(), 100 + c.reward);
        EXPECT_EQ(ConfigManager::sharedConfigManager()->getGameRewardOnce(), 0);
        EXPECT_EQ(gold->getRewardStep(), 7);
        EXPECT_EQ(gold->getNumberLabel()->getString(), std::to_string(100 + c.reward));
        // The display goes before the next row adds its own; two at once would both act on the
        // shared purse.
        gold->removeFromParent();
    }
}

TEST_F(GoldTest, TheStepsCome100MillisecondsApartAfterTheFirstCoinLands) {
    // Starting at the cap keeps refills out of the sampled totals.
    setGold(150);
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    // 70 divides evenly by 7, so each step is worth 10 and shows clearly in the samples.
    gold->creatNewGoldPlayAni(70, {100, 100});
    std::vector<int> countsAt;
    for (int frame = 1; frame <= 90; ++frame) {
        frames(1);
        // Six frames make 0.1 s, so 90 frames give 15 samples. The sixth, at 0.6 s, is the first
        // to show 160, and the twelfth, at 1.2 s, reaches 220.
        if (frame % 6 == 0) countsAt.push_back(Gold::getTotalGold());
    }
    // 0.1 s per entry: landing at 0.5 s, steps at 0.6 ... 1.2 s.
    const std::vector<int> expected = {150, 150, 150, 150, 150, 160, 170, 180, 190, 200, 210, 220, 220, 220, 220};
    EXPECT_EQ(countsAt, expected);
    EXPECT_FALSE(gold->getTimeLayer()->isVisible()) << "above the cap all along";
}

TEST_F(GoldTest, FourCoinsFlyToTheCounterIconAndGoAway) {
    setGold(100);
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    QXLayerJson* layout = gold->getSceneJson();
    const std::size_t before = layout->getChildren().size();
    const eng::Vec2 start(300, 200);
    gold->creatNewGoldPlayAni(10, start);
    std::vector<QXSprite*> coins;
    for (eng::Node* child : layout->getChildren()) {
        // The flying coins are told from the layout's own sprites by their z-order of 100.
        if (auto* coin = dynamic_cast<QXSprite*>(child); coin && child->getZOrder() == 100) coins.push_back(coin);
    }
    ASSERT_EQ(coins.size(), 4u);
    for (QXSprite* coin : coins) EXPECT_EQ(coin->getPosition(), start);

    const eng::Vec2 target = gold->getCoinTarget();
    const eng::Rect counter = gold->getCounter()->getBoundingBox();
    EXPECT_NEAR(target.x, counter.getMinX() + counter.size.width * 0.2f, 0.5f) << "the icon at 20 % of the width";
    EXPECT_NEAR(target.y, counter.getMidY(), 0.5f);

    seconds(0.5);
    EXPECT_NEAR(coins[0]->getPosition().x, target.x, 0.5f);
    EXPECT_NEAR(coins[0]->getPosition().y, target.y, 0.5f);
    // The others follow 0.1 s apart: still on their way.
    EXPECT_GT(coins[1]->getPosition().distance(target), 1.0f);
    EXPECT_GT(coins[3]->getPosition().distance(target), coins[1]->getPosition().distance(target));
    // This makes 0.8 s in total. The fourth coin leaves 0.3 s after the first and flies for 0.5 s,
    // so it has just arrived.
    seconds(0.3);
    EXPECT_NEAR(coins[3]->getPosition().distance(target), 0.0f, 0.5f);
    seconds(0.9);
    EXPECT_EQ(layout->getChildren().size(), before) << "every coin removed itself";
}

TEST_F(GoldTest, TheHubPaysThePendingRewardFromTheFacilityMarker) {
    setGold(40);
    Gold::resetTime();  // no refill during the test
    Gold* gold = addDisplay();
    ASSERT_NE(gold, nullptr);
    QXLayerJson* map = QXLayerJson::create(std::string(TP_FIXTURES_DIR) + "/game/gold/map.json");
    ASSERT_NE(map, nullptr);
    // A scale other than 1 and an offset other than zero make a start point that was not converted
    // through the map land elsewhere.
    map->setScale(0.5f);
    map->setPosition(40, 30);
    scene->addChild(map, -1);
    ConfigManager* config = ConfigManager::sharedConfigManager();

    // No reward pending: nothing flies.
    config->setGameType(GAME_SHOOTING);
    const std::size_t before = gold->getSceneJson()->getChildren().size();
    gold->playAddGoldAni(map);
    EXPECT_EQ(gold->getSceneJson()->getChildren().size(), before);

    // The shooting gallery is facility 5: its marker is the start point.
    config->setGameRewardOnce(30);
    gold->playAddGoldAni(map);
    ASSERT_EQ(gold->getSceneJson()->getChildren().size(), before + 4);
    // The newest coin is the last child, and no frame has run since it was added, so it still
    // stands at the start point: 40 + 0.5 x (100 + 300) = 240 across and 30 + 0.5 x (50 + 250) =
    // 180 up.
    const eng::Vec2 start = gold->getSceneJson()->getChildren().back()->getPosition();
    // Marker at (300, 250) in a panel at (100, 50) of a map scaled 0.5 at (40, 30).
    EXPECT_NEAR(start.x, 40 + 0.5f * 400, 0.5f);
    EXPECT_NEAR(start.y, 30 + 0.5f * 300, 0.5f);
    seconds(1.5);
    EXPECT_EQ(Gold::getTotalGold(), 70);
    EXPECT_EQ(config->getGameRewardOnce(), 0);

    // A game whose facility has no marker on this map: a log line, nothing paid.
    eng::LogCapture log;
    config->setGameType(GAME_SKEET);
    config->setGameRewardOnce(30);
    gold->playAddGoldAni(map);
    seconds(1.5);
    EXPECT_EQ(Gold::getTotalGold(), 70);
    // The log must name the marker that was looked up, so that a faulty map can be traced.
    EXPECT_NE(log.text().find("facilities008_gold"), std::string::npos) << log.text();
}

TEST_F(GoldTest, ALayoutWithoutItsKeysStillKeepsThePurse) {
    eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/game/gold/");
    eng::LogCapture log;
    Gold* gold = Gold::create();  // no game/common/map_10.json there: an empty layout
    ASSERT_NE(gold, nullptr);
    scene->addChild(gold);
    EXPECT_EQ(gold->getNumberLabel(), nullptr);
    EXPECT_NE(log.text().find("number"), std::string::npos) << log.text();
    setGold(100);
    // The payment below falls into the flight: 100 + 14 - 4 = 110. The steps must therefore add to
    // the current total; working from the total at the start would lose the payment.
    gold->creatNewGoldPlayAni(14, {10, 10});
    Gold::subGold(4);
    seconds(2.0);
    EXPECT_EQ(Gold::getTotalGold(), 110) << "the reward is paid even with nothing to show it";
}

}  // namespace
}  // namespace tp_gold_test
