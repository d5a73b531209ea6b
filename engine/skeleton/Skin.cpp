/*
 * Stores attachments in one small list per slot, indexed by slot and searched linearly by key.
 * Reads outside the table give null, while writes grow it.
 */
#include "engine/skeleton/Skin.h"

#include <cassert>

namespace eng {

void Skin::setAttachment(int slotIndex, std::string_view key, std::unique_ptr<Attachment> attachment) {
    assert(slotIndex >= 0 && "Skin::setAttachment: negative slot index");
    if (static_cast<size_t>(slotIndex) >= _bySlot.size()) _bySlot.resize(slotIndex + 1);
    for (Entry& e : _bySlot[slotIndex]) {
        if (e.key == key) {
            // Frees the old attachment, so pointers to it dangle; the entry keeps its position.
            e.attachment = std::move(attachment);
            return;
        }
    }
    _bySlot[slotIndex].push_back(Entry{std::string(key), std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view key) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _bySlot.size()) return nullptr;
    for (const Entry& e : _bySlot[slotIndex])
        if (e.key == key) return e.attachment.get();
    return nullptr;
}

const std::vector<Skin::Entry>* Skin::entries(int slotIndex) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _bySlot.size()) return nullptr;
    // May be an empty list; a later setAttachment() that grows the table can invalidate this
    // pointer.
    return &_bySlot[slotIndex];
}

}  // namespace eng
