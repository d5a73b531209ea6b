/*
 * Builds a posable skeleton from shared data and keeps its bones, slots, draw order and current
 * skin together. Bones are stored parents first, slots point at bones, and the draw order points
 * at slots, so these arrays must not reallocate once filled. Attachments are looked up in the
 * current skin and then in the default skin. After posing, updateWorldTransform must run before
 * boundingBox, which reads the bones' world transforms.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

namespace eng {

Skeleton::Skeleton(const SkeletonData& data) : _data(&data) {
    // Bones point at their parents inside _bones: reserve so it never moves.
    _bones.reserve(data.bones.size());
    // A parent's index must be lower than its child's, since the address is taken from bones
    // already built.
    for (const BoneData& b : data.bones) _bones.emplace_back(b, b.parent >= 0 ? &_bones[b.parent] : nullptr);
    _slots.reserve(data.slots.size());
    for (const SlotData& s : data.slots) _slots.emplace_back(s, &_bones[s.bone]);
    _drawOrder.reserve(_slots.size());
    for (Slot& s : _slots) _drawOrder.push_back(&s);
    // Runs last because resetting the slots writes _drawOrder by index and needs it at full
    // length.
    setToSetupPose();
}

Bone* Skeleton::findBone(std::string_view name) {
    for (Bone& b : _bones)
        if (b.data().name == name) return &b;
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) {
    for (Slot& s : _slots)
        if (s.data().name == name) return &s;
    return nullptr;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : _bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        // Puts back the data's slot order, undoing any reordering.
        _drawOrder[i] = &s;
        s.color = s.data().color;
        const std::string& key = s.data().attachmentName;
        s.setAttachment(key.empty() ? nullptr : getAttachment(static_cast<int>(i), key));
    }
}

// The current skin wins over the default skin, and null means that neither has the key for this
// slot.
Attachment* Skeleton::getAttachment(int slotIndex, std::string_view key) const {
    if (_skin) {
        if (Attachment* a = _skin->getAttachment(slotIndex, key)) return a;
    }
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slotIndex, key) : nullptr;
}

// An empty key clears the slot and counts as success. An unknown slot or key answers false and
// leaves the slot's attachment unchanged.
bool Skeleton::setAttachment(std::string_view slotName, std::string_view key) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (key.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* a = getAttachment(slot->data().index, key);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

// A null skin only clears the pointer; the slots keep what they show.
void Skeleton::setSkin(Skin* skin) {
    if (skin == _skin) return;
    if (skin) {
        if (_skin) {
            // Slots showing an attachment of the old skin switch to the new
            // skin's attachment under the same key.
            for (size_t i = 0; i < _slots.size(); ++i) {
                Slot& s = _slots[i];
                const auto* entries = _skin->entries(static_cast<int>(i));
                // Empty slots stay empty, even if the new skin has something for them.
                if (!entries || !s.attachment()) continue;
                for (const Skin::Entry& e : *entries) {
                    // Matched by pointer, so an attachment that came from elsewhere, such as the
                    // default skin, is left in place.
                    if (e.attachment.get() != s.attachment()) continue;
                    // When the new skin lacks the key, the slot goes on showing the old skin's
                    // attachment, which must therefore stay alive.
                    if (Attachment* a = skin->getAttachment(static_cast<int>(i), e.key)) s.setAttachment(a);
                    break;
                }
            }
        } else {
            // With no previous skin, slots that name a setup attachment go back to it, replacing
            // whatever was set at run time.
            for (size_t i = 0; i < _slots.size(); ++i) {
                const std::string& key = _slots[i].data().attachmentName;
                if (key.empty()) continue;
                Attachment* a = skin->getAttachment(static_cast<int>(i), key);
                if (!a && _data->defaultSkin) a = _data->defaultSkin->getAttachment(static_cast<int>(i), key);
                if (a) _slots[i].setAttachment(a);
            }
        }
    }
    // Assigned last because the code above still needs the old skin.
    _skin = skin;
}

bool Skeleton::setSkin(std::string_view name) {
    Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::updateWorldTransform() {
    // One forward pass is enough, since parents come before their children in _bones.
    for (Bone& b : _bones) b.updateWorldTransform(scaleX, scaleY, x, y);
}

Rect Skeleton::boundingBox() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is the most negative float; min() would be a tiny positive one and spoil boxes
    // lying wholly below zero.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    float v[8];
    for (const Slot* s : _drawOrder) {
        const Attachment* a = s->attachment();
        if (!a || a->type() != AttachmentType::Region) continue;
        static_cast<const RegionAttachment*>(a)->computeWorldVertices(s->bone(), v);
        for (int i = 0; i < 4; ++i) {
            minX = std::min(minX, v[i * 2]);
            maxX = std::max(maxX, v[i * 2]);
            minY = std::min(minY, v[i * 2 + 1]);
            maxY = std::max(maxY, v[i * 2 + 1]);
        }
        any = true;
    }
    // With nothing shown the limits are still inverted, so a default Rect is returned instead of
    // their difference.
    if (!any) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
