/*
 * Ties the shooting gallery to the game frame for the level chosen in the configuration. init()
 * picks the stage by level, loads its layout and builds the gallery on it; the frame's start,
 * pause and resume calls are then passed on to the gallery. The way back is onLevelEnd, which
 * turns the gallery's outcome into the success or failure prompt.
 */
#include "game/minigames/shooting/P001.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/config/ShootingConfig.h"
#include "game/config/ShootingModel.h"
#include "game/minigames/shooting/ShootingGallery.h"
#include "game/minigames/shooting/ShootingTheme.h"
#include "host/QXUtils.h"

namespace {
constexpr const char* kTag = "P001";
// The level without a banner while it plays.
constexpr int kAdFreeLevel = 5;
}  // namespace

P001::P001() = default;
P001::~P001() = default;

P001* P001::create() {
    auto* game = new P001();
    if (!game->init()) {
        delete game;
        return nullptr;
    }
    game->autorelease();
    return game;
}

eng::Scene* P001::scene() {
    eng::Scene* scene = eng::Scene::create();
    // When init() fails, the caller still gets a scene, only without a game layer.
    if (P001* game = create()) scene->addChild(game);
    return scene;
}

void P001::registerScene() { ConfigManager::registerGameScene(GAME_SHOOTING, [] { return scene(); }); }

bool P001::init() {
    if (!PBase::init()) return false;
    QXUtils::randomize();
    levelId = ConfigManager::sharedConfigManager()->getLevelId();
    const ShootingTheme theme = ShootingTheme::forLevel(levelId);
    if (theme.kind == ShootingTheme::Kind::None) {
        ENG_LOGE(kTag, "level %d has no stage", levelId);
        // A level without a stage still counts as set up: the layer exists with a null gallery,
        // which is why the start, pause and resume calls test it first.
        return true;
    }
    initSceneWithJson(theme.layoutFile.c_str(), false, 30.0f);
    ShootingConfig* table = ConfigManager::sharedConfigManager()->getShootingConfig();
    ShootingModel* row = table ? table->getGradeConfig(levelId) : nullptr;
    if (!row) ENG_LOGE(kTag, "no row for level %d in the shooting table", levelId);
    gallery = ShootingGallery::create(levelId, row, sceneJson, this);
    if (gallery) {
        // The callback holds a bare this, so the gallery must not report an end after this layer
        // is gone. On level 5 the banner is brought back before the prompt is shown.
        gallery->onLevelEnd = [this](ShootingGallery::Outcome outcome) {
            if (levelId == kAdFreeLevel) Common::showAds();
            if (outcome == ShootingGallery::Outcome::Won) {
                showGameSuccessPropmt();
            } else {
                showGameFailurePropmt();
            }
        };
    }
    return true;
}

void P001::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // init() does not keep the theme, so it is looked up again from levelId.
    Common::stopAndPlayBgMusic(ShootingTheme::forLevel(levelId).music);
    ENG_LOGD(kTag, "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();
}

void P001::onStartPlayGame() {
    if (gallery) gallery->startPlay();
    if (levelId == kAdFreeLevel) QXUtils::removeAds();
}

void P001::onPauseSceneInGame() {
    if (levelId == kAdFreeLevel) Common::showAds();
    if (gallery) gallery->pause();
}

void P001::onResumeSceneInGame() {
    if (levelId == kAdFreeLevel) QXUtils::hideAds();
    if (gallery) gallery->resume();
}
