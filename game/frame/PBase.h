// PBase: the scene layer every mini-game derives from.
//
// It owns what all game scenes share: the game's layout (sceneJson), the
// curtain that opens on entry from the hub and closes on the way back, the
// start prompt and the "1, 2, 3" countdown before play, the end-of-level
// pop-ups (success, accept reward, all levels complete, failure), the replay
// that costs coins, the free next level, the reward paid later on the hub and
// the analytics events of a level; around play the clock with its ring, the
// pause layer, the popup menu (home, music, camera) with the more-games
// button, the help button, the back prompt and the screenshot with its share
// buttons.
//
// A game calls initSceneWithJson() from its init, says which game it is
// (getGameNo(), the game type + 1), starts playing in onStartPlayGame() and
// ends a level with showGameSuccessPropmt() or showGameFailurePropmt(); each
// pop-up is made at most once per scene, so reporting the end twice shows one.
//
// Game numbers 9 to 11 (lucky wheel, photo booth, ring the bell) get no help
// button, no start prompt, no countdown and no "gameContinue" event; number 5
// (animal race) runs its own start (showPopPrompt()).
//
// The way back to the hub goes through the loading scene, which lives above
// the game layer: the application registers its factory with
// setLoadingSceneFactory(). Without one the curtain closes and the scene
// stays (a log line).
//
// Main thread only. The first-play flags (one per game type) are run state:
// all set with each runtime (engine/base/Runtime.h).
//
//   bool MyGame::init() {
//       if (!PBase::init()) return false;
//       initSceneWithJson("game/p004/scene.json", true, levelSeconds);
//       return true;
//   }
//   void MyGame::onStartPlayGame() { schedule(&MyGame::step, 0.0f); }
//   int MyGame::getGameNo() { return 4; }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Geometry.h"
#include "framework/QXLayer.h"

namespace eng {
class Label;
class Node;
class ProgressTimer;
class Ref;
class RuntimeStatics;
class Scene;
class Sprite;
}  // namespace eng
class Gold;
class QXLayerJson;
class QXSkeletonAnimation;
class QXSprite;
class VNModalDialog;
class VNPopupMenu;
class VNSnapshotLayer;

class PBase : public QXLayer {
public:
    // ---- files -----------------------------------------------------------------
    static constexpr const char* kCurtainFile = "game/common/curtain.png";
    static constexpr const char* kLoadingFile = "game/common/loading.json";
    static constexpr const char* kCountdownSkeleton = "game/common/skeleton/123.json";
    static constexpr const char* kCountdownAtlas = "game/common/skeleton/123.atlas";
    static constexpr const char* kCountdownAnimation = "animation";
    static constexpr const char* kStartPopup = "game/common/gamePopup_start.json";
    static constexpr const char* kHowToPlayPopup = "game/common/gamePopup_howToPlay.json";
    static constexpr const char* kWinPopup = "game/common/gamePopup_win.json";
    static constexpr const char* kAcceptPopup = "game/common/gamePopup_win01.json";
    static constexpr const char* kCompleteAllPopup = "game/common/gamePopup_win02.json";
    static constexpr const char* kFailPopup = "game/common/gamePopup_fail.json";
    static constexpr const char* kBackPopup = "game/common/gamePopup_back.json";
    static constexpr const char* kClockFile = "game/common/clock.json";
    static constexpr const char* kMaskFile = "game/common/mask002.png";
    static constexpr const char* kPausedFile = "game/common/paused.png";
    static constexpr const char* kHelpFile = "game/common/help.png";
    static constexpr const char* kFireworkFile = "particles/yanhua.plist";
    static constexpr const char* kAppIconFile = "appIcon.png";
    static constexpr const char* kPauseNotification = "pausegame";
    static constexpr const char* kNoCoinsMessage = "Your Coins is not enough!";

    // ---- tags and z-orders --------------------------------------------------------
    static constexpr int kPopupZOrder = 5000;
    static constexpr int kCurtainZOrder = 10000;
    static constexpr int kCountdownZOrder = 1000;
    static constexpr int kGoldZOrder = 90;
    static constexpr int kMenuZOrder = 999;
    static constexpr int kPauseLayerTag = 1000;
    static constexpr int kPauseLayerZOrder = 998;
    static constexpr int kPausedPictureTag = 1001;
    static constexpr int kClockZOrder = 100;
    static constexpr int kPopupButtonPriority = -1000;
    static constexpr int kPauseLayerPriority = -126;
    static constexpr int kMenuPriority = -127;
    static constexpr int kSnapshotPriority = -128;
    static constexpr int kHelpPriority = -100;
    static constexpr int kLayoutPriority = -10;
    // Menu and snapshot buttons.
    static constexpr int kTagMenu = 3101;
    static constexpr int kTagMusic = 3102;
    static constexpr int kTagHome = 3103;
    static constexpr int kTagCamera = 109;
    static constexpr int kTagMoreGames = 125;
    static constexpr int kTagSnapshotClose = 3104;
    static constexpr int kTagEmail = 102;
    static constexpr int kTagFacebook = 104;
    static constexpr int kTagAlbum = 110;
    // Pop-up buttons (user tags).
    static constexpr int kTagFailNo = 200;
    static constexpr int kTagFailYes = 201;
    static constexpr int kTagWinNo = 300;
    static constexpr int kTagWinChallenge = 301;
    static constexpr int kTagBackOk = 400;
    static constexpr int kTagBackNo = 401;

