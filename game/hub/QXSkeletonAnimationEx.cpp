/*
 * Shows a game's stored level as a looping star animation and raises it after a better win.
 * playStarAni either replays the stored count, switches at once, or sends stars flying; in the
 * last case the star callbacks lead to onPlayStarAniExceedLast, which shows and stores the new
 * level. Set the game type and level id before calling it, since both decide the path.
 */
#include "game/hub/QXSkeletonAnimationEx.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/io/UserDefaults.h"
#include "framework/QXActionRemove.h"
#include "framework/QXSprite.h"
#include "game/hub/Ground.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kStarAnimations[] = {"starFlash-nostar", "starFlash-1star", "starFlash-2star",
                                           "starFlash-3star"};
// The games whose full marks make the all-stars achievement: the first eight.
constexpr int kAllStarsGames = 8;
constexpr int kTopLevel = 5;

}  // namespace

QXSkeletonAnimationEx* QXSkeletonAnimationEx::createWithFileEx(const std::string& json, const std::string& atlas,
                                                               float scale, bool) {
    auto* node = new QXSkeletonAnimationEx();
    if (!node->initWithFiles(json, atlas, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

const char* QXSkeletonAnimationEx::starAnimationName(int stars) {
    return stars >= 0 && stars <= 3 ? kStarAnimations[stars] : nullptr;
}

void QXSkeletonAnimationEx::setVisibleWithUserDefault() {
    // -1 means that no level id was set; the visibility then stays as it is.
    if (_levelId == -1) return;
    const int stored = eng::UserDefaults::instance().getInt(ConfigManager::getGameLevelKey(_gameType), 1);
    setVisible(stored >= _levelId);
}

bool QXSkeletonAnimationEx::checkGet24StartFirstTime() {
    eng::UserDefaults& defaults = eng::UserDefaults::instance();
    // The loop index doubles as the game type, so this relies on the first eight games having the
    // values 0 to 7. A game with nothing stored reads 0 and fails the test.
    for (int type = 0; type < kAllStarsGames; ++type)
        if (defaults.getInt(ConfigManager::getGameLevelKey(type), 0) != kTopLevel) return false;
    return true;
}

void QXSkeletonAnimationEx::playStarsForLevel(int level) {
    // The range check also protects the array index: level 5 gives 3, the last entry.
    if (level < 1 || level > kTopLevel) return;
    playAnimation(kStarAnimations[starCountForLevel(level)], true, 0);
}

void QXSkeletonAnimationEx::playStarAni(GAME_TYPE g, int a, bool completed, eng::Node* layer) {
    if (g != _gameType || !completed) {
        onPlayLastSaveStarAni();
        return;
    }
    // Kept in a member because the star callbacks need the level long after this call has
    // returned.
    _pendingLevel = a;
    if (a <= _levelId) {
        onPlayLastSaveStarAni();
        return;
    }
    // Levels 1 and 2 have no star to fly, and without a layer there is nowhere to put one, so the
    // display switches directly.
    if (a <= 2 || !layer) {
        onPlayStarAniExceedLast();
        return;
    }
    onPlayLastSaveStarAni();  // the old count stays while the stars fly

    eng::Node* parent = getParent();
    // The display's position is in its parent's space while the stars live in the layer, so the
    // target is converted through world space.
    const eng::Vec2 world = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    const eng::Vec2 target = layer->convertToNodeSpace(world);
    const eng::Size win = eng::Director::instance().getWinSize();
    // One star flies for each star of the new level, including those already held. Level 5 sends
    // three, starting at 0, 0.5 and 1 s; each takes 1.5 s, so the last lands at 2.5 s.
    for (int i = 0; i <= a - 3; ++i) {
        QXSprite* star = QXSprite::create(kStarPicture);
        if (!star) continue;
        star->setPosition(win.width * 0.5f, win.height * 0.5f);
        layer->addChild(star, 100);
        star->setOpacity(0);
        star->setScale(0.1f);
        // The tag carries the star's index, by which onPlayStarSound recognises the last one.
        star->setUserTag(static_cast<float>(i));
        star->runAction(eng::Sequence::create({
            eng::DelayTime::create(i * kStarInterval),
            eng::Spawn::create({eng::FadeIn::create(0.5f), eng::ScaleTo::create(0.5f, 1.0f),
                                eng::RotateBy::create(0.5f, 360.0f)}),
            eng::Show::create(),
            eng::Spawn::create({eng::FadeOut::create(1.0f), eng::ScaleTo::create(1.0f, 0.1f),
                                eng::RotateBy::create(1.0f, 360.0f), eng::MoveTo::create(1.0f, target)}),
            eng::CallFunc::create(this, &QXSkeletonAnimationEx::onPlayStarSound),
            eng::Hide::create(),
            QXActionRemove::create(),
        }));
    }
    if (auto* hub = dynamic_cast<Ground*>(layer)) hub->setPlayStarAniLights(true);
}

void QXSkeletonAnimationEx::onPlayStarSound(eng::Node* star) {
    QXUtils::playEffect("star", false);
    auto* sprite = dynamic_cast<QXSprite*>(star);
    // For level 5 the last index is 2, so the first two stars only ring.
    if (sprite && static_cast<int>(sprite->getUserTag()) == _pendingLevel - 3) onPlayStarAniExceedLast();
}

void QXSkeletonAnimationEx::onPlayStarAniExceedLast() {
    // Resetting the pose first keeps the previous star animation from leaving traces under the new
    // one.
    skeleton().setToSetupPose();
    playStarsForLevel(_pendingLevel);
    eng::UserDefaults& defaults = eng::UserDefaults::instance();
    // Stored before the all-stars check, which reads the defaults and would otherwise miss the
    // level just reached.
    defaults.setInt(ConfigManager::getGameLevelKey(_gameType), _pendingLevel);
    defaults.flush();
    if (checkGet24StartFirstTime() && !defaults.getBool(kAllStarsFlagKey, false)) {
        QXUtils::callaction_void(kAllStarsHostAction, kAllStarsHostText);
        defaults.setBool(kAllStarsFlagKey, true);
        defaults.flush();
    }
}

void QXSkeletonAnimationEx::onPlayLastSaveStarAni() {
    playStarsForLevel(eng::UserDefaults::instance().getInt(ConfigManager::getGameLevelKey(_gameType), 1));
}
