// P005: the animal race (game type 4, "racing", game number 5).
//
// The player picks one of five animals; two to four others, drawn at random,
// run against it from right to left over 14400 units. The player's animal
// gains speed only through the rhythm bar: boost symbols slide along the bar
// into the zone, and a tap on the zone button while a symbol is within reach
// applies it (a speed-up +20, a slow-down -80; a speed-up that leaves
// untaken costs 10). The opponents speed up (or, one time in four, slow
// down) each time a speed-up symbol reaches the zone. Once the player's
// animal passes the middle of the screen the world scrolls under it, until
// the last 300 units, which it runs on screen. The first racer over the line
// ends the race; it is won when the player's animal is over it by then (a
// tie in the same frame counts as a win).
//
// No clock. The frame gives this game neither its start prompt nor its
// countdown: the race starts with the racer choice (skipped on a replay or
// the next level of the same visit, which keep the animal), then runs the
// frame's countdown itself. The start prompt is shown by the race only the
// first time in the process that a race scene has finished entering.
// Music 9 after the entry. The symbol speed comes from column 3 of
// synthetic/racing.csv; everything else per level is fixed (RaceRules.h).
//
//   ConfigManager::registerGameScene(GAME_RACING, [] { return P005::scene(); });
#pragma once

#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "game/frame/PBase.h"

namespace eng {
class Label;
class Node;
}
class Player;
class QXLayer;
class QXSprite;

class P005 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/racing/racing.json";
    static constexpr const char* kSkeletonFile = "game/racing/skeleton/racing.json";
    static constexpr const char* kAtlasFile = "game/racing/skeleton/racing.atlas";
    static constexpr const char* kArrowImage = "game/racing/arrows.png";
    static constexpr const char* kZoneImage = "game/racing/UI/grooveS_01.png";
    static constexpr const char* kZoneGlowImage = "game/racing/UI/grooveS_01_glow.png";
    static constexpr const char* kSpeedUpImage = "game/racing/UI/grooveS_02.png";
    static constexpr const char* kSlowDownImage = "game/racing/UI/grooveS_03.png";
    static constexpr const char* kSpeedUpHitImage = "game/racing/UI/grooveS_02_hit.png";
    static constexpr const char* kSlowDownHitImage = "game/racing/UI/grooveS_03_hit.png";
    static constexpr const char* kSpeedBarImage = "game/racing/UI/speed/groove_01.png";
    static constexpr int kMusic = 9;

    static P005* create();
    // A new scene holding one new race.
    static eng::Scene* scene();
    static void registerScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onStartPlayGame() override;
    int getGameNo() override { return 5; }
    void onPauseSceneInGame() override;
    void onResumeSceneInGame() override;

    // ---- the race's steps ---------------------------------------------------------
    void conifgLevelData();
    void resetActionBarState();
    void setGameRacingTracks();
    void readyRun(eng::Node* node, void* data);
    void selectModleEnded(int animalIndex);
    std::vector<int> randomGenerateAllPlayers(int animalIndex);
    static QXSprite* getSubSpriteByFileName(const std::vector<eng::Node*>& children, const char* file);
    void updateSpeedAction(float dt);
    void setNPCRacing(QXSprite* symbol);
    void actionClickDone(eng::Node* node, void* data);
    void removeActionMovingSprite(QXSprite* symbol);
    void updateLoaingLine(float dt);

    // ---- read access (tests, the bot, the bench) -------------------------------------
    int getLevelId() const { return levelId; }
    float getSymbolSpeed() const { return symbolSpeed; }
    float getOpponentTopSpeed() const { return opponentTopSpeed; }
    Player* getPlayerRacer() const { return playerRacer.get(); }
    const std::vector<eng::RefPtr<Player>>& getRacers() const { return racers; }
    const std::vector<eng::RefPtr<QXSprite>>& getMovingSymbols() const { return movingSymbols; }
    const std::vector<eng::RefPtr<eng::Node>>& getSpeedSegments() const { return speedSegments; }
    const std::vector<eng::RefPtr<QXSprite>>& getTrackPieces() const { return trackPieces; }
    QXLayer* getChoiceLayer() const { return choiceLayer; }
    QXLayer* getButtonBar() const { return buttonBar; }
    QXSprite* getZoneButton() const { return zoneButton; }
    // Lit behind the zone button while a tap would take a symbol.
    eng::Sprite* getZoneGlow() const { return zoneGlow; }
    QXSprite* getFigure(int animalIndex) const;
    QXSprite* getProgressIcon(int animalIndex) const;
    // The zone in the bar's space.
    const eng::Rect& getActionZone() const { return actionZone; }
    bool isRaceStarted() const { return raceStarted; }
    bool isRaceOver() const { return raceOver; }
    // The world is scrolling under the player's animal (last frame).
    bool isCameraMode() const { return cameraMode; }

protected:
    P005();
    ~P005() override;

private:
    void findLayoutNodes();
    void pauseBar(bool paused);
    void updateZoneGlow();

    int levelId = 1;
    float symbolSpeed = 250.0f;
    float opponentTopSpeed = 450.0f;
    eng::Size windowSize;
    eng::Size visibleSize;
    float trackWidth = 0.0f;
    eng::Rect actionZone;
    eng::RefPtr<Player> playerRacer;
    QXLayer* choiceLayer = nullptr;
    QXLayer* buttonBar = nullptr;
    QXSprite* chooseCaption = nullptr;
    QXSprite* zoneButton = nullptr;
    QXSprite* speedBar = nullptr;
    eng::Sprite* zoneGlow = nullptr;
    eng::Label* levelLabel = nullptr;
    std::array<QXSprite*, 5> figures{};
    std::array<QXSprite*, 5> progressIcons{};
    bool firstBatch = true;
    bool raceStarted = false;
    bool raceOver = false;
    bool cameraMode = false;
    std::vector<eng::RefPtr<QXSprite>> trackPieces;
    std::vector<eng::RefPtr<Player>> racers;
    std::vector<eng::RefPtr<QXSprite>> movingSymbols;
    std::vector<eng::RefPtr<eng::Node>> speedSegments;
};
