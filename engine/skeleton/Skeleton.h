// A skeleton instance: bones, slots, draw order and skin posed from data.
//
// Per frame: the animation state poses bones and slots, then
// updateWorldTransform() computes world transforms (parents first), then the
// attachments can be drawn in drawOrder(). The skeleton's space is the node's
// local space (y up); the root is placed at (x, y) with the skeleton's own
// scale (keep 1 and 0 when a node positions it).
//
// The SkeletonData must outlive the skeleton.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace eng {

class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *_data; }

    std::vector<Bone>& bones() { return _bones; }
    const std::vector<Bone>& bones() const { return _bones; }
    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }
    // Slots back to front.
    std::vector<Slot*>& drawOrder() { return _drawOrder; }
    const std::vector<Slot*>& drawOrder() const { return _drawOrder; }

    Bone* rootBone() { return _bones.empty() ? nullptr : &_bones.front(); }
    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments and the setup draw order.
    void setSlotsToSetupPose();

    // Current skin first, then the data's default skin.
    Attachment* getAttachment(int slotIndex, std::string_view key) const;
    // False (and nothing changed) when the slot or the attachment does not
    // exist; an empty key clears the slot.
    bool setAttachment(std::string_view slotName, std::string_view key);

    // Null clears the skin. With a previous skin, slots showing an attachment
    // of the old skin take the new skin's attachment under the same key;
    // without one, every slot takes its setup attachment from the new skin.
    void setSkin(Skin* skin);
    // False when no skin has this name.
    bool setSkin(std::string_view name);
    Skin* skin() const { return _skin; }

    void updateWorldTransform();

    // Axis-aligned box of the world corners of every slot showing a region
    // attachment (any alpha); all zero when there is none.
    Rect boundingBox() const;

    Color4F color;
    float x = 0.0f, y = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;

private:
    const SkeletonData* _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
};

}  // namespace eng
