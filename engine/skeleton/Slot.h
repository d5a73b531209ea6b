// A posed slot: its bone, colour and current attachment.
//
// The attachment pointer is not owned: it points into a skin of the skeleton
// data, or at an attachment its caller keeps alive while the slot shows it.
#pragma once

#include "engine/math/Color.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class Bone;

class Slot {
public:
    Slot(const SlotData& data, Bone* bone) : color(data.color), _data(&data), _bone(bone) {}

    const SlotData& data() const { return *_data; }
    Bone& bone() const { return *_bone; }

    Attachment* attachment() const { return _attachment; }
    void setAttachment(Attachment* attachment) { _attachment = attachment; }

    Color4F color;

private:
    const SlotData* _data;
    Bone* _bone;
    Attachment* _attachment = nullptr;
};

}  // namespace eng
