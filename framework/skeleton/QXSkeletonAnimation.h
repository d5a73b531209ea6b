// The framework's skeleton node: a skeleton with animations that behaves like
// every other framework node.
//
// On top of the runtime's skeleton node it adds per-track completion and
// event callbacks (with the name of the animation last started per track),
// completion and loop queries, replacement of a slot's image at run time by
// an image file or a texture, geometric queries on slots and bones, a hit
// test on the skeleton's bounding box, the framework fades and cloning. It
// is a one-touch handler only (never an all-touches one) and registers itself
// when it enters the scene, like the other hosts of QXBase.
//
// Skeleton data lifetime: nodes made from files own their data; nodes made
// from a QXSkeletonData retain it; cloneWithSkeletonData copies share the
// data of the node they were made from and keep it alive too, so a copy may
// outlive its original. Only createWithData(const eng::SkeletonData*) borrows
// data that the caller must keep alive.
//
// Slot replacement builds a one-page atlas from a generated atlas text and a
// region attachment on it, drawn in the box of the slot's setup image. The
// node owns both and frees them when the slot is replaced or cleared again,
// and on destruction.
//
//   auto* bear = QXSkeletonAnimation::createWithData(QXSkeletonDataCache::getInstance()->getSkeletonData("bear.json"));
//   bear->playAnimation("walk", true, 0);
//   bear->setOnSkeletonCompleted(this, skeleton_completed_selector(MyScene::onBearDone));
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/render/nodes/Sprite.h"  // QXBase keeps sprites in RefPtr members
#include "engine/skeleton/SkeletonNode.h"
#include "framework/QXBase.h"
#include "framework/skeleton/QXSkeletonData.h"

namespace eng {
class Texture2D;
}

class QXSkeletonAnimation;

// (node, track index)
using SEL_SkeletonCompleted = void (eng::Ref::*)(QXSkeletonAnimation* node, int trackIndex);
// (node, event name, float value, int value, string value, track index)
using SEL_SkeletonEventsTrigger = void (eng::Ref::*)(QXSkeletonAnimation* node, const std::string& name,
                                                     float floatValue, int intValue, const std::string& stringValue,
                                                     int trackIndex);
#define skeleton_completed_selector(_SELECTOR) static_cast<SEL_SkeletonCompleted>(&_SELECTOR)
#define skeleton_event_selector(_SELECTOR) static_cast<SEL_SkeletonEventsTrigger>(&_SELECTOR)

class QXSkeletonAnimation : public eng::SkeletonNode, public QXBase, public eng::TouchHandler {
public:
    // The page name a texture is filed under while setSlotTexture(slot, texture) runs.
    static constexpr const char* kSlotTextureKey = "_slotTextureKey_";
    // The region and attachment name of every replacement.
    static constexpr const char* kReplacementName = "qxattachment";

