/*
 * Keeps the coin count in the user defaults and shows it in a corner counter with a refill
 * countdown. addGold() and subGold() both end in store(), which saves the count and posts a
 * notification; the display answers by rewriting its number and starting or stopping the
 * countdown, depending on whether the count is below the refill cap. A repeating one-second action
 * drives the countdown, whose time is static and so shared by successive displays. Rewards pass
 * through ConfigManager: coins fly to the counter, and the arrival of the first starts a scheduled
 * payout in steps.
 */
#include "game/gold/Gold.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/text/Label.h"
#include "framework/QXActionRemove.h"
#include "framework/QXSprite.h"
#include "game/config/ConfigManager.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "game/common/ScreenScale.h"

namespace {
constexpr const char* kTag = "QXUtils";
// The counter sits this many points inside the visible top-right corner.
constexpr float kCounterInset = 10.0f;
constexpr float kCoinFlySeconds = 0.5f;
constexpr float kCoinFadeSeconds = 0.3f;
constexpr float kCoinStagger = 0.1f;
constexpr int kCoinZOrder = 100;

// Pads with a zero, so 7 becomes "07". Used for the seconds only; minutes are written unpadded.
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}
}  // namespace

// Static, so a display built for the next scene goes on from the time the last one reached.
int Gold::s_minuteTime = 0;
int Gold::s_secondTime = 0;
eng::RuntimeStatics Gold::s_runtimeState("Gold countdown", eng::RuntimeRank::kGame + 20, &Gold::resetState);

// ---- the purse --------------------------------------------------------------------------

int Gold::getTotalGold() { return eng::UserDefaults::instance().getInt(kGoldKey, kDefaultGold); }

// The count is set before the notification goes out, because observers read it back through
// getTotalGold(). A failed flush is only logged, and the display is still told.
void Gold::store(int count) {
    eng::UserDefaults& defaults = eng::UserDefaults::instance();
    defaults.setInt(kGoldKey, count);
    if (!defaults.flush()) ENG_LOGD(kTag, "%s: %s %d", "Gold", "could not write the coin count", count);
    eng::NotificationCenter::instance().postNotification(kGoldChangedNotification);
}

// A refill during play makes no sound; rewards and refills outside play do.
void Gold::addGold(int amount, bool isRefill) {
    const bool playing = ConfigManager::sharedConfigManager()->getPlayGameStatus() == PLAY_GAME_PLAYING;
    if (!(isRefill && playing)) QXUtils::playEffect(kCoinSound);
    const int count = getTotalGold();
    // With example figures, a cap of 100 and a refill of 10: 95 coins become 100, while 130 coins
    // stay 130 because max() picks the present count.
    int sum = count + amount;
    // The cap limits the refill only; a refill never takes away what a reward brought.
    if (isRefill && sum > kRefillCap) sum = std::max(kRefillCap, count);
    store(sum);
}

// Stops at zero and does not report a shortfall, so a caller that needs the full price must
// compare it with getTotalGold() first.
void Gold::subGold(int amount) {
    const int count = getTotalGold();
    store(amount <= count ? count - amount : 0);
}

// Stores the time only. The labels show it at their next write, for example after
// kTimeChangedNotification.
void Gold::resetTimeLable(int minutes, int seconds) {
    s_minuteTime = minutes;
    s_secondTime = seconds;
}

// ---- building ---------------------------------------------------------------------------

Gold* Gold::create() {
    auto* gold = new Gold();
    if (!gold->init()) {
        delete gold;
        return nullptr;
    }
    gold->autorelease();
    return gold;
}

float Gold::layoutScale() { return visibleHeightScale(); }

