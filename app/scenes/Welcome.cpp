/*
 * Assembles the title page and drives it from entry to the trip to the hub. init creates
 * everything in its waiting state: play button hidden, toolbar buttons shifted down, skeletons
 * still. The end of the entry transition sets it all moving and resets the shared ConfigManager.
 * Taps come back through three handlers, for the play button, the toolbar and the dialog, and the
 * play button's closing animation ends in onGotoNextScene. Apart from the layout, the parts may be
 * missing, so the later steps check their pointers.
 */
#include "app/scenes/Welcome.h"

#include "app/scenes/HubScene.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "framework/QXSprite.h"
#include "framework/QXSpritePList.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/common/Common.h"
#include "game/common/ScreenScale.h"
#include "game/config/ConfigManager.h"
#include "game/gold/Gold.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/toolbar/VNToolbar.h"

namespace {

constexpr const char* kTag = "QXUtils";
constexpr int kInfoDialogZOrder = 500;
constexpr int kToolbarZOrder = 100;

}  // namespace

// Stays true until the first entry transition has ended and decides there between playBgMusic and
// stopAndPlayBgMusic.
bool Welcome::s_firstEntry = true;

namespace {

eng::RuntimeStatics g_titleState("Welcome first entry", eng::RuntimeRank::kApp + 20, &Welcome::resetFirstEntry);

}  // namespace

// The index here is also the index into _skeletons, so getSkeleton(0) is the cat. The key names
// the layout node that the skeleton replaces, and the last field is the animation looped after
// entry.
const Welcome::TitleSkeleton Welcome::kSkeletons[kSkeletonCount] = {
    {"cat", "game/homePage/skeleton/catWave.json", "game/homePage/skeleton/catWave.atlas", "catWave"},
    {"light", "game/homePage/skeleton/lightFlash.json", "game/homePage/skeleton/lightFlash.atlas", "animation"},
    {"bunting", "game/homePage/skeleton/piaodong.json", "game/homePage/skeleton/piaodong.atlas", "animation"},
    {"balloon", "game/homePage/skeleton/qiqiu.json", "game/homePage/skeleton/qiqiu.atlas", "animation"},
    {"animal", "game/homePage/skeleton/player.json", "game/homePage/skeleton/player.atlas", "animation"},
};

