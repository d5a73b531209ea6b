#include "engine/skeleton/AttachmentLoader.h"

#include "engine/skeleton/Atlas.h"

namespace eng {

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const Skin*, std::string_view name,
                                                                             std::string_view path) {
    const AtlasRegion* region = _atlas->findRegion(path);
    if (!region) return nullptr;  // the caller names the skin and slot in its report
    auto attachment = std::make_unique<RegionAttachment>(std::string(name), std::string(path));
    attachment->setRegion(region);
    // Sized like the original image until the caller sets its own placement.
    attachment->width = region->originalWidth;
    attachment->height = region->originalHeight;
    attachment->updateOffsets();
    return attachment;
}

}  // namespace eng
