// Reads skeleton data from the editor's JSON export.
//
// Reads the layouts of the 2.x to 4.x editors: skins as an object map or an
// array, bone inheritance as legacy flags or a mode name, and the three curve
// generations (normalised Bezier arrays, the number-plus-c2..c4 form, and
// absolute per-value arrays). Which generation a file is comes from
// "skeleton.spine"; without it, 4.x-only keys mark a 4.x file.
//
// Region attachments are made through an AttachmentLoader (an atlas one by
// default). Attachment kinds this runtime does not draw (meshes, paths,
// clipping, bounding boxes, points) are read past with one log line per kind
// and the rest of the skeleton works. Anything that would pose or draw the
// skeleton wrongly (constraints, image sequences, unknown timelines,
// references to missing bones, slots, events or atlas regions) and every
// malformed member fails the whole read: one log line naming the file and the
// place, and a null result, never a half-built skeleton. Timelines read past
// still count towards their animation's duration.
//
// Touches no node and no GL: safe on a loading thread.
//
//   eng::SkeletonJson json(*atlas);
//   std::unique_ptr<eng::SkeletonData> data = json.readFile("skeletons/bear.json");
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class SkeletonJson {
public:
    explicit SkeletonJson(const Atlas& atlas);
    explicit SkeletonJson(AttachmentLoader& loader);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;

    // Multiplies lengths: bone positions and lengths, attachment placement and
    // size, translate keys.
    void setScale(float scale) { _scale = scale; }

    std::unique_ptr<SkeletonData> readFile(std::string_view file);
    // `sourceName` labels log lines.
    std::unique_ptr<SkeletonData> readText(std::string_view json, std::string_view sourceName = "<text>");

    // The reason the last read failed; empty after a successful one.
    const std::string& error() const { return _error; }

private:
    std::unique_ptr<AttachmentLoader> _ownLoader;
    AttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
};

}  // namespace eng
