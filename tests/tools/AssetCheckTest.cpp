// The asset checker: manifest parsing, each kind of finding on a small pack
// written to a temporary folder, and the real pack against the real manifest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "tools/tumblepaw-tool/check/AssetChecker.h"
#include "tools/tumblepaw-tool/check/AssetManifest.h"

namespace fs = std::filesystem;
using tptool::CheckReport;
using tptool::Manifest;

namespace {

// The header of an 8-bit RGBA PNG of the given size: all the checker reads.
std::string pngHeader(int w, int h) {
    // The lengths are given explicitly here and below because a string built from a plain literal
    // would end at its first zero byte.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width and height are written as four bytes each, highest byte first: 32 x 30 becomes 0 0 0
    // 32 0 0 0 30.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    // The last four bytes take the place of the chunk's checksum and are left zero, so these files
    // suit only a reader that does not verify it.
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return s;
}

// Each widget serves a rule: "pic" is visible and directly under the root, "secret" is hidden,
// "skipped" has a kind the loader passes over, and "inner" sits one level deeper, so it exists but
// is no direct child. The cases below search this text literally, so spacing and key order matter
// to them.
const char* const kLayout = R"({"textures": [], "texturesPng": [], "widgetTree": {"classname": "Panel",
  "options": {"classname": "Panel", "name": "", "width": 200, "height": 100}, "children": [
    {"classname": "ImageView", "options": {"classname": "ImageView", "name": "pic", "fileNameData": {"path": "img.png"}}, "children": []},
    {"classname": "Label", "options": {"classname": "Label", "name": "count", "text": "0"}, "children": []},
    {"classname": "ImageView", "options": {"classname": "ImageView", "name": "secret", "visible": false,
      "fileNameData": {"path": "img.png"}}, "children": []},
    {"classname": "Gadget", "options": {"classname": "Gadget", "name": "skipped"}, "children": []},
    {"classname": "Panel", "options": {"classname": "Panel", "name": "box"}, "children": [
      {"classname": "Label", "options": {"classname": "Label", "name": "inner"}, "children": []}]}]}})";

// The empty first line and the final line feed are both required by the checker; two cases below
// each cut one off. The region name "box" must match the attachment in kSkeleton, or the skeleton
// is refused.
const char* const kAtlas = "\nsk.png\nsize: 64, 64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                           "box\n  rotate: false\n  xy: 2, 2\n  size: 10, 10\n  orig: 10, 10\n  offset: 0, 0\n  index: -1\n";

// "go" has keys at 0 and 1, so it lasts 1 s. "still" has a single key at 0 and so no length, which
// is fine until the manifest marks it finite.
const char* const kSkeleton = R"({"skeleton": {"spine": "3.7.94"}, "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "s", "bone": "arm", "attachment": "box"}],
  "skins": {"default": {"s": {"box": {"width": 10, "height": 10}}}},
  "events": {"ping": {}},
  "animations": {"go": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
                 "still": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}]}}}}})";

// A duration of -1 means endless particles, accepted as long as the manifest does not ask for
// finite. The nested dictionary is there to be reached by the path "sub/x".
const char* const kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>duration</key><real>-1</real><key>textureFileName</key><string>img.png</string>
<key>sub</key><dict><key>x</key><integer>1</integer></dict></dict></plist>
)";

// Unindented lines after the scene line start an entry, and indented ones refine the entry above
// them. "Label|Button" accepts either kind. "prefix pi" makes a layout key starting with "pi" a
// finding unless it is listed, which "pic" is.
const char* const kManifest = R"(scene demo built
image img.png min=8x8
file snd.mp3 sound
file snd.wav sound
layout lay.json
  root 200x100
  key pic ImageView child
  key count Label|Button
  key secret ImageView hidden
  key inner Label
  prefix pi
skeleton sk.json sk.atlas
  animation go finite
  animation still
  skin default
  slot s
  bone arm
  event ping
plist p.plist
  key sub/x
csv t.csv
  rows 1 2
  columns 2
)";

