// Ground: the fairground hub, the scene between the title and the games.
//
// A map larger than the screen (the zoomable layout "game/map.json") that the
// player drags with one finger and pinches with two; on release a map dragged
// to an edge slides back so that 40 points of it lie beyond the screen again.
// On the map stand the eleven facilities and the door as looping skeletons,
// and the star displays of the eight level games. Tapping a facility sets off
// fireworks and shows its admission pop-up; paying closes the stage curtain
// and goes on through the loading scene into the game. A facility whose game
// is not in the build (no scene registered with the progress manager) shows
// a "coming soon" card instead and charges nothing. Back from a game the
// curtain opens, the won coins fly into the counter and a new best level
// flies its stars onto the facility's display. The door leads to the title.
//
// The hub is rebuilt on every entry; what survives is in the progress manager
// (map position and zoom, game, level, reward) and in the user defaults.
//
// The popup menu (home, music, camera, and more games under it), the toolbar's
// invisible back-key item and the screenshot with its share buttons are the
// games' own, except that nothing pauses.
//
// Where the hub leads (the title and the loading scene) belongs to the
// application: it installs the factories with setSceneRoutes at launch.
//
//   ConfigManager::registerGameScene(GAME_SKEET, [] { return P007::scene(); });  // skeet leaves "coming soon"
//   Ground::setSceneRoutes({&Welcome::scene, &Middle::scene});
//   eng::Director::instance().replaceScene(Ground::scene());
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "framework/QXLayer.h"
#include "game/config/ConfigManager.h"

namespace eng {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace eng

class QXLayerJson;
class QXLayerJsonEx;
class QXSkeletonAnimation;
class QXSkeletonAnimationEx;
class Gold;
class VNModalDialog;
class VNPopupMenu;
class VNSnapshotLayer;
class VNToolbar;

class Ground : public QXLayer {
public:
    static constexpr const char* kMapFile = "game/map.json";
    static constexpr const char* kSkeletonFolder = "game/map/skeleton/";
    static constexpr const char* kCurtainFile = "game/common/curtain.png";
    static constexpr const char* kLoadingFile = "game/common/loading.json";
    static constexpr const char* kFireworksFile = "particles/fireworks.plist";
    static constexpr const char* kChallengeFile = "game/common/challenge.json";
    static constexpr const char* kChallengeNoRewardFile = "game/common/challenge_2.json";
    static constexpr const char* kComingSoonFile = "game/common/comingSoon.json";
    static constexpr const char* kNotEnoughCoins = "Your Coins is not enough!";
    static constexpr float kMapMargin = 40.0f;
    static constexpr float kBounceSeconds = 0.3f;
    static constexpr float kMinMapScale = 0.3f;
    static constexpr float kMaxMapScale = 1.7f;
    static constexpr float kCurtainScale = 1.5f;
    static constexpr float kCurtainParkedX = -750.0f;
    static constexpr int kCurtainZ = 30000;
    static constexpr int kCoinDisplayZ = 20001;
    static constexpr int kPopupZ = 1000;
    static constexpr int kFireworksZ = 500;
    static constexpr int kPhotoBoothAdmission = 15;
    static constexpr int kMapTouchPriority = -10;
    static constexpr int kFacilityTouchPriority = -20;
    static constexpr int kPopupTouchPriority = -1000;
    static constexpr int kMenuZ = 999;
    static constexpr int kSnapshotZ = 50000;
    static constexpr int kMenuTouchPriority = -127;
    static constexpr int kToolbarTouchPriority = -128;
    // Button tags of the menu, the toolbar and the snapshot layer.
    static constexpr int kHomeTag = 107;
    static constexpr int kCameraTag = 109;
    static constexpr int kMoreGamesTag = 125;
    static constexpr int kEmailTag = 102;
    static constexpr int kFacebookTag = 104;
    static constexpr int kPhotosTag = 110;

    // Where the hub's roads lead; the application installs them. A missing
    // one logs a line and the hub stays.
    struct SceneRoutes {
        std::function<eng::Scene*()> title;
        std::function<eng::Scene*()> loading;
    };
    static void setSceneRoutes(SceneRoutes routes);

