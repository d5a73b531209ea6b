// tumblepaw-tool skeleton FILE.json FILE.atlas [--anim NAME] [--time T] [--out PNG]
//
// {"bones": [{"name", "parent", "x", "y"}...], "slots": [{"name", "bone",
//  "attachment"}...], "skins": [...], "animations": [{"name", "duration"}...],
//  "events": [...]}
// Bone positions are world positions in the skeleton's space (y up), in the
// setup pose or, with --anim, in that animation's pose at --time seconds; a
// slot's "attachment" is the name of the attachment it shows in that pose
// (null for none). --out draws the pose with a 16-pixel margin.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasPageTextures.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tools/tumblepaw-tool/inspect/HeadlessPicture.h"
#include "tools/tumblepaw-tool/inspect/InspectCommands.h"
#include "tools/tumblepaw-tool/inspect/ReportWriter.h"

namespace tptool {

namespace {

constexpr int kMargin = 16;

// A path that exists from the current folder is used as it is; anything else
// is an asset name (relative to the asset root).
std::string commandLinePath(const std::string& arg) {
    std::error_code ec;
    return std::filesystem::exists(arg, ec) ? std::filesystem::absolute(arg, ec).string() : arg;
}

}  // namespace

bool skeletonReport(const SkeletonReportOptions& o, std::string& json, std::string& error) {
    eng::installDefaultAtlasPageTextureHooks();
    std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromFile(o.atlasFile);
    if (!atlas) {
        error = o.atlasFile + ": cannot read the atlas";
        return false;
    }
    eng::SkeletonJson reader(*atlas);
    std::unique_ptr<eng::SkeletonData> data = reader.readFile(o.jsonFile);
    if (!data) {
        error = o.jsonFile + ": cannot read the skeleton" + (reader.error().empty() ? "" : ": " + reader.error());
        return false;
    }
    const eng::Animation* animation = nullptr;
    if (!o.animation.empty()) {
        animation = data->findAnimation(o.animation);
        if (!animation) {
            error = o.jsonFile + ": no animation named " + o.animation;
            return false;
        }
    }

    // The node borrows the data: it is taken down (and the pool drained) before the data goes.
    struct NodeGuard {
        eng::RefPtr<eng::SkeletonNode> node;
        ~NodeGuard() {
            if (node) node->cleanup();
            node.reset();
            eng::AutoreleasePool::instance().drain();
        }
    } guard{eng::SkeletonNode::createWithData(*data)};
    eng::SkeletonNode* node = guard.node.get();
    if (!node) {
        error = o.jsonFile + ": cannot pose the skeleton";
        return false;
    }
    eng::Skeleton& skeleton = node->skeleton();
    skeleton.setToSetupPose();
    if (animation) animation->apply(skeleton, std::max(0.0f, o.time), 1.0f);
    skeleton.updateWorldTransform();

    std::vector<std::string> bones, slots, skins, animations, events;
    for (const eng::Bone& bone : skeleton.bones()) {
        ReportWriter w;
        w.text("name", bone.data().name);
        w.member("parent", bone.parent() ? ReportWriter::quoted(bone.parent()->data().name) : "null");
        w.num("x", bone.worldX).num("y", bone.worldY);
        bones.push_back(w.str());
    }
    for (const eng::Slot& slot : skeleton.slots()) {
        ReportWriter w;
        w.text("name", slot.data().name).text("bone", slot.bone().data().name);
        w.member("attachment", slot.attachment() ? ReportWriter::quoted(slot.attachment()->name()) : "null");
        slots.push_back(w.str());
    }
    for (const auto& skin : data->skins) skins.push_back(ReportWriter::quoted(skin->name()));
    for (const auto& a : data->animations) {
        ReportWriter w;
        w.text("name", a->name()).num("duration", a->duration());
        animations.push_back(w.str());
    }
    for (const auto& e : data->events) events.push_back(ReportWriter::quoted(e->name));

    json = "{\n  \"bones\": " + reportArray(bones) + ",\n  \"slots\": " + reportArray(slots) +
           ",\n  \"skins\": " + reportArray(skins) + ",\n  \"animations\": " + reportArray(animations) +
           ",\n  \"events\": " + reportArray(events) + "\n}\n";

    if (!o.out.empty()) {
        const eng::Rect box = skeleton.boundingBox();
        const int width = std::max(1, static_cast<int>(std::ceil(box.size.width)) + 2 * kMargin);
        const int height = std::max(1, static_cast<int>(std::ceil(box.size.height)) + 2 * kMargin);
        node->setPosition(kMargin - box.getMinX(), kMargin - box.getMinY());
        const float clear[4] = {0, 0, 0, 0};
        if (!renderPicture(width, height, clear,
                           [&](eng::Renderer& r) { node->visit(r, eng::AffineTransform::identity()); }, o.out,
                           error))
            return false;
    }
    return true;
}

int runSkeleton(int argc, char** argv) {
    SkeletonReportOptions o;
    std::vector<std::string> files;
    bool hasTime = false, bad = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--anim") && i + 1 < argc) {
            o.animation = argv[++i];
        } else if (!std::strcmp(argv[i], "--time") && i + 1 < argc) {
            char* end = nullptr;
            o.time = std::strtof(argv[++i], &end);
            hasTime = true;
            if (!end || *end || !std::isfinite(o.time) || o.time < 0) bad = true;
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            o.out = argv[++i];
        } else if (argv[i][0] != '-') {
            files.emplace_back(argv[i]);
        } else {
            bad = true;
        }
    }
    if (bad || files.size() != 2 || (hasTime && o.animation.empty())) {
        std::fprintf(stderr, "usage: tumblepaw-tool skeleton FILE.json FILE.atlas [--anim NAME] [--time T] [--out PNG]\n");
        return 2;
    }
    o.jsonFile = commandLinePath(files[0]);
    o.atlasFile = commandLinePath(files[1]);
    eng::setStderrLogLevel(eng::LogLevel::Error);
    std::string json, error;
    if (!skeletonReport(o, json, error)) {
        std::fprintf(stderr, "skeleton: %s\n", error.c_str());
        return 1;
    }
    std::fputs(json.c_str(), stdout);
    return 0;
}

}  // namespace tptool
