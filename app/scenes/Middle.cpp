/*
 * Covers the change between hub and game with a curtain and picks the next scene from the jump
 * type in the shared ConfigManager. init builds the picture, and the end of the entry transition
 * frees textures and calls onGotoOtherScene, which either replaces the scene at once or registers
 * sounds and waits for onLoadingDelayEnded. The jump type, game type and loadingLayerNo must
 * therefore be set before this scene is made.
 */
#include "app/scenes/Middle.h"

#include <cstdio>

#include "app/scenes/HubScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"

namespace {

constexpr const char* kTag = "QXUtils";
constexpr int kLoadingPictureZOrder = 10;

}  // namespace

const std::vector<std::string>& Middle::gameEffectFiles(int gameType) {
    static const std::vector<std::string> none;
    // The position in the array is the game type, so the order must follow the type numbers and a
    // type without sounds needs its empty braces. Type 3, for example, yields the two hamster
    // sounds and the laugh. The validity check guards the index, and an invalid type gets the
    // empty list.
    static const std::vector<std::string> files[kGameTypeCount] = {
        {"sound/enemy.mp3", "sound/cork1.mp3", "sound/gun.mp3"},
        {"sound/balloon.mp3", "sound/gun2.mp3", "sound/monster.mp3", "sound/monster1.mp3", "sound/monster2.mp3",
         "sound/monster3.mp3", "sound/monster4.mp3", "sound/monster5.mp3"},
        {},
        {"sound/hamster.mp3", "sound/hamster2.mp3", "sound/laugh.mp3"},
        {},
        {"sound/hat.mp3", "sound/hat2.mp3", "sound/rabbit.mp3", "sound/rabbit2.mp3"},
        {"sound/gun3.mp3", "sound/gun4.mp3", "sound/gun5.mp3", "sound/frisbee1.mp3", "sound/frisbee2.mp3"},
        {"sound/bat.mp3", "sound/baseball1.mp3", "sound/fly.mp3", "sound/coach.mp3", "sound/surroundings.mp3"},
        {"sound/turntable1.mp3", "sound/turntable2.mp3"},
        {},
        {"sound/intensity.mp3", "sound/hammer.mp3", "sound/bell.mp3"},
    };
    return ConfigManager::isValidGameType(gameType) ? files[gameType] : none;
}

eng::Scene* Middle::scene() {
    eng::Scene* scene = eng::Scene::create();
    Middle* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

Middle* Middle::create() {
    auto* layer = new Middle();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Middle::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::instance().getWinSize();
    _curtain = eng::Sprite::create(kCurtainFile);
    if (!_curtain) {
        ENG_LOGD(kTag, "%s: %s", "Middle", "no curtain picture");
        return true;  // the trip goes on without it
    }
    _curtain->setScale(kCurtainScale);
    _curtain->setPosition({win.width / 2, win.height / 2});
    addChild(_curtain);

    ConfigManager* config = ConfigManager::sharedConfigManager();
    const JumpType jump = config->getJumpType();
    // Other trips show the bare curtain, and _loadingPicture stays null.
    if (jump != JUMP_GAME_TO_HUB && jump != JUMP_HUB_TO_GAME) return true;
    QXLayerJson* loading = QXLayerJson::create(kLoadingFile);
    if (!loading) return true;
    // The layout serves only as a source for one picture; hiding it keeps the others off the
    // screen.
    loading->setVisible(false);
    addChild(loading, -1);
    char key[16];
    // Number 3 gives "layer_003".
    std::snprintf(key, sizeof key, "layer_%03d", config->loadingLayerNo);
    eng::Node* picture = loading->getSubNodeByKey(key);
    if (!picture) {
        ENG_LOGD(kTag, "%s: %s", "Middle", (std::string("no loading picture ") + key).c_str());
        return true;
    }
    // Into the curtain, where its layout position is a point of the curtain picture.
    eng::RefPtr<eng::Node> keep(picture);
    // The picture loses its old parent's reference here; keep holds it alive until the curtain has
    // taken it as a child.
    picture->removeFromParent(false);
    _curtain->addChild(picture, kLoadingPictureZOrder);
    _loadingPicture = picture;
    return true;
}

void Middle::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    ENG_LOGD(kTag, "%s: %s", "Middle", "removeUnusedTextures...");
    // Done before the next scene is built, so that textures nobody uses any more do not sit in
    // memory beside the new ones.
    eng::TextureCache::instance().removeUnusedTextures();
    onGotoOtherScene();
}

void Middle::onGotoOtherScene() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    switch (config->getJumpType()) {
        case JUMP_GAME_TO_HUB:
            Common::playChartBoostAndVedio(true);
            config->setPlayGameStatus(PLAY_GAME_NONE);
            // If no hub can be made the loading scene simply stays, with the play status already
            // reset.
            if (eng::Scene* hub = createHubScene()) eng::Director::instance().replaceScene(hub);
            break;
        case JUMP_HUB_TO_GAME:
            preLoadSoundEffect();
            // The delay starts after the sounds have been registered, so the curtain stays up for
            // that time plus 1.4 s.
            scheduleOnce(&Middle::onLoadingDelayEnded, kLoadingDelaySeconds);
            break;
        default:
            break;
    }
}

void Middle::onLoadingDelayEnded(float) {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->gotoNextGameScene();
    config->setPlayGameStatus(PLAY_GAME_PLAYING);
}

void Middle::preLoadSoundEffect() {
    for (const std::string& file : gameEffectFiles(ConfigManager::sharedConfigManager()->getGameType()))
        QXUtils::addEffectOnce(file);
}