// A small pack and its manifest held in memory, consistent as they start. A case changes one or
// both, then check() writes the files out and runs the checker on them.
struct Fixture {
    std::map<std::string, std::string> files = {
        {"img.png", pngHeader(16, 16)},
        {"img@2x.png", pngHeader(32, 32)},
        {"sk.png", pngHeader(64, 64)},
        {"snd.mp3", std::string("ID3\x03", 4) + std::string(16, '\0')},
        {"snd.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"lay.json", kLayout},
        {"sk.atlas", kAtlas},
        {"sk.json", kSkeleton},
        {"p.plist", kPlist},
        {"t.csv", "level,places\n1,\"{1,2}\"\n\n2,\"{3}\"\n"},
    };
    std::string manifest = kManifest;

    // Changes the first occurrence only; an empty file name selects the manifest. When the text is
    // not found, the assertion records a failure and leaves this function alone, so the caller
    // goes on with unchanged text. An unknown file name throws from at().
    void replace(const std::string& file, const std::string& from, const std::string& to) {
        auto& text = file.empty() ? manifest : files.at(file);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << "fixture text not found: " << from;
        text.replace(at, from.size(), to);
    }

    CheckReport check() {
        // Process id and test name together keep tests running in parallel out of each other's
        // folder. It is emptied first, since a run that broke off may have left files that would
        // hide a missing one.
        fs::path dir = fs::temp_directory_path() /
                       ("tp-assetcheck-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the checker opens the file.
        for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
        Manifest m;
        std::string error;
        // A fatal assertion cannot be used in a function that returns a value, so after a parse
        // error the check still runs with whatever the manifest holds by then.
        EXPECT_TRUE(tptool::parseManifest(manifest, "fixture.manifest", m, error)) << error;
        CheckReport report = tptool::checkAssets(m, dir.string());
        fs::remove_all(dir);
        return report;
    }
};

std::string describe(const CheckReport& r) {
    std::string s;
    for (const auto& f : r.findings) s += (f.pending ? "pending " : "error ") + f.path + ": " + f.message + "\n";
    return s;
}

}  // namespace

TEST(AssetManifest, RefusesBadLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"file a.png image\n", ":1: an entry before the first 'scene' line"},
        {"scene x maybe\n", ":1: expected 'scene NAME built|pending'"},
        {"scene x built\n\nfile a.png picture\n", ":3: expected 'file PATH"},
        {"scene x built\nlayout a.json\n  key k Sprite\n", ":3: unknown widget kind 'Sprite'"},
        {"scene x built\nskeleton a.json\n", ":2: expected 'skeleton JSON ATLAS'"},
        {"scene x built\ncsv a.csv\n  key k\n", ":3: 'key' does not belong under this entry"},
        {"scene x built\n  rows 1\n", ":2: an indented line needs an entry above it"},
        {"scene x built\nimage a.png min=12\n", ":2: cannot read image bound 'min=12'"},
        {"scene x built\ngadget a\n", ":2: unknown entry 'gadget'"},
        {"scene x built\nlayout a.json\n  key k Panel hidden shown\n", ":3: key 'k' cannot be both hidden and shown"},
    };
    for (const auto& c : cases) {
        Manifest m;
        std::string error;
        EXPECT_FALSE(tptool::parseManifest(c.text, "m", m, error)) << c.text;
        // The reasons begin at the colon before the line number, so the name in front of it and
        // any text after the reason are not pinned down.
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    }
}

TEST(AssetManifest, ReadsScenesEntriesAndRefinements) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(tptool::parseManifest(kManifest, "m", m, error)) << error;
    ASSERT_EQ(m.scenes.size(), 1u);
    const auto& e = m.scenes[0].entries;
    // Fatal, because the indexes below rely on it. Entries keep the manifest's order: 0 is the
    // image, 3 the layout, 4 the skeleton and 6 the table.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].minWidth, 8);
    // Four, not six: the layout's root and prefix lines are not stored as keys.
    EXPECT_EQ(e[3].keys.size(), 4u);
    EXPECT_EQ(e[3].keys[1].kinds, (std::vector<std::string>{"Label", "Button"}));
    EXPECT_TRUE(e[3].keys[2].hidden);
    EXPECT_TRUE(e[3].keys[0].child);
    EXPECT_EQ(e[4].secondPath, "sk.atlas");
    // "still" is listed in the manifest too, but only animations marked finite belong here.
    EXPECT_EQ(e[4].finiteAnimations, std::vector<std::string>{"go"});
    EXPECT_EQ(e[6].rows, (std::vector<std::string>{"1", "2"}));
}

// The baseline for the cases below: as the untouched pack gives no finding, what they report comes
// from their own change. The entry count guards against a checker that finds nothing because it
// looked at nothing.
TEST(AssetChecker, CompletePackHasNoFindings) {
    Fixture f;
    CheckReport r = f.check();
    EXPECT_FALSE(r.failed()) << describe(r);
    EXPECT_TRUE(r.findings.empty()) << describe(r);
    EXPECT_EQ(r.entriesChecked, 7);
}

