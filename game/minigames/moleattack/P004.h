// P004: the mole-attack scene (game type 3, "moleAttack", game number 4).
//
// Moles rise out of the holes of the level's layout in waves, every 1.5 s
// (levels 1 to 3) or 2.5 s (levels 4 and 5), and sink again; a tap hits one
// with the hammer. The first moles of each wave wear a hat: hitting one takes
// a point away. The level runs against the frame's clock; at the first wave
// after the clock shows 0 it is won if the hits reach the level's target,
// lost otherwise. The holes, the waves, the hits and the drawing through the
// masks are the garden's (MoleGarden.h); the level row comes from
// synthetic/moleattack.csv.
//
//   ConfigManager::registerGameScene(GAME_MOLE_ATTACK, [] { return P004::scene(); });
#pragma once

#include <memory>
#include <vector>

#include "game/frame/PBase.h"

class MoleattackModel;
class MoleGarden;

class P004 : public PBase {
public:
    static P004* create();
    // A new scene holding one new game layer.
    static eng::Scene* scene();
    static void registerScene();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void touchesBegan(const std::vector<eng::Touch*>& touches, void* event) override;
    void onStartPlayGame() override;
    int getGameNo() override { return 4; }
    void onPauseSceneInGame() override;
    void onResumeSceneInGame() override;

    // The level has ended (the clock ran out and the pop-up is shown).
    bool checkGameComplete();
    void onGameBegin();

    int getLevelId() const { return levelId; }
    int getHitCount() const;
    bool isGameOver() const { return gameOver; }
    MoleGarden* getGarden() const { return garden.get(); }

protected:
    P004();
    ~P004() override;

private:
    void initStartInfo();
    void initSusliks();
    void onVisitSprite(float dt);

    int levelId = 1;
    MoleattackModel* levelRow = nullptr;  // retained
    bool gameOver = false;
    std::unique_ptr<MoleGarden> garden;
};
