// Attachments: what a slot shows.
//
// Only region attachments (one textured quad) are drawn by this runtime. They
// are data shared by every skeleton made from the same skeleton data, but
// their placement can be edited at run time (slot texture replacement builds
// one from a generated atlas): change the fields, then call updateOffsets().
#pragma once

#include <string>

#include "engine/math/Color.h"

namespace eng {

struct AtlasRegion;
class Bone;

enum class AttachmentType { Region };

class Attachment {
public:
    virtual ~Attachment() = default;
    const std::string& name() const { return _name; }
    virtual AttachmentType type() const = 0;

protected:
    explicit Attachment(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

class RegionAttachment final : public Attachment {
public:
    // Corner order of offsets, uvs and world vertices.
    enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

    RegionAttachment(std::string name, std::string path) : Attachment(std::move(name)), _path(std::move(path)) {}
    AttachmentType type() const override { return AttachmentType::Region; }

    const std::string& path() const { return _path; }

    // Placement in the slot's bone space: the image centre, rotation in degrees
    // (counter-clockwise), scale along the image's axes, size in skeleton units.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
    Color4F color;

    // The region supplies texture coordinates, trim offsets and the page
    // texture; setting it recomputes the texture coordinates (not the offsets).
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* region() const { return _region; }
    // The page's opaque texture handle, or null.
    void* texture() const;

    // Recomputes the four bone-space corners from the fields and the region.
    void updateOffsets();

    // World corners for the bone: 8 floats, x then y, in Corner order.
    void computeWorldVertices(const Bone& bone, float* out) const;

    const float* offsets() const { return _offsets; }
    // Texture coordinates, u then v, in Corner order.
    const float* uvs() const { return _uvs; }

private:
    std::string _path;
    const AtlasRegion* _region = nullptr;
    float _offsets[8] = {};
    float _uvs[8] = {};
};

}  // namespace eng
