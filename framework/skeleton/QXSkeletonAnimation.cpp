/*
 * Builds skeleton nodes from files, an atlas or existing data, plays their animations, swaps slot
 * images, and answers geometry and touch questions. The factories differ mainly in who keeps the
 * data alive: nodes read from files hold it in _dataHolder, nodes on shared data in
 * _sharedSkeletonData, and nodes on raw data rely on the caller. The runtime reports start,
 * completion and custom events through onAnimationEvent, which records names and forwards to
 * registered targets. Slot images travel as a generated one-page atlas, and each atlas shares its
 * index with its attachment in two vectors.
 */
#include "framework/skeleton/QXSkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSlotTextureRegistry.h"

namespace {

constexpr const char* kTag = "QXSkeletonAnimation";

// The type tag is checked before the static_cast, so null and attachments of other kinds both come
// back as null and callers need one test.
eng::RegionAttachment* asRegion(eng::Attachment* attachment) {
    return attachment && attachment->type() == eng::AttachmentType::Region
               ? static_cast<eng::RegionAttachment*>(attachment)
               : nullptr;
}

// Skeleton data read through an atlas; null (with a log line) when the file is bad.
std::unique_ptr<eng::SkeletonData> readSkeletonData(const std::string& file, eng::Atlas& atlas, float scale) {
    eng::SkeletonJson reader(atlas);
    // Set before readFile, because the scale is applied while the file is being read.
    reader.setScale(scale);
    std::unique_ptr<eng::SkeletonData> data = reader.readFile(file);
    if (!data) ENG_LOGE(kTag, "no skeleton node: cannot read skeleton %s", file.c_str());
    return data;
}

// A fade's leading delay; 0 is a zero-length step so every sequence has the same shape.
eng::IntervalAction* delayStep(float delay) { return eng::DelayTime::create(std::max(0.0f, delay)); }

}  // namespace

// ---- creation -------------------------------------------------------------------------------

QXSkeletonAnimation* QXSkeletonAnimation::createOwning(std::unique_ptr<eng::SkeletonData> data,
                                                       std::unique_ptr<eng::Atlas> atlas) {
    // The node's own data lives in a holder of its own (not the cache), so
    // copies made with cloneWithSkeletonData can keep it alive.
    auto holder = eng::RefPtr<QXSkeletonData>::adopt(new QXSkeletonData(std::move(data), std::move(atlas)));
    // init stores the holder in _dataHolder before the local reference ends, so the data lives on
    // with the node. If creation fails, the local reference is the last one and frees data and
    // atlas.
    return createAutoreleased<QXSkeletonAnimation>(holder->getSkeletonData(), holder.get());
}

QXSkeletonAnimation* QXSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                         const std::string& atlasFile, float scale) {
    // The hooks resolve the atlas pages to textures, so they have to be in place before the atlas
    // is created on the next line.
    QXSlotTextureRegistry::installAtlasPageHooks();
    std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromFile(atlasFile);
    if (!atlas) {
        ENG_LOGE(kTag, "no skeleton node: cannot read atlas %s (for %s)", atlasFile.c_str(), skeletonDataFile.c_str());
        return nullptr;
    }
    // The atlas comes first because the reader resolves attachments through it. The data then
    // refers to that atlas, which is why both move into the same holder.
    std::unique_ptr<eng::SkeletonData> data = readSkeletonData(skeletonDataFile, *atlas, scale);
    if (!data) return nullptr;
    QXSkeletonAnimation* node = createOwning(std::move(data), std::move(atlas));
    if (node) {
        // clone reads both files again from these names, so a node without them cannot be rebuilt
        // that way.
        node->_skeletonDataFile = skeletonDataFile;
        node->_atlasFile = atlasFile;
    }
    return node;
}

