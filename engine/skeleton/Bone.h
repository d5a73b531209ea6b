// A posed bone of a skeleton: local transform (animated) and world transform.
//
// The world transform is a 2x2 matrix whose columns are the bone's X axis
// (a, c) and Y axis (b, d) in skeleton space, plus the world position. It is
// valid after Skeleton::updateWorldTransform(). Angles are degrees,
// counter-clockwise, in the skeleton's y-up space.
#pragma once

#include "engine/math/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : _data(&data), _parent(parent) { setToSetupPose(); }

    const BoneData& data() const { return *_data; }
    Bone* parent() const { return _parent; }

    // Local transform relative to the parent.
    float x = 0.0f, y = 0.0f, rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f, shearX = 0.0f, shearY = 0.0f;

    // World transform.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, worldX = 0.0f, worldY = 0.0f;

    void setToSetupPose();
    // Parent's world transform must be current. skeletonScale and origin apply to the root.
    void updateWorldTransform(float skeletonScaleX, float skeletonScaleY, float skeletonX, float skeletonY);

    Vec2 worldPosition() const { return {worldX, worldY}; }
    float worldRotationX() const;  // degrees, direction of the X axis
    float worldScaleX() const;
    float worldScaleY() const;
    Vec2 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec2 world) const;

private:
    const BoneData* _data;
    Bone* _parent;
};

}  // namespace eng
