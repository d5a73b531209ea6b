// Gold: the player's coin purse and the coin display every scene carries.
//
// The purse is one persisted integer, the user-defaults key "gold" (150 on a
// fresh installation), read, added to and taken from through the static
// operations; every change is flushed at once and announced with the
// notification "goldChanged", on which every display refreshes.
//
// While the count is below the cap (150) coins refill: five every two
// minutes. The countdown lives in two process-wide integers, minutes and
// seconds, that outlive scenes; whichever scene is running drives it through
// its own Gold layer (the title and the games carry a hidden one, the hub a
// visible one), ticking once a second on the second label. Starting from
// 1:59 the display runs down to 0:00 and the next tick adds five coins, capped
// at 150, and shows 1:59 again. At the cap or above the countdown is reset to
// 1:59 and hidden. The cap limits only the refill: rewards may go above it.
//
// The layer is the layout "game/common/map_10.json", scaled by the visible
// height / 768 and centred. Its counter "all" sits 10 points inside the
// visible top-right corner and swallows touches (priority -100) so nothing
// under it is tapped; "number" shows the count, "time" holds the countdown
// labels "minute" and "second". A missing key leaves that part out (a log
// line), the rest works.
//
// Rewards fly in: four coins "game/common/gold.png" leave a start point 0.1 s
// apart and reach the counter's coin icon in 0.5 s; when the first arrives
// the reward is paid in seven steps 0.1 s apart, r / 7 coins on each of the
// first six and the rest on the seventh, each with the coin sound. The
// pending reward is the progress manager's "game reward once", so a reward
// not yet paid is still there if the scene goes away mid-flight.
//
// Sound: every addGold plays "coin", except a refill while a game is being
// played (play game status 1), so a game is not disturbed by the purse.
//
// Main thread only. The statics are shared by every Gold layer; during a
// scene change two layers may tick for a moment. They start at 0:00 with
// each runtime (engine/base/Runtime.h).
//
//   Gold::addGold(20, false);                  // a reward, at once
//   if (Gold::getTotalGold() >= admission) Gold::subGold(admission);
//   Gold* display = Gold::create();            // the hub's
//   scene->addChild(display, 90);
//   display->playAddGoldAni(map);              // when the hub's curtain has opened
#pragma once

#include <string>

#include "engine/math/Geometry.h"
#include "framework/QXLayer.h"

namespace eng {
class Label;
class Node;
class Ref;
class RuntimeStatics;
}  // namespace eng
class QXLayerJson;

class Gold : public QXLayer {
public:
    static constexpr const char* kGoldKey = "gold";
    static constexpr const char* kGoldChangedNotification = "goldChanged";
    static constexpr const char* kTimeChangedNotification = "timeChanged";
    static constexpr const char* kLayoutFile = "game/common/map_10.json";
    static constexpr const char* kFlyingCoinFile = "game/common/gold.png";
    static constexpr const char* kCoinSound = "coin";
    static constexpr int kDefaultGold = 150;
    static constexpr int kRefillCap = 150;
    static constexpr int kRefillAmount = 5;
    static constexpr int kRefillPeriodSeconds = 120;
    static constexpr int kRewardSteps = 7;
    static constexpr int kFlyingCoins = 4;
    static constexpr float kRewardStepInterval = 0.1f;
    // The counter's touch priority (it swallows what lands on it).
    static constexpr int kCounterTouchPriority = -100;
    // Tag of the second label's ticking action.
    static constexpr int kTickActionTag = 0x601D;

    // ---- the purse ------------------------------------------------------------
    // The "gold" value (150 when absent).
    static int getTotalGold();
    // Adds amount; a refill (isRefill) that would pass 150 stores 150, and
    // never takes coins away from a count a reward raised above it. Plays
    // "coin" unless it is a refill during play. Persists, flushes, posts
    // "goldChanged".
    static void addGold(int amount, bool isRefill);
    // Takes amount away; more than there is leaves 0. No sound. Persists,
    // flushes, posts "goldChanged". Callers check the count first.
    static void subGold(int amount);

    // ---- the countdown (process-wide) ------------------------------------------
    static int getMinuteTime() { return s_minuteTime; }
    static int getSecondTime() { return s_secondTime; }
    static void setMinuteTime(int minutes) { s_minuteTime = minutes; }
    static void setSecondTime(int seconds) { s_secondTime = seconds; }
    static void resetTimeLable(int minutes, int seconds);
    // 1:59, the start of a full period.
    static void resetTime() { resetTimeLable(1, 59); }

    // ---- the display -------------------------------------------------------------
    static Gold* create();
    bool init() override;

    // The count into the number label, then resetBeginTimerLableAni().
    void refreshLabel();
    // Below 150: beginTimeLableAni(). At 150 or more: countdown 1:59, no
    // ticking, the time layer hidden.
    void resetBeginTimerLableAni();
    // Below 150: shows the time layer, writes both labels and restarts the
    // one-second ticking (a fraction of a second already waited is lost).
    void beginTimeLableAni();
    // One tick: a second less; below 0 a minute less (below 0 the refill) and 59.
    void onChangeSecondLable();
    void onChangeMinuteLable();
    // Rewrites both countdown labels from the statics ("timeChanged").
    void refreshTimeLabels();
    // Hidden and deaf to touches (the title scene and the games).
    void setGoldHideAndUnable();

    // The hub's reward: the pending reward flies from the current game's
    // facility marker ("facilities" + three digits + "_gold" in map) into the
    // counter. Nothing when no reward is pending; a log line when the marker
    // is missing.
    void playAddGoldAni(QXLayerJson* map);
    // The flying coins from start (in the layout's space), then the payment
    // of amount in seven steps.
    void creatNewGoldPlayAni(int amount, const eng::Vec2& start);
    // Where the flying coins go, in the layout's space: the counter's coin icon.
    eng::Vec2 getCoinTarget() const;
    // A point of node's parent space in the layout's space.
    eng::Vec2 toLayoutSpace(eng::Node* node) const;
    // The payment's step, 0 to 7; 0 also before any payment.
    int getRewardStep() const { return _rewardStep; }
    bool isPayingReward() const { return _paying; }

    QXLayerJson* getSceneJson() const { return _layout; }
    eng::Label* getNumberLabel() const { return _numberLabel; }
    eng::Label* getMinuteLabel() const { return _minuteLabel; }
    eng::Label* getSecondLabel() const { return _secondLabel; }
    eng::Node* getTimeLayer() const { return _timeLayer; }
    QXLayer* getCounter() const { return _counter; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    Gold() = default;

private:
    static void store(int count);
    // The scale of full-screen layouts: visible height / 768.
    static float layoutScale();

    void onGoldChanged(eng::Ref* object);
    void onTimeChanged(eng::Ref* object);
    void onCounterClick(eng::Node* node, void* data);
    void onPlayAddGoldAniEnded();
    void onPlayAddGoldNumLabelAni(float dt);
    void writeSeconds();
    void writeMinutes();
    void stopTicking();

    // The countdown at 0:00, as in a fresh process (each runtime starts so).
    static void resetState() { resetTimeLable(0, 0); }

    static int s_minuteTime;
    static int s_secondTime;
    static eng::RuntimeStatics s_runtimeState;

    QXLayerJson* _layout = nullptr;  // a child, owned by the tree
    eng::Label* _numberLabel = nullptr;
    eng::Label* _minuteLabel = nullptr;
    eng::Label* _secondLabel = nullptr;
    eng::Node* _timeLayer = nullptr;
    QXLayer* _counter = nullptr;
    int _rewardStep = 0;
    bool _paying = false;
};
