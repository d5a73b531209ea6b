// The asset manifest: what the pack must contain, scene by scene.
//
// A manifest is plain text, one requirement a line, kept in tools/assets/manifest/
// (one file per scene). Indented lines refine the entry above them:
//
//   scene shared built                 # or: pending (not in the pack: reported, not failed)
//   file sound/button.mp3 sound        # kinds: image sound font fnt json text
//   image game/common/curtain.png min=683x512 max=1000x9999
//   layout game/common/clock.json
//     key time Label                   # kinds joined by "|" accept any of them
//     key clock003 ImageView hidden    # "hidden": visible must be false; "child": direct child of the root
//     key layer_001 Panel shown        # "shown": visible must be true (the code never shows it)
//     root 140x140                     # size of the root panel
//     prefix facilities                # keys starting with this must be listed here
//   skeleton game/common/skeleton/123.json game/common/skeleton/123.atlas
//     animation animation finite       # "finite": a key after time 0 is required
//     skin default
//     slot digit / bone root / event beat
//   plist particles/star.plist
//     key duration                     # "a/b" looks inside dictionaries
//     finite                           # "duration" must be >= 0
//   csv synthetic/ring.csv
//     rows lv.1 lv.2                   # keys in column 0
//     columns 3                        # cells in every row, header included
//
// Parsing only: AssetChecker applies the entries to a pack. A bad line is a
// parse error naming the file and line; the whole manifest is then refused.
#pragma once

#include <string>
#include <vector>

namespace tptool {

struct ManifestKey {
    std::string name;
    std::vector<std::string> kinds;  // empty: any kind
    bool hidden = false;
    bool shown = false;
    bool child = false;
};

struct ManifestEntry {
    enum class Type { File, Image, Layout, Skeleton, Plist, Csv };
    Type type = Type::File;
    std::string path;
    std::string secondPath;  // the atlas of a skeleton
    std::string fileKind;    // File: image, sound, font, fnt, json, text
    std::string where;       // "file:line" for messages

    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // Image; 0 = no bound
    int rootWidth = 0, rootHeight = 0;                            // Layout; 0 = unchecked
    std::vector<ManifestKey> keys;                                // Layout keys, Plist key paths
    std::vector<std::string> prefixes;                            // Layout
    std::vector<std::string> animations, finiteAnimations, skins, slots, bones, events;  // Skeleton
    bool finite = false;                                          // Plist particles
    std::vector<std::string> rows;                                // Csv
    int columns = 0;                                              // Csv
};

struct ManifestScene {
    std::string name;
    bool pending = false;
    std::vector<ManifestEntry> entries;
};

struct Manifest {
    std::vector<ManifestScene> scenes;
};

// Parses manifest text; sourceName labels error messages. On failure answers
// false and sets `error` ("file:line: reason").
bool parseManifest(const std::string& text, const std::string& sourceName, Manifest& out, std::string& error);

// Reads one manifest file, or every "*.manifest" file of a folder in name order.
bool loadManifest(const std::string& path, Manifest& out, std::string& error);

}  // namespace tptool