    // ---- timings ----------------------------------------------------------------------
    static constexpr float kCurtainMove = 0.5f;
    static constexpr float kCurtainHold = 0.2f;
    static constexpr float kAcceptDelay = 0.8f;
    static constexpr float kWinSoundDelay = 1.0f;
    static constexpr float kFireworkStep = 0.25f;
    static constexpr float kFireworkFade = 0.15f;
    static constexpr float kMoreGamesMove = 0.2f;
    static constexpr int64_t kCameraInterval = 3000;
    static constexpr int kFireworkCount = 7;
    static const eng::Vec2 kFireworkOffsets[kFireworkCount];

    // What the level came to, as the frame saw it (for tests and the play-test harness).
    enum class Outcome { None, Won, Lost };

    // The loading scene on the way back to the hub (registered by the application).
    using SceneFactory = std::function<eng::Scene*()>;
    static void setLoadingSceneFactory(SceneFactory factory);

    // The first-play flag of a game type (0 to 10); false outside.
    static bool isFirstPlay(int gameType);
    static void setFirstPlay(int gameType, bool first);

    // Full-screen layouts and controls are scaled by the visible height / 768.
    static float scaleToHeight();

    // ---- the game's slots, in this order ------------------------------------------
    virtual void onStartPlayGame() {}
    virtual int getGameNo() { return 1; }
    virtual void onScreenShotBegin() {}
    virtual void onScreenShotEnded() {}
    virtual void onPauseSceneInGame() {}
    virtual void onResumeSceneInGame() {}
    virtual void onClockTimeEnded() {}
    virtual void doEventOnSavePhotos() {}

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- flow, levels and rewards --------------------------------------------------
    void initSceneWithJson(const char* file, bool hasClock, float seconds);
    void showGameSuccessPropmt();
    void showGameFailurePropmt();
    void showPopPrompt();
    int getAdmissionFromConfig();
    void againPlayGame();
    void gotoNextLevelGame();
    void gotoGroundScene(bool logContinue);
    void saveGameLevelIntoUmeng();
    void getGameLevelRealIntoUmeng();
    void RecordAgainTimeEachLevelIntoUmeng();

    // ---- clock, pause, menu, snapshots ---------------------------------------------
    void pauseGame(bool showMask, bool showPausedLabel);
    void resumeGame();
    int getRemainTime();
    void playProgressTimer(float duration, float fromPercent);
    void pauseProgressTimer();
    void resumeProgressTimer();
    void setColokAndGamePlayPrompt(bool visible);
    void setPauseLayerVisible(bool mask, bool label);
    void setPauseLayerOpacity(bool opaque);
    void resetControlPosition();
    void moveMoreGameButton();
    void moreGameButtonOpen();
    void screenShot();
    void onButtonClick(eng::Node* sender);

    // ---- read access ---------------------------------------------------------------
    QXLayerJson* getSceneJson() const { return sceneJson; }
    eng::Sprite* getCurtain() const { return curtain; }
    Gold* getGoldView() const { return goldView; }
    QXSkeletonAnimation* getCountdownSkeleton() const { return countdownSkeleton; }
    VNModalDialog* getStartPrompt() const { return startPrompt; }
    VNModalDialog* getFailurePrompt() const { return failurePrompt; }
    VNModalDialog* getSuccessPrompt() const { return successPrompt; }
    VNModalDialog* getAcceptRewardDialog() const { return acceptRewardDialog; }
    VNModalDialog* getCompleteAllLevelPrompt() const { return completeAllLevelPrompt; }
    VNModalDialog* getHowToPlayPrompt() const { return howToPlayPrompt; }
    VNModalDialog* getBackPrompt() const { return backPrompt; }
    bool isBackPromptOpen() const { return backPromptOpen; }
    VNPopupMenu* getPopupMenu() const { return popupMenu; }
    VNSnapshotLayer* getSnapshotLayer() const { return snapshotLayer; }
    QXLayer* getPauseLayer() const { return pauseLayer; }
    QXLayerJson* getClockJson() const { return clockJson; }
    eng::ProgressTimer* getClockProgress() const { return clockProgress; }
    eng::Label* getClockTimeLabel() const { return clockTimeLabel; }
    QXSprite* getHelpButton() const { return helpButton; }
    bool getHasClock() const { return hasClock; }
    float getClockTime() const { return clockTime; }
    bool isGamePaused() const { return gamePaused; }
    bool isPlaying() const { return playing; }
    Outcome getOutcome() const { return outcome; }
    int getScreenShotCount() const { return screenShots; }

protected:
    PBase() = default;

