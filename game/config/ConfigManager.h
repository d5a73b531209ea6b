// ConfigManager: the progress manager, one per run. It knows which mini-game
// and level are current, why the starting scene was entered (the jump type),
// what this visit to a facility has cost and earned, and a few values the hub
// and the games hand each other across scene changes (the map's scroll and
// zoom, the loading picture, the racer chosen in the race).
//
// It also performs the scene changes between hub and game: the loading scene
// calls gotoNextGameScene() to enter the current game, the mini-game frame
// calls gotoNextGameSceneUseTransition() for a replay or the next level. A
// game's scene is made by a factory the game registers with
// registerGameScene(); a game type without a factory logs a line and the
// change does not happen. Beside its factory a game may register its scene's
// warm-up list (registerGameSceneWarmUp), which the loading scene preloads. Registration is explicit (each game's register
// function, called at launch) rather than by static initialisers, which a
// static library would silently drop.
//
// Tables: get<Game>Config() builds a fresh table from its CSV file on every
// call; admission and reward look-ups answer 50 when the game has no table,
// and also (with a log line) when the table has no row for the key.
//
// Nothing here is persisted. The per-game level keys of the user-defaults
// store ("shootingLevel" ...) are only named here (getGameLevelKey); the hub
// reads and writes them.
//
// Main thread only.
//
//   ConfigManager* config = ConfigManager::sharedConfigManager();
//   config->gotoNextGameSceneBefore(1, GAME_SKEET);
//   config->setGameAdmission(config->getAdmissionFromConfig());
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace eng {
class Scene;
template <class>
class RuntimeSlot;
}

class ProcessBase;
class ShootingConfig;
class WaterConfig;
class BasketballConfig;
class MoleattackConfig;
class RacingConfig;
class MagicConfig;
class SkeetConfig;
class BaseballConfig;
class LuckWheelConfig;
class RingConfig;

// The games, in the order of their scenes P001 ... P011 (game type + 1).
// A fixed underlying type: any int is a valid value, so a stray number can be
// checked (isValidGameType) instead of being undefined.
enum GAME_TYPE : int {
    GAME_SHOOTING = 0,
    GAME_WATER_RACE = 1,
    GAME_BASKETBALL = 2,
    GAME_MOLE_ATTACK = 3,
    GAME_RACING = 4,
    GAME_MAGIC_HAT = 5,
    GAME_SKEET = 6,
    GAME_BASEBALL = 7,
    GAME_LUCKY_WHEEL = 8,
    GAME_CAMERA = 9,
    GAME_RING_BELL = 10,
};
constexpr int kGameTypeCount = 11;

// Why the scene now starting was entered. 2 is not used.
enum JumpType : int {
    JUMP_GAME_TO_HUB = 0,
    JUMP_HUB_TO_GAME = 1,
    JUMP_REPLAY_OR_NEXT = 3,
    JUMP_TITLE_TO_HUB = 4,
};

// Whether a game scene is playing (set to 1 by the loading scene once it has
// started one, back to 0 on the way to the hub).
enum PlayGameStatus : int {
    PLAY_GAME_NONE = 0,
    PLAY_GAME_PLAYING = 1,
};

// What a scene builds on entry, for the loading scene to warm while its
// curtain is closed: layout files and skeleton (JSON, atlas) pairs. Paths as
// the scene itself names them.
struct SceneWarmUp {
    std::vector<std::string> layouts;
    std::vector<std::pair<std::string, std::string>> skeletons;

    bool empty() const { return layouts.empty() && skeletons.empty(); }
};

class ConfigManager : public eng::Ref {
public:
    using GameSceneFactory = std::function<eng::Scene*()>;

    // Milliseconds that must pass between two interstitials the hub asks for.
    static constexpr int64_t kInterstitialIntervalMs = 30000;
    // Admission and reward of a game without a table or a key without a row.
    static constexpr int kDefaultAdmissionOrReward = 50;

    // The single instance, made on first use; it lives until the runtime
    // (engine/base/Runtime.h) ends.
    static ConfigManager* sharedConfigManager();

    // ---- games -------------------------------------------------------------
    static bool isValidGameType(int type) { return type >= 0 && type < kGameTypeCount; }
    // "shooting" ... "ringBell"; "" outside 0 to 10.
    static const char* getGameName(int type);
    // The user-defaults key of the game's star level, "shootingLevel" ...; "" outside 0 to 10.
    static const char* getGameLevelKey(int type);
    // The facility number of the game on the hub map; -1 outside 0 to 10.
    static int getHubFacility(int type);
    // The game type of a game name / hub facility number; -1 when there is none.
    static int getGameTypeWithName(const std::string& name);
    static int getGameTypeWithFacility(int facility);

    // ---- scenes of the games -------------------------------------------------
    // The factory answers an auto-released scene (or null when it cannot build one).
    // Registering again replaces the factory; an empty factory unregisters.
    static void registerGameScene(GAME_TYPE type, GameSceneFactory factory);
    static void unregisterGameScene(GAME_TYPE type);
    static bool isGameSceneRegistered(int type);
    // What the game's scene builds on entry (the loading scene warms it);
    // registering again replaces it. A game without one answers an empty list.
    static void registerGameSceneWarmUp(GAME_TYPE type, SceneWarmUp warmUp);
    static const SceneWarmUp& getGameSceneWarmUp(int type);

