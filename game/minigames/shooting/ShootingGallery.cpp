/*
 * Runs one level as a chain of node actions and callbacks on a shared stage layout. Setup tags the
 * anchors and draws the active ones, and the repeating tick then releases targets from those, so
 * init has to succeed before startPlay. A target's tag ties it to its anchor and keeps that anchor
 * from releasing a second one meanwhile. A target departs either by the last step of its movement
 * or by being broken, and both ways meet in targetLeft, whose count decides when the level ends.
 */
#include "game/minigames/shooting/ShootingGallery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/render/text/Label.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/config/ShootingModel.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"

namespace {

constexpr const char* kLogTag = "ShootingGallery";
// Converts radians to degrees, and the next constant converts back: node rotations are in degrees,
// while the sine and cosine calls take radians.
constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
// Travelling targets sway a little as they go (a cut-out on a stick).
constexpr float kWobbleDegrees = 7.0f;
constexpr float kWobbleSeconds = 0.35f;

// The three turns add up to zero (+7, -14, +7 degrees in 1.4 seconds), so repeating them sways the
// target about its starting rotation without drift. The middle turn lasts twice as long because it
// covers twice the angle, which keeps the speed even.
eng::IntervalAction* wobble() {
    return eng::Sequence::create({eng::RotateBy::create(kWobbleSeconds, kWobbleDegrees),
                                  eng::RotateBy::create(kWobbleSeconds * 2.0f, -2.0f * kWobbleDegrees),
                                  eng::RotateBy::create(kWobbleSeconds, kWobbleDegrees)});
}

}  // namespace

ShootingGallery* ShootingGallery::create(int levelId, ShootingModel* row, QXLayerJson* layout, eng::Node* ticker) {
    auto* gallery = new ShootingGallery();
    if (!gallery->init(levelId, row, layout, ticker)) {
        // The reference held since construction is given back here on failure; on success
        // autorelease takes it over, so a caller that keeps the gallery must retain it.
        gallery->release();
        return nullptr;
    }
    gallery->autorelease();
    return gallery;
}

ShootingGallery::~ShootingGallery() = default;

bool ShootingGallery::init(int levelId, ShootingModel* row, QXLayerJson* layout, eng::Node* ticker) {
    if (!row || !layout) {
        ENG_LOGE(kLogTag, "level %d: no level row or no stage layout; nothing to play", levelId);
        return false;
    }
    _levelId = levelId;
    _theme = ShootingTheme::forLevel(levelId);
    _row = row;
    _layout = layout;
    // Without a ticker node the stage itself runs the release tick. The reference is weak, so
    // startPlay and randomShowEnemy check it before each use.
    _ticker = ticker ? ticker : layout;
    initWithLevel();
    initGun();
    _gameOver = false;
    return true;
}

