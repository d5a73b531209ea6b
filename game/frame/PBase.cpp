/*
 * Runs the shared shell around a mini-game: it builds the layout, menu, clock and pop-ups, starts
 * play, and handles pausing, the end of a level and the way out. Setup goes through
 * initSceneWithJson; once the scene transition has finished, a prompt or countdown leads to play,
 * usually by way of onSkeletonCompleted. pauseGame and resumeGame switch the mask, the layout's
 * children and the clock together. The end-of-level pop-ups lead to a replay, the next level or
 * the hub, and ConfigManager carries the level, replay counts and jump type between scenes.
 */
#include "game/frame/PBase.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/ProgressTimer.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/gold/Gold.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/snapshot/VNSnapshotLayer.h"
#include "widgets/toolbar/VNPopupMenu.h"
#include "game/common/ScreenScale.h"

namespace {

constexpr const char* kLogTag = "PBase";

// Indexed by game type, which is the game number minus one. Static storage starts it all false, so
// isFirstPlay can answer true only after resetState has filled it.
std::array<bool, kGameTypeCount> g_firstPlay;
// Makes the scene that gotoGroundScene switches to once the curtain has closed.
PBase::SceneFactory g_loadingSceneFactory;

// The art keys of the start and how-to-play prompts, by game number 1 to 8.
constexpr const char* kPromptArt[] = {"shooting",     "waterPistol", "shot",  "whacAMole",
                                      "racingAnimal", "magicHats",   "skeet", "baseball"};

constexpr const char* kEmailSubject = "Tumblepaw!";
constexpr const char* kEmailBody =
    "Look at the best app for you!\n\nIt's the most fun Kids game.\n\nHere is a link to Tumblepaw in the App Store: ";
constexpr const char* kAlbumName = "Tumblepaw";
constexpr int kEmailAction = 2;
constexpr const char* kSelectedSuffix = "_";
constexpr const char* kSelectedText = "selected";
// These three distances are multiplied by scaleToHeight() where they are used, while the banner
// offsets below are applied unscaled.
constexpr float kClockRight = 165.0f;
constexpr float kClockTop = 65.0f;
constexpr float kHelpTop = 45.0f;
constexpr int kBannerOffset = 100;
constexpr int kBannerOffsetLowPerformance = 120;
constexpr int kWobbleTag = 0x0C10;
// Tags for the slide of the more-games button and the curtain's move, so that a new move can stop
// the earlier one without touching the node's other actions.
constexpr int kMoreGamesTag = 0x0C11;
constexpr int kCurtainTag = 0x0C12;

eng::Vec2 winCentre() {
    const eng::Size win = eng::Director::instance().getWinSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

}  // namespace

// Offsets from the screen centre, in the order of appearance in setOffFireworks.
const eng::Vec2 PBase::kFireworkOffsets[PBase::kFireworkCount] = {
    {-200, 200}, {200, 180}, {180, -190}, {-170, -210}, {100, 80}, {-110, -90}, {60, 100}};

eng::RuntimeStatics PBase::s_runtimeState("PBase", eng::RuntimeRank::kGame + 30, &PBase::resetState);

// Also drops the loading scene factory, so setLoadingSceneFactory has to be called again after a
// reset before gotoGroundScene can change the scene.
void PBase::resetState() {
    g_firstPlay.fill(true);
    g_loadingSceneFactory = nullptr;
}

void PBase::setLoadingSceneFactory(SceneFactory factory) { g_loadingSceneFactory = std::move(factory); }

// The validity test comes first because the type indexes the array. An invalid type counts as
// already played.
bool PBase::isFirstPlay(int gameType) {
    return ConfigManager::isValidGameType(gameType) && g_firstPlay[static_cast<size_t>(gameType)];
}

void PBase::setFirstPlay(int gameType, bool first) {
    if (ConfigManager::isValidGameType(gameType)) g_firstPlay[static_cast<size_t>(gameType)] = first;
}

float PBase::scaleToHeight() { return visibleHeightScale(); }

bool PBase::init() { return QXLayer::init(); }

// Both ends are included: isFrameGameNo(9, 11) is true for 9, 10 and 11.
bool PBase::isFrameGameNo(int lo, int hi) {
    const int n = getGameNo();
    return n >= lo && n <= hi;
}

// ---- building ----------------------------------------------------------------------

void PBase::initSceneWithJson(const char* file, bool withClock, float seconds) {
    QXUtils::randomize();
    initSceneJson(file);
    initPopupMenu();
    initSnapshotLayer();
    initPauseLayer();
    goldView = Gold::create();
    if (goldView) {
        goldView->setGoldHideAndUnable();
        addChild(goldView, kGoldZOrder);
    }
    initPopPrompt();
    initSkeleton();
    // Set before initClock, which prints clockTime on its label. pauseGame and resumeGame later
    // read hasClock to decide whether there is a clock to handle.
    hasClock = withClock;
    clockTime = seconds;
    if (hasClock) initClock();
    if (!isFrameGameNo(9, 11)) initGamePlayPrompt();
    // Comes last because it moves the menu, clock and help button made above; a part that was not
    // made is skipped.
    resetControlPosition();
}

// A null or unreadable file leaves sceneJson null with a warning in the log, and the curtain is
// still made. Code that walks the layout's children therefore tests sceneJson first.
void PBase::initSceneJson(const char* file) {
    const eng::Vec2 centre = winCentre();
    sceneJson = file ? QXLayerJson::create(file) : nullptr;
    if (sceneJson) {
        sceneJson->setScale(scaleToHeight());
        sceneJson->setAnchorPoint({0.5f, 0.5f});
        sceneJson->setPosition(centre);
        sceneJson->setClickEffect(false);
        sceneJson->setMoveEffect(false);
        sceneJson->setTouchDelegatePriority(kLayoutPriority);
        sceneJson->setTouchDelegateSwallows(false);
        addChild(sceneJson);
    } else {
        eng::logLine(eng::LogLevel::Warning, kLogTag, "the game's layout cannot be read: %s", file ? file : "(none)");
    }
    curtain = eng::Sprite::create(kCurtainFile);
    if (curtain) {
        curtain->setScale(1.5f);
        curtain->setVisible(false);
        curtain->setPosition(centre);
        addChild(curtain, kCurtainZOrder);
        const JumpType jump = ConfigManager::sharedConfigManager()->getJumpType();
        // A picture is needed only when crossing between hub and game. After a replay or a step to
        // the next level the curtain stays hidden and bare until gotoGroundScene loads one.
        if (jump == JUMP_GAME_TO_HUB || jump == JUMP_HUB_TO_GAME) initCurtainLoadingPicture();
    }
}

// Moves one picture, chosen by loadingLayerNo, out of the loading layout and onto the curtain.
// Earlier pictures are cleared first, so a repeated call replaces instead of stacking them; a
// missing layout or key leaves the curtain without a picture.
void PBase::initCurtainLoadingPicture() {
    if (!curtain) return;
    curtain->removeAllChildren();
    QXLayerJson* loading = QXLayerJson::create(kLoadingFile);
    if (!loading) return;
    const int number = ConfigManager::sharedConfigManager()->loadingLayerNo;
    const std::string key = QXUtils::createFileName("layer_", number, 3, "");
    eng::Node* picture = loading->getSubNodeByKey(key);
    if (!picture) {
        eng::logLine(eng::LogLevel::Warning, kLogTag, "the loading layout has no %s", key.c_str());
        return;
    }
    // Holds a reference while the picture has no parent, since leaving the layout could otherwise
    // free it before the curtain takes it.
    eng::RefPtr<eng::Node> keep(picture);
    const eng::Vec2 at = picture->getPosition();
    picture->removeFromParent(false);
    picture->setPosition(at);
    picture->setVisible(true);
    curtain->addChild(picture, 10);
}

// All items are created at one point near the top left of the visible area, and the tag lists then
// tell the menu which ones belong to its horizontal and vertical parts. The more-games button is
// in neither list: it gets its own resting place here and is moved by moveMoreGameButton.
void PBase::initPopupMenu() {
    popupMenu = VNPopupMenu::create(this, qxevent_node_selector(PBase::onButtonClick));
    if (!popupMenu) return;
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const float s = scaleToHeight();
    const eng::Vec2 at{origin.x + 10, win.height - 10 - origin.y};
    auto add = [&](const char* file, int tag) {
        QXSprite* item = popupMenu->addSpriteMenuItem(file, at.x, at.y, tag, s, nullptr, nullptr, 0, kMenuPriority);
        if (item) item->setAnchorPoint({0.0f, 1.0f});
        return item;
    };
    QXSprite* main = add("button/menu.png", kTagMenu);
    add("button/home.png", kTagHome);
    add("button/music_on.png", kTagMusic);
    add("button/camera.png", kTagCamera);
    QXSprite* more = add("button/moregame.png", kTagMoreGames);
    popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    popupMenu->setHorizontalItemTags({kTagHome});
    popupMenu->setVerticalItemTags({kTagMusic, kTagCamera});
    if (more) {
        const float mainHeight = main ? main->getContentSize().height * main->getScaleY() : 0.0f;
        // One button height plus a 10-unit gap below the main button: with at.y 758 and a scaled
        // height of 80 this is 668. Later slides are measured from here.
        moreGamesPosition = {at.x, at.y - mainHeight - 10};
        more->setPosition(moreGamesPosition);
        more->setVisible(true);
        if (!QXUtils::isMoreGameEnabled()) {
            more->setVisible(false);
            more->setEnabled(false, false);
        }
    }
    addChild(popupMenu, kMenuZOrder);
}

void PBase::initSnapshotLayer() {
    snapshotLayer = VNSnapshotLayer::create();
    if (!snapshotLayer) return;
    const float s = scaleToHeight();
    snapshotLayer->setScaleToHeight(s);
    // onSnapshotButton passes these clicks on to onButtonClick, so snapshot tags and menu tags
    // share one switch and must differ from each other.
    snapshotLayer->setOnButtonClick(this, qxevent_node_selector(PBase::onSnapshotButton));
    snapshotLayer->addButton("button/snapshot/close.png", kTagSnapshotClose, s, 0, 0, nullptr, nullptr,
                             kSnapshotPriority);
    snapshotLayer->addButton("button/snapshot/facebook.png", kTagFacebook, 0.7f * s, 0, 0, kSelectedSuffix,
                             kSelectedText, kSnapshotPriority);
    snapshotLayer->addButton("button/snapshot/email.png", kTagEmail, 0.7f * s, 0, 0, kSelectedSuffix, kSelectedText,
                             kSnapshotPriority);
    snapshotLayer->addButton("button/snapshot/photos.png", kTagAlbum, 0.7f * s, 0, 0, kSelectedSuffix, kSelectedText,
                             kSnapshotPriority);
    snapshotLayer->setVisible(false);
    addChild(snapshotLayer, 10000);
}

// Built once, window-sized and hidden. Being clickable and swallowing touches, it is there to keep
// taps from the game while pauseGame shows it.
void PBase::initPauseLayer() {
    const eng::Size win = eng::Director::instance().getWinSize();
    pauseLayer = QXLayer::create();
    if (!pauseLayer) return;
    pauseLayer->setContentSize(win);
    pauseLayer->setClickAble(true);
    pauseLayer->setClickEffect(false);
    pauseLayer->setMoveEffect(false);
    pauseLayer->setTouchDelegatePriority(kPauseLayerPriority);
    pauseLayer->setTouchDelegateSwallows(true);
    if (eng::Sprite* mask = eng::Sprite::create(kMaskFile)) {
        const eng::Size size = mask->getContentSize();
        mask->setPosition(win.width * 0.5f, win.height * 0.5f);
        // The test guards the divisions against an empty picture. An 8 by 8 mask in a 1024 by 768
        // window is scaled by 128 and 96.
        if (size.width > 0 && size.height > 0) {
            mask->setScaleX(win.width / size.width);
            mask->setScaleY(win.height / size.height);
        }
        pauseLayer->addChild(mask);
    }
    if (eng::Sprite* paused = eng::Sprite::create(kPausedFile)) {
        paused->setPosition(win.width * 0.5f, win.height * 0.5f);
        pauseLayer->addChild(paused, 100, kPausedPictureTag);
    }
    pauseLayer->setVisible(false);
    addChild(pauseLayer, kPauseLayerZOrder, kPauseLayerTag);
}

// The centred layout has no parent yet; wrapPopup puts it into a dialog. A null result can be
// passed on as it is, because the wiring, label and wrapping helpers accept it.
QXLayerJson* PBase::createPopupLayout(const char* file) {
    QXLayerJson* layout = QXLayerJson::create(file);
    if (!layout) return nullptr;
    layout->setScale(scaleToHeight());
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(winCentre());
    return layout;
}

// userTag lets one handler tell several buttons apart: it is stored as a float and cast back to
// int in the click handlers. A negative value leaves the tag unset, for handlers that do not read
// it. Returns null when the layout or the button is missing.
QXBase* PBase::wirePopupButton(QXLayerJson* layout, const char* key, int userTag, SEL_QXEventHandler handler) {
    QXBase* button = layout ? QXBase::convertToQXBase(layout->getSubNodeByKey(key)) : nullptr;
    if (!button) return nullptr;
    button->setClickAble(true);
    button->setTouchDelegatePriority(kPopupButtonPriority);
    button->setTouchDelegateSwallows(true);
    button->setOnClick(this, handler);
    if (userTag >= 0) button->setUserTag(static_cast<float>(userTag));
    return button;
}

// The dialog joins this layer at once, but showing it is left to the caller, which may build it
// long before it is needed.
VNModalDialog* PBase::wrapPopup(QXLayerJson* layout) {
    if (!layout) return nullptr;
    VNModalDialog* dialog = VNModalDialog::create(layout);
    if (dialog) addChild(dialog, kPopupZOrder);
    return dialog;
}

void PBase::setPopupLabel(QXLayerJson* layout, const char* key, const std::string& text) {
    if (eng::Label* label = layout ? layout->getSubLabelByKey(key) : nullptr) label->setString(text);
}

std::string PBase::levelText(int level) { return "LV." + std::to_string(level); }

// Disables the pressed button so that a second tap cannot run the same exit or payment again. A
// handler that keeps the player on the same pop-up has to enable the button again.
void PBase::pressButton(eng::Node* node) {
    QXUtils::playEffect("button");
    if (QXBase* button = QXBase::convertToQXBase(node)) button->setEnabled(false, false);
}

void PBase::setSceneStartPromptVisible(QXLayerJson* prompt) {
    const int n = getGameNo();
    // The number becomes an index into kPromptArt, so anything outside 1 to 8 has to return first.
    // Game 2 uses entry 1 and shows the nodes waterPistol and waterPistol_animal, as far as the
    // layout has them.
    if (!prompt || n < 1 || n > 8) return;
    const std::string key = kPromptArt[n - 1];
    for (const std::string& k : {key, key + "_animal"})
        if (eng::Node* node = prompt->getSubNodeByKey(k)) node->setVisible(true);
}

// Prepares the start prompt without showing it. showPopPrompt does that on a first play; later
// plays go straight to the countdown and leave it unused.
void PBase::initPopPrompt() {
    QXLayerJson* layout = createPopupLayout(kStartPopup);
    wirePopupButton(layout, "frame001_01", -1, qxevent_selector(PBase::onClickPopPrompt));
    setSceneStartPromptVisible(layout);
    startPrompt = wrapPopup(layout);
}

void PBase::initSkeleton() {
    countdownSkeleton = QXSkeletonAnimation::createWithFile(kCountdownSkeleton, kCountdownAtlas);
    if (!countdownSkeleton) return;
    countdownSkeleton->setPosition(winCentre());
    countdownSkeleton->setVisible(false);
    // This callback is what starts play. Without the countdown art it is never hooked up, and
    // onPlayBeginAni calls it directly.
    countdownSkeleton->setOnSkeletonCompleted(this, skeleton_completed_selector(PBase::onSkeletonCompleted));
    addChild(countdownSkeleton, kCountdownZOrder);
}

void PBase::initClock() {
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const float s = scaleToHeight();
    clockJson = QXLayerJson::create(kClockFile);
    if (!clockJson) return;
    clockJson->setScale(s);
    clockJson->setAnchorPoint({0.5f, 0.5f});
    // Measured from the right and top visible edges, taking the cropped margin as equal on both
    // sides: with width 1024, origin.x 32 and scale 1, x is 1024 - 32 - 165 = 827. The y set here
    // is replaced by resetControlPosition.
    clockJson->setPosition(win.width - origin.x - kClockRight * s, win.height - origin.y - kClockTop * s);
    clockJson->setClickEffect(false);
    clockJson->setMoveEffect(false);
    addChild(clockJson, kClockZOrder);
    if (eng::Sprite* ring = dynamic_cast<eng::Sprite*>(clockJson->getSubNodeByKey("clock003"))) {
        // The ring is lifted out of the layout and becomes the sprite of a radial timer at the
        // same spot. This reference keeps it alive between its removal and the timer's creation.
        eng::RefPtr<eng::Sprite> keep(ring);
        const eng::Vec2 at = ring->getPosition();
        clockJson->removeSubNode("clock003", true);
        clockProgress = eng::ProgressTimer::create(ring);
        if (clockProgress) {
            clockProgress->setType(eng::ProgressTimer::Type::Radial);
            clockProgress->setMidpoint({0.5f, 0.5f});
            clockProgress->setAnchorPoint({0.5f, 0.5f});
            clockProgress->setScale(clockJson->getScale());
            clockProgress->setPosition(at);
            clockProgress->setPercentage(0.0f);
            clockJson->addChild(clockProgress, 95);
        }
    } else {
        eng::logLine(eng::LogLevel::Warning, kLogTag, "the clock has no ring clock003");
    }
    clockTimeLabel = clockJson->getSubLabelByKey("time");
    // The text is also the clock's state, as getRemainTime reads the seconds back from it.
    // Fractions are cut off, so 59.9 shows as 59.
    if (clockTimeLabel) clockTimeLabel->setString(std::to_string(static_cast<int>(clockTime)));
}

void PBase::initGamePlayPrompt() {
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    helpButton = QXSprite::create(kHelpFile);
    if (!helpButton) return;
    helpButton->setScale(scaleToHeight());
    helpButton->setClickAble(true);
    helpButton->setTouchDelegatePriority(kHelpPriority);
    helpButton->setTouchDelegateSwallows(true);
    helpButton->setAnchorPoint({1.0f, 1.0f});
    // The button hangs from its top right corner. Its y is provisional, because
    // resetControlPosition sets the final one from kHelpTop.
    helpButton->setPosition(win.width - origin.x - 30, win.height - origin.y - 40);
    helpButton->setOnClick(this, qxevent_selector(PBase::onClickGamePlayPrompt));
    addChild(helpButton, kMenuZOrder);
}

// Moves the controls down by the banner offset. Each y is worked out from the window and not from
// the present position, so calling this again does not push them further. At scale 1, height 768,
// origin 0 and offset 100, the clock's y is 603 and the help button's 623.
void PBase::resetControlPosition() {
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const float s = scaleToHeight();
    const float offset = static_cast<float>(QXUtils::isLowPerformanceDevice() ? kBannerOffsetLowPerformance
                                                                               : kBannerOffset);
    if (popupMenu) popupMenu->setPositionY(-offset);
    if (clockJson) clockJson->setPositionY(win.height - origin.y - kClockTop * s - offset);
    if (helpButton) helpButton->setPositionY(win.height - origin.y - kHelpTop * s - offset);
}

// ---- entering and leaving -----------------------------------------------------------

void PBase::onEnter() {
    QXLayer::onEnter();
    // The flag pairs each addObserver with one removeObserver in onExit, even if the layer enters
    // again without leaving in between.
    if (!observing) {
        eng::NotificationCenter::instance().addObserver(this, &PBase::onPauseNotification, kPauseNotification);
        observing = true;
    }
}

void PBase::onExit() {
    if (observing) {
        eng::NotificationCenter::instance().removeObserver(this, kPauseNotification);
        observing = false;
    }
    QXUtils::stopAllEffect();
    QXLayer::onExit();
}

void PBase::onEnterTransitionDidFinish() {
    QXLayer::onEnterTransitionDidFinish();
    Common::showAds();
    eng::logLine(eng::LogLevel::Debug, kLogTag, "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();
    // Coming from the hub, the curtain first covers the centre and slides off to the right, and
    // onCurtainOpened goes on to the start. For other jumps, or without a curtain, the start
    // follows at once.
    if (ConfigManager::sharedConfigManager()->getJumpType() == JUMP_HUB_TO_GAME && curtain) {
        const eng::Size win = eng::Director::instance().getWinSize();
        curtain->stopActionByTag(kCurtainTag);
        curtain->setVisible(true);
        curtain->setPosition(winCentre());
        QXUtils::playEffect("transition");
        eng::Action* open = eng::Sequence::create(
            {eng::MoveTo::create(kCurtainMove, {win.width + 850, win.height * 0.5f}),
             eng::CallFunc::create(this, &PBase::onCurtainOpened)});
        open->setTag(kCurtainTag);
        curtain->runAction(open);
        return;
    }
    playStartPlayGamePropmtAni();
}

// The picture is dropped as soon as the curtain is out of view; gotoGroundScene loads a new one
// when it needs the curtain again.
void PBase::onCurtainOpened() {
    if (curtain) {
        curtain->removeAllChildren();
        curtain->setVisible(false);
    }
    playStartPlayGamePropmtAni();
}

// Chooses how play begins. Game 5 and games 9 to 11 return without an automatic start. For the
// others the first play clears its flag and shows the prompt, whose button leads to the countdown;
// later plays pause behind the mask and count down directly.
void PBase::playStartPlayGamePropmtAni() {
    const int n = getGameNo();
    if (n == 5 || isFrameGameNo(9, 11)) return;
    const int type = n - 1;
    if (isFirstPlay(type)) {
        setFirstPlay(type, false);
        showPopPrompt();
    } else {
        pauseGame(true, false);
        onPlayBeginAni();
    }
}

void PBase::showPopPrompt() {
    if (startPrompt) startPrompt->show(kVNModalDialogAnimationPop);
    pauseGame(true, false);
}

void PBase::onClickPopPrompt(eng::Node*, void*) {
    QXUtils::playEffect("button");
    if (startPrompt) startPrompt->close(false);
    // Game 5 has no countdown, so this path does not set playing, call onStartPlayGame or start
    // the clock.
    if (getGameNo() == 5) {
        resumeGame();
    } else {
        onPlayBeginAni();
    }
}

// The menu is disabled until the countdown ends. countdownRunning has to be set before anything is
// played, because onSkeletonCompleted ignores a completion that arrives while it is false, and the
// path without art calls it immediately.
void PBase::onPlayBeginAni() {
    if (popupMenu) popupMenu->setEnabled(false, true);
    countdownRunning = true;
    if (!countdownSkeleton) {  // no countdown art: play starts at once
        onSkeletonCompleted(nullptr, 0);
        return;
    }
    countdownSkeleton->setVisible(true);
    countdownSkeleton->playAnimation(kCountdownAnimation, false, 0);
}

// Turns the end of the countdown into play. Clearing the flag first makes a repeated completion do
// nothing. resumeGame runs before clockStarted is set, so it does not restart the ring from a
// saved percentage; the ring then begins at 0 and fills over clockTime seconds.
void PBase::onSkeletonCompleted(QXSkeletonAnimation*, int) {
    if (!countdownRunning) return;
    countdownRunning = false;
    if (countdownSkeleton) countdownSkeleton->setVisible(false);
    resumeGame();
    if (popupMenu) popupMenu->setEnabled(true, true);
    playing = true;
    onStartPlayGame();
    if (hasClock) {
        clockStarted = true;
        playProgressTimer(clockTime, 0.0f);
        schedule(&PBase::changeClockTimeLabel, 1.0f);
    }
    // The menu was forced open during the countdown (a trip to the
    // background): play has begun but waits, paused, until the menu closes.
    if (popupMenu && popupMenu->isOpened()) pauseGame(true, true);
}

// ---- the clock --------------------------------------------------------------------------

int PBase::getRemainTime() {
    // The label holds the count, so a clock without one reads as 0 seconds left.
    return clockTimeLabel ? std::atoi(clockTimeLabel->getString().c_str()) : 0;
}

// Ticks once a second while this layer is not paused. With 60 seconds, the 55th tick finds 6,
// starts the wobble and the timer sound and writes 5; the 60th writes 0, and the next finds 0 and
// ends the wobble. Ending the level is not done here.
void PBase::changeClockTimeLabel(float) {
    const int left = getRemainTime();
    if (left < 1) {
        if (clockJson) {
            clockJson->setRotation(savedClockRotation);
            clockJson->stopAllActions();
        }
        QXUtils::stopAllEffect();
        return;
    }
    if (left == 6) {
        // Saved before the wobble tilts the clock, so that the branch for zero can put back the
        // angle it had.
        if (clockJson) savedClockRotation = clockJson->getRotation();
        timerEffectId = QXUtils::playEffect("timer");
        if (clockJson) {
            eng::Action* wobble = eng::RepeatForever::create(
                eng::Sequence::create({eng::RotateTo::create(0.1f, 10.0f), eng::RotateTo::create(0.1f, -10.0f)}));
            wobble->setTag(kWobbleTag);
            clockJson->runAction(wobble);
        }
    }
    if (clockTimeLabel) clockTimeLabel->setString(std::to_string(left - 1));
}

// The ring runs to 100 percent in every case, so duration must be the time left and not the
// clock's full length. Earlier actions are stopped first, as two of them would both write the
// percentage.
void PBase::playProgressTimer(float duration, float fromPercent) {
    if (!clockProgress) return;
    clockProgress->stopAllActions();
    clockProgress->setPercentage(fromPercent);
    clockProgress->runAction(eng::ProgressFromTo::create(duration, fromPercent, 100.0f));
}

// Keeps the percentage reached for resumeProgressTimer. A second pause in a row saves the same
// value, since the ring is already standing still.
void PBase::pauseProgressTimer() {
    if (clockProgress) {
        savedClockPercent = clockProgress->getPercentage();
        clockProgress->stopAllActions();
        clockProgress->setPercentage(savedClockPercent);
    }
    eng::AudioEngine::instance().pauseAllEffects();
}

// Continues the ring over the seconds still on the label: a 60-second clock paused with 45 left
// goes from about 25 to 100 percent in 45 seconds. Before the countdown has ended clockStarted is
// false and the ring stays put.
void PBase::resumeProgressTimer() {
    if (clockStarted) playProgressTimer(static_cast<float>(getRemainTime()), savedClockPercent);
    eng::AudioEngine::instance().resumeEffect(timerEffectId);
}

// ---- pausing ------------------------------------------------------------------------------

void PBase::setPauseLayerVisible(bool mask, bool label) {
    // mask shows or hides the whole layer and label only the picture on it, so label has no
    // visible effect while mask is false.
    if (!pauseLayer) return;
    pauseLayer->setVisible(mask);
    if (eng::Node* paused = pauseLayer->getChildByTag(kPausedPictureTag)) paused->setVisible(label);
}

// Changes the opacity and not the visibility, so screenShot can clear the layer from the picture
// and restore it without knowing whether it was shown.
void PBase::setPauseLayerOpacity(bool opaque) {
    if (pauseLayer) pauseLayer->setOpacity2(opaque ? 255 : 0);
}

// pause() stops this layer's own timers and actions, the clock's tick among them, and the layout's
// direct children are paused one by one. The pop-ups, menu, curtain and countdown hang on this
// layer and not on the layout, so they keep running. gamePaused is set before the hook is called,
// so the hook sees the new state.
void PBase::pauseGame(bool showMask, bool showPausedLabel) {
    setPauseLayerVisible(showMask, showPausedLabel);
    pause();
    if (sceneJson)
        for (eng::Node* child : sceneJson->getChildren()) child->pause();
    gamePaused = true;
    onPauseSceneInGame();
    if (hasClock) {
        pauseProgressTimer();
        if (clockJson) clockJson->pause();
    }
}

// Pauses are not counted: one call undoes any number of pauseGame calls. Code that resumes while
// the menu is open has to pause again, as onSkeletonCompleted does.
void PBase::resumeGame() {
    setPauseLayerVisible(false, false);
    resume();
    if (sceneJson)
        for (eng::Node* child : sceneJson->getChildren()) child->resume();
    gamePaused = false;
    onResumeSceneInGame();
    if (hasClock) {
        resumeProgressTimer();
        if (clockJson) clockJson->resume();
    }
}

// Hides the controls for a snapshot and brings them back when the snapshot is closed. Games
// without a clock or help button are covered by the null tests.
void PBase::setColokAndGamePlayPrompt(bool visible) {
    if (popupMenu) popupMenu->setVisible(visible);
    if (helpButton) helpButton->setVisible(visible);
    if (clockJson) clockJson->setVisible(visible);
}

// ---- the menu -------------------------------------------------------------------------------

void PBase::moveMoreGameButton() {
    // Acts on the menu's state as it finds it and does not toggle it: an open menu means slide
    // down and pause, a closed one slide back and resume.
    if (!popupMenu) return;
    eng::Node* more = popupMenu->getItemByTag(kTagMoreGames);
    eng::Node* main = popupMenu->getItemByTag(kTagMenu);
    if (more) more->stopActionByTag(kMoreGamesTag);
    if (popupMenu->isOpened()) {
        if (more) {
            // One step is the main button's height plus the 10-unit gap. With a scaled height of
            // 80 and two vertical items the button drops 2 * 90 = 180. The goal is measured from
            // the resting place, so a slide cut off halfway does not shift the next one.
            const float step = (main ? main->getContentSize().height * main->getScaleY() : 0.0f) + 10.0f;
            const eng::Vec2 to{moreGamesPosition.x,
                               moreGamesPosition.y - step * static_cast<float>(popupMenu->getVerticalItemCount())};
            eng::Action* move = eng::EaseAction::create(eng::MoveTo::create(kMoreGamesMove, to), eng::EaseType::BackOut);
            move->setTag(kMoreGamesTag);
            more->runAction(move);
        }
        pauseGame(true, true);
    } else {
        if (more) {
            eng::Action* move = eng::MoveTo::create(kMoreGamesMove, moreGamesPosition);
            move->setTag(kMoreGamesTag);
            more->runAction(move);
        }
        resumeGame();
    }
}

// Opens the menu instead of toggling it, so that moveMoreGameButton then pauses the game. If the
// menu is already open, the game is simply paused again.
void PBase::moreGameButtonOpen() {
    if (!popupMenu) return;
    popupMenu->openMenu(false);
    moveMoreGameButton();
}

void PBase::onPauseNotification(eng::Ref*) { moreGameButtonOpen(); }

void PBase::onButtonClick(eng::Node* sender) {
    QXUtils::playEffect("button");
    const int tag = sender ? sender->getTag() : 0;
    switch (tag) {
        case kTagMenu:
            moveMoreGameButton();
            break;
        case kTagHome: {
            // Allows one leave pop-up at a time. The No button clears the flag; after the ok
            // button it stays set, because the scene is on its way out.
            if (backPromptOpen) break;
            backPromptOpen = true;
            QXLayerJson* layout = createPopupLayout(kBackPopup);
            wirePopupButton(layout, "ok", kTagBackOk, qxevent_selector(PBase::onClickPopBackPrompt));
            wirePopupButton(layout, "no", kTagBackNo, qxevent_selector(PBase::onClickPopBackPrompt));
            backPrompt = wrapPopup(layout);
            if (backPrompt) backPrompt->show(kVNModalDialogAnimationPop);
            pauseGame(true, true);
            break;
        }
        case kTagCamera:
            // Taking a picture and saving one to the album use the same minimum interval between
            // clicks.
            if (QXUtils::canClick(kCameraInterval)) screenShot();
            break;
        case kTagMoreGames:
            // Opening the menu first pauses the game before the dialog is requested.
            moreGameButtonOpen();
            QXUtils::showMoreGameDialog(HostSettings::shared().moreGamesServiceId,
                                        HostSettings::shared().storeSearchUrl);
            break;
        case kTagSnapshotClose:
            // Ends what screenShot began: the controls and ads have stayed hidden for as long as
            // the snapshot was on show.
            setColokAndGamePlayPrompt(true);
            onScreenShotEnded();
            Common::showAds();
            break;
        case kTagEmail: {
            const std::string path = QXUtils::saveLastScreenShot(true, false);
            // One string carries three fields, each led by a bar: the subject, the body with the
            // store address added, and the picture's path.
            QXUtils::callaction_void(kEmailAction, std::string("|") + kEmailSubject + "|" + kEmailBody +
                                                       HostSettings::shared().storeSearchUrl + "|" + path);
            break;
        }
        case kTagFacebook:
            QXUtils::facebookUploadPhoto(QXUtils::saveLastScreenShot(true, false), "",
                                         HostSettings::shared().facebookAppId);
            break;
        case kTagAlbum:
            if (QXUtils::canClick(kCameraInterval)) {
                QXUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
                doEventOnSavePhotos();
            }
            break;
        default:
            break;
    }
}

void PBase::onSnapshotButton(eng::Node* node) { onButtonClick(node); }

void PBase::onClickPopBackPrompt(eng::Node* node, void*) {
    pressButton(node);
    QXBase* button = QXBase::convertToQXBase(node);
    const int tag = button ? static_cast<int>(button->getUserTag()) : 0;
    if (tag == kTagBackOk) {
        // Recorded first, while the level and its replay count are still the ones played; after
        // setLevelId(1) the event would be filed under level 1. gotoGroundScene gets false so that
        // the replays are not reported twice.
        RecordAgainTimeEachLevelIntoUmeng();
        ConfigManager* config = ConfigManager::sharedConfigManager();
        config->setGameComplete(false);
        config->setLevelId(1);
        gotoGroundScene(false);
    } else if (tag == kTagBackNo) {
        // Play is not resumed here. It stays paused until the menu closes and moveMoreGameButton
        // calls resumeGame.
        if (backPrompt) backPrompt->close(true);
        backPrompt = nullptr;
        backPromptOpen = false;
    }
}

void PBase::onClickGamePlayPrompt(eng::Node*, void*) {
    QXUtils::playEffect("button");
    // Built afresh on each press, unlike the start prompt. onClickGamePlayPopPrompt closes it,
    // clears the pointer and resumes play.
    QXLayerJson* layout = createPopupLayout(kHowToPlayPopup);
    setSceneStartPromptVisible(layout);
    wirePopupButton(layout, "frame001_01", -1, qxevent_selector(PBase::onClickGamePlayPopPrompt));
    howToPlayPrompt = wrapPopup(layout);
    if (howToPlayPrompt) howToPlayPrompt->show(kVNModalDialogAnimationPop);
    pauseGame(true, false);
}

void PBase::onClickGamePlayPopPrompt(eng::Node*, void*) {
    QXUtils::playEffect("button");
    if (howToPlayPrompt) howToPlayPrompt->close(true);
    howToPlayPrompt = nullptr;
    resumeGame();
}

// Whatever should stay out of the picture is hidden before snapShow: ads, pause mask and controls.
// The app icon is added for the shot alone and removed right after it, with the local reference
// keeping it valid until then. The mask returns here, the controls and ads only with the
// snapshot's close button.
void PBase::screenShot() {
    QXUtils::hideAds();
    QXUtils::playEffect("camera");
    setPauseLayerOpacity(false);
    setColokAndGamePlayPrompt(false);
    onScreenShotBegin();
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    eng::RefPtr<eng::Sprite> icon(eng::Sprite::create(kAppIconFile));
    if (icon) {
        icon->setScale(scaleToHeight());
        icon->setAnchorPoint({1.0f, 0.0f});
        icon->setPosition(win.width - origin.x - 20, origin.y + 20);
        addChild(icon.get(), kPopupZOrder);
    }
    ++screenShots;
    if (snapshotLayer) snapshotLayer->snapShow(this, eng::Rect(), true, true);
    if (icon) icon->removeFromParent();
    setPauseLayerOpacity(true);
}

// ---- the end of a level ---------------------------------------------------------------------

std::string PBase::analyticsLevel() const {
    const ConfigManager* config = ConfigManager::sharedConfigManager();
    // A game named X at level 3 gives X_3. The level is read at the moment of the call, so events
    // about a level have to be sent before it changes.
    return std::string(ConfigManager::getGameName(config->getGameType())) + "_" + std::to_string(config->getLevelId());
}

void PBase::saveGameLevelIntoUmeng() { QXUtils::umengEvent1("gameLevel", analyticsLevel()); }

void PBase::getGameLevelRealIntoUmeng() { QXUtils::umengEvent1("gameLevelReal", analyticsLevel()); }

void PBase::RecordAgainTimeEachLevelIntoUmeng() {
    const ConfigManager* config = ConfigManager::sharedConfigManager();
    // A level finished without a replay sends nothing, and neither do games 9 to 11. Two replays
    // of level 3 in a game named X are reported as X_3_2.
    if (config->getAgainTimeEachLevel() <= 0 || isFrameGameNo(9, 11)) return;
    QXUtils::umengEvent1("gameContinue", analyticsLevel() + "_" + std::to_string(config->getAgainTimeEachLevel()));
}

void PBase::showGameSuccessPropmt() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    const int level = config->getLevelId();
    // The first result stands; a later call for the opposite outcome does not overwrite it.
    if (outcome == Outcome::None) outcome = Outcome::Won;
    playing = false;
    // Level 5 is the last: from there the closing pop-up shows that level's own reward. Below it
    // the player is offered the next level, so after level 2 the pop-up names LV.3 and shows the
    // reward of level 3.
    if (level >= 5) {
        if (completeAllLevelPrompt) return;
        saveGameLevelIntoUmeng();
        initCompletAllLevelPopPrompt(config->getRewardFromConfig(level, config->getGameType()));
        if (completeAllLevelPrompt) completeAllLevelPrompt->show(kVNModalDialogAnimationPop);
        QXUtils::playEffect("fire");
        setOffFireworks();
        // On the pop-up, not on this layer: a game may have paused itself
        // before ending the level (the race does).
        if (completeAllLevelPrompt)
            completeAllLevelPrompt->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kWinSoundDelay), eng::CallFunc::create([] { QXUtils::playEffect("win"); })}));
        return;
    }
    // Tested before the event is sent, so a repeated call while the pop-up exists neither reports
    // the win again nor builds a second one.
    if (successPrompt) return;
    saveGameLevelIntoUmeng();
    initGameSuccessPopPrompt(level + 1, config->getRewardFromConfig(level + 1, config->getGameType()));
    if (successPrompt) successPrompt->show(kVNModalDialogAnimationPop);
}