// Does the work of createWithFile for a node that already exists. The file names are stored only
// after init has succeeded, so a failed call leaves the earlier names in place.
bool QXSkeletonAnimation::initWithFiles(const std::string& skeletonDataFile, const std::string& atlasFile,
                                        float scale) {
    QXSlotTextureRegistry::installAtlasPageHooks();
    std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromFile(atlasFile);
    if (!atlas) {
        ENG_LOGE(kTag, "no skeleton node: cannot read atlas %s (for %s)", atlasFile.c_str(), skeletonDataFile.c_str());
        return false;
    }
    std::unique_ptr<eng::SkeletonData> data = readSkeletonData(skeletonDataFile, *atlas, scale);
    if (!data) return false;
    auto holder = eng::RefPtr<QXSkeletonData>::adopt(new QXSkeletonData(std::move(data), std::move(atlas)));
    if (!init(holder->getSkeletonData(), holder.get())) return false;
    _skeletonDataFile = skeletonDataFile;
    _atlasFile = atlasFile;
    return true;
}

QXSkeletonAnimation* QXSkeletonAnimation::createWithFile(const std::string& skeletonDataFile, eng::Atlas* atlas,
                                                         float scale) {
    if (!atlas) {
        ENG_LOGE(kTag, "no skeleton node: no atlas given for %s", skeletonDataFile.c_str());
        return nullptr;
    }
    std::unique_ptr<eng::SkeletonData> data = readSkeletonData(skeletonDataFile, *atlas, scale);
    if (!data) return nullptr;
    // The holder gets the data but no atlas: the atlas stays the caller's and must outlive the
    // data read through it. No file names are recorded, so copies are made with
    // cloneWithSkeletonData, which shares the data.
    return createOwning(std::move(data), nullptr);
}

// The data is borrowed: nothing here retains it, so the caller must keep it alive longer than the
// node and the copies that share it.
QXSkeletonAnimation* QXSkeletonAnimation::createWithData(const eng::SkeletonData* skeletonData) {
    if (!skeletonData) {
        ENG_LOGE(kTag, "no skeleton node: null skeleton data");
        return nullptr;
    }
    QXSkeletonAnimation* node = createAutoreleased<QXSkeletonAnimation>(skeletonData, nullptr);
    if (node) node->_ownsSkeletonData = false;
    return node;
}

QXSkeletonAnimation* QXSkeletonAnimation::createWithData(QXSkeletonData* skeletonData) {
    if (!skeletonData) {
        ENG_LOGE(kTag, "no skeleton node: null shared skeleton data");
        return nullptr;
    }
    // No keepAlive is passed because the node retains the shared object in _sharedSkeletonData
    // below. That field also tells clone to share the data instead of reading files.
    QXSkeletonAnimation* node = createAutoreleased<QXSkeletonAnimation>(skeletonData->getSkeletonData(), nullptr);
    if (!node) return nullptr;
    node->_ownsSkeletonData = false;
    node->_sharedSkeletonData = skeletonData;
    return node;
}

QXSkeletonAnimation::QXSkeletonAnimation() { initVariable(); }

void QXSkeletonAnimation::initVariable() {
    _touchDelegateRegistered = false;
    _completedTarget = nullptr;
    _completedMethod = nullptr;
    _eventTarget = nullptr;
    _eventMethod = nullptr;
    _userTag = -1.0f;
    // Owning is the default; both createWithData overloads and cloneWithSkeletonData clear the
    // flag once the node exists.
    _ownsSkeletonData = true;
    _sharedSkeletonData = nullptr;
}

// Common entry for the ways of creating a node. A null keepAlive means that the data is kept alive
// elsewhere; otherwise the holder is stored only after the runtime accepted the data, so on
// failure the caller's reference still decides its lifetime.
bool QXSkeletonAnimation::init(const eng::SkeletonData* data, QXSkeletonData* keepAlive) {
    QXSlotTextureRegistry::installAtlasPageHooks();
    if (!SkeletonNode::init(data, nullptr, nullptr)) return false;
    _dataHolder = keepAlive;
    return true;
}

