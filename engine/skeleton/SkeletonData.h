// Skeleton data: the shared, read-only description of a skeleton.
//
// Bones (parents before children, the first is the root), slots in setup draw
// order, skins holding the attachments, named events and animations. Many
// skeletons can be posed from one SkeletonData; it must outlive all of them.
// SkeletonJson reads it; nothing here touches a node or GL.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"

namespace eng {

// How a bone takes its parent's transform.
enum class InheritMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of the parent bone; -1 for the root
    float length = 0.0f;
    float x = 0.0f, y = 0.0f, rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f, shearX = 0.0f, shearY = 0.0f;
    InheritMode inherit = InheritMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachmentName;  // setup attachment key; empty for none
    BlendMode blend = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    bool hasString = false;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::string version;  // the editor version the file names; may be empty
    float width = 0.0f, height = 0.0f;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<std::unique_ptr<EventData>> events;  // stable addresses: events point at them
    std::vector<std::unique_ptr<Animation>> animations;
    Skin* defaultSkin = nullptr;

    int findBoneIndex(std::string_view name) const;
    int findSlotIndex(std::string_view name) const;
    const BoneData* findBone(std::string_view name) const;
    const SlotData* findSlot(std::string_view name) const;
    Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
};

}  // namespace eng