void PBase::setOffFireworks() {
    const eng::Vec2 centre = winCentre();
    for (int i = 0; i < kFireworkCount; ++i) {
        eng::ParticleSystem* firework = eng::ParticleSystem::create(kFireworkFile);
        // All fireworks come from one file, so when one cannot be made the rest are not tried.
        if (!firework) return;
        firework->setPosition(centre + kFireworkOffsets[i]);
        firework->setVisible(false);
        // Firework i stays hidden until i * kFireworkStep + kFireworkFade seconds have passed,
        // which makes them appear one after another.
        firework->runAction(eng::Sequence::create({eng::DelayTime::create(static_cast<float>(i) * kFireworkStep),
                                                   eng::FadeIn::create(kFireworkFade), eng::Show::create()}));
        addChild(firework, 10000);
    }
}

void PBase::showGameFailurePropmt() {
    if (outcome == Outcome::None) outcome = Outcome::Lost;
    playing = false;
    if (failurePrompt) return;
    // The price shown comes from the same calculation that againPlayGame charges, and the replay
    // count behind it does not change until that payment.
    initGameFailurePopPrompt(getAdmissionFromConfig());
    if (failurePrompt) failurePrompt->show(kVNModalDialogAnimationPop);
}

// nextLevel is the level on offer, so the one just won is shown as nextLevel - 1. reward belongs
// to the level on offer too; the current level's reward appears on the accept pop-up.
void PBase::initGameSuccessPopPrompt(int nextLevel, int reward) {
    QXLayerJson* layout = createPopupLayout(kWinPopup);
    if (!layout) return;
    setPopupLabel(layout, "money", std::to_string(reward));
    setPopupLabel(layout, "nextLevel", levelText(nextLevel));
    setPopupLabel(layout, "level", levelText(nextLevel - 1));
    wirePopupButton(layout, "challenge", kTagWinChallenge, qxevent_selector(PBase::onClickSuccess));
    wirePopupButton(layout, "no", kTagWinNo, qxevent_selector(PBase::onClickSuccess));
    successPrompt = wrapPopup(layout);
}