void ShootingGallery::initWithLevel() {
    _activeAnchors.clear();
    _allAnchors.clear();
    _spawnedCount = 0;
    const struct {
        const char* prefix;
        int count;
        int style;
    } kinds[] = {{"monsterc00", _theme.popupAnchors, kPopupStyle},
                 {"monsterb00", _theme.pathAnchors, kPathStyle},
                 {"monstera00", _theme.flyoverAnchors, kFlyoverStyle}};
    for (const auto& kind : kinds) {
        for (int n = 1; n <= kind.count; ++n) {
            const std::string key = QXUtils::stringAddInt(kind.prefix, n);
            eng::Node* anchor = _layout->getSubNodeByKey(key);
            if (!anchor) {
                ENG_LOGE(kLogTag, "stage %s has no anchor '%s'", _theme.layoutFile.c_str(), key.c_str());
                continue;
            }
            // The tag uses the number in the anchor's key, not its place in the list, so a skipped
            // anchor shifts nothing. movePath reads that number back to choose the path file: path
            // anchor 2 gets tag 259.
            anchor->setTag(anchorTag(n, kind.style));
            _allAnchors.push_back(anchor);
        }
    }
    // Drawing from a copy and erasing each pick keeps an anchor from becoming active twice. With
    // six anchors and three wanted, the picks choose among 6, then 5, then 4 entries; the cap on
    // wanted keeps the pool from running out.
    std::vector<eng::Node*> pool = _allAnchors;
    int wanted = _row->getAnchorCount();
    if (wanted > static_cast<int>(pool.size())) {
        ENG_LOGE(kLogTag, "level %d asks for %d anchors, the stage has %zu; using them all", _levelId, wanted,
                 pool.size());
        wanted = static_cast<int>(pool.size());
    }
    for (int i = 0; i < wanted; ++i) {
        const auto pick = static_cast<std::size_t>(QXUtils::randomInt(static_cast<long>(pool.size())));
        _activeAnchors.push_back(pool[pick]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    _levelLabel = _layout->getSubLabelByKey("l_number");
    _hitLabel = _layout->getSubLabelByKey("h_number");
    _targetLabel = _layout->getSubLabelByKey("n_number");
    showNumber(_levelLabel, _levelId);
    _hitCount = 0;
    showNumber(_hitLabel, 0);
    showNumber(_targetLabel, _row->getHitsNeeded());
    _finishedCount = 0;
}

void ShootingGallery::initGun() {
    _gun = _layout->getSubNodeByKey("gun");
    _touchLayer = _layout->getSubLayerByKey("touchLayer");
    if (_touchLayer) {
        _touchLayer->setOnTouchAble(this, qxevent_selector(ShootingGallery::onStageTouched));
        _touchLayer->setOnWillMoveTo(this, qxevent_bool_selector(ShootingGallery::refuseMove));
        _touchLayer->setMoveAble(true);
        // Handlers register on entry; a stage already on screen registers now.
        if (_touchLayer->isRunning()) _touchLayer->addTouchDelegate();
    } else {
        ENG_LOGE(kLogTag, "stage %s has no 'touchLayer'; taps will not shoot", _theme.layoutFile.c_str());
    }
    _gunLayer = _layout->getSubLayerByKey("gunLayer");
    if (!_gun || !_gunLayer) {
        // The touch layer is already wired at this point. If only 'gunLayer' is absent, _gun stays
        // set and taps still fire bullets, just without a gun skeleton.
        ENG_LOGE(kLogTag, "stage %s lacks 'gun' or 'gunLayer'; no gun", _theme.layoutFile.c_str());
        return;
    }
    _gunSkeleton = QXSkeletonAnimation::createWithFile(kGunJson, kGunAtlas, 1.0f);
    _gunLayer->setPosition(_gun->getPosition());
    if (_gunSkeleton) {
        _gunSkeleton->setPosition({0.0f, _gunLayer->getBoundingBox().size.height * 0.5f});
        _gunSkeleton->setOnSkeletonCompleted(this, skeleton_completed_selector(ShootingGallery::onSkeletonCompleted));
        _gunLayer->addChild(_gunSkeleton, _gun->getZOrder());
    }
    // The layout's own gun node is hidden but stays in use: onStageTouched takes the pivot from
    // its position and the barrel length from its content height.
    _gun->setVisible(false);
}

void ShootingGallery::startPlay() {
    QXUtils::randomize();
    if (_gunSkeleton) _gunSkeleton->playAnimation("daiji", true, 0);
    eng::Node* ticker = _ticker.get();
    if (!ticker) return;
    // The call comes before the delay, so the first release happens at once. The action lives on
    // the ticker, which may outlast the gallery, hence the weak reference to self.
    auto* tick = eng::RepeatForever::create(eng::Sequence::create(
        {eng::CallFunc::create([self = eng::WeakRef<ShootingGallery>(this)] {
             if (auto gallery = self.lock()) gallery->randomShowEnemy();
         }),
         eng::DelayTime::create(kReleaseInterval)}));
    tick->setTag(kReleaseActionTag);
    ticker->runAction(tick);
}

void ShootingGallery::randomShowEnemy() {
    // Checked before a release, so the tick after the last release is the one that stops the
    // action. With a target count of 10, the tenth target comes out and the next tick ends the
    // repeat.
    if (_spawnedCount >= _row->getTargetCount()) {
        if (eng::Node* ticker = _ticker.get()) ticker->stopActionByTag(kReleaseActionTag);
        return;
    }
    // An empty list gives no valid index to draw, so this tick passes without a release.
    if (_activeAnchors.empty()) return;
    eng::Node* anchor =
        _activeAnchors[static_cast<std::size_t>(QXUtils::randomInt(static_cast<long>(_activeAnchors.size())))];
    const int tag = anchor->getTag();
    if (_layout->getChildByTag(targetTag(tag))) return;  // that anchor's target is still out

    // Drawn for each release, though a fly-over does not use it: its picture is copied from the
    // anchor's own sprite, so an anchor that is no QXSprite yields no target.
    const std::string image = _theme.targetImage(static_cast<int>(QXUtils::randomInt(2)));
    QXSprite* target = nullptr;
    switch (tag % 100) {
        case kPopupStyle: target = EnemySprite::create(image); break;
        case kPathStyle: target = QXSprite::create(image); break;
        case kFlyoverStyle: {
            auto* sprite = dynamic_cast<QXSprite*>(anchor);
            target = sprite ? QXSprite::create(sprite->getSpriteFileName()) : nullptr;
            break;
        }
        default: break;
    }
    // Returning before the counter grows means a failed attempt does not use up one of the level's
    // targets; a later tick draws again.
    if (!target) {
        ENG_LOGE(kLogTag, "anchor tag %d: no target made (image '%s')", tag, image.c_str());
        return;
    }
    target->setMoveAble(true);
    target->setOnTouchAble(this, qxevent_selector(ShootingGallery::onTargetTouched));
    target->setOnWillMoveTo(this, qxevent_bool_selector(ShootingGallery::refuseMove));
    target->setPosition(anchor->getPosition());
    // movePopup reads this saved position as the place to sink back to, so it must be set before
    // the movement starts.
    target->setSavedPosition(anchor->getPosition());
    target->setRotation(anchor->getRotation());
    target->setScale(1.0f);
    target->setTag(targetTag(tag));
    if (tag % 100 != kFlyoverStyle) giveLook(target);
    _layout->addChild(target, anchor->getZOrder());
    switch (tag % 100) {
        case kPathStyle: movePath(target); break;
        case kFlyoverStyle: moveFlyover(target); break;
        case kPopupStyle: movePopup(target); break;
        default: break;
    }
    QXUtils::playEffect("enemy", false);
    // Counted only once the target is on the stage and moving. targetLeft compares departures with
    // the same target count, so an attempt that released nothing must not be counted here.
    ++_spawnedCount;
}

void ShootingGallery::pause() {
    for (eng::Node* child : _layout->getChildren()) {
        // Targets are recognised by tag alone: the anchors' own tags stay below 1000 (the highest
        // is 653), while a target's is its anchor's plus 1000.
        if (child->getTag() < kTargetTagOffset) continue;
        for (eng::Node* look : child->getChildren()) look->pause();
    }
    if (_gunSkeleton) _gunSkeleton->pause();
}

void ShootingGallery::resume() {
    for (eng::Node* child : _layout->getChildren()) {
        if (child->getTag() < kTargetTagOffset) continue;
        for (eng::Node* look : child->getChildren()) look->resume();
    }
    // targetLeft pauses the gun for good at the end of the level, so a later resume must not start
    // it again.
    if (_gunSkeleton && !_gameOver) _gunSkeleton->resume();
}

void ShootingGallery::giveLook(QXSprite* target) {
    // The living character is drawn over the picture, which stays the body
    // that is hit and moved; a look that cannot be read leaves the picture.
    const std::string& image = target->getSpriteFileName();
    const std::size_t slash = image.find_last_of('/');
    // Takes the file name without folder and four-character extension: ".../desert/monster001.png"
    // gives "monster001". Without a slash, npos + 1 wraps to 0, so the length still comes out as
    // the size minus 4.
    const std::string stem = image.substr(slash == std::string::npos ? 0 : slash + 1, image.size() - 4 - (slash + 1));
    const std::string base = std::string(kLookFolder) + "look_" + stem;
    QXSkeletonAnimation* look = QXSkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 1.0f);
    if (!look) return;
    const eng::Size size = target->getContentSize();
    look->setPosition({size.width * 0.5f, size.height * 0.5f});
    look->playAnimation("idle", true, 0);
    target->addChild(look);
    target->setOpacity(0);
}

// Last step of each movement. It reports the departure first and then removes the node, so the
// repeat around the sequence gets through one pass only. The weak reference lets the node still
// remove itself when the gallery is gone.
eng::IntervalAction* ShootingGallery::leaveAction() {
    return eng::CallFunc::createWithNode([self = eng::WeakRef<ShootingGallery>(this)](eng::Node* node) {
        if (auto gallery = self.lock()) gallery->targetLeft();
        node->removeFromParent(true);
    });
}

void ShootingGallery::movePopup(QXSprite* target) {
    const eng::Vec2 p = target->getPosition();
    // Adding half a turn makes both subtractions point along the target's up axis. At rotation 0
    // the sine is 0 and the cosine -1, so it rises 217 points in y; at rotation 90 it moves 217
    // points towards positive x instead.
    const float a = (target->getRotation() + 180.0f) * kRadians;
    const eng::Vec2 raised(p.x - kRiseDistance * std::sin(a), p.y - kRiseDistance * std::cos(a));
    const float t = _row->getPopupTime();
    target->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(t, raised), eng::DelayTime::create(kRiseWait),
                               eng::MoveTo::create(t, target->getSavedPosition()), leaveAction()})));
}