QXSkeletonAnimation::~QXSkeletonAnimation() {
    // Replacement attachments first, then their atlases (which give back the
    // page textures), then the data holders. The runtime node tears down its
    // skeleton and state after this body; they keep pointers into the data
    // but never read through them on the way out.
    _replacementAttachments.clear();
    _replacementAtlases.clear();
    _sharedSkeletonData.reset();
    _dataHolder.reset();
}

// ---- animation control ----------------------------------------------------------------------

void QXSkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
    if (track < 0) {
        ENG_LOGW(kTag, "playAnimation %s: negative track %d ignored", name.c_str(), track);
        return;
    }
    state().setAnimation(track, name, loop);
}

// Queues the animation behind what the track already plays, whereas playAnimation replaces it.
void QXSkeletonAnimation::addAnimation(const std::string& name, bool loop, int track, float delay) {
    if (track < 0) {
        ENG_LOGW(kTag, "addAnimation %s: negative track %d ignored", name.c_str(), track);
        return;
    }
    state().addAnimation(track, name, loop, delay);
}

void QXSkeletonAnimation::stopAnimation(int track) {
    if (track >= 0) state().clearTrack(track);
}

void QXSkeletonAnimation::clearAllAnimation() { state().clearTracks(); }

const eng::Animation* QXSkeletonAnimation::getAnimation(const std::string& name) const {
    return data().findAnimation(name);
}

// A mix has a direction: setting it for "walk" to "run" says nothing about "run" to "walk".
void QXSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float duration) {
    if (!stateData().setMix(from, to, duration))
        ENG_LOGW(kTag, "setAnimationMix: no animation %s or %s", from.c_str(), to.c_str());
}

// Sets the same mix for each ordered pair of different positions, so both directions are covered:
// 3 names give 6 calls. Null entries are skipped, and a count of 0 does nothing.
void QXSkeletonAnimation::setAnimationMix(const char* const names[], int count, float duration) {
    if (!names) return;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (i != j && names[i] && names[j]) setAnimationMix(names[i], names[j], duration);
}

// The target has to be locked before each delivery, so one that has gone by then gets no call. A
// null target also clears the method, which switches the callback off.
void QXSkeletonAnimation::setOnSkeletonCompleted(eng::Ref* target, SEL_SkeletonCompleted method) {
    _completedTarget = target;
    _completedMethod = target ? method : nullptr;
}

void QXSkeletonAnimation::setOnSkeletonEventsTrigger(eng::Ref* target, SEL_SkeletonEventsTrigger method) {
    _eventTarget = target;
    _eventMethod = target ? method : nullptr;
}

// The runtime's own handling runs first. Start only records the name for getAnimationName,
// Complete and Event go to the registered targets, and the other types are not passed on.
void QXSkeletonAnimation::onAnimationEvent(int track, eng::EventType type, eng::TrackEntry* entry,
                                           const eng::Event* event, int loopCount) {
    SkeletonNode::onAnimationEvent(track, type, entry, event, loopCount);
    switch (type) {
        case eng::EventType::Start:
            if (entry && entry->animation()) _startedAnimations[track] = entry->animation()->name();
            break;
        case eng::EventType::Complete:
            // The locked target is held until the call returns, so the callback may drop other
            // references to it. Target and method are both tested because either can be unset.
            if (auto target = _completedTarget.lock(); target && _completedMethod)
                (target.get()->*_completedMethod)(this, track);
            break;
        case eng::EventType::Event:
            if (auto target = _eventTarget.lock(); event && target && _eventMethod) {
                // Stands in for a missing event name or string, so the receiver gets a valid
                // reference in each case. It is static because name may refer to it.
                static const std::string kNone;
                const std::string& name = event->data ? event->data->name : kNone;
                (target.get()->*_eventMethod)(this, name, event->floatValue, event->intValue,
                                              event->hasString ? event->stringValue : kNone, track);
            }
            break;
        default:
            break;
    }
}