TEST(AssetChecker, ReportsEachMissingOrWrongThing) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        const char* path;
        const char* message;
    };
    // The path is where the finding is reported, not always the file that was changed: erasing
    // sk.png is reported on sk.atlas, which names it. Many cases leave the pack alone and change
    // what the manifest demands, such as 32x8 from a picture of 16 x 16. An unquoted {1,2} splits
    // at its comma, which gives row 1 three cells.
    const Case cases[] = {
        {"missing picture", [](Fixture& f) { f.files.erase("img.png"); }, "img.png", "missing file"},
        {"picture named by a layout", [](Fixture& f) { f.replace("lay.json", "\"path\": \"img.png\"}}, \"children\": []},\n    {\"classname\": \"Label\"", "\"path\": \"gone.png\"}}, \"children\": []},\n    {\"classname\": \"Label\""); },
         "lay.json", "picture of 'pic' is missing: gone.png"},
        {"image too small", [](Fixture& f) { f.replace("", "min=8x8", "min=32x8"); }, "img.png", "needs at least 32x8"},
        {"2x picture not twice the design size", [](Fixture& f) { f.files["img@2x.png"] = pngHeader(32, 30); }, "img@2x.png",
         "is 32x30, should be twice img.png (32x32)"},
        {"not a sound", [](Fixture& f) { f.files["snd.mp3"] = "hello"; }, "snd.mp3", "not an MP3 file"},
        {"wrong widget kind", [](Fixture& f) { f.replace("", "key count Label|Button", "key count ImageView"); },
         "lay.json", "key 'count' is Label, expected ImageView"},
        {"missing key", [](Fixture& f) { f.replace("", "key inner Label", "key outer Label"); }, "lay.json", "missing key 'outer'"},
        {"skipped kind hides its key", [](Fixture& f) { f.replace("", "key inner Label", "key skipped"); }, "lay.json", "missing key 'skipped'"},
        {"must be hidden", [](Fixture& f) { f.replace("", "key pic ImageView child", "key pic ImageView hidden"); },
         "lay.json", "key 'pic' must be hidden"},
        {"must be visible", [](Fixture& f) { f.replace("", "key secret ImageView hidden", "key secret ImageView shown"); },
         "lay.json", "key 'secret' must be visible"},
        // The loader's boolean reading: any present value but true hides the widget.
        {"visible written as a number hides",
         [](Fixture& f) {
             // The manifest normally expects "secret" to be hidden, so a 1 that hides it would
             // pass unnoticed. Demanding "shown" turns that reading into a finding.
             f.replace("", "key secret ImageView hidden", "key secret ImageView shown");
             f.replace("lay.json", "\"visible\": false", "\"visible\": 1");
         },
         "lay.json", "key 'secret' must be visible"},
        {"must be a root child", [](Fixture& f) { f.replace("", "key inner Label", "key inner Label child"); },
         "lay.json", "key 'inner' must be a direct child"},
        {"classname twice", [](Fixture& f) { f.replace("lay.json", "\"classname\": \"Label\", \"name\": \"count\"", "\"classname\": \"Text\", \"name\": \"count\""); },
         "lay.json", "says Label but its options say 'Text'"},
        {"unlisted key with a scanned prefix",
         [](Fixture& f) {
             // Both edits are needed: a listed key is exempt from the prefix rule, and the prefix
             // "pi" does not match "secret".
             f.replace("", "  key secret ImageView hidden\n", "");
             f.replace("", "prefix pi", "prefix se");
         },
         "lay.json", "key 'secret' starts with 'se'"},
        {"root size", [](Fixture& f) { f.replace("", "root 200x100", "root 1024x768"); }, "lay.json", "root panel must be 1024x768"},
        {"root size no integer holds", [](Fixture& f) { f.replace("lay.json", "\"width\": 200", "\"width\": 1e300"); },
         "lay.json", "root panel must be 200x100"},
        {"missing animation", [](Fixture& f) { f.replace("", "animation still\n", "animation jump\n"); }, "sk.json", "missing animation 'jump'"},
        {"awaited animation without length", [](Fixture& f) { f.replace("", "animation still\n", "animation still finite\n"); },
         "sk.json", "animation 'still' must last longer than 0 s"},
        {"missing skin", [](Fixture& f) { f.replace("", "skin default", "skin 1"); }, "sk.json", "missing skin '1'"},
        {"missing slot, bone, event", [](Fixture& f) { f.replace("", "event ping", "event pong"); }, "sk.json", "missing event 'pong'"},
        {"atlas without leading empty line", [](Fixture& f) { f.files["sk.atlas"].erase(0, 1); }, "sk.atlas", "begin with an empty line"},
        {"atlas without final line feed", [](Fixture& f) { f.files["sk.atlas"].pop_back(); }, "sk.atlas", "end with a line feed"},
        {"atlas with carriage returns", [](Fixture& f) { f.replace("sk.atlas", "box\n", "box\r\n"); }, "sk.atlas", "line feeds only"},
        {"atlas page missing", [](Fixture& f) { f.files.erase("sk.png"); }, "sk.atlas", "atlas page image is missing: sk.png"},
        {"attachment region missing", [](Fixture& f) { f.replace("sk.atlas", "box\n", "lid\n"); }, "sk.json", "skeleton refused"},
        {"missing plist key", [](Fixture& f) { f.replace("", "key sub/x", "key sub/y"); }, "p.plist", "missing key 'sub/y'"},
        {"endless particles where finite needed", [](Fixture& f) { f.replace("", "key sub/x", "key sub/x\n  finite"); },
         "p.plist", "'duration' must be finite"},
        // The particle reader takes a missing duration as endless.
        {"finite particles without a duration",
         [](Fixture& f) {
             // The two spaces keep "finite" indented, so it refines the plist entry.
             f.replace("", "key sub/x", "key sub/x\n  finite");
             // Key and value are removed together, since a dictionary with an unpaired key would
             // be a broken plist and test something else.
             f.replace("p.plist", "<key>duration</key><real>-1</real>", "");
         },
         "p.plist", "'duration' must be finite"},
        {"broken plist", [](Fixture& f) { f.files["p.plist"] = "<plist><dict><key>a</key>"; }, "p.plist", "not a property-list dictionary"},
        {"missing row", [](Fixture& f) { f.replace("", "rows 1 2", "rows 1 2 3"); }, "t.csv", "missing row '3'"},
        {"header row is not a level", [](Fixture& f) { f.replace("", "rows 1 2", "rows level"); }, "t.csv", "missing row 'level'"},
        {"empty cell", [](Fixture& f) { f.replace("t.csv", "2,\"{3}\"", "2,"); }, "t.csv", "row 2 has an empty cell"},
        {"too few columns", [](Fixture& f) { f.replace("", "columns 2", "columns 3"); }, "t.csv", "row 0 has 2 cells, needs 3"},
        {"too many columns", [](Fixture& f) { f.replace("", "columns 2", "columns 1"); }, "t.csv", "row 0 has 2 cells, needs 1"},
        {"comma cell left unquoted", [](Fixture& f) { f.replace("t.csv", "1,\"{1,2}\"", "1,{1,2}"); }, "t.csv",
         "row 1 has 3 cells, needs 2"},
        {"carriage returns", [](Fixture& f) { f.replace("t.csv", "1,", "1,\r"); }, "t.csv", "carriage returns"},
    };
    for (const auto& c : cases) {
        // A new fixture per case, so changes do not add up.
        Fixture f;
        c.change(f);
        CheckReport r = f.check();
        EXPECT_TRUE(r.failed()) << c.name;
        bool found = false;
        // One match is enough, because a change may have more than one effect: img.png is both an
        // image entry and a picture the layout names. Path and message must match in the same
        // finding.
        for (const auto& finding : r.findings)
            found |= finding.path == c.path && finding.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": expected " << c.path << ": " << c.message << "\ngot:\n" << describe(r);
    }
}