void ShootingGallery::movePath(QXSprite* target) {
    // Undoes both tag steps: 1259 minus 1000 is 259, and the integer division by 100 drops the
    // style and leaves anchor 2.
    const int anchorNumber = (target->getTag() - kTargetTagOffset) / 100;
    const std::string file = _theme.pathFile(anchorNumber);
    if (file.empty()) return;  // no paths on this stage: the target stays where it came up
    eng::RefArray* curves = QXUtils::readBezierActionPlist(file, _row->getPathSegmentTime(), false);
    auto* first = curves ? curves->atAs<eng::RefArray>(0) : nullptr;
    std::vector<eng::IntervalAction*> steps;
    if (first) {
        for (std::size_t i = 0; i < first->count(); ++i)
            if (auto* step = first->atAs<eng::IntervalAction>(i)) steps.push_back(step);
    }
    // The leave step is added even when no curve was read, so the target still counts as departed
    // and the level can reach its end.
    if (steps.empty()) ENG_LOGE(kLogTag, "path %s has no curve; the target leaves at once", file.c_str());
    steps.push_back(leaveAction());
    target->runAction(eng::RepeatForever::create(eng::Sequence::create(steps)));
    target->runAction(eng::RepeatForever::create(wobble()));
}

void ShootingGallery::moveFlyover(QXSprite* target) {
    const eng::Vec2 p = target->getPosition();
    // The arc is laid out relative to the release point: from (100, 500) its three points are
    // (100, 500), (250, 100) and (400, 500).
    const eng::BezierConfig arc{p, p + eng::Vec2(150.0f, -400.0f), p + eng::Vec2(300.0f, 0.0f)};
    target->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::BezierTo::create(_row->getFlyoverTime(), arc), leaveAction()})));
    target->runAction(eng::RepeatForever::create(wobble()));
}