// ---- queries ----------------------------------------------------------------------------------

std::string QXSkeletonAnimation::getAnimationName(int track) const {
    // Answers the animation last started on the track, even when it has since ended or been
    // cleared; getPlayingAnimationName answers only while one is playing.
    auto it = _startedAnimations.find(track);
    return it == _startedAnimations.end() ? std::string() : it->second;
}

bool QXSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const eng::TrackEntry* entry = track >= 0 ? const_cast<QXSkeletonAnimation*>(this)->state().getCurrent(track)
                                              : nullptr;
    if (!entry || !entry->animation()) return true;
    return entry->trackTime() >= entry->duration();
}

bool QXSkeletonAnimation::isAnimationLoop(int track) const {
    // The const_cast is there because state() is not const; the state is only read.
    auto& st = const_cast<QXSkeletonAnimation*>(this)->state();
    if (track < 0 || track >= st.trackCount()) return false;
    const eng::TrackEntry* entry = st.getCurrent(track);
    return entry && entry->loop();
}

std::string QXSkeletonAnimation::getPlayingAnimationName(int track) const {
    const eng::TrackEntry* entry = track >= 0 ? const_cast<QXSkeletonAnimation*>(this)->state().getCurrent(track)
                                              : nullptr;
    if (!entry || !entry->animation()) return {};
    // The loop test keeps a looping animation reported after its first pass, when
    // isSkeletonAniCompleted may already be true. A finished animation that does not loop gives an
    // empty string.
    if (!isSkeletonAniCompleted(track) || entry->loop()) return entry->animation()->name();
    return {};
}

// ---- slot texture replacement -----------------------------------------------------------------

void QXSkeletonAnimation::_addSlotAttachmentTexture(const std::string& name, eng::Texture2D* texture) {
    // No node is passed to the registry, so names are shared between skeleton nodes, and adding a
    // name here affects lookups made by others.
    QXSlotTextureRegistry::add(name, texture);
}

eng::Texture2D* QXSkeletonAnimation::_getSlotAttachmentTexture(const std::string& name) {
    return QXSlotTextureRegistry::get(name);
}

void QXSkeletonAnimation::_removeSlotAttachmentTexture(const std::string& name) {
    QXSlotTextureRegistry::remove(name);
}

void QXSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& imagePath,
                                         const std::string& format) {
    eng::Slot* slot = skeleton().findSlot(slotName);
    if (!slot) return;
    setSlotTexture(slot, imagePath, format);
}

void QXSkeletonAnimation::setSlotTexture(const std::string& slotName, eng::Texture2D* texture) {
    if (!texture) {
        ENG_LOGW(kTag, "setSlotTexture %s: null texture ignored", slotName.c_str());
        return;
    }
    // The texture is registered under a fixed key for the length of this call, so that the path
    // version below can find it like an image file. The key is removed afterwards, since the next
    // call uses it for another texture.
    _addSlotAttachmentTexture(kSlotTextureKey, texture);
    setSlotTexture(slotName, std::string(kSlotTextureKey), std::string("RGBA8888"));
    _removeSlotAttachmentTexture(kSlotTextureKey);
}