// The added scene names two files that are not in the pack, which gives two findings. The key
// under the missing layout adds none. The scene before it is complete, so all findings must belong
// to "later".
TEST(AssetChecker, PendingScenesReportButDoNotFail) {
    Fixture f;
    f.manifest += "scene later pending\nimage later.png\nlayout later.json\n  key k Label\n";
    CheckReport r = f.check();
    EXPECT_FALSE(r.failed()) << describe(r);
    EXPECT_EQ(r.pendingCount(), 2);
    for (const auto& finding : r.findings) {
        EXPECT_TRUE(finding.pending);
        EXPECT_EQ(finding.scene, "later");
    }
}

TEST(AssetChecker, ThePackMeetsTheManifest) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(tptool::loadManifest(std::string(TP_SOURCE_DIR) + "/tools/assets/manifest", m, error)) << error;
    // Without this the test could pass emptily: if "shared" were absent or marked pending, its
    // missing files would not count as errors.
    bool sharedBuilt = false;
    for (const auto& s : m.scenes) sharedBuilt |= s.name == "shared" && !s.pending;
    EXPECT_TRUE(sharedBuilt);
    CheckReport r = tptool::checkAssets(m, TP_ASSETS_DIR);
    std::string errors;
    // Pending findings are left out of the text, as they do not count towards errorCount() either.
    for (const auto& f : r.findings)
        if (!f.pending) errors += f.scene + ": " + f.path + ": " + f.message + "\n";
    EXPECT_EQ(r.errorCount(), 0) << errors;
}