    // ---- scene changes ---------------------------------------------------------
    // The hub picked a facility: level and game set, the visit's admission and
    // replay counts back to 0.
    void gotoNextGameSceneBefore(int levelId, GAME_TYPE type);
    // Enters the current game's scene at once (loading scene, after its delay):
    // a reward-video request, reward and completion cleared, no racer chosen,
    // the scene replaces the running one, then the "playGame" analytics event.
    void gotoNextGameScene();
    // Restarts the current game's scene through a 0.5 s fade (replay, next
    // level); the chosen racer stays, no advertisement, no event.
    void gotoNextGameSceneUseTransition();

    // ---- tables ------------------------------------------------------------------
    ShootingConfig* getShootingConfig();
    WaterConfig* getWaterConfig();
    BasketballConfig* getBasketballConfig();
    MoleattackConfig* getMoleattackConfig();
    RacingConfig* getRacingConfig();
    MagicConfig* getMagicConfig();
    SkeetConfig* getSkeetConfig();
    BaseballConfig* getBaseballConfig();
    LuckWheelConfig* getLuckWheelConfig();
    RingConfig* getRingConfig();
    // Null for the photo booth and outside 0 to 10.
    ProcessBase* getGameConfigWithType(GAME_TYPE type);
    // The game's table read from another file (tools, tests); null as above.
    static ProcessBase* createGameConfigWithFile(GAME_TYPE type, const std::string& path);
    // "synthetic/shooting.csv" ...; "" for the photo booth and outside 0 to 10.
    static const char* getGameConfigFileName(int type);

    int getAdmissionFromConfigWithArea(const char* key, GAME_TYPE type);
    int getRewardFromConfigWithArea(const char* key, GAME_TYPE type);
    int getAdmissionFromConfig(int levelId, GAME_TYPE type);
    int getRewardFromConfig(int levelId, GAME_TYPE type);
    int getAdmissionFromConfig();
    int getRewardFromConfig();

    // ---- the hub's interstitial ------------------------------------------------
    // True, recording now, only when more than 30000 ms have passed since the
    // recorded time and suppress is false; otherwise false and nothing recorded.
    bool checkAndSetShowCharBostLastTime(bool suppress);
    int64_t getShowCharBostLastTime() const { return _showCharBostLastTime; }

    // ---- fields ----------------------------------------------------------------------
    int getLevelId() const { return _levelId; }
    void setLevelId(int levelId) { _levelId = levelId; }
    GAME_TYPE getGameType() const { return _gameType; }
    void setGameType(GAME_TYPE type) { _gameType = type; }
    JumpType getJumpType() const { return _jumpType; }
    void setJumpType(JumpType type) { _jumpType = type; }
    bool getGameComplete() const { return _gameComplete; }
    void setGameComplete(bool complete) { _gameComplete = complete; }
    int getGameRewardOnce() const { return _gameRewardOnce; }
    void setGameRewardOnce(int coins) { _gameRewardOnce = coins; }
    void addGameRewardOnce(int coins) { _gameRewardOnce += coins; }
    int getGameAdmission() const { return _gameAdmission; }
    void setGameAdmission(int coins) { _gameAdmission = coins; }
    int getAgainPlayGameTime() const { return _againPlayGameTime; }
    void setAgainPlayGameTime(int times) { _againPlayGameTime = times; }
    void addAgainPlayGameTime(int times = 1) { _againPlayGameTime += times; }
    PlayGameStatus getPlayGameStatus() const { return _playGameStatus; }
    void setPlayGameStatus(PlayGameStatus status) { _playGameStatus = status; }
    int getAgainTimeEachLevel() const { return _againTimeEachLevel; }
    void setAgainTimeEachLevel(int times) { _againTimeEachLevel = times; }
    void addAgainTimeEachLevel(int times = 1) { _againTimeEachLevel += times; }

    // Read and written directly by the hub, the title scene, the frame and the race.
    eng::Vec2 mapPosition;       // the hub map's scroll position, saved on leaving it
    float mapScale = 0.62f;      // the hub map's zoom: TO_SCALE_HEIGHT x 0.62 at creation
    int selectedParticipant = -1;  // the racer chosen in the race; -1 for none
    int loadingLayerNo = 1;      // the loading picture (1 to 6) the curtain shows

private:
    template <class>
    friend class eng::RuntimeSlot;
    ConfigManager();
    // The answer of a look-up: the row's admission or reward, or 50.
    int lookUp(const char* key, GAME_TYPE type, bool admission);
    // The current game's scene from its factory; null (with a log line) when
    // the type is outside 0 to 10, has no factory, or the factory fails.
    eng::Scene* createGameScene(const char* caller) const;
    bool canCreateGameScene(const char* caller) const;

    int _levelId = 1;
    GAME_TYPE _gameType = GAME_SHOOTING;
    JumpType _jumpType = JUMP_GAME_TO_HUB;
    bool _gameComplete = false;
    int _gameRewardOnce = 0;
    int _gameAdmission = 0;
    int _againPlayGameTime = 0;
    PlayGameStatus _playGameStatus = PLAY_GAME_NONE;
    int64_t _showCharBostLastTime = 0;
    int _againTimeEachLevel = 0;
};
