// Loading helpers for the skeleton fixtures in tests/fixtures/skeleton and
// the skeletons of the asset pack.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string fixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/skeleton/" + name; }

// An atlas and the skeleton data read through it; data is null when the read failed.
struct Loaded {
    std::unique_ptr<eng::Atlas> atlas;
    std::unique_ptr<eng::SkeletonData> data;
    std::string error;
};

// Reads the atlas, then the skeleton through it with `read`.
template <class Read>
Loaded loadWith(const std::string& atlasPath, Read read) {
    Loaded l;
    l.atlas = eng::Atlas::createFromFile(atlasPath);
    if (!l.atlas) {
        l.error = "atlas refused";
        return l;
    }
    eng::SkeletonJson reader(*l.atlas);
    l.data = read(reader);
    l.error = reader.error();
    return l;
}

inline Loaded loadFixture(const std::string& json, const std::string& atlas = "chain.atlas") {
    return loadWith(fixture(atlas), [&](eng::SkeletonJson& r) { return r.readFile(fixture(json)); });
}

inline Loaded loadText(const std::string& json, const std::string& atlas = "chain.atlas") {
    return loadWith(fixture(atlas), [&](eng::SkeletonJson& r) { return r.readText(json, "inline.json"); });
}

// A skeleton of the asset pack: `base` is its path without the extension
// ("rigs/fox" reads rigs/fox.atlas and rigs/fox.json).
inline Loaded loadPack(const std::string& base) {
    const std::string path = std::string(TP_ASSETS_DIR) + "/" + base;
    return loadWith(path + ".atlas", [&](eng::SkeletonJson& r) { return r.readFile(path + ".json"); });
}

}  // namespace skeleton_test