    // Reads both files; the node owns the data. Null and a log line when either fails.
    static QXSkeletonAnimation* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                               float scale = 1.0f);
    // Reads the JSON through an atlas the caller keeps alive; the file names stay empty.
    static QXSkeletonAnimation* createWithFile(const std::string& skeletonDataFile, eng::Atlas* atlas,
                                               float scale = 1.0f);
    // Borrows data that must outlive the node.
    static QXSkeletonAnimation* createWithData(const eng::SkeletonData* skeletonData);
    // Retains the shared data for the node's life.
    static QXSkeletonAnimation* createWithData(QXSkeletonData* skeletonData);

    QXSkeletonAnimation();
    ~QXSkeletonAnimation() override;

    // Resets the node's own fields to their initial values (every constructor runs it).
    void initVariable();

    // ---- animation control ----
    void playAnimation(const std::string& name, bool loop, int track);
    void addAnimation(const std::string& name, bool loop, int track, float delay);
    void stopAnimation(int track);
    void clearAllAnimation();
    const eng::Animation* getAnimation(const std::string& name) const;
    void setAnimationMix(const std::string& from, const std::string& to, float duration);
    // The duration for every ordered pair of distinct names of the list.
    void setAnimationMix(const char* const names[], int count, float duration);
    void setOnSkeletonCompleted(eng::Ref* target, SEL_SkeletonCompleted method);
    void setOnSkeletonEventsTrigger(eng::Ref* target, SEL_SkeletonEventsTrigger method);

    // ---- queries ----
    std::string getAnimationName(int track) const;
    bool isSkeletonAniCompleted(int track) const;
    bool isAnimationLoop(int track) const;
    std::string getPlayingAnimationName(int track) const;
    const std::string& getSkeletonDataFile() const { return _skeletonDataFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    bool isOwnsSkeletonData() const { return _ownsSkeletonData; }
    // The node's own tag, separate from the one QXBase keeps.
    void setUserTag(float tag) { _userTag = tag; }
    float getUserTag() const { return _userTag; }
    QXSkeletonData* getSharedSkeletonData() const { return _sharedSkeletonData.get(); }

    // ---- slots and bones ----
    void setSlotTexture(const std::string& slotName, const std::string& imagePath, const std::string& format);
    void setSlotTexture(const std::string& slotName, eng::Texture2D* texture);
    void setSlotTexture(eng::Slot* slot, const std::string& imagePath, const std::string& format);
    void clearSlotTexture(const std::string& slotName);
    // Frees the slot's current attachment when it is a replacement made by
    // this node; the slot then shows nothing. Other attachments are left alone.
    void disposeSlotAttachment(eng::Slot* slot);
    // Replacements alive (the atlas and attachment lists are parallel).
    size_t getSlotReplacementCount() const { return _replacementAttachments.size(); }

    eng::Vec2 getSlotAnchorPoint(const std::string& slotName);
    eng::Vec2 getSlotAnchorPoint(eng::Slot* slot);
    void getSlotInfo(const std::string& slotName, eng::Vec2* anchorPoint, eng::Vec2* position, eng::Size* size,
                     float* rotation);
    void getSlotInfo(eng::Slot* slot, eng::Vec2* anchorPoint, eng::Vec2* position, eng::Size* size, float* rotation);
    eng::Vec2 getSlotWorldPosition(const std::string& slotName);
    eng::Vec2 getSlotWorldPosition(eng::Slot* slot);
    eng::Vec2 getBoneWorldPosition(const std::string& boneName);
    eng::Vec2 getBoneWorldPosition(eng::Bone* bone);

    // The slot-texture registry (see QXSlotTextureRegistry.h).
    static void _addSlotAttachmentTexture(const std::string& name, eng::Texture2D* texture);
    static eng::Texture2D* _getSlotAttachmentTexture(const std::string& name);
    static void _removeSlotAttachmentTexture(const std::string& name);

    // ---- hit area ----
    // A node-space touch rectangle of that size around the anchor point.
    void setTouchAbleSize(const eng::Size& size);

    // ---- QXBase host operations ----
    eng::Node* nodeInstance() override { return this; }
    void loadSpriteTexture(bool async) override {}
    void unloadSpriteTexture() override {}
    eng::Size getContentScaleSize() override;
    eng::Rect getContentRectInWorld() override;
    eng::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t opacity) override {}
    void setColor2(const eng::Color3B& color) override;
    eng::Color3B getColor2() override { return _color2; }
    void runActionFadeIn(float duration, float delay, bool showFirst, int depth, bool stopFirst) override;
    void runActionFadeOut(float duration, float delay, bool hideWhenDone, int depth, bool stopFirst) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopFirst) override;
    QXBase* clone(bool copyProperties, bool second) override;
    virtual QXSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool second);
    void loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) override {}
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override {}

    // ---- touches ----
    bool onTouchBegan(eng::Touch* touch) override { return touchBegan(touch, nullptr); }
    void onTouchMoved(eng::Touch* touch) override { touchMoved(touch, nullptr); }
    void onTouchEnded(eng::Touch* touch) override { touchEnded(touch, nullptr); }
    void onTouchCancelled(eng::Touch* touch) override { touchCancelled(touch, nullptr); }
    void addTouchDelegate() override;
    bool containsTouchLocation(eng::Touch* touch) override;
    bool isTouchDelegateRegistered() const { return _touchDelegateRegistered; }

    // ---- runtime hooks ----
    void onAnimationEvent(int track, eng::EventType type, eng::TrackEntry* entry, const eng::Event* event,
                          int loopCount) override;
    void update(float dt) override { SkeletonNode::update(dt); }
    void onEnter() override;
    void onExit() override;

    // Factory plumbing: `keepAlive` (may be null) is retained as the holder of `data`.
    bool init(const eng::SkeletonData* data, QXSkeletonData* keepAlive);

protected:
    int qxInstanceKind() const override { return kQXInstanceSkeleton; }
    // What createWithFile does, for the factories of derived nodes: reads
    // both files into data the node owns. False (with a log line) when
    // either fails.
    bool initWithFiles(const std::string& skeletonDataFile, const std::string& atlasFile, float scale);

private:
    static QXSkeletonAnimation* createOwning(std::unique_ptr<eng::SkeletonData> data,
                                             std::unique_ptr<eng::Atlas> atlas);
    void stopFirst();

    eng::Color3B _color2{255, 255, 255};
    std::string _skeletonDataFile;
    std::string _atlasFile;
    bool _ownsSkeletonData = true;
    // Shared data given to createWithData; what clone() builds from.
    eng::RefPtr<QXSkeletonData> _sharedSkeletonData;
    // Holder of the data the node shows when it is not the shared one (the
    // node's own data, or the data of the node it was cloned from).
    eng::RefPtr<QXSkeletonData> _dataHolder;
    bool _touchDelegateRegistered = false;
    std::vector<std::unique_ptr<eng::Atlas>> _replacementAtlases;
    std::vector<std::unique_ptr<eng::RegionAttachment>> _replacementAttachments;
    // Not retained; weak, so a callback never reaches a destroyed target.
    eng::WeakRef<eng::Ref> _completedTarget;
    SEL_SkeletonCompleted _completedMethod = nullptr;
    eng::WeakRef<eng::Ref> _eventTarget;
    SEL_SkeletonEventsTrigger _eventMethod = nullptr;
    float _userTag = -1.0f;
    std::map<int, std::string> _startedAnimations;
};