void QXSkeletonAnimation::setSlotTexture(eng::Slot* slot, const std::string& imagePath, const std::string& format) {
    if (!slot) return;
    // The image first: a missing file leaves the slot as it is.
    eng::Texture2D* texture = _getSlotAttachmentTexture(imagePath);
    // The registry has priority: a texture registered under this name is used even if an image
    // file of the same path exists.
    if (!texture) texture = eng::TextureCache::instance().addImage(imagePath);
    if (!texture) {
        ENG_LOGE(kTag, "setSlotTexture %s: cannot load image %s", slot->data().name.c_str(), imagePath.c_str());
        return;
    }
    // Frees an image set here earlier. An attachment that belongs to the skeleton itself is left
    // alone and stays in the slot until setAttachment below.
    disposeSlotAttachment(slot);

    const eng::Size size = texture->getContentSize();
    char box[160];
    // size and orig are equal because the region is the whole, untrimmed image. A 64 by 32 texture
    // gives "size: 64.000000, 32.000000" and the same numbers for orig.
    std::snprintf(box, sizeof box, "  size: %f, %f\n  orig: %f, %f\n", size.width, size.height, size.width,
                  size.height);
    // One page (the image path as the page name, resolved through the
    // registry or the texture cache by the page hook) with one region. No
    // length limit: a long path must not cut the atlas short.
    std::string text;
    text.reserve(imagePath.size() + format.size() + 200);
    // The atlas format separates pages by blank lines and takes the next line as the page name, so
    // the order of these lines matters.
    text += "\n";
    text += imagePath + "\n";
    text += "format: " + format + "\n";
    text += "filter: Nearest,Nearest\n";
    text += "repeat: none\n";
    text += std::string(kReplacementName) + "\n";
    text += "  rotate: false\n";
    text += "  xy: 0, 0\n";
    text += box;
    text += "  offset: 0, 0\n";
    text += "  index: -1\n";

    QXSlotTextureRegistry::installAtlasPageHooks();
    std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromText(text, "", imagePath);
    if (!atlas) {
        ENG_LOGE(kTag, "setSlotTexture %s: cannot build an atlas for %s", slot->data().name.c_str(), imagePath.c_str());
        return;
    }
    std::unique_ptr<eng::RegionAttachment> attachment;
    {
        // The loader is needed only to make the attachment and ends with this block, before the
        // atlas it refers to is moved. The atlas itself must live on, because the attachment
        // points into it.
        eng::AtlasAttachmentLoader loader(*atlas);
        attachment = loader.newRegionAttachment(nullptr, kReplacementName, kReplacementName);
    }
    if (!attachment) {
        ENG_LOGE(kTag, "setSlotTexture %s: no region in the atlas for %s", slot->data().name.c_str(), imagePath.c_str());
        return;
    }

    // Drawn in the box of the slot's setup image, stretched to it. Without a
    // setup image the new one is shown at its own size on the bone's origin.
    const eng::SlotData& slotData = slot->data();
    // The box is looked up in the default skin and not taken from the slot's current attachment,
    // so replacing an image several times keeps using the original box.
    const eng::Skin* defaultSkin = data().defaultSkin;
    eng::RegionAttachment* setup =
        defaultSkin && !slotData.attachmentName.empty()
            ? asRegion(defaultSkin->getAttachment(slotData.index, slotData.attachmentName))
            : nullptr;
    // With a setup image of 100 by 50, a 64 by 32 replacement is drawn at 100 by 50 in the same
    // place and rotation.
    if (setup) {
        attachment->x = setup->x;
        attachment->y = setup->y;
        attachment->scaleX = setup->scaleX;
        attachment->scaleY = setup->scaleY;
        attachment->rotation = setup->rotation;
        attachment->width = setup->width;
        attachment->height = setup->height;
    } else {
        ENG_LOGW(kTag, "setSlotTexture %s: the slot has no setup image; showing %s at its own size",
                 slotData.name.c_str(), imagePath.c_str());
    }
    // The corner offsets are computed from the position, scale, rotation and size set above, so
    // this has to follow those assignments.
    attachment->updateOffsets();
    slot->setAttachment(attachment.get());

    // The slot holds a plain pointer, so these vectors own what it shows. Moving the unique_ptr
    // does not move the attachment, and the pointer given to the slot stays valid. Both vectors
    // must grow together, because disposeSlotAttachment erases by one shared index.
    _replacementAtlases.push_back(std::move(atlas));
    _replacementAttachments.push_back(std::move(attachment));
}

void QXSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    eng::Slot* slot = skeleton().findSlot(slotName);
    if (!slot) return;
    // A replacement is freed here, while an image of the skeleton itself is only detached by the
    // next line. Either way the slot ends up empty; the setup image is not brought back.
    disposeSlotAttachment(slot);
    slot->setAttachment(nullptr);
}

// Tells replacements from the skeleton's own attachments by comparing pointers. An attachment not
// found in the vector belongs to the skeleton data, which other nodes may share, and is not
// touched.
void QXSkeletonAnimation::disposeSlotAttachment(eng::Slot* slot) {
    if (!slot || !slot->attachment()) return;
    for (size_t i = 0; i < _replacementAttachments.size(); ++i) {
        if (_replacementAttachments[i].get() != slot->attachment()) continue;
        // The slot must not keep pointing at what is freed here.
        slot->setAttachment(nullptr);
        // The attachment goes before its atlas, since it points into that atlas. Both are erased
        // at the same index to keep the remaining pairs aligned.
        _replacementAttachments.erase(_replacementAttachments.begin() + static_cast<std::ptrdiff_t>(i));
        _replacementAtlases.erase(_replacementAtlases.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// ---- slot and bone geometry -------------------------------------------------------------------

eng::Vec2 QXSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) {
    return getSlotAnchorPoint(skeleton().findSlot(slotName));
}

// Answers where the bone's origin lies within the region, as a fraction of its size. The vector
// from the region's centre to the bone, (-x, -y), is turned back by the region's rotation, divided
// by the scaled size and shifted by 0.5. For x 10, y 0, no rotation, scale 1 and width 40, u is
// -10 and the result is (0.25, 0.5).
eng::Vec2 QXSkeletonAnimation::getSlotAnchorPoint(eng::Slot* slot) {
    const eng::RegionAttachment* region = slot ? asRegion(slot->attachment()) : nullptr;
    // Without an image region the centre is answered, which is also what a region placed exactly
    // on its bone gives.
    if (!region) return {0.5f, 0.5f};
    const float a = static_cast<float>(static_cast<double>(region->rotation) * (3.1415926 / 180.0));
    const float px = -region->x, py = -region->y;
    const float c = std::cos(a), s = std::sin(a);
    const float u = px * c + py * s;
    const float v = py * c - px * s;
    const float w = region->width * region->scaleX, h = region->height * region->scaleY;
    // A region with no width or height would divide by zero, so that axis falls back to the
    // centre.
    return {w != 0.0f ? u / w + 0.5f : 0.5f, h != 0.0f ? v / h + 0.5f : 0.5f};
}

void QXSkeletonAnimation::getSlotInfo(const std::string& slotName, eng::Vec2* anchorPoint, eng::Vec2* position,
                                      eng::Size* size, float* rotation) {
    getSlotInfo(skeleton().findSlot(slotName), anchorPoint, position, size, rotation);
}

// Each output pointer may be null and is then skipped. A null slot gives the centre anchor, the
// node's position, an empty size and rotation 0. The size is the region's own, without its scale,
// while getSlotAnchorPoint does include the scale.
void QXSkeletonAnimation::getSlotInfo(eng::Slot* slot, eng::Vec2* anchorPoint, eng::Vec2* position, eng::Size* size,
                                      float* rotation) {
    const eng::RegionAttachment* region = slot ? asRegion(slot->attachment()) : nullptr;
    if (anchorPoint) *anchorPoint = getSlotAnchorPoint(slot);
    if (position) *position = getSlotWorldPosition(slot);
    if (size) *size = region ? eng::Size{region->width, region->height} : eng::Size{};
    if (rotation) *rotation = slot ? slot->bone().rotation : 0.0f;
}

eng::Vec2 QXSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) {
    return getSlotWorldPosition(skeleton().findSlot(slotName));
}

eng::Vec2 QXSkeletonAnimation::getSlotWorldPosition(eng::Slot* slot) {
    // A slot has no position of its own: it is where its bone is. Without a slot the node's
    // position stands in.
    return slot ? getBoneWorldPosition(&slot->bone()) : getPosition();
}

eng::Vec2 QXSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) {
    return getBoneWorldPosition(skeleton().findBone(boneName));
}