// Looks up the reward with the same level and game type as onClickAcceptReward, so the amount
// shown matches the amount handed over for payment.
void PBase::initAcceptRewardPopPrompt() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    QXLayerJson* layout = createPopupLayout(kAcceptPopup);
    if (!layout) return;
    setPopupLabel(layout, "level", levelText(config->getLevelId()));
    setPopupLabel(layout, "money",
                  std::to_string(config->getRewardFromConfig(config->getLevelId(), config->getGameType())));
    wirePopupButton(layout, "ok", -1, qxevent_selector(PBase::onClickAcceptReward));
    acceptRewardDialog = wrapPopup(layout);
}

void PBase::initCompletAllLevelPopPrompt(int reward) {
    QXLayerJson* layout = createPopupLayout(kCompleteAllPopup);
    if (!layout) return;
    setPopupLabel(layout, "money", std::to_string(reward));
    // onClickCompleteAll does not read this tag, as the pop-up has a single button.
    wirePopupButton(layout, "ok", kTagWinNo, qxevent_selector(PBase::onClickCompleteAll));
    completeAllLevelPrompt = wrapPopup(layout);
}

void PBase::initGameFailurePopPrompt(int price) {
    QXLayerJson* layout = createPopupLayout(kFailPopup);
    if (!layout) return;
    setPopupLabel(layout, "money", std::to_string(price));
    wirePopupButton(layout, "yes", kTagFailYes, qxevent_selector(PBase::onClickFailure));
    wirePopupButton(layout, "no", kTagFailNo, qxevent_selector(PBase::onClickFailure));
    failurePrompt = wrapPopup(layout);
}