eng::Scene* Welcome::scene() {
    eng::Scene* scene = eng::Scene::create();
    Welcome* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

Welcome* Welcome::create() {
    auto* layer = new Welcome();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Welcome::init() {
    if (!eng::Layer::init()) return false;
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();

    _layout = QXLayerJson::create(kLayoutFile);
    // The layout is the one part the title cannot do without: failing here makes create() release
    // the layer and return null.
    if (!_layout) return false;
    _layout->setScale(TO_SCALE_HEIGHT);
    _layout->setAnchorPoint({0.5f, 0.5f});
    _layout->setPosition({win.width / 2, win.height / 2});
    addChild(_layout);

    _playButton = _layout->getSubSpriteByKey("button_play");
    if (_playButton) {
        _playButton->noClickMoveEffect();
        _playButton->setTouchDelegateSwallows(true);
        // Hidden until playButtonIn shows it, so that it is not seen standing still during the
        // entry transition.
        _playButton->setVisible(false);
        _playButton->setEnabled(true, true);
        _playButton->setOnClick(this, qxevent_selector(Welcome::onClickPlayButton));
    } else {
        ENG_LOGD(kTag, "%s: %s", "Welcome", "the title layout has no button_play");
    }

    // The order matters: restoreToolBarPosition moves items that initToolBar has made, and
    // initSkeletons looks up its placeholders in the layout.
    initToolBar();
    initInfoDialog();
    restoreToolBarPosition();
    initSkeletons();
    // Hidden, so that the coin refill keeps ticking on the title.
    if (Gold* gold = Gold::create()) {
        gold->setGoldHideAndUnable();
        _layout->addChild(gold);
        _gold = gold;
    }
    return true;
}

void Welcome::initToolBar() {
    _toolbar = VNToolbar::create(this, qxevent_node_selector(Welcome::onButtonClick));
    if (!_toolbar) return;
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    if (QXSprite* back = _toolbar->addSpriteMenuItem("base/none.png", 0, 0, kBackTag, 1.0f, nullptr, nullptr, 0,
                                                        kToolbarPriority))
        back->setAnchorPoint({0, 0});
    // Anchored at its lower left corner, so the 20 and 7 are margins from the corner of the
    // visible area, not of the whole window.
    if (QXSprite* info = _toolbar->addSpriteMenuItem("button/uiButton014.png", origin.x + 20, origin.y + 7, kInfoTag,
                                                     TO_SCALE_HEIGHT, nullptr, nullptr, 0, kToolbarPriority))
        info->setAnchorPoint({0, 0});
    // Distance from the visible right edge to the button's right edge, as its anchor is (1, 0).
    // With a window 1024 wide, origin 0 and scale 1 that edge lies at 909, or at 864 on a small
    // screen.
    const float fromRight = (QXUtils::isSmallScreen() ? 160.0f : 115.0f) * TO_SCALE_HEIGHT;
    if (QXSprite* music = _toolbar->addSpriteMenuItem("button/uiButton015.png", win.width - origin.x - fromRight,
                                                      origin.y + 7, kMusicTag, TO_SCALE_HEIGHT, nullptr, nullptr, 0,
                                                      kToolbarPriority))
        music->setAnchorPoint({1, 0});
    _toolbar->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
    addChild(_toolbar, kToolbarZOrder);
}

void Welcome::initInfoDialog() {
    // Lazy: its pictures load when it opens, not while the title starts.
    QXSpritePList* content = QXSpritePList::create(kDialogFile, true);
    if (!content) {
        ENG_LOGD(kTag, "%s: %s", "Welcome", "the information dialog cannot be read");
        return;
    }
    const eng::Size win = eng::Director::instance().getWinSize();
    content->setScale(1.3f);
    content->setPosition({win.width / 2, win.height / 2});
    // The four buttons share one handler, which tells them apart by their tags 0 to 3 and not by
    // these keys.
    for (const char* key : {"btnClose", "btnLikeUs", "btnContactUs", "btnRateForUs"})
        content->setSubSpriteOnClick(key, this, qxevent_selector(Welcome::onInfoDialogClick), -1000, nullptr, nullptr);
    _infoDialog = VNModalDialog::create(content);
    if (!_infoDialog) return;
    // Set only once the dialog exists, so a non-null _infoDialog implies a non-null _infoContent;
    // onButtonClick relies on that.
    _infoContent = content;
    addChild(_infoDialog, kInfoDialogZOrder);
}

// Despite its name this moves the two visible buttons away from their places: the resting position
// is saved first, then the item drops by 100, for example from y 7 to -93. Saving after the move
// would make restoreSavedPosition in playBottomAni bring them back to the lowered spot.
void Welcome::restoreToolBarPosition() {
    if (!_toolbar) return;
    for (int tag : {kInfoTag, kMusicTag}) {
        auto* item = dynamic_cast<QXSprite*>(_toolbar->getItemByTag(tag));
        if (!item) continue;
        item->saveCurrentPosition();
        item->setPosition(item->getPosition() + eng::Vec2{0, -100});
    }
}

void Welcome::initSkeletons() {
    for (int i = 0; i < kSkeletonCount; ++i) {
        const TitleSkeleton& s = kSkeletons[i];
        eng::Node* placeholder = _layout->getSubNodeByKey(s.key);
        QXSkeletonAnimation* skeleton = QXSkeletonAnimation::createWithFile(s.json, s.atlas, 1.0f);
        if (!skeleton) {
            ENG_LOGD(kTag, "%s: %s", "Welcome", (std::string("no title skeleton ") + s.json).c_str());
            // Leaves the slot null and, since the placeholder has not been hidden yet, its picture
            // in view.
            continue;
        }
        if (placeholder) {
            placeholder->setVisible(false);
            skeleton->setPosition(placeholder->getPosition());
            // Taking over the placeholder's z order keeps the skeleton at the same depth among the
            // layout's nodes.
            _layout->addChild(skeleton, placeholder->getZOrder());
        } else {
            _layout->addChild(skeleton);
        }
        _skeletons[i] = skeleton;
    }
}

void Welcome::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (s_firstEntry) {
        Common::playBgMusic(1);
        s_firstEntry = false;
    } else {
        Common::stopAndPlayBgMusic(1);
    }
    playButtonIn();
    scheduleOnce(&Welcome::playBottomAni, 0.8f);

    ConfigManager* config = ConfigManager::sharedConfigManager();
    // Clears what an earlier game left in the shared state. The map goes back to the origin at
    // 0.62 of the height scale, so a scale of 1.25 gives 0.775.
    config->setGameType(GAME_CAMERA);
    config->setLevelId(-1);
    config->setGameComplete(false);
    config->setAgainPlayGameTime(0);
    config->setPlayGameStatus(PLAY_GAME_NONE);
    config->mapPosition = {0, 0};
    config->mapScale = TO_SCALE_HEIGHT * 0.62f;

    // Starts the loops only now; slots whose skeleton failed to load are skipped.
    for (int i = 0; i < kSkeletonCount; ++i)
        if (_skeletons[i]) _skeletons[i]->playAnimation(kSkeletons[i].animation, true, 0);

    ENG_LOGD(kTag, "%s: %s", "Welcome", "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();
}

void Welcome::onExit() {
    // The button belongs to the host and not to the node tree, so leaving the scene would not
    // remove it by itself.
    QXUtils::hideMoreGameButton();
    eng::Layer::onExit();
}

void Welcome::playButtonIn() {
    if (!_playButton) return;
    // Transparent before Show runs, so the button fades in rather than popping up. Fade, scaling
    // to 0.7 and one full turn share the same 0.5 s, and onPlayButtonShown follows when all are
    // done.
    _playButton->setOpacity(0);
    _playButton->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::Show::create(), eng::FadeIn::create(0.5f), eng::ScaleTo::create(0.5f, 0.7f),
                             eng::RotateBy::create(0.5f, 360.0f)}),
         eng::CallFunc::create(this, &Welcome::onPlayButtonShown)}));
}

