// ShootingGallery: the play of one shooting-gallery level on its stage.
//
// The scene loads the theme's stage layout (ShootingTheme::layoutFile) and
// hands it over together with the level's row of the shooting table and the
// node that runs the release tick (the scene layer). The gallery then owns
// the rules:
//
//   - Anchors. Every anchor of the theme ("monsterc00" n pop-up, "monsterb00" n
//     path, "monstera00" n fly-over) gets the tag n x 100 + 53, 59 or 61; the
//     row's anchor count of them, drawn at random, take part in the level.
//   - Release. startPlay() plays the gun's idle and runs the tick (action tag
//     777) at once and then every 0.4 s: it draws one active anchor and, unless
//     a target of that anchor (tag + 1000) is still on stage, releases a target
//     from it. Only a release counts, so the level releases exactly the row's
//     target count; then the tick stops itself.
//   - Targets. Pop-ups (EnemySprite) rise 217 points along their anchor's up
//     axis, wait half a second and sink back; path targets follow the first
//     curve of their path file, swaying; fly-overs dip along one Bezier arc,
//     swaying. Each leaves the stage at its end. Pop-up and path targets show
//     their picture's living look (a skeleton looping its idle) over it.
//   - Shots. Every tap on the stage's touch layer turns the gun (and its
//     carrier) towards the tap, plays the shot and fires a bullet from the
//     muzzle to the tapped point. A tap on a target also hits it: the target
//     stops, its break animation plays, the hit count grows.
//   - End. When as many targets as were to be released have left the stage
//     (escaped, or broken once their break animation ended), the level is
//     over: the stage stops, and onLevelEnd reports a win when the hits reach
//     the row's hits needed, a loss otherwise. Never earlier.
//
// Sounds: "enemy" for each release, "gun" for each shot, "cork1" for each hit.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "game/minigames/shooting/ShootingTheme.h"

namespace eng {
class IntervalAction;
class Label;
class Node;
class Touch;
}  // namespace eng
class QXLayer;
class QXLayerJson;
class QXSkeletonAnimation;
class QXSprite;
class ShootingModel;

class ShootingGallery : public eng::Ref {
public:
    static constexpr int kPopupStyle = 53;
    static constexpr int kPathStyle = 59;
    static constexpr int kFlyoverStyle = 61;
    static constexpr int kTargetTagOffset = 1000;
    static constexpr int kReleaseActionTag = 777;
    static constexpr float kReleaseInterval = 0.4f;
    static constexpr float kRiseDistance = 217.0f;
    static constexpr float kRiseWait = 0.5f;
    static constexpr float kBulletSpeed = 10000.0f;
    static constexpr int kBulletZOrder = 50;
    static constexpr float kBreakSeconds = 0.6f;
    static constexpr const char* kGunJson = "game/shooting/skeleton/sheji.json";
    static constexpr const char* kGunAtlas = "game/shooting/skeleton/sheji.atlas";
    static constexpr const char* kBulletImage = "game/shooting/bullet.png";
    // Pop-up and path targets show their living look, "look_" + the picture's
    // file name (look_monster001.json / .atlas), looping "idle" over the picture.
    static constexpr const char* kLookFolder = "game/shooting/skeleton/";

    enum class Outcome { Won, Lost };

    // Null (with a log line) without a row or a layout. The row is retained.
    static ShootingGallery* create(int levelId, ShootingModel* row, QXLayerJson* layout, eng::Node* ticker);
    ~ShootingGallery() override;

    // The tag of anchor number n of a movement style, and of its target.
    static int anchorTag(int n, int style) { return n * 100 + style; }
    static int targetTag(int anchorTag) { return anchorTag + kTargetTagOffset; }
    // The engine rotation that points the gun from its pivot g towards t (both
    // in world space): 0 up, turning clockwise.
    static float gunRotationFor(eng::Vec2 t, eng::Vec2 g);
    // The point `length` points from the pivot g along the aim towards t.
    static eng::Vec2 muzzlePoint(eng::Vec2 t, eng::Vec2 g, float length);

    // Called once when the level ends; the stage has stopped by then.
    std::function<void(Outcome)> onLevelEnd;

    void startPlay();
    void randomShowEnemy();

    // Holds what lives inside the stage's nodes, which pausing the stage's
    // own children does not reach: the targets' living looks and the gun.
    // resume() lets them go on; an ended level keeps its gun still.
    void pause();
    void resume();

    // Handlers of the framework nodes (public for the member-pointer casts).
    void onStageTouched(eng::Node* node, void* touch);
    void onTargetTouched(eng::Node* node, void* touch);
    bool refuseMove(eng::Node* node, void* data);
    void onSkeletonCompleted(QXSkeletonAnimation* node, int track);

    // ---- state ------------------------------------------------------------
    int getLevelId() const { return _levelId; }
    const ShootingTheme& getTheme() const { return _theme; }
    ShootingModel* getLevelRow() const { return _row.get(); }
    QXLayerJson* getLayout() const { return _layout.get(); }
    const std::vector<eng::Node*>& getAllAnchors() const { return _allAnchors; }
    const std::vector<eng::Node*>& getActiveAnchors() const { return _activeAnchors; }
    int getSpawnedCount() const { return _spawnedCount; }
    int getFinishedCount() const { return _finishedCount; }
    int getHitCount() const { return _hitCount; }
    bool isGameOver() const { return _gameOver; }
    eng::Node* getGun() const { return _gun; }
    eng::Node* getGunLayer() const { return _gunLayer; }
    QXLayer* getTouchLayer() const { return _touchLayer; }
    QXSkeletonAnimation* getGunSkeleton() const { return _gunSkeleton; }
    QXSprite* getLastBullet() const { return _bullet.get(); }
    QXSkeletonAnimation* getLastBreak() const { return _board.get(); }

private:
    ShootingGallery() = default;
    bool init(int levelId, ShootingModel* row, QXLayerJson* layout, eng::Node* ticker);
    void initWithLevel();
    void initGun();
    void moveFlyover(QXSprite* target);
    void movePath(QXSprite* target);
    void movePopup(QXSprite* target);
    void giveLook(QXSprite* target);
    eng::IntervalAction* leaveAction();
    void playBreak(QXSprite* target);
    void targetLeft();
    void showNumber(eng::Label* label, int value);

    int _levelId = 0;
    ShootingTheme _theme;
    eng::RefPtr<ShootingModel> _row;
    eng::RefPtr<QXLayerJson> _layout;
    eng::WeakRef<eng::Node> _ticker;
    std::vector<eng::Node*> _allAnchors;     // children of the layout, which keeps them
    std::vector<eng::Node*> _activeAnchors;
    int _spawnedCount = 0;
    int _finishedCount = 0;
    int _hitCount = 0;
    bool _gameOver = false;
    eng::Label* _levelLabel = nullptr;
    eng::Label* _hitLabel = nullptr;
    eng::Label* _targetLabel = nullptr;
    eng::Node* _gun = nullptr;
    eng::Node* _gunLayer = nullptr;
    QXLayer* _touchLayer = nullptr;
    QXSkeletonAnimation* _gunSkeleton = nullptr;
    eng::WeakRef<QXSprite> _bullet;
    eng::WeakRef<QXSkeletonAnimation> _board;
};
