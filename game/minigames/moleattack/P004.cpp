/*
 * Ties the mole garden to the game frame: it loads the level's row and layout, builds the garden
 * on that layout and redraws it every frame. Once play starts, a repeating action calls
 * onGameBegin, which first checks the clock and then either ends the game or sends up a wave.
 * Touches, pausing and resuming are passed on to the garden, and gameOver keeps later touches and
 * waves out.
 */
#include "game/minigames/moleattack/P004.h"

#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/text/Label.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/config/MoleattackConfig.h"
#include "game/config/MoleattackModel.h"
#include "game/minigames/moleattack/MoleGarden.h"
#include "game/minigames/moleattack/MoleRules.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"

namespace {
constexpr const char* kTag = "P004";
constexpr int kMusic = 8;
}  // namespace

P004::P004() = default;

P004::~P004() {
    // Destroyed before the base class is torn down, which stops the mole actions that call back
    // into the garden.
    garden.reset();
    if (levelRow) levelRow->release();
}

P004* P004::create() {
    auto* game = new P004();
    if (!game->init()) {
        // Deleted directly because the object has not been handed to autorelease yet.
        delete game;
        return nullptr;
    }
    game->autorelease();
    return game;
}

eng::Scene* P004::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (P004* game = create()) scene->addChild(game);
    return scene;
}

void P004::registerScene() { ConfigManager::registerGameScene(GAME_MOLE_ATTACK, [] { return scene(); }); }

bool P004::init() {
    QXUtils::randomize();
    gameOver = false;
    if (!PBase::init()) return false;
    levelId = ConfigManager::sharedConfigManager()->getLevelId();
    const std::string layout = MoleRules::layoutFile(levelId);
    if (MoleattackConfig* table = ConfigManager::sharedConfigManager()->getMoleattackConfig()) {
        levelRow = table->getGradeConfig(levelId);
    }
    if (levelRow) {
        // Keeps the row for the life of the game; the destructor gives this reference back.
        levelRow->retain();
    } else {
        ENG_LOGW(kTag, "no row for level %d in %s", levelId, MoleattackConfig::kFileName);
    }
    // Has to come before the two calls below, which work on sceneJson and return at once when it
    // is null. Without a row the time limit is 0.
    initSceneWithJson(layout.c_str(), true, levelRow ? static_cast<float>(levelRow->getTimeLimit()) : 0.0f);
    initStartInfo();
    initSusliks();
    return true;
}

void P004::initStartInfo() {
    if (!sceneJson) return;
    if (eng::Label* label = sceneJson->getSubLabelByKey("l_number")) label->setString(std::to_string(levelId));
    if (eng::Label* label = sceneJson->getSubLabelByKey("n_number")) {
        label->setString(std::to_string(levelRow ? levelRow->getHitsNeeded() : 0));
    }
    if (eng::Label* label = sceneJson->getSubLabelByKey("h_number")) label->setString("0");
}

void P004::initSusliks() {
    if (!sceneJson) return;
    garden = std::make_unique<MoleGarden>(sceneJson, MoleRules(MoleRules::levelOf(levelId, levelRow), QXUtils::randomInt));
    // The result can be ignored: on failure the moles keep their pictures and the game plays the
    // same.
    garden->useActors(MoleGarden::kRigJson, MoleGarden::kRigAtlas);
    // An interval of 0 means every frame.
    schedule(&P004::onVisitSprite, 0.0f);
}

void P004::onVisitSprite(float) {
    if (garden) garden->compose();
}

void P004::onEnter() {
    PBase::onEnter();
    setTouchEnabled(true);
}

void P004::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    Common::stopAndPlayBgMusic(kMusic);
}

void P004::touchesBegan(const std::vector<eng::Touch*>& touches, void* event) {
    PBase::touchesBegan(touches, event);
    if (garden && !gameOver && !isGamePaused()) garden->touchesBegan(touches);
}

void P004::onStartPlayGame() {
    QXUtils::hideAds();
    // The wave comes before the delay, so the first one starts at once and, on level 1, the next
    // follows 1.5 s later. The clock is checked at the same pace, so the end may come a little
    // after it reaches zero.
    runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::CallFunc::create([this] { onGameBegin(); }),
        eng::DelayTime::create(MoleRules::waveInterval(levelId)),
    })));
}

void P004::onGameBegin() {
    if (checkGameComplete()) return;
    if (garden) garden->startWave();
}

bool P004::checkGameComplete() {
    // Answers false while time is left and true on every call after the end, so the result is
    // shown once although the repeating action may call again.
    if (getRemainTime() > 0 || gameOver || !garden) return gameOver;
    const MoleRules::Outcome outcome = garden->rules().judge(getRemainTime());
    gameOver = true;
    // Stops actions on the layout node itself; the moles' own actions are separate.
    if (sceneJson) sceneJson->stopAllActions();
    if (outcome == MoleRules::Outcome::Lost) {
        pauseGame(true, false);
        showGameFailurePropmt();
    } else {
        Common::showAds();
        showGameSuccessPropmt();
    }
    return gameOver;
}

int P004::getHitCount() const { return garden ? garden->hits() : 0; }

void P004::onPauseSceneInGame() {
    Common::showAds();
    // The frame pauses the layout's children; the rigs inside the moles too.
    if (garden) garden->pause();
}

void P004::onResumeSceneInGame() {
    QXUtils::hideAds();
    // Restarts moles and hammers where they stopped, but leaves the rigs of hidden moles asleep.
    if (garden) garden->resume();
}