void Welcome::onPlayButtonShown() {
    if (!_playButton) return;
    _playButton->setEnabled(true, true);
    // The first leg grows from 0.7 to 0.8; after that the button swings between 0.6 and 0.8 in a
    // cycle of 2 s.
    _playButton->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(1.0f, 0.8f), eng::ScaleTo::create(1.0f, 0.6f)})));
}

void Welcome::playBottomAni(float) {
    if (_toolbar) {
        for (int tag : {kInfoTag, kMusicTag})
            if (auto* item = dynamic_cast<QXSprite*>(_toolbar->getItemByTag(tag))) item->restoreSavedPosition(0.2f);
    }
    const HostSettings& settings = HostSettings::shared();
    QXUtils::showMoreGameButton(-1, -1, 74, 74, settings.moreGamesServiceId, settings.storeSearchUrl,
                                QXAlignmentDesign, 49);
}

void Welcome::onClickPlayButton(eng::Node*, void*) {
    if (!_playButton) return;
    QXUtils::playEffect("button");
    QXUtils::showChartboostOnPlayButton(true, true, true, 1);
    _playButton->setEnabled(false, true);
    // The endless pulse would otherwise keep changing the scale against the shrinking. This also
    // cancels an entry animation still under way, whose callback would enable the button again.
    _playButton->stopAllActions();
    // Twenty turns of -30 degrees at 0.05 s each make -600 degrees in 1 s, the same time as the
    // shrinking and fading. The scene change is last in the sequence, so it waits for them.
    _playButton->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(1.0f, 0.0f), eng::FadeOut::create(1.0f),
                             eng::Repeat::create(eng::RotateBy::create(0.05f, -30.0f), 20)}),
         eng::Hide::create(), eng::CallFunc::create(this, &Welcome::onGotoNextScene)}));
}

void Welcome::onGotoNextScene() {
    // Recorded before createHubScene runs, so the jump type is already current while the hub is
    // being built.
    ConfigManager::sharedConfigManager()->setJumpType(JUMP_TITLE_TO_HUB);
    QXUtils::showScene(createHubScene(), 0.5f);
}

void Welcome::onButtonClick(eng::Node* sender) {
    QXUtils::playEffect("button");
    if (!sender) return;
    switch (sender->getTag()) {
        case kInfoTag:
            if (_infoDialog) {
                // The content was created lazily, so its pictures have to be loaded before the
                // dialog is shown.
                _infoContent->loadVisibleSpriteTexture(false);
                _infoDialog->show(1);
            }
            break;
        case kBackTag:
            // Reached through the item with kBackTag; the host, not this scene, handles the
            // question of quitting.
            QXUtils::callaction_void(kQXActionQuitPrompt, "");
            break;
        default:
            break;  // the music button is the toolbar's own
    }
}

void Welcome::onInfoDialogClick(eng::Node* node, void*) {
    if (!node) return;
    const HostSettings& settings = HostSettings::shared();
    switch (node->getTag()) {
        case 0:
            QXUtils::playEffect("close");
            if (_infoDialog) _infoDialog->close(false);
            break;
        case 1:
            QXUtils::playEffect("button");
            QXUtils::openURL(settings.makerPageUrl);
            break;
        case 2: {
            QXUtils::playEffect("button");
            const std::string version = QXUtils::callaction_retstr(kQXActionGetVersion, "");
            // The version goes straight after the subject's closing "V", so "1.2" ends it with
            // "V1.2".
            QXUtils::sendEMail(settings.feedbackAddress, kFeedbackSubject + version, "", "");
            break;
        }
        case 3:
            QXUtils::playEffect("button");
            QXUtils::promptForRating("", kRatingMessage, settings.storeUrl, false);
            break;
        default:
            break;
    }
}
