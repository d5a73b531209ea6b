// P001: the shooting-gallery scene (game type 0, "shooting", game number 1).
//
// The level's stage (desert for levels 1 and 2, ocean for 3 and 4, outer
// space for 5) is the frame's layout; the gallery (ShootingGallery.h) plays
// on it: targets come out at the anchors, every tap turns the gun and fires,
// and when the last target has left the level is won or lost. The level has
// no clock. The frame's pause holds the release tick, the targets, the
// bullets and the breaks, and the gallery holds what the frame cannot reach
// (the targets' living looks, the gun); a resume lets them all go on from
// where they were. On level 5 the banner goes away while the level plays.
//
//   ConfigManager::registerGameScene(GAME_SHOOTING, [] { return P001::scene(); });
#pragma once

#include "engine/base/Ref.h"
#include "game/frame/PBase.h"

namespace eng {
class Scene;
}
class ShootingGallery;

class P001 : public PBase {
public:
    static P001* create();
    // A new scene holding one new game layer.
    static eng::Scene* scene();
    static void registerScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onStartPlayGame() override;
    int getGameNo() override { return 1; }
    void onPauseSceneInGame() override;
    void onResumeSceneInGame() override;

    int getLevelId() const { return levelId; }
    // Null when the level has no row or no stage (a log line said why).
    ShootingGallery* getGallery() const { return gallery.get(); }

protected:
    P001();
    ~P001() override;

private:
    int levelId = 1;
    eng::RefPtr<ShootingGallery> gallery;
};