bool Gold::init() {
    if (!QXLayer::init()) return false;
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();

    // The layout is the one required part: without it init() fails and create() returns null.
    // Missing labels or nodes are logged, and later code checks each pointer before use.
    _layout = QXLayerJson::create(kLayoutFile);
    if (!_layout) return false;
    _layout->setAnchorPoint({0.5f, 0.5f});
    _layout->setScale(layoutScale());
    _layout->setPosition(win.width / 2.0f, win.height / 2.0f);
    addChild(_layout);

    _numberLabel = _layout->getSubLabelByKey("number");
    _minuteLabel = _layout->getSubLabelByKey("minute");
    _secondLabel = _layout->getSubLabelByKey("second");
    _timeLayer = _layout->getSubNodeByKey("time");
    _counter = _layout->getSubLayerByKey("all");
    for (const char* key : {"number", "minute", "second", "time", "all"}) {
        if (!_layout->getSubNodeByKey(key)) ENG_LOGD(kTag, "%s: %s %s", "Gold", "the coin display has no", key);
    }
    if (_timeLayer) _timeLayer->setVisible(false);

    if (_counter) {
        const eng::Vec2 origin = director.getVisibleOrigin();
        // The visible area is centred in the window, so its right edge is the width minus the
        // origin: 1024 wide with origin 100 gives 1024 - 100 - 10 = 914. The point is converted to
        // the parent's space, which needs the layout's scale and position set beforehand.
        const eng::Vec2 corner(win.width - origin.x - kCounterInset, win.height - origin.y - kCounterInset);
        eng::Node* parent = _counter->getParent();
        _counter->setAnchorPoint({1.0f, 1.0f});
        _counter->setPosition(parent ? parent->convertToNodeSpace(corner) : corner);
        _layout->setSubNodeOnClick("all", this, qxevent_selector(Gold::onCounterClick), 0, kCounterTouchPriority,
                                   true);
    }
    return true;
}

void Gold::onCounterClick(eng::Node*, void*) {}

void Gold::onEnter() {
    QXLayer::onEnter();
    // Catches up with changes made while this display was not observing.
    refreshLabel();
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, &Gold::onGoldChanged, kGoldChangedNotification);
    centre.addObserver(this, &Gold::onTimeChanged, kTimeChangedNotification);
}

void Gold::onEnterTransitionDidFinish() {
    QXLayer::onEnterTransitionDidFinish();
    beginTimeLableAni();
}

void Gold::onExit() {
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.removeObserver(this, kGoldChangedNotification);
    centre.removeObserver(this, kTimeChangedNotification);
    QXLayer::onExit();
}

void Gold::onGoldChanged(eng::Ref*) { refreshLabel(); }

void Gold::onTimeChanged(eng::Ref*) { refreshTimeLabels(); }

// ---- the display ------------------------------------------------------------------------

void Gold::refreshLabel() {
    if (_numberLabel) _numberLabel->setString(std::to_string(getTotalGold()));
    resetBeginTimerLableAni();
}

// Below the cap the countdown starts afresh; at or above it the time is reset, the tick stopped
// and the time display hidden.
void Gold::resetBeginTimerLableAni() {
    if (getTotalGold() < kRefillCap) {
        beginTimeLableAni();
        return;
    }
    resetTime();
    stopTicking();
    if (_timeLayer) _timeLayer->setVisible(false);
}

void Gold::beginTimeLableAni() {
    if (getTotalGold() >= kRefillCap) return;
    if (_timeLayer) _timeLayer->setVisible(true);
    writeSeconds();
    writeMinutes();
    if (!_secondLabel) return;
    // This method runs on entry and again after coin changes. Without removing the earlier action,
    // several ticks would run side by side and the time would fall too fast.
    stopTicking();
    auto* tick = eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(1.0f), eng::CallFunc::create(this, &Gold::onChangeSecondLable)}));
    tick->setTag(kTickActionTag);
    _secondLabel->runAction(tick);
}

void Gold::stopTicking() {
    if (_secondLabel) _secondLabel->stopActionByTag(kTickActionTag);
}

// Borrows a minute when the seconds run out: 1:00 becomes 0:59 on the next tick.
void Gold::onChangeSecondLable() {
    if (--s_secondTime < 0) {
        onChangeMinuteLable();
        s_secondTime = 59;
    }
    writeSeconds();
}

void Gold::onChangeMinuteLable() {
    // At 0:00 the next tick pays the refill and sets 1 minute, to which the caller adds 59
    // seconds, so a full round is 120 ticks. The minute is set after addGold(), so it replaces
    // whatever time the coin notification left behind.
    if (--s_minuteTime < 0) {
        addGold(kRefillAmount, true);
        s_minuteTime = 1;
    }
    writeMinutes();
}

void Gold::refreshTimeLabels() {
    writeSeconds();
    writeMinutes();
}

void Gold::writeSeconds() {
    if (_secondLabel) _secondLabel->setString(twoDigits(s_secondTime));
}

void Gold::writeMinutes() {
    if (_minuteLabel) _minuteLabel->setString(std::to_string(s_minuteTime));
}

// Does not stop the tick action, so the countdown is not ended by hiding the counter.
void Gold::setGoldHideAndUnable() {
    setVisible(false);
    setEnabled(false, true);
}

// ---- rewards ----------------------------------------------------------------------------

