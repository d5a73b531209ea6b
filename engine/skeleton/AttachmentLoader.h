// Creates the attachments a skeleton reader asks for.
//
// The reader hands every region attachment it meets to a loader, which finds
// its image and answers the attachment (or null, which makes
// the read fail; the reader writes that line). AtlasAttachmentLoader resolves images as regions of one
// atlas; the skin may be null (attachments made outside any skin).
#pragma once

#include <memory>
#include <string_view>

#include "engine/skeleton/Attachment.h"

namespace eng {

class Atlas;
class Skin;

class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    // `path` is the image name to look up; `name` the attachment's own name.
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin* skin, std::string_view name,
                                                                  std::string_view path) = 0;
};

class AtlasAttachmentLoader final : public AttachmentLoader {
public:
    explicit AtlasAttachmentLoader(const Atlas& atlas) : _atlas(&atlas) {}
    // Null when the atlas has no region for path.
    std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin* skin, std::string_view name,
                                                          std::string_view path) override;

private:
    const Atlas* _atlas;
};

}  // namespace eng