// Taking the challenge moves on without paying the reward. Declining closes this pop-up and opens
// the accept one after a short delay; the payment happens in that pop-up's handler.
void PBase::onClickSuccess(eng::Node* node, void*) {
    pressButton(node);
    QXBase* button = QXBase::convertToQXBase(node);
    const int tag = button ? static_cast<int>(button->getUserTag()) : 0;
    if (tag == kTagWinChallenge) {
        gotoNextLevelGame();
    } else if (tag == kTagWinNo) {
        if (successPrompt) successPrompt->close(false);
        if (acceptRewardDialog) return;
        initAcceptRewardPopPrompt();
        // Run by the pop-up itself, which the game's pause leaves running.
        if (acceptRewardDialog)
            acceptRewardDialog->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kAcceptDelay), eng::CallFunc::create([this] {
                     if (acceptRewardDialog) acceptRewardDialog->show(kVNModalDialogAnimationPop);
                 })}));
    }
}

void PBase::onClickAcceptReward(eng::Node* node, void*) {
    pressButton(node);
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setGameComplete(true);
    config->addGameRewardOnce(config->getRewardFromConfig(config->getLevelId(), config->getGameType()));
    // Names the level at which the player stopped and took the coins, whereas gameLevel is
    // reported when a win pop-up is built.
    getGameLevelRealIntoUmeng();
    gotoGroundScene(true);
}