eng::Vec2 QXSkeletonAnimation::getBoneWorldPosition(eng::Bone* bone) {
    // A bone's world position already contains the root's; adding the root
    // again would be wrong whenever the root is away from the origin (an
    // animation that moves the root).
    if (!bone) return getPosition();
    // The result is in the space of the node's parent, since getPosition is. A node at (100, 50)
    // with a bone at (20, 30) gives (120, 80). Only the node's position is added; its scale and
    // rotation do not enter.
    return {getPositionX() + bone->worldX, getPositionY() + bone->worldY};
}

// ---- bounds and hit test ----------------------------------------------------------------------

eng::Size QXSkeletonAnimation::getContentScaleSize() { return getBoundingBox().size; }

// The bounding box is in the parent's space, so the parent's transform takes it to the world;
// using the node's own would apply its position twice. Without a parent the box is already the
// world rectangle.
eng::Rect QXSkeletonAnimation::getContentRectInWorld() {
    const eng::Rect box = getBoundingBox();
    eng::Node* parent = getParent();
    return parent ? parent->getNodeToWorldTransform().apply(box) : box;
}

// Goes through the world rectangle and back into the node's space, because the skeleton's extent
// comes from its current pose and not from a fixed content size.
eng::Rect QXSkeletonAnimation::getContentRectNotTransform() {
    return getWorldToNodeTransform().apply(getContentRectInWorld());
}

// A custom touch rectangle takes priority and is tested by QXBase. Otherwise the touch is brought
// into the parent's space, where the bounding box lies; comparing it in world space would miss
// whenever the parent is moved or scaled.
bool QXSkeletonAnimation::containsTouchLocation(eng::Touch* touch) {
    if (!touch) return false;
    if (hasCustomizeTouchRect) return QXBase::containsTouchLocation(touch);
    const eng::Vec2 world = touch->getLocation();
    eng::Node* parent = getParent();
    const eng::Vec2 point = parent ? parent->convertToNodeSpace(world) : world;
    return getBoundingBox().containsPoint(point);
}

void QXSkeletonAnimation::setTouchAbleSize(const eng::Size& size) {
    // Places the rectangle so that the anchor falls on the node's origin: 100 by 80 with anchor
    // (0.5, 0) gives x -50 and y 0. The anchor is read now, so call this again after changing it.
    const eng::Vec2& ap = getAnchorPoint();
    setCustomizeTouchRect(eng::Rect(-size.width * ap.x, -size.height * ap.y, size.width, size.height), true);
}

// ---- colour and fades -------------------------------------------------------------------------

void QXSkeletonAnimation::setColor2(const eng::Color3B& color) {
    _color2 = color;
    // A skeleton has no lazy state, so unlike QXSprite the colour is applied at once.
    setColor(color);
}

// Clears running actions and callbacks before a fade, so that an older fade cannot work against
// the new one. Only a running node gets its update scheduled again here.
void QXSkeletonAnimation::stopFirst() {
    stopAllActions();
    unscheduleAllCallbacks();
    // The per-frame update is the animation itself: a fade must not freeze it.
    if (isRunning()) scheduleUpdate();
}

// Nothing is changed before the delay is over: the node keeps its visibility and opacity until
// then, and Show comes just before the fade. Unlike the QXSprite version, a hidden node is not
// refused; without showFirst it fades while staying hidden.
void QXSkeletonAnimation::runActionFadeIn(float duration, float delay, bool showFirst, int, bool stopFirstFlag) {
    if (stopFirstFlag) stopFirst();
    std::vector<eng::IntervalAction*> steps{delayStep(delay)};
    if (showFirst) steps.push_back(eng::Show::create());
    steps.push_back(eng::FadeIn::create(duration));
    runAction(eng::Sequence::create(steps));
}

