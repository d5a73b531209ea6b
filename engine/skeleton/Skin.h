// A skin: attachments keyed by (slot index, attachment key).
//
// The key is what slots and attachment timelines name; the attachment's own
// name may differ. The skin owns its attachments. Lookup allocates nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace eng {

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& name() const { return _name; }

    // Replaces an attachment already under the same key.
    void setAttachment(int slotIndex, std::string_view key, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, std::string_view key) const;

    struct Entry {
        std::string key;
        std::unique_ptr<Attachment> attachment;
    };
    // Entries of one slot, in the order they were added.
    const std::vector<Entry>* entries(int slotIndex) const;

private:
    std::string _name;
    std::vector<std::vector<Entry>> _bySlot;
};

}  // namespace eng