// The real manifest on a copy of the real pack with one shared requirement broken:
// each must come out as an error of the built "shared" scene, not as pending.
TEST(AssetChecker, BrokenSharedEntriesOfTheRealPackAreErrors) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* path;
        const char* message;
        const char* scene = "shared";  // the manifest scene that lists the entry
    };
    // Looks for `after` first and replaces the first `from` at or behind it, which picks one of
    // several equal texts. An empty `after` matches at position 0, so the search covers the whole
    // file. If either is not found, the test fails and the file stays as it was.
    auto edit = [](const fs::path& file, const std::string& after, const std::string& from, const std::string& to) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(after);
        ASSERT_NE(at, std::string::npos) << file << ": " << after;
        at = text.find(from, at);
        ASSERT_NE(at, std::string::npos) << file << ": " << from;
        text.replace(at, from.size(), to);
        // The whole text is in memory by now, so the file can be truncated and rewritten in place.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    // The lambdas that call edit hold it by reference, so it has to be declared before this table
    // and live as long.
    const Case cases[] = {
        {"shared sound", [](const fs::path& d) { fs::remove(d / "sound/timer.mp3"); }, "sound/timer.mp3", "missing file"},
        {"menu open look", [](const fs::path& d) { fs::remove(d / "button/menu_opened.png"); }, "button/menu_opened.png",
         "missing file"},
        {"countdown page", [](const fs::path& d) { fs::remove(d / "game/common/skeleton/123.png"); },
         "game/common/skeleton/123.atlas", "atlas page image is missing"},
        {"prompt key",
         [&](const fs::path& d) { edit(d / "game/common/gamePopup_start.json", "", "\"frame001_01\"", "\"frame001_1\""); },
         "game/common/gamePopup_start.json", "missing key 'frame001_01'"},
        {"coin counter key", [&](const fs::path& d) { edit(d / "game/common/map_10.json", "", "\"number\"", "\"numbers\""); },
         "game/common/map_10.json", "missing key 'number'", "coins"},
        {"loading layer hidden",
         [&](const fs::path& d) {
             // The layer's name is the anchor: other widgets may also have "visible": true, and
             // the one changed is the first behind "layer_003".
             edit(d / "game/common/loading.json", "\"layer_003\"", "\"visible\": true", "\"visible\": false");
         },
         "game/common/loading.json", "key 'layer_003' must be visible"},
        {"prompt picture shown",
         [&](const fs::path& d) {
             // This relies on "visible" being written after "name" in the widget's options.
             edit(d / "game/common/gamePopup_howToPlay.json", "\"name\": \"skeet\"", "\"visible\": false", "\"visible\": true");
         },
         "game/common/gamePopup_howToPlay.json", "key 'skeet' must be hidden"},
        {"endless tap fireworks",
         [&](const fs::path& d) { edit(d / "particles/fireworks.plist", "<key>duration</key>", "<real>0.4</real>", "<real>-1</real>"); },
         "particles/fireworks.plist", "'duration' must be finite"},
        {"ring table row", [&](const fs::path& d) { edit(d / "synthetic/ring.csv", "", "lv.6,", "lv.7,"); },
         "synthetic/ring.csv", "missing row 'lv.6'"},
    };
    // Loaded once for all cases, since only the copied pack changes and the requirements stay the
    // same.
    Manifest m;
    std::string error;
    ASSERT_TRUE(tptool::loadManifest(std::string(TP_SOURCE_DIR) + "/tools/assets/manifest", m, error)) << error;
    const fs::path dir = fs::temp_directory_path() / ("tp-assetcheck-pack-" + std::to_string(getpid()));
    for (const auto& c : cases) {
        // Each case starts from a full new copy, so just one thing is broken at a time. The old
        // folder has to go first: without an overwrite option, copying onto existing files is an
        // error.
        fs::remove_all(dir);
        fs::copy(TP_ASSETS_DIR, dir, fs::copy_options::recursive);
        // The change gets the copy's folder, so the real pack is never edited.
        c.change(dir);
        CheckReport r = tptool::checkAssets(m, dir.string());
        bool found = false;
        // Scene and pending state are compared too, so a finding for the same path under a pending
        // scene does not satisfy the case.
        for (const auto& f : r.findings)
            found |= !f.pending && f.scene == c.scene && f.path == c.path && f.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": expected " << c.path << ": " << c.message << "\ngot:\n" << describe(r);
        EXPECT_TRUE(r.failed()) << c.name;
    }
    // The loop clears the folder only before a copy, so the last one is still there.
    fs::remove_all(dir);
}
