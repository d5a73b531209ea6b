// Loaded skeleton data together with the atlas it was read with.
//
// One reference-counted object per skeleton file, shared by every node that
// shows that skeleton (QXSkeletonAnimation::createWithData retains it) and
// kept by QXSkeletonDataCache. The data goes first on destruction, then the
// atlas whose regions it points into (which gives back the page textures).
#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

class QXSkeletonData : public eng::Ref {
public:
    // Takes both; data must not be null.
    QXSkeletonData(std::unique_ptr<eng::SkeletonData> data, std::unique_ptr<eng::Atlas> atlas);
    ~QXSkeletonData() override;

    eng::SkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    eng::Atlas* getAtlas() const { return _atlas.get(); }

private:
    std::unique_ptr<eng::SkeletonData> _skeletonData;
    std::unique_ptr<eng::Atlas> _atlas;
};
