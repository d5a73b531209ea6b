/*
 * Carries out the change from hub to mini-game and looks up what a game costs and pays. Nearly
 * everything hangs on the game type, which indexes parallel arrays of names, level keys,
 * facilities, scene factories and warm-up lists. A game has to register its factory first;
 * gotoNextGameSceneBefore then stores level and type, and the two scene-changing methods check the
 * type, reset the visit's fields, call the factory and show the result. Admission and reward go
 * from game type to file name, to a freshly built table, to the row filed under the key.
 */
#include "game/config/ConfigManager.h"

#include <array>
#include <cassert>

#include "game/common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/config/BaseballConfig.h"
#include "game/config/BasketballConfig.h"
#include "game/config/LuckWheelConfig.h"
#include "game/config/MagicConfig.h"
#include "game/config/MoleattackConfig.h"
#include "game/config/RacingConfig.h"
#include "game/config/RingConfig.h"
#include "game/config/ShootingConfig.h"
#include "game/config/SkeetConfig.h"
#include "game/config/WaterConfig.h"
#include "host/QXUtils.h"
#include "game/common/ScreenScale.h"

namespace {

constexpr const char* kTag = "QXUtils";
constexpr float kReplayFadeSeconds = 0.5f;
constexpr float kMapScaleOfScreen = 0.62f;

// Indexed by GAME_TYPE, so the order must follow the enum. If kGameTypeCount grows without a new
// entry, the last pointer is null and comparing it with a std::string in getGameTypeWithName is
// undefined behaviour. The names also go into the "playGame" event.
const char* const kGameNames[kGameTypeCount] = {
    "shooting", "waterRace", "basketball", "moleAttack", "racing", "magicHat",
    "skeet",    "baseball",  "luckyWheel", "camera",     "ringBell",
};

// Same order as kGameNames. These are keys of stored user defaults, so changing one leaves a
// player's saved level under the old key.
const char* const kGameLevelKeys[kGameTypeCount] = {
    "shootingLevel", "waterRaceLevel", "basketballLevel", "moleAttackLevel", "racingLevel", "magicHatLevel",
    "skeetLevel",    "baseballLevel",  "luckyWheelLevel", "cameraLevel",     "ringBellLevel",
};

// Facility numbers by game type, read in both directions. The values are 1 to 11 with no repeats,
// which makes the reverse search unambiguous: facility 4 stands at index 2, GAME_BASKETBALL.
const int kHubFacilities[kGameTypeCount] = {5, 3, 4, 9, 7, 11, 8, 10, 2, 1, 6};

// Made on first use: it reads the view, which the program sets up first.
eng::RuntimeSlot<ConfigManager> g_manager("ConfigManager", eng::RuntimeRank::kGame, eng::RuntimeStart::OnFirstUse,
                                          nullptr, [](ConfigManager* manager) { manager->release(); });

// What the games registered in this run.
struct SceneFactories {
    std::array<ConfigManager::GameSceneFactory, kGameTypeCount> factories;
    std::array<SceneWarmUp, kGameTypeCount> warmUps;
};
// Kept apart from the manager so that registering a game at launch does not create the manager,
// whose constructor needs the view.
eng::RuntimeSlot<SceneFactories> g_factories("ConfigManager scene factories", eng::RuntimeRank::kGame + 5);

std::array<ConfigManager::GameSceneFactory, kGameTypeCount>& sceneFactories() { return g_factories.get().factories; }

void logLine(const char* function, const std::string& message) {
    ENG_LOGD(kTag, "%s: %s", function, message.c_str());
}

}  // namespace

ConfigManager::ConfigManager() {
    // TO_SCALE_HEIGHT is the visible height over the design height; the view
    // is set up before any scene asks for the manager.
    mapScale = visibleHeightScale() * kMapScaleOfScreen;
}

ConfigManager* ConfigManager::sharedConfigManager() { return &g_manager.get(); }

// ---- games ---------------------------------------------------------------------

const char* ConfigManager::getGameName(int type) { return isValidGameType(type) ? kGameNames[type] : ""; }

const char* ConfigManager::getGameLevelKey(int type) { return isValidGameType(type) ? kGameLevelKeys[type] : ""; }

int ConfigManager::getHubFacility(int type) { return isValidGameType(type) ? kHubFacilities[type] : -1; }

// Exact, case-sensitive comparison, so "Shooting" answers -1.
int ConfigManager::getGameTypeWithName(const std::string& name) {
    for (int type = 0; type < kGameTypeCount; ++type)
        if (name == kGameNames[type]) return type;
    return -1;
}

int ConfigManager::getGameTypeWithFacility(int facility) {
    for (int type = 0; type < kGameTypeCount; ++type)
        if (kHubFacilities[type] == facility) return type;
    return -1;
}

// ---- scenes of the games ---------------------------------------------------------