void QXSkeletonAnimation::runActionFadeOut(float duration, float delay, bool hideWhenDone, int, bool stopFirstFlag) {
    if (stopFirstFlag) stopFirst();
    std::vector<eng::IntervalAction*> steps{delayStep(delay), eng::FadeOut::create(duration)};
    // Hide goes last, because hiding earlier would cut the fade off.
    if (hideWhenDone) steps.push_back(eng::Hide::create());
    runAction(eng::Sequence::create(steps));
}

void QXSkeletonAnimation::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopFirstFlag) {
    if (stopFirstFlag) stopFirst();
    runAction(eng::Sequence::create({delayStep(delay), eng::FadeTo::create(duration, opacity)}));
}

// ---- cloning ----------------------------------------------------------------------------------

QXBase* QXSkeletonAnimation::clone(bool copyPropertiesFlag, bool) {
    // Shared data is shared again with the copy; otherwise the files are read a second time and
    // the copy gets data of its own. A node with neither shared data nor file names cannot be
    // copied here and gives null.
    QXSkeletonAnimation* copy = _sharedSkeletonData ? createWithData(_sharedSkeletonData.get())
                                                    : createWithFile(_skeletonDataFile, _atlasFile, 1.0f);
    if (!copy) {
        ENG_LOGE(kTag, "clone: cannot rebuild the skeleton (%s)",
                 _skeletonDataFile.empty() ? "no file names" : _skeletonDataFile.c_str());
        return nullptr;
    }
    QXBase::copyProperties(this, copy, copyPropertiesFlag);
    // Set after copyProperties, so that the copy ends with this node's current opacity and colour.
    copy->setOpacity(getOpacity());
    copy->setColor2(getColor2());
    return copy;
}

QXSkeletonAnimation* QXSkeletonAnimation::cloneWithSkeletonData(bool copyPropertiesFlag, bool second) {
    // Shares this node's data; the holder (or the shared object) is retained
    // by the copy too, so the copy may outlive this node.
    QXSkeletonAnimation* copy = createAutoreleased<QXSkeletonAnimation>(
        &data(), _dataHolder ? _dataHolder.get() : _sharedSkeletonData.get());
    if (!copy) return nullptr;
    // The copy keeps its file names too, so calling clone on it can rebuild from the files. If
    // this node only borrows raw data, there is no holder to pass and the copy borrows it as well.
    copy->_ownsSkeletonData = false;
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    // Without the flag the copy shares only data and file names, and its look stays at the
    // defaults.
    if (copyPropertiesFlag) {
        QXBase::copyProperties(this, copy, second);
        copy->setOpacity(getOpacity());
        copy->setColor2(getColor2());
    }
    return copy;
}

// ---- registration and life cycle --------------------------------------------------------------

void QXSkeletonAnimation::addTouchDelegate() {
    // Registers the first handler only, with null for the second, and onExit has to unregister
    // with the same pair.
    if (registerTouchHandlers(this, nullptr, 0)) _touchDelegateRegistered = true;
}

void QXSkeletonAnimation::onEnter() {
    doOnEnter();
    if (autoRegisterTouchDelegate) addTouchDelegate();
    SkeletonNode::onEnter();
}

void QXSkeletonAnimation::onExit() {
    doOnExit();
    // The flag limits this to a registration that succeeded, and clearing it lets the next onEnter
    // register afresh.
    if (autoRegisterTouchDelegate && _touchDelegateRegistered) {
        unregisterTouchHandlers(this, nullptr);
        _touchDelegateRegistered = false;
    }
    SkeletonNode::onExit();
}
