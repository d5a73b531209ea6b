// Welcome: the title scene. A decorated fairground page from the layout
// "game/homePage/homepage.json" with five looping skeletons (the waving cat,
// the lights, the bunting, the balloons and the animals) standing in for
// their layout placeholders, a play button that spins in and then pulses,
// a toolbar with the information and music buttons, the information
// dialog, and the host's more-games button.
//
// On entry it starts the title music (without restarting it on the first
// entry of the process), brings the play button and, 0.8 s later, the
// toolbar in, shows the more-games button and resets the progress manager
// for a new trip to the hub. The play button spins out and leads to the hub
// (jump type 4) through a 0.5 s fade; a second tap during the spin does
// nothing, since the first one disables the button.
//
// A hidden coin display keeps the refill countdown ticking while the title
// runs; the toolbar (VNToolbar) gives the back key its meaning and flips the
// music, the dialog (VNModalDialog) keeps the page from reacting under it.
#pragma once

#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}

class Gold;
class QXBase;
class QXLayerJson;
class QXSkeletonAnimation;
class QXSprite;
class QXSpritePList;
class VNModalDialog;
class VNToolbar;

class Welcome : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "game/homePage/homepage.json";
    static constexpr const char* kDialogFile = "infoDialog/dialog.plist";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";
    static constexpr const char* kFeedbackSubject = "Feedback about Tumblepaw!(Android) V";
    static constexpr int kInfoTag = 126;
    static constexpr int kMusicTag = 3102;
    static constexpr int kBackTag = 3103;
    static constexpr int kToolbarPriority = -128;
    static constexpr int kSkeletonCount = 5;

    struct TitleSkeleton {
        const char* key;
        const char* json;
        const char* atlas;
        const char* animation;
    };
    static const TitleSkeleton kSkeletons[kSkeletonCount];

    static eng::Scene* scene();
    static Welcome* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void onGotoNextScene();
    void onClickPlayButton(eng::Node* node, void* data);
    void onButtonClick(eng::Node* sender);
    void onInfoDialogClick(eng::Node* node, void* data);

    QXLayerJson* getLayout() const { return _layout; }
    QXSprite* getPlayButton() const { return _playButton; }
    VNToolbar* getToolbar() const { return _toolbar; }
    VNModalDialog* getInfoDialog() const { return _infoDialog; }
    QXSkeletonAnimation* getSkeleton(int index) const { return _skeletons[index]; }
    Gold* getGold() const { return _gold; }

    // The process-wide first-entry flag (tests).
    static bool isFirstEntry() { return s_firstEntry; }
    static void resetFirstEntry() { s_firstEntry = true; }

private:
    Welcome() = default;
    void initToolBar();
    void initInfoDialog();
    void restoreToolBarPosition();
    void initSkeletons();
    void playBottomAni(float dt);
    void playButtonIn();
    void onPlayButtonShown();

    QXLayerJson* _layout = nullptr;
    QXSprite* _playButton = nullptr;
    VNToolbar* _toolbar = nullptr;
    VNModalDialog* _infoDialog = nullptr;
    QXSpritePList* _infoContent = nullptr;  // the dialog's content
    QXSkeletonAnimation* _skeletons[kSkeletonCount] = {};
    Gold* _gold = nullptr;  // the hidden coin display, a child of the layout
    static bool s_firstEntry;
};
