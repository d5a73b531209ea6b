// One file of the pack as the asset checker reads it: the bytes stand in for
// every kind of entry of a fixed manifest at once (a layout with keys and a
// root size, a skeleton and its atlas, a property list, a level table, an
// image with size bounds, plain files of each kind) in a scratch pack.
#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "tools/tumblepaw-tool/check/AssetChecker.h"
#include "tools/tumblepaw-tool/check/AssetManifest.h"

namespace {

constexpr const char* kManifest = R"(scene fuzz built
file f.fnt fnt
file f.json json
file f.png image
file f.txt text
image f.png min=1x1 max=4096x4096
layout f.json
  key a Panel
  key b ImageView|Button hidden
  key c Label shown
  key d Panel child
  root 480x320
  prefix b
skeleton f.json f.atlas
  animation animation finite
  skin default
  slot s
  bone root
  event e
plist f.plist
  key duration
  key a/b
  finite
csv f.csv
  rows lv.1 lv.2
  columns 3
)";

const tptool::Manifest& manifest() {
    static const tptool::Manifest parsed = [] {
        tptool::Manifest m;
        std::string error;
        if (!tptool::parseManifest(kManifest, "fuzz.manifest", m, error)) {
            std::fprintf(stderr, "fuzz_assetcheck: the fixed manifest does not parse: %s\n", error.c_str());
            std::abort();
        }
        return m;
    }();
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const tptool::Manifest& m = manifest();
    std::filesystem::create_directories(tpfuzz::scratchDir() + "pack");
    for (const char* name : {"f.json", "f.atlas", "f.plist", "f.csv", "f.png", "f.fnt", "f.txt"})
        tpfuzz::writeScratch(std::string("pack/") + name, data, size);
    tptool::CheckReport report = tptool::checkAssets(m, tpfuzz::scratchDir() + "pack");
    (void)report.failed();
    return 0;
}
