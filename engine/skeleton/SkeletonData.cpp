/*
 * Looks up parts of a skeleton description by name with linear scans, first match winning, and
 * counts live SkeletonData objects. A miss gives -1 from the index lookups and null from the
 * others.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/base/LiveCounts.h"
#include "engine/base/Runtime.h"

namespace eng {

namespace {
// The constructor and destructor keep this count, and the counter below reads it through its
// lambda. Copying is deleted, so no object escapes the count.
InstanceCount g_skeletons;
LiveCounter g_skeletonCounter("skeleton data", RuntimeRank::kSkeleton + 1, [] { return g_skeletons.value(); });
}  // namespace

SkeletonData::SkeletonData() { g_skeletons.add(); }
SkeletonData::~SkeletonData() { g_skeletons.remove(); }

int SkeletonData::findBoneIndex(std::string_view name) const {
    for (const BoneData& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::findSlotIndex(std::string_view name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

const BoneData* SkeletonData::findBone(std::string_view name) const {
    // The stored index doubles as the position in the vector, so whoever fills bones must keep the
    // two equal.
    int i = findBoneIndex(name);
    return i < 0 ? nullptr : &bones[i];
}

const SlotData* SkeletonData::findSlot(std::string_view name) const {
    int i = findSlotIndex(name);
    return i < 0 ? nullptr : &slots[i];
}

Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& s : skins)
        if (s->name() == name) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view name) const {
    for (const auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a->name() == name) return a.get();
    return nullptr;
}

}  // namespace eng