eng::Vec2 Gold::toLayoutSpace(eng::Node* node) const {
    if (!node || !_layout) return {};
    eng::Node* parent = node->getParent();
    const eng::Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return _layout->convertToNodeSpace(world);
}

eng::Vec2 Gold::getCoinTarget() const {
    if (!_counter) return {};
    const eng::Size size = _counter->getContentSize();
    // The counter is anchored at its top right corner, so the offsets run left and down: a 200 by
    // 50 counter gives (-160, -25).
    eng::Vec2 target = _counter->getPosition() + eng::Vec2(-size.width * 4.0f / 5.0f, -size.height / 2.0f);
    eng::Node* parent = _counter->getParent();
    if (parent && parent != _layout) target = _layout->convertToNodeSpace(parent->convertToWorldSpace(target));
    return target;
}

void Gold::playAddGoldAni(QXLayerJson* map) {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    const int reward = config->getGameRewardOnce();
    // Leaving here or for want of a marker pays nothing and keeps the pending reward in
    // ConfigManager.
    if (reward <= 0 || !map) return;
    const int facility = ConfigManager::getHubFacility(config->getGameType());
    char key[32];
    std::snprintf(key, sizeof key, "facilities%03d_gold", facility);
    eng::Node* marker = map->getSubSpriteByKey(key);
    if (!marker) {
        ENG_LOGD(kTag, "%s: %s %s", "playAddGoldAni", "no coin marker", key);
        return;
    }
    creatNewGoldPlayAni(reward, toLayoutSpace(marker));
}

void Gold::creatNewGoldPlayAni(int amount, const eng::Vec2& start) {
    // The payout steps read the amount back from ConfigManager, so it must be stored before the
    // first coin lands.
    ConfigManager::sharedConfigManager()->setGameRewardOnce(amount);
    if (!_layout) return;
    const eng::Vec2 target = getCoinTarget();
    for (int i = 0; i < kFlyingCoins; ++i) {
        QXSprite* coin = QXSprite::create(kFlyingCoinFile);
        if (!coin) {
            ENG_LOGD(kTag, "%s: %s", "creatNewGoldPlayAni", "no flying coin picture");
            // The payment must still happen: it hangs off the first coin.
            if (i == 0) onPlayAddGoldAniEnded();
            break;
        }
        coin->setPosition(start);
        _layout->addChild(coin, kCoinZOrder);
        eng::Action* flight = nullptr;
        // Only the first coin carries the payout callback, so the reward is paid once however many
        // coins fly. It fires after 0.5 seconds, as the coin begins to fade.
        if (i == 0) {
            flight = eng::Sequence::create(
                {eng::MoveTo::create(kCoinFlySeconds, target),
                 eng::Spawn::create({eng::FadeOut::create(kCoinFadeSeconds),
                                     eng::CallFunc::create(this, &Gold::onPlayAddGoldAniEnded)}),
                 eng::Hide::create(), QXActionRemove::create()});
        } else {
            // Later coins leave 0.1 seconds apart: coin 3 waits 0.3 seconds and arrives at 0.8.
            flight = eng::Sequence::create({eng::DelayTime::create(kCoinStagger * i),
                                            eng::MoveTo::create(kCoinFlySeconds, target),
                                            eng::FadeOut::create(kCoinFadeSeconds), eng::Hide::create(),
                                            QXActionRemove::create()});
        }
        coin->runAction(flight);
    }
}

// The step counter and the stored reward are single values, so one payout must finish before
// another begins.
void Gold::onPlayAddGoldAniEnded() {
    _rewardStep = 0;
    _paying = true;
    schedule(&Gold::onPlayAddGoldNumLabelAni, kRewardStepInterval);
}

void Gold::onPlayAddGoldNumLabelAni(float) {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    const int reward = config->getGameRewardOnce();
    ++_rewardStep;
    if (_rewardStep < kRewardSteps) {
        addGold(reward / kRewardSteps, false);
        return;
    }
    // The reward is already in a local variable, so the stored amount is cleared and the schedule
    // ended before the last coins are added.
    config->setGameRewardOnce(0);
    unschedule(&Gold::onPlayAddGoldNumLabelAni);
    _paying = false;
    // The last step takes the remainder of the integer division. If there were 5 steps, a reward
    // of 23 would pay 4 four times and then 7; a reward smaller than the step count arrives whole
    // here.
    addGold(reward - (kRewardSteps - 1) * (reward / kRewardSteps), false);
}
