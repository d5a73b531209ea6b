// A skeleton (the editor's JSON export): read with a loader that gives every
// region attachment the same small image, then posed in its setup pose and
// every skin, and each animation played for a few frames through an
// animation state, mixing from the one before, with world transforms, world
// vertices and bounds each frame.
#include <string_view>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/Slot.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every image name resolves, so reads get past the attachments to the rest.
class AnyRegionLoader final : public eng::AttachmentLoader {
public:
    AnyRegionLoader() {
        _atlas = eng::Atlas::createFromText(
            "\npage.png\nsize: 16,16\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
            "any\n  rotate: false\n  xy: 2, 2\n  size: 8, 6\n  orig: 10, 8\n  offset: 1, 1\n  index: -1\n",
            "", "fuzz");
    }
    std::unique_ptr<eng::RegionAttachment> newRegionAttachment(const eng::Skin*, std::string_view name,
                                                               std::string_view path) override {
        const eng::AtlasRegion* region = _atlas ? _atlas->findRegion("any") : nullptr;
        if (!region) return nullptr;
        auto attachment = std::make_unique<eng::RegionAttachment>(std::string(name), std::string(path));
        attachment->setRegion(region);
        attachment->width = region->originalWidth;
        attachment->height = region->originalHeight;
        attachment->updateOffsets();
        return attachment;
    }

private:
    std::unique_ptr<eng::Atlas> _atlas;
};

void pose(eng::Skeleton& skeleton) {
    skeleton.updateWorldTransform();
    float corners[8];
    for (eng::Slot* slot : skeleton.drawOrder()) {
        if (!slot) continue;
        if (auto* region = dynamic_cast<eng::RegionAttachment*>(slot->attachment()))
            region->computeWorldVertices(slot->bone(), corners);
    }
    (void)skeleton.boundingBox();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    static AnyRegionLoader loader;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (float scale : {1.0f, 0.5f}) {
        eng::SkeletonJson json(loader);
        json.setScale(scale);
        std::unique_ptr<eng::SkeletonData> skeletonData = json.readText(text, "fuzz.json");
        if (!skeletonData) continue;
        eng::Skeleton skeleton(*skeletonData);
        skeleton.setToSetupPose();
        pose(skeleton);
        for (const auto& skin : skeletonData->skins) {
            skeleton.setSkin(skin.get());
            skeleton.setSlotsToSetupPose();
            pose(skeleton);
        }
        eng::AnimationStateData mixes(*skeletonData);
        eng::AnimationState state(mixes);
        const eng::Animation* previous = nullptr;
        int played = 0;
        for (const auto& animation : skeletonData->animations) {
            if (++played > 8) break;
            if (previous) mixes.setMix(previous, animation.get(), 0.1f);
            state.setAnimation(0, animation.get(), played % 2 == 0);
            state.addAnimation(1, animation.get(), false, 0.05f);
            for (int frame = 0; frame < 6; ++frame) {
                state.update(frame == 3 ? 0.5f : 1.0f / 30.0f);
                state.apply(skeleton);
                pose(skeleton);
            }
            previous = animation.get();
        }
        state.clearTracks();
    }
    return 0;
}