    // One facility of the map: its number, game, skeleton and looped animation.
    struct Facility {
        int number;  // 1 ... 11; 0 for the door
        GAME_TYPE game;
        const char* key;
        const char* json;
        const char* atlas;
        const char* animation;
    };
    static const std::vector<Facility>& facilities();  // the eleven, then the door
    // The facility of a number, or null.
    static const Facility* facilityWithNumber(int number);
    // The level games' facilities, in the order of the star displays.
    static const std::vector<int>& starFacilities();

    static eng::Scene* scene();
    static Ground* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- building ----
    void initSceneJson();
    void initClickEvent();
    void initSkeleton();
    void onPlayStartAni();
    void creatSkeletonIntoLayer(const char* key, const char* json, const char* atlas, bool keepPlaceholder);
    void creatSkeletonStarIntoLayer(const char* key, const char* json, const char* atlas, GAME_TYPE type);

    // ---- the map ----
    // Whether the map placed at p covers the whole visible area.
    bool checkSceneAllIn(const eng::Vec2& p) const;
    bool onMapWillMoveTo(eng::Node* node, void* data);
    void onMapTouchEnded(eng::Node* node, void* data);
    void onMapTouchAble(eng::Node* node, void* data);

    // ---- facilities ----
    void onClickFacilities(eng::Node* node, void* data);
    void onClickGroundDoor(eng::Node* node, void* data);
    // The admission of the current game type (photo booth 15, lucky wheel row
    // "A", ring the bell row "lv.1", the others their level-1 row).
    int getIntoSceneAdmission();
    void initPopPrompt(int admission, int reward, bool withReward);
    void onClickPopPrompt(eng::Node* node, void* data);
    void onClosePopPrompt(float dt);
    void showComingSoon(int facility);
    void onClickComingSoon(eng::Node* node, void* data);
    void onMoveCurtainMid();

    // ---- menu, toolbar and screenshot ----
    void initPopupMenu();
    void initSnapshotLayer();
    void onButtonClick(eng::Node* sender);
    // The more-games button under the open menu, or back under the main item.
    void moveMoreGameButton();
    void screenShot();

    void setPlayStarAniLights(bool value) { playStarAniLights = value; }
    bool getPlayStarAniLights() const { return playStarAniLights; }

    // ---- for the program's scripts and tests ----
    QXLayerJsonEx* getMap() const { return map; }
    eng::Sprite* getCurtain() const { return curtain; }
    Gold* getCoinDisplay() const { return coinDisplay; }
    VNModalDialog* getPopPrompt() const { return popPrompt.get(); }
    VNPopupMenu* getPopupMenu() const { return popupMenu; }
    VNToolbar* getToolbar() const { return toolbar; }
    VNSnapshotLayer* getSnapshotLayer() const { return snapshotLayer; }
    QXLayerJson* getPopPromptLayout() const { return popPromptLayout; }
    eng::ParticleSystem* getFireworks() const { return fireworks.get(); }
    QXSkeletonAnimation* getFacilitySkeleton(const std::string& key) const;
    const std::vector<QXSkeletonAnimationEx*>& getStarSkeletons() const { return starSkeletons; }
    int getLoadingLayerNo() const { return loadingLayerNo; }

protected:
    Ground() = default;
    ~Ground() override;

private:
    void putLoadingPictureOnCurtain(int number);
    void setMapEnabled(bool enabled);
    static void goTo(const std::function<eng::Scene*()>& route, const char* what, float fadeSeconds);

    QXLayerJsonEx* map = nullptr;  // a child
    eng::Sprite* curtain = nullptr;  // a child
    Gold* coinDisplay = nullptr;  // a child
    QXLayerJson* loadingLayout = nullptr;  // a child, hidden
    std::vector<std::pair<std::string, QXSkeletonAnimation*>> facilitySkeletons;  // children of the map
    std::vector<QXSkeletonAnimationEx*> starSkeletons;  // children of the map
    eng::RefPtr<VNModalDialog> popPrompt;
    VNPopupMenu* popupMenu = nullptr;  // a child
    VNToolbar* toolbar = nullptr;  // a child
    VNSnapshotLayer* snapshotLayer = nullptr;  // a child
    eng::Vec2 moreGamesHome;  // the more-games button's place under the closed menu
    QXLayerJson* popPromptLayout = nullptr;  // inside popPrompt
    eng::WeakRef<eng::ParticleSystem> fireworks;
    int loadingLayerNo = 1;
    int admission = 0;
    bool playStarAniLights = false;
    bool enteringGame = false;  // the admission is paid and the curtain is on its way
};