// Shared by the touch layer and the targets: both are marked moveable, and this handler answers
// every request to move with false.
bool ShootingGallery::refuseMove(eng::Node*, void*) { return false; }

void ShootingGallery::onStageTouched(eng::Node*, void* data) {
    auto* touch = static_cast<eng::Touch*>(data);
    if (!touch || !_gun || !_gun->getParent()) return;
    eng::Node* parent = _gun->getParent();
    const eng::Vec2 t = parent->convertTouchToNodeSpace(touch);
    // Both ends of the aim are brought to world space, because gunRotationFor and muzzlePoint need
    // them in the same space.
    const eng::Vec2 tWorld = parent->convertToWorldSpace(t);
    const eng::Vec2 gWorld = parent->convertToWorldSpace(_gun->getPosition());
    const float rotation = gunRotationFor(tWorld, gWorld);
    _gun->setRotation(rotation);
    if (_gunLayer) _gunLayer->setRotation(rotation);
    if (_gunSkeleton) _gunSkeleton->playAnimation("sheji2", false, 0);

    if (QXSprite* bullet = QXSprite::create(kBulletImage)) {
        _bullet = bullet;
        _layout->addChild(bullet, kBulletZOrder);
        bullet->setRotation(rotation);
        const eng::Vec2 muzzleWorld = muzzlePoint(tWorld, gWorld, _gun->getContentSize().height);
        const eng::Vec2 muzzle = _layout->convertToNodeSpace(muzzleWorld);
        bullet->setPosition(muzzle);
        // Dividing by the speed makes the flight time follow the distance: 500 points take 0.05
        // seconds. The bullet then fades for 0.1 seconds and removes itself.
        const float seconds = muzzle.distance(t) / kBulletSpeed;
        bullet->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, t), eng::FadeOut::create(0.1f),
                                                 eng::CallFunc::createWithNode([](eng::Node* n) {
                                                     n->removeFromParent(true);
                                                 })}));
    }
    QXUtils::playEffect("gun", false);
}

