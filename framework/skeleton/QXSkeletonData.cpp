/*
 * Takes ownership of skeleton data and its atlas, and orders their release.
 */
#include "framework/skeleton/QXSkeletonData.h"

#include <cassert>

QXSkeletonData::QXSkeletonData(std::unique_ptr<eng::SkeletonData> data, std::unique_ptr<eng::Atlas> atlas)
    : _skeletonData(std::move(data)), _atlas(std::move(atlas)) {
    assert(_skeletonData && "QXSkeletonData: null skeleton data");
}

QXSkeletonData::~QXSkeletonData() {
    // Explicit resets, since default reverse member order would free the atlas first.
    _skeletonData.reset();
    _atlas.reset();
}