void ConfigManager::registerGameScene(GAME_TYPE type, GameSceneFactory factory) {
    // A wrong type stops a build with assertions enabled; with NDEBUG defined the assert vanishes,
    // and the check below logs and leaves the array untouched.
    assert(isValidGameType(type) && "ConfigManager::registerGameScene: game type outside 0 to 10");
    if (!isValidGameType(type)) {
        logLine("ConfigManager::registerGameScene", "game type " + std::to_string(type) + " does not exist");
        return;
    }
    sceneFactories()[type] = std::move(factory);
}

void ConfigManager::unregisterGameScene(GAME_TYPE type) {
    // Clears only the factory; the game's warm-up list stays registered.
    if (isValidGameType(type)) sceneFactories()[type] = nullptr;
}

bool ConfigManager::isGameSceneRegistered(int type) {
    // The range check must come first, as it guards the array index. An empty std::function
    // converts to false, which is why registering an empty factory counts as not registered.
    return isValidGameType(type) && static_cast<bool>(sceneFactories()[type]);
}

void ConfigManager::registerGameSceneWarmUp(GAME_TYPE type, SceneWarmUp warmUp) {
    if (!isValidGameType(type)) {
        logLine("ConfigManager::registerGameSceneWarmUp", "game type " + std::to_string(type) + " does not exist");
        return;
    }
    g_factories.get().warmUps[type] = std::move(warmUp);
}

// The answer refers to the stored list itself, so a later registration for the same type changes
// what the caller sees. An invalid type gets one shared empty list.
const SceneWarmUp& ConfigManager::getGameSceneWarmUp(int type) {
    static const SceneWarmUp none;
    return isValidGameType(type) ? g_factories.get().warmUps[type] : none;
}

// Runs before any field is reset, so a refused change leaves the visit's state as it was. The
// range check precedes the second test because that one's message indexes kGameNames.
bool ConfigManager::canCreateGameScene(const char* caller) const {
    if (!isValidGameType(_gameType)) {
        logLine(caller, "game type " + std::to_string(_gameType) + " does not exist; scene unchanged");
        return false;
    }
    if (!isGameSceneRegistered(_gameType)) {
        logLine(caller, std::string("no scene registered for ") + kGameNames[_gameType] + "; scene unchanged");
        return false;
    }
    return true;
}

// Indexes the arrays without a range check, so call it only after canCreateGameScene has answered
// true. Null is still possible when the factory cannot build its scene.
eng::Scene* ConfigManager::createGameScene(const char* caller) const {
    // Copied: a factory may (un)register games while it runs.
    GameSceneFactory factory = sceneFactories()[_gameType];
    eng::Scene* scene = factory ? factory() : nullptr;
    if (!scene) logLine(caller, std::string("the scene of ") + kGameNames[_gameType] + " could not be made");
    return scene;
}

// ---- scene changes -----------------------------------------------------------------

void ConfigManager::gotoNextGameSceneBefore(int levelId, GAME_TYPE type) {
    // Only stores values; no scene changes here. Reward and completion are left alone, since both
    // scene-changing methods clear them.
    _levelId = levelId;
    _gameType = type;
    _gameAdmission = 0;
    _againPlayGameTime = 0;
    _againTimeEachLevel = 0;
}

void ConfigManager::gotoNextGameScene() {
    if (!canCreateGameScene("ConfigManager::gotoNextGameScene")) return;
    Common::playChartBoostAndVedio(false);
    _gameRewardOnce = 0;
    _gameComplete = false;
    selectedParticipant = -1;
    // The scene is made after the visit's fields are reset: its initialisation reads them.
    eng::Scene* scene = createGameScene("ConfigManager::gotoNextGameScene");
    // Without a scene the running one stays and no event is sent, but the fields reset above keep
    // their new values.
    if (!scene) return;
    QXUtils::showScene(scene, 0.0f);
    QXUtils::umengEvent1("playGame", kGameNames[_gameType]);
}

void ConfigManager::gotoNextGameSceneUseTransition() {
    if (!canCreateGameScene("ConfigManager::gotoNextGameSceneUseTransition")) return;
    // Cleared before the scene is made, as in gotoNextGameScene. Admission and both replay
    // counters are not touched, so they carry over from one round of a visit to the next.
    _gameComplete = false;
    _gameRewardOnce = 0;
    eng::Scene* scene = createGameScene("ConfigManager::gotoNextGameSceneUseTransition");
    if (!scene) return;
    QXUtils::showScene(scene, kReplayFadeSeconds);
}

// ---- tables --------------------------------------------------------------------------

ShootingConfig* ConfigManager::getShootingConfig() { return ShootingConfig::create(); }
WaterConfig* ConfigManager::getWaterConfig() { return WaterConfig::create(); }
BasketballConfig* ConfigManager::getBasketballConfig() { return BasketballConfig::create(); }
MoleattackConfig* ConfigManager::getMoleattackConfig() { return MoleattackConfig::create(); }
RacingConfig* ConfigManager::getRacingConfig() { return RacingConfig::create(); }
MagicConfig* ConfigManager::getMagicConfig() { return MagicConfig::create(); }
SkeetConfig* ConfigManager::getSkeetConfig() { return SkeetConfig::create(); }
BaseballConfig* ConfigManager::getBaseballConfig() { return BaseballConfig::create(); }
LuckWheelConfig* ConfigManager::getLuckWheelConfig() { return LuckWheelConfig::create(); }
RingConfig* ConfigManager::getRingConfig() { return RingConfig::create(); }