// Turns an angle measured from the x axis into a node rotation measured from straight up: 90
// degrees becomes 0, and 0 becomes 90.
float ShootingGallery::gunRotationFor(eng::Vec2 t, eng::Vec2 g) {
    const float d = QXUtils::twoPointRadianNormal(t, g) * kDegrees;
    return 90.0f - d;
}

eng::Vec2 ShootingGallery::muzzlePoint(eng::Vec2 t, eng::Vec2 g, float length) {
    const float d = QXUtils::twoPointRadianNormal(t, g) * kDegrees;
    // The 270 degree shift lets the sine and cosine below step along the aim. Aiming at 90 degrees
    // gives b = 360, so the point lies length above the pivot; at 0 degrees b = 270 and it lies
    // length to the right.
    const float b = (d + 270.0f) * kRadians;
    return {g.x - length * std::sin(b), g.y + length * std::cos(b)};
}

void ShootingGallery::onTargetTouched(eng::Node* node, void*) {
    auto* target = dynamic_cast<QXSprite*>(node);
    if (!target) return;
    // Stopping the actions also drops the pending leave step, so a hit target is not counted as
    // escaped as well; its departure is reported by playBreak or by the end of the break
    // animation.
    target->stopAllActions();
    target->setMoveAble(false);
    playBreak(target);
    QXUtils::playEffect("cork1", false);
    ++_hitCount;
    showNumber(_hitLabel, _hitCount);
}

void ShootingGallery::playBreak(QXSprite* target) {
    const ShootingBreak look = _theme.breakFor(target->getSpriteFileName());
    // The target is hidden at once but stays a child of the layout for 0.6 seconds. Its tag keeps
    // the anchor occupied for that time, so no new target comes up there.
    target->runAction(eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(kBreakSeconds),
                                             eng::CallFunc::createWithNode([](eng::Node* n) {
                                                 n->removeFromParent(true);
                                             })}));
    QXSkeletonAnimation* board =
        look.json.empty() ? nullptr : QXSkeletonAnimation::createWithFile(look.json, look.atlas, 1.0f);
    if (!board) {
        // Without its animation the target still counts as gone, once.
        ENG_LOGE(kLogTag, "no break animation for '%s'", target->getSpriteFileName().c_str());
        targetLeft();
        return;
    }
    _board = board;
    board->skeleton().setSkin(look.skin);
    // Changing the skin does not by itself put the new skin's attachments into the slots;
    // resetting the slots to the setup pose does.
    board->skeleton().setSlotsToSetupPose();
    board->setPosition(target->getPosition());
    board->setRotation(target->getRotation());
    _layout->addChild(board, target->getZOrder());
    // Track 2 marks a break animation. onSkeletonCompleted serves the gun too, which plays on
    // track 0, and tells the two apart by this number.
    board->playAnimation("daiji", false, 2);
    board->setOnSkeletonCompleted(this, skeleton_completed_selector(ShootingGallery::onSkeletonCompleted));
}

void ShootingGallery::onSkeletonCompleted(QXSkeletonAnimation* node, int track) {
    if (track == 0) {
        // The shot is played without looping, so its end is the moment to return the gun to its
        // idle.
        if (_gunSkeleton) _gunSkeleton->playAnimation("daiji", true, 0);
    } else if (track == 2) {
        if (!node) return;
        // The node is inside its own update: it goes on the next action step.
        node->setOnSkeletonCompleted(nullptr, nullptr);
        node->setVisible(false);
        node->runAction(eng::CallFunc::createWithNode([](eng::Node* n) { n->removeFromParent(true); }));
        targetLeft();
    }
}

void ShootingGallery::targetLeft() {
    ++_finishedCount;
    // Departures are compared with the planned target count, not with those released so far, so an
    // empty stage between releases does not end the level. The flag keeps onLevelEnd from being
    // called a second time.
    if (_finishedCount < _row->getTargetCount() || _gameOver) return;
    _gameOver = true;
    _layout->pause();
    if (_touchLayer) _touchLayer->setEnabled(false, true);
    if (_gunSkeleton) _gunSkeleton->pause();
    // Hits are counted at the tap, before the target departs, so a hit on the last target is
    // included. With 6 hits needed, 5 lose and 6 win.
    if (onLevelEnd) onLevelEnd(_hitCount < _row->getHitsNeeded() ? Outcome::Lost : Outcome::Won);
}

void ShootingGallery::showNumber(eng::Label* label, int value) {
    // A stage may lack one of the number labels; its value is then just not shown.
    if (label) label->setString(std::to_string(value));
}
