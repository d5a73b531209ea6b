// The samples' page of a skeleton: the pack's countdown skeleton, its
// animation played in a loop.
#pragma once

#include "engine/core/Layer.h"

class QXSkeletonAnimation;

namespace tpsamples {

class SkeletonPage final : public eng::Layer {
public:
    static constexpr const char* kSkeleton = "game/common/skeleton/123.json";
    static constexpr const char* kAtlas = "game/common/skeleton/123.atlas";

    static SkeletonPage* create();
    bool init() override;

    QXSkeletonAnimation* skeleton() const { return _skeleton; }

private:
    QXSkeletonAnimation* _skeleton = nullptr;  // a child, owned by the tree
};

}  // namespace tpsamples