// Pays the last level's reward directly, with no accept pop-up in between.
void PBase::onClickCompleteAll(eng::Node* node, void*) {
    pressButton(node);
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->addGameRewardOnce(config->getRewardFromConfig(config->getLevelId(), config->getGameType()));
    config->setGameComplete(true);
    getGameLevelRealIntoUmeng();
    gotoGroundScene(true);
}

void PBase::onClickFailure(eng::Node* node, void*) {
    pressButton(node);
    QXBase* button = QXBase::convertToQXBase(node);
    const int tag = button ? static_cast<int>(button->getUserTag()) : 0;
    if (tag == kTagFailYes) {
        againPlayGame();
        // With too few coins againPlayGame returns and the player stays on this pop-up, so the
        // button that pressButton disabled has to work again.
        if (button) button->setEnabled(true, false);
    } else if (tag == kTagFailNo) {
        gotoGroundScene(true);
    }
}

// ---- the ways out ------------------------------------------------------------------------------

int PBase::getAdmissionFromConfig() {
    const ConfigManager* config = ConfigManager::sharedConfigManager();
    const long admission = config->getGameAdmission();
    const long replays = config->getAgainPlayGameTime();
    // Each replay adds half the admission, up to six times the admission. With an admission of 50
    // the first replay costs 25, the second 50, and from the twelfth on it stays at 300. The
    // halving drops a fraction, so 25 gives 12.
    const long price = std::min(6 * admission, (admission * (replays + 1)) / 2);
    return static_cast<int>(price);
}