ProcessBase* ConfigManager::getGameConfigWithType(GAME_TYPE type) {
    const char* file = getGameConfigFileName(type);
    return *file ? createGameConfigWithFile(type, file) : nullptr;
}

const char* ConfigManager::getGameConfigFileName(int type) {
    switch (type) {
        case GAME_SHOOTING: return ShootingConfig::kFileName;
        case GAME_WATER_RACE: return WaterConfig::kFileName;
        case GAME_BASKETBALL: return BasketballConfig::kFileName;
        case GAME_MOLE_ATTACK: return MoleattackConfig::kFileName;
        case GAME_RACING: return RacingConfig::kFileName;
        case GAME_MAGIC_HAT: return MagicConfig::kFileName;
        case GAME_SKEET: return SkeetConfig::kFileName;
        case GAME_BASEBALL: return BaseballConfig::kFileName;
        case GAME_LUCKY_WHEEL: return LuckWheelConfig::kFileName;
        case GAME_RING_BELL: return RingConfig::kFileName;
        default: return "";
    }
}

// Must cover the same types as getGameConfigFileName. A game added only there would have a file
// name but get null here, and its look-ups would answer 50 without a log line.
ProcessBase* ConfigManager::createGameConfigWithFile(GAME_TYPE type, const std::string& path) {
    switch (type) {
        case GAME_SHOOTING: return ShootingConfig::createWithFile(path);
        case GAME_WATER_RACE: return WaterConfig::createWithFile(path);
        case GAME_BASKETBALL: return BasketballConfig::createWithFile(path);
        case GAME_MOLE_ATTACK: return MoleattackConfig::createWithFile(path);
        case GAME_RACING: return RacingConfig::createWithFile(path);
        case GAME_MAGIC_HAT: return MagicConfig::createWithFile(path);
        case GAME_SKEET: return SkeetConfig::createWithFile(path);
        case GAME_BASEBALL: return BaseballConfig::createWithFile(path);
        case GAME_LUCKY_WHEEL: return LuckWheelConfig::createWithFile(path);
        case GAME_RING_BELL: return RingConfig::createWithFile(path);
        default: return nullptr;
    }
}

// Builds the whole table from its file for a single number, so callers that need many values
// should fetch the table once and keep it.
int ConfigManager::lookUp(const char* key, GAME_TYPE type, bool admission) {
    ProcessBase* table = getGameConfigWithType(type);
    if (!table) return kDefaultAdmissionOrReward;
    // A null key becomes empty text, because constructing a std::string from a null pointer is
    // undefined.
    std::string text = key ? key : "";
    ConfigModelBase* row = table->getGradeConfig(text);
    if (!row) {
        logLine(admission ? "ConfigManager::getAdmissionFromConfig" : "ConfigManager::getRewardFromConfig",
                table->getFileName() + " has no row \"" + text + "\"; answering " +
                    std::to_string(kDefaultAdmissionOrReward));
        return kDefaultAdmissionOrReward;
    }
    // Returned as read from the file: a row too short to hold the column yields -1, not the
    // default of 50.
    return admission ? row->getAdmission() : row->getReward();
}

int ConfigManager::getAdmissionFromConfigWithArea(const char* key, GAME_TYPE type) { return lookUp(key, type, true); }

int ConfigManager::getRewardFromConfigWithArea(const char* key, GAME_TYPE type) { return lookUp(key, type, false); }

int ConfigManager::getAdmissionFromConfig(int levelId, GAME_TYPE type) {
    // Rows are filed under text, so level 3 is looked up as "3". The temporary string lives until
    // lookUp returns, which keeps the pointer valid during the call.
    return lookUp(std::to_string(levelId).c_str(), type, true);
}

int ConfigManager::getRewardFromConfig(int levelId, GAME_TYPE type) {
    return lookUp(std::to_string(levelId).c_str(), type, false);
}

// Uses the current level and game, so gotoNextGameSceneBefore or the setters have to run first.
int ConfigManager::getAdmissionFromConfig() { return getAdmissionFromConfig(_levelId, _gameType); }

int ConfigManager::getRewardFromConfig() { return getRewardFromConfig(_levelId, _gameType); }

// ---- the hub's interstitial -------------------------------------------------------------

bool ConfigManager::checkAndSetShowCharBostLastTime(bool suppress) {
    if (suppress) return false;
    int64_t now = QXUtils::millisecond();
    // The comparison is strict: with 70000 recorded, a call at 100000 is refused and one at 100001
    // passes. A refusal does not move the recorded time, so frequent calls cannot postpone the
    // next success.
    if (now - _showCharBostLastTime <= kInterstitialIntervalMs) return false;
    _showCharBostLastTime = now;
    return true;
}
