// QXSkeletonAnimationEx: a facility's star display on the hub map.
//
// A skeleton node that shows the stars of the best level reached in one game
// (level n shows n - 2 stars, none up to level 2) and, once after a won game
// with a better level, the reward: one big star per new star level flies in
// from the middle of the screen every 0.5 s, each ringing "star" as it lands
// on the display, and after the last one the display switches to the new
// count. The best level lives in the user-defaults store under the game's
// level key (ConfigManager::getGameLevelKey, default 1); when the first
// eight games all reach level 5 the host hears action 43 "24star", once in
// the installation's life ("24starFlag").
//
// Stored levels outside 1 to 5 show no star animation.
//
//   auto* stars = QXSkeletonAnimationEx::createWithFileEx("game/map/skeleton/starFlash.json",
//                                                         "game/map/skeleton/starFlash.atlas", 1.0f, false);
//   stars->setGameType(GAME_SKEET);
//   stars->setLevelId(eng::UserDefaults::instance().getInt("skeetLevel", 1));
//   stars->playStarAni(config->getGameType(), config->getLevelId(), config->getGameComplete(), hub);
#pragma once

#include <string>

#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/config/ConfigManager.h"

class QXSkeletonAnimationEx : public QXSkeletonAnimation {
public:
    static constexpr const char* kStarPicture = "game/common/star_big.png";
    static constexpr const char* kAllStarsFlagKey = "24starFlag";
    static constexpr int kAllStarsHostAction = 43;
    static constexpr const char* kAllStarsHostText = "24star";
    static constexpr float kStarInterval = 0.5f;

    // The flag has no effect (kept for the callers that pass one).
    static QXSkeletonAnimationEx* createWithFileEx(const std::string& json, const std::string& atlas, float scale,
                                                   bool flag);

    // The indicator animation of a star count 0 to 3 ("starFlash-nostar" ...); null outside.
    static const char* starAnimationName(int stars);
    // Stars shown for a level value: n - 2, none up to 2.
    static int starCountForLevel(int level) { return level > 2 ? level - 2 : 0; }

    void setGameType(GAME_TYPE type) { _gameType = type; }
    GAME_TYPE getGameType() const { return _gameType; }
    void setLevelId(int levelId) { _levelId = levelId; }
    int getLevelId() const { return _levelId; }
    int getPendingLevel() const { return _pendingLevel; }

    // With a level id: visible exactly when the stored level reaches it.
    void setVisibleWithUserDefault();
    // The first eight games ("shootingLevel" ... "baseballLevel", default 0) all at 5.
    static bool checkGet24StartFirstTime();

    // The hub opened after a game g left at level a, completed or not; the
    // flying stars are added to `layer`.
    void playStarAni(GAME_TYPE g, int a, bool completed, eng::Node* layer);
    void onPlayStarAniExceedLast();
    void onPlayLastSaveStarAni();
    void onPlayStarSound(eng::Node* star);

protected:
    QXSkeletonAnimationEx() = default;

private:
    void playStarsForLevel(int level);

    GAME_TYPE _gameType = GAME_SHOOTING;
    int _levelId = -1;
    int _pendingLevel = 0;
};