void PBase::againPlayGame() {
    const int price = getAdmissionFromConfig();
    // Owning exactly the price is enough. With less, a message is shown and nothing is charged or
    // counted.
    if (Gold::getTotalGold() < price) {
        QXUtils::showMessage(kNoCoinsMessage);
        return;
    }
    Gold::subGold(price);
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The first count raises the price of the next replay; the second feeds the gameContinue
    // event. gotoNextLevelGame clears only the second, so the price does not fall back on the next
    // level.
    config->addAgainPlayGameTime(1);
    config->addAgainTimeEachLevel(1);
    config->setJumpType(JUMP_REPLAY_OR_NEXT);
    config->gotoNextGameSceneUseTransition();
}

void PBase::gotoNextLevelGame() {
    // Has to run before the level and its replay count change below, because the event is built
    // from both.
    RecordAgainTimeEachLevelIntoUmeng();
    QXUtils::hideAds();
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setLevelId(config->getLevelId() + 1);
    config->setJumpType(JUMP_REPLAY_OR_NEXT);
    config->setAgainTimeEachLevel(0);
    config->gotoNextGameSceneUseTransition();
}

// Leaves for the hub: the curtain slides in from the left, holds at the centre and then the
// loading scene takes over. The curtain is a child of this layer and not of the layout, so it
// moves even while the game is paused.
void PBase::gotoGroundScene(bool logContinue) {
    QXUtils::hideAds();
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setJumpType(JUMP_GAME_TO_HUB);
    // Chosen before initCurtainLoadingPicture, which reads it to pick the picture.
    config->loadingLayerNo = 1 + static_cast<int>(QXUtils::randomInt(6));
    if (curtain) {
        initCurtainLoadingPicture();
        const eng::Size win = eng::Director::instance().getWinSize();
        curtain->stopActionByTag(kCurtainTag);
        curtain->setVisible(true);
        curtain->setPosition(-750.0f, win.height * 0.5f);
        QXUtils::playEffect("transition");
        eng::Action* close = eng::Sequence::create({eng::MoveTo::create(kCurtainMove, winCentre()),
                                                    eng::DelayTime::create(kCurtainHold),
                                                    eng::CallFunc::create([] {
                                                        // With no factory set, the present scene stays and a
                                                        // warning is logged. A factory that returns null
                                                        // also leaves the scene as it is.
                                                        if (!g_loadingSceneFactory) {
                                                            eng::logLine(eng::LogLevel::Warning, kLogTag, "no loading scene registered");
                                                            return;
                                                        }
                                                        if (eng::Scene* next = g_loadingSceneFactory())
                                                            eng::Director::instance().replaceScene(next);
                                                    })});
        close->setTag(kCurtainTag);
        curtain->runAction(close);
    }
    // A caller passes false when it has already sent the event itself and changed the level since.
    if (logContinue) RecordAgainTimeEachLevelIntoUmeng();
}