    // Building steps (initSceneWithJson calls them in order).
    void initSceneJson(const char* file);
    void initCurtainLoadingPicture();
    void initPopupMenu();
    void initSnapshotLayer();
    void initPauseLayer();
    void initPopPrompt();
    void initSkeleton();
    void initClock();
    void initGamePlayPrompt();
    void setSceneStartPromptVisible(QXLayerJson* prompt);

    void playStartPlayGamePropmtAni();
    void onCurtainOpened();
    void onClickPopPrompt(eng::Node* node, void* data);
    void onPlayBeginAni();
    void onSkeletonCompleted(QXSkeletonAnimation* node, int track);
    void changeClockTimeLabel(float dt);

    void initGameSuccessPopPrompt(int nextLevel, int reward);
    void initAcceptRewardPopPrompt();
    void initCompletAllLevelPopPrompt(int reward);
    void initGameFailurePopPrompt(int price);
    void setOffFireworks();
    void onClickSuccess(eng::Node* node, void* data);
    void onClickAcceptReward(eng::Node* node, void* data);
    void onClickCompleteAll(eng::Node* node, void* data);
    void onClickFailure(eng::Node* node, void* data);
    void onClickPopBackPrompt(eng::Node* node, void* data);
    void onClickGamePlayPrompt(eng::Node* node, void* data);
    void onClickGamePlayPopPrompt(eng::Node* node, void* data);
    void onSnapshotButton(eng::Node* node);
    void onPauseNotification(eng::Ref* object);

    // A pop-up layout scaled, anchored and centred as all of them are; null
    // (the loader logged why) when it cannot be read.
    QXLayerJson* createPopupLayout(const char* file);
    // Wires the layout's button: touch priority -1000, swallowing, the
    // handler and (when >= 0) the user tag. Null when the key is missing.
    QXBase* wirePopupButton(QXLayerJson* layout, const char* key, int userTag, SEL_QXEventHandler handler);
    // A modal dialog around the layout at z-order 5000; null without a layout.
    VNModalDialog* wrapPopup(QXLayerJson* layout);
    void setPopupLabel(QXLayerJson* layout, const char* key, const std::string& text);
    // "LV." and the number.
    static std::string levelText(int level);
    // Presses of pop-up buttons: the effect "button" and the button disabled.
    static void pressButton(eng::Node* node);
    // The game name and level of the analytics values ("shooting_3").
    std::string analyticsLevel() const;
    bool isFrameGameNo(int lo, int hi);

    QXLayerJson* sceneJson = nullptr;
    eng::Sprite* curtain = nullptr;
    Gold* goldView = nullptr;
    QXSkeletonAnimation* countdownSkeleton = nullptr;
    VNModalDialog* startPrompt = nullptr;
    VNModalDialog* failurePrompt = nullptr;
    VNModalDialog* successPrompt = nullptr;
    VNModalDialog* acceptRewardDialog = nullptr;
    VNModalDialog* completeAllLevelPrompt = nullptr;
    VNModalDialog* howToPlayPrompt = nullptr;
    VNModalDialog* backPrompt = nullptr;
    bool backPromptOpen = false;
    bool hasClock = false;
    float clockTime = 30.0f;

    VNPopupMenu* popupMenu = nullptr;
    VNSnapshotLayer* snapshotLayer = nullptr;
    QXLayer* pauseLayer = nullptr;
    QXLayerJson* clockJson = nullptr;
    eng::ProgressTimer* clockProgress = nullptr;
    eng::Label* clockTimeLabel = nullptr;
    float savedClockPercent = 0.0f;
    float savedClockRotation = 0.0f;
    uint32_t timerEffectId = 0;
    QXSprite* helpButton = nullptr;
    eng::Vec2 moreGamesPosition;  // the more-games button's saved place

private:
    static void resetState();
    static eng::RuntimeStatics s_runtimeState;

    bool gamePaused = false;
    bool playing = false;
    bool countdownRunning = false;
    bool clockStarted = false;
    bool observing = false;
    Outcome outcome = Outcome::None;
    int screenShots = 0;
};
