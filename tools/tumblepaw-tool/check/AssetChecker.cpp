/*
 * Walks the scenes of a manifest and gathers findings about a pack folder. checkAssets points the
 * engine's file root at the pack, and one Checker then takes the scenes in turn; run sends an
 * entry to the check for its type. Those checks load the bytes, look for what the entry demands
 * and pass complaints to add, which stamps them with the current scene. A bad entry gives findings
 * and does not stop the run, so later entries are still checked. Files named inside layouts and
 * property lists go through requireFile.
 */
#include "tools/tumblepaw-tool/check/AssetChecker.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Skin.h"

namespace tptool {

bool CheckReport::failed() const { return errorCount() > 0; }

int CheckReport::errorCount() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return !f.pending; }));
}

int CheckReport::pendingCount() const { return static_cast<int>(findings.size()) - errorCount(); }

namespace {

namespace fs = std::filesystem;

bool readFile(const fs::path& p, std::string& out) {
    std::string error;
    return eng::readWholeFile(p.string(), out, error);
}

// Collects the engine's log lines while a reader runs, so a refused file
// reports the reader's own reason.
class LogCollector {
public:
    // Swaps the engine's log sink for one that writes into this object and keeps the old one for
    // the destructor. The sink captures this, which is why copying is deleted, and nested
    // collectors have to end in reverse order to put the right sink back.
    LogCollector() {
        _previous = eng::setLogSink([this](eng::LogLevel level, std::string_view, std::string_view text) {
            if (level >= eng::LogLevel::Warning && _text.empty()) _text = std::string(text);
        });
    }
    ~LogCollector() { eng::setLogSink(_previous); }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;
    const std::string& firstProblem() const { return _text; }

private:
    std::string _text;
    eng::LogSink _previous;
};

// Owns a parsed cJSON tree and frees it when its scope ends, early returns included. A null root,
// left by a failed parse, is fine because cJSON_Delete accepts null. Pointers obtained through
// member point into this tree and end with it.
struct JsonDoc {
    cJSON* root = nullptr;
    ~JsonDoc() { cJSON_Delete(root); }
};

// Member lookup ignoring ASCII case, as the layout loader does.
const cJSON* member(const cJSON* obj, const char* name) {
    // A null or non-object argument gives null, so lookups can be chained without checks between
    // them: asking for "visible" in the options of a widget that has none is simply null.
    if (!cJSON_IsObject(obj)) return nullptr;
    for (const cJSON* c = obj->child; c; c = c->next)
        if (c->string && strcasecmp(c->string, name) == 0) return c;
    return nullptr;
}

std::string stringMember(const cJSON* obj, const char* name) {
    const cJSON* m = member(obj, name);
    return cJSON_IsString(m) ? m->valuestring : "";
}

class Checker {
public:
    Checker(const std::string& assetDir, CheckReport& report) : _dir(assetDir), _report(report) {}

    void run(const ManifestScene& scene) {
        _scene = &scene;
        for (const auto& e : scene.entries) {
            ++_report.entriesChecked;
            switch (e.type) {
            case ManifestEntry::Type::File: checkFile(e.path, e.fileKind); break;
            case ManifestEntry::Type::Image: checkImage(e); break;
            case ManifestEntry::Type::Layout: checkLayout(e); break;
            case ManifestEntry::Type::Skeleton: checkSkeleton(e); break;
            case ManifestEntry::Type::Plist: checkPlist(e); break;
            case ManifestEntry::Type::Csv: checkCsv(e); break;
            }
        }
    }

private:
    void add(const std::string& path, const std::string& message) {
        _report.findings.push_back({_scene->name, _scene->pending, path, message});
    }

    // Reports its own failure, so a caller can just return on false and a missing file gives one
    // finding instead of a string of follow-on ones. The path is relative to the pack folder.
    bool load(const std::string& path, std::string& bytes) {
        fs::path p = fs::path(_dir) / path;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) {
            add(path, "missing file");
            return false;
        }
        if (!readFile(p, bytes)) {
            add(path, "cannot be read");
            return false;
        }
        return true;
    }

    // PNG header: signature, IHDR with 8-bit RGBA.
    bool pngSize(const std::string& path, const std::string& b, int& w, int& h) {
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for length, 4 for type,
        // 13 of data and 4 of checksum. With that many present, the reads at offsets 16 to 25
        // below stay within the string.
        if (b.size() < 33 || memcmp(b.data(), sig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) {
            add(path, "not a PNG image");
            return false;
        }
        // Reads a big-endian 32-bit number. The uint8_t casts matter where char is signed, as a
        // byte of 0x80 or more would otherwise widen with its sign. Bytes 00 00 04 00 give 4 << 8
        // = 1024.
        auto be = [&](size_t at) {
            return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
                   (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
        };
        w = static_cast<int>(be(16));
        h = static_cast<int>(be(20));
        if (uint8_t(b[24]) != 8 || uint8_t(b[25]) != 6) add(path, "PNG is not 8-bit RGBA");
        return true;
    }

    // Tests the content according to the kind: leading bytes for pictures, sounds and fonts, a
    // full parse for json. The kind text has no branch here, so such a file only has to exist and
    // be readable.
    void checkFile(const std::string& path, const std::string& kind) {
        std::string b;
        if (!load(path, b)) return;
        if (kind == "image") {
            int w, h;
            pngSize(path, b, w, h);
        } else if (kind == "sound") {
            std::string ext = fs::path(path).extension().string();
            bool wav = b.size() > 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0;
            // An MP3 starts with an ID3 tag or straight with a frame, whose first 11 bits are set:
            // 0xFF, then a byte such as 0xFB, where 0xFB & 0xE0 = 0xE0.
            bool mp3 = b.size() > 4 && (b.compare(0, 3, "ID3") == 0 || (uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0));
            if (ext == ".wav" && !wav) add(path, "not a WAV file");
            else if (ext == ".mp3" && !mp3) add(path, "not an MP3 file");
            else if (ext != ".wav" && ext != ".mp3") add(path, "sounds are .mp3 or .wav");
        } else if (kind == "font") {
            // The length 4 is given because the signature holds zero bytes; built from the literal
            // alone, the string would end at the first one and be empty.
            bool ttf = b.size() > 4 && (b.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || b.compare(0, 4, "OTTO") == 0 ||
                                        b.compare(0, 4, "true") == 0);
            if (!ttf) add(path, "not a TrueType/OpenType font");
        } else if (kind == "fnt") {
            if (b.compare(0, 5, "info ") != 0) add(path, "not a text BMFont file");
            std::string page = path.substr(0, path.size() - 4) + ".png";
            std::error_code ec;
            if (!fs::is_regular_file(fs::path(_dir) / page, ec)) add(page, "missing page image of " + path);
        } else if (kind == "json") {
            JsonDoc d;
            d.root = cJSON_Parse(b.c_str());
            if (!d.root) add(path, "not valid JSON");
        }
    }

    void checkImage(const ManifestEntry& e) {
        std::string b;
        int w, h;
        if (!load(e.path, b) || !pngSize(e.path, b, w, h)) return;
        auto sz = [](int x, int y) { return std::to_string(x) + "x" + std::to_string(y); };
        if (w < e.minWidth || h < e.minHeight) add(e.path, "image is " + sz(w, h) + ", needs at least " + sz(e.minWidth, e.minHeight));
        // A maximum of 0 means no limit, decided separately for width and height. With minimum and
        // maximum both 640x960 the size must match exactly.
        if ((e.maxWidth && w > e.maxWidth) || (e.maxHeight && h > e.maxHeight))
            add(e.path, "image is " + sz(w, h) + ", may be at most " + sz(e.maxWidth, e.maxHeight));
        checkVariant(e.path, w, h);
    }

    // The high-resolution picture beside a design-size one ("a.png", "a@2x.png") must be
    // exactly twice its size: the engine takes its size in points from the 2x pixels.
    void checkVariant(const std::string& path, int w, int h) {
        size_t dot = path.rfind('.');
        if (dot == std::string::npos) return;
        std::string variant = path.substr(0, dot) + "@2x" + path.substr(dot);
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(_dir) / variant, ec)) return;
        std::string b;
        int w2, h2;
        if (!load(variant, b) || !pngSize(variant, b, w2, h2)) return;
        if (w2 != 2 * w || h2 != 2 * h)
            add(variant, "is " + std::to_string(w2) + "x" + std::to_string(h2) + ", should be twice " + path + " (" +
                             std::to_string(2 * w) + "x" + std::to_string(2 * h) + ")");
    }

    // Runs the same comparison for a picture named inside a layout. A missing file is passed over
    // silently here, because walk has already called requireFile on it and a second finding would
    // repeat the first.
    void checkVariantOf(const std::string& path) {
        std::string b;
        int w, h;
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(_dir) / path, ec) || !readFile(fs::path(_dir) / path, b)) return;
        if (pngSize(path, b, w, h)) checkVariant(path, w, h);
    }

    struct Widget {
        std::string kind;
        bool visible = true;
        bool rootChild = false;
    };

    // Visits a widget before its children, checks the files it names and records it under its
    // name. When sheets is true the layout lists texture pages, and the pictures its widgets name
    // are not required as separate files.
    void walk(const std::string& path, const cJSON* w, int depth, bool sheets, std::multimap<std::string, Widget>& keys) {
        const cJSON* opts = member(w, "options");
        std::string kind = stringMember(w, "classname");
        static const char* const known[] = {"Panel", "ImageView", "Button", "Label", "LabelBMFont",
                                            "VNSpineView", "ScrollView", "ListView", "PageView"};
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return kind == k; }) == std::end(known))
            return;  // skipped by the loader together with its subtree
        std::string optKind = stringMember(opts, "classname");
        std::string name = stringMember(opts, "name");
        if (optKind != kind)
            add(path, "widget '" + name + "' says " + kind + " but its options say '" + optKind + "'");
        // The root, at depth 0, is not entered, so a key can't be satisfied by the root panel
        // itself. Unnamed widgets are left out too.
        if (depth > 0) {
            // As the loader reads it: absent means visible, any present value but true hides.
            const cJSON* vis = member(opts, "visible");
            Widget info{kind, vis == nullptr || cJSON_IsTrue(vis), depth == 1};
            if (!name.empty()) keys.emplace(name, info);
        }
        if (!sheets) {
            for (const char* image : {"fileNameData", "normalData", "pressedData", "disabledData"}) {
                std::string p = stringMember(member(opts, image), "path");
                if (!p.empty()) {
                    requireFile(path, p, "picture of '" + name + "'");
                    checkVariantOf(p);
                }
            }
        }
        // customProperty is a string holding JSON of its own, so it is parsed separately. Absent
        // or broken text leaves a null root, both names come back empty and that is reported once.
        if (kind == "VNSpineView") {
            JsonDoc prop;
            prop.root = cJSON_Parse(stringMember(opts, "customProperty").c_str());
            std::string json = stringMember(prop.root, "JsonFile"), atlas = stringMember(prop.root, "AtlasFile");
            if (json.empty() || atlas.empty()) {
                add(path, "skeleton widget '" + name + "' lacks JsonFile or AtlasFile");
            } else {
                requireFile(path, json, "skeleton of '" + name + "'");
                requireFile(path, atlas, "atlas of '" + name + "'");
            }
        }
        if (kind == "LabelBMFont") {
            std::string fnt = stringMember(member(opts, "fileNameData"), "path");
            requireFile(path, fnt, "font of '" + name + "'");
            if (fnt.size() > 4) requireFile(path, fnt.substr(0, fnt.size() - 4) + ".png", "font page of '" + name + "'");
        }
        const cJSON* children = member(w, "children");
        if (cJSON_IsArray(children))
            for (const cJSON* c = children->child; c; c = c->next) walk(path, c, depth + 1, sheets, keys);
    }

    void requireFile(const std::string& from, const std::string& path, const std::string& role) {
        std::error_code ec;
        if (path.empty() || !fs::is_regular_file(fs::path(_dir) / path, ec)) add(from, role + " is missing: " + path);
    }

    void checkLayout(const ManifestEntry& e) {
        std::string b;
        if (!load(e.path, b)) return;
        JsonDoc d;
        d.root = cJSON_Parse(b.c_str());
        if (!d.root) {
            add(e.path, "not valid JSON");
            return;
        }
        const cJSON* tree = member(d.root, "widgetTree");
        if (stringMember(tree, "classname") != "Panel") {
            add(e.path, "the root widget must be a Panel");
            return;
        }
        const cJSON* rootOpts = member(tree, "options");
        // A rootWidth of 0 switches the size test off. The number tests come first because w and h
        // may be null and are dereferenced after them.
        if (e.rootWidth) {
            const cJSON* w = member(rootOpts, "width");
            const cJSON* h = member(rootOpts, "height");
            if (!cJSON_IsNumber(w) || !cJSON_IsNumber(h) ||
                eng::checkedCast<int>(w->valuedouble, "root width") != e.rootWidth ||
                eng::checkedCast<int>(h->valuedouble, "root height") != e.rootHeight)
                add(e.path, "root panel must be " + std::to_string(e.rootWidth) + "x" + std::to_string(e.rootHeight));
        }
        const cJSON* tex = member(d.root, "textures");
        const cJSON* png = member(d.root, "texturesPng");
        // Sheets count only if both lists are arrays of the same non-zero length: 2 and 2 entries
        // turn them on, 2 and 1 leave them off and the single pictures are required.
        bool sheets = cJSON_IsArray(tex) && cJSON_GetArraySize(tex) > 0 && cJSON_IsArray(png) &&
                      cJSON_GetArraySize(png) == cJSON_GetArraySize(tex);
        std::multimap<std::string, Widget> keys;
        walk(e.path, tree, 0, sheets, keys);
        for (const auto& k : e.keys) {
            // Equal keys keep insertion (pre-)order, so lower_bound is the one the loader finds.
            auto it = keys.lower_bound(k.name);
            if (it == keys.end() || it->first != k.name) {
                add(e.path, "missing key '" + k.name + "'");
                continue;
            }
            const Widget& w = it->second;
            if (!k.kinds.empty() && std::find(k.kinds.begin(), k.kinds.end(), w.kind) == k.kinds.end()) {
                std::string want;
                for (const auto& kind : k.kinds) want += (want.empty() ? "" : " or ") + kind;
                add(e.path, "key '" + k.name + "' is " + w.kind + ", expected " + want);
            }
            if (k.hidden && w.visible) add(e.path, "key '" + k.name + "' must be hidden in the layout");
            if (k.shown && !w.visible) add(e.path, "key '" + k.name + "' must be visible in the layout");
            if (k.child && !w.rootChild) add(e.path, "key '" + k.name + "' must be a direct child of the root");
        }
        // Looks from the other side, for widgets the manifest does not list. With prefix star_ and
        // keys star_1 and star_2, a widget star_3 is reported. rfind with position 0 tests only
        // the start of the name.
        for (const auto& prefix : e.prefixes) {
            for (const auto& [name, w] : keys) {
                if (name.rfind(prefix, 0) != 0) continue;
                bool listed = std::any_of(e.keys.begin(), e.keys.end(), [&name = name](const ManifestKey& k) { return k.name == name; });
                if (!listed) add(e.path, "key '" + name + "' starts with '" + prefix + "' but is not one of the keys the code scans for");
            }
        }
    }

    void checkSkeleton(const ManifestEntry& e) {
        std::string json, atlasText;
        // A missing skeleton is remembered rather than returned on, so the atlas still gets its
        // own checks before the function stops at haveJson.
        bool haveJson = load(e.path, json);
        if (!load(e.secondPath, atlasText)) return;
        if (atlasText.empty() || atlasText[0] != '\n') add(e.secondPath, "atlas must begin with an empty line");
        if (atlasText.empty() || atlasText.back() != '\n') add(e.secondPath, "atlas must end with a line feed");
        if (atlasText.find('\r') != std::string::npos) add(e.secondPath, "atlas must use line feeds only");
        std::unique_ptr<eng::Atlas> atlas;
        {
            // The collector lives just for this block, so firstProblem has to be read before it
            // ends. createFromFile gets the path relative to the pack, which relies on the asset
            // root set in checkAssets.
            LogCollector log;
            atlas = eng::Atlas::createFromFile(e.secondPath);
            if (!atlas) {
                add(e.secondPath, "atlas refused: " + log.firstProblem());
                return;
            }
        }
        for (const auto& page : atlas->pages()) {
            std::error_code ec;
            if (!fs::is_regular_file(fs::path(_dir) / page->path, ec) && !fs::is_regular_file(page->path, ec))
                add(e.secondPath, "atlas page image is missing: " + page->name);
        }
        if (!haveJson) return;
        std::unique_ptr<eng::SkeletonData> data;
        {
            LogCollector log;
            eng::SkeletonJson reader(*atlas);
            data = reader.readFile(e.path);
            if (!data) {
                add(e.path, "skeleton refused: " + (reader.error().empty() ? log.firstProblem() : reader.error()));
                return;
            }
        }
        if (data->bones.empty() || data->bones[0].name != "root" || data->bones[0].parent != -1)
            add(e.path, "the first bone must be 'root' without a parent");
        // An animation also listed in finiteAnimations must have a length above zero. Written as a
        // negated "greater than", the test rejects 0 and NaN alike.
        for (const auto& a : e.animations) {
            const eng::Animation* anim = data->findAnimation(a);
            if (!anim) {
                add(e.path, "missing animation '" + a + "'");
            } else if (std::find(e.finiteAnimations.begin(), e.finiteAnimations.end(), a) != e.finiteAnimations.end() &&
                       !(anim->duration() > 0.0f)) {
                add(e.path, "animation '" + a + "' must last longer than 0 s (its end is awaited)");
            }
        }
        for (const auto& s : e.skins)
            if (!data->findSkin(s)) add(e.path, "missing skin '" + s + "'");
        for (const auto& s : e.slots)
            if (!data->findSlot(s)) add(e.path, "missing slot '" + s + "'");
        for (const auto& s : e.bones)
            if (!data->findBone(s)) add(e.path, "missing bone '" + s + "'");
        for (const auto& s : e.events)
            if (!data->findEvent(s)) add(e.path, "missing event '" + s + "'");
    }

    void checkPlist(const ManifestEntry& e) {
        std::string b;
        if (!load(e.path, b)) return;
        eng::PlistValue root;
        {
            LogCollector log;
            root = eng::readPlistText(b, e.path);
            if (!root.isDictionary() || (root.size() == 0 && !log.firstProblem().empty())) {
                add(e.path, "not a property-list dictionary: " + log.firstProblem());
                return;
            }
        }
        for (const auto& k : e.keys) {
            // Walks down one dictionary per path part: the key frames/a.png asks root for frames
            // and then that value for a.png. v points into root and stops at the first part that
            // isn't there, which leaves found false.
            const eng::PlistValue* v = &root;
            std::string part;
            std::istringstream in(k.name);
            bool found = true;
            while (std::getline(in, part, '/')) {
                if (!v->contains(part)) {
                    found = false;
                    break;
                }
                v = &(*v)[part];
            }
            if (!found) add(e.path, "missing key '" + k.name + "'");
        }
        // The particle reader takes a missing "duration" as -1: endless.
        if (e.finite && (!root.contains("duration") || root["duration"].asFloat() < 0.0f))
            add(e.path, "'duration' must be finite (>= 0)");
        const std::string& texture = root["textureFileName"].asString();
        if (!texture.empty()) {
            // The texture is named relative to the plist's folder: snow.png in fx/snow.plist means
            // fx/snow.png. In the top folder dir is empty and no slash is put in front.
            std::string dir = fs::path(e.path).parent_path().string();
            requireFile(e.path, dir.empty() ? texture : dir + "/" + texture, "particle texture");
        }
    }

    // The game's reading: lines split on line feeds (empty lines dropped), cells on
    // commas with double-quoted cells; the header row is skipped.
    static std::vector<std::string> cells(const std::string& line) {
        std::vector<std::string> out;
        size_t i = 0;
        while (true) {
            std::string cell;
            if (i < line.size() && line[i] == '"') {
                ++i;
                while (i < line.size()) {
                    if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                    } else if (line[i] == '"') {
                        ++i;
                        break;
                    } else {
                        cell += line[i++];
                    }
                }
            }
            while (i < line.size() && line[i] != ',') cell += line[i++];
            out.push_back(cell);
            if (i >= line.size()) break;
            ++i;
        }
        return out;
    }

    void checkCsv(const ManifestEntry& e) {
        std::string b;
        if (!load(e.path, b)) return;
        if (std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
            add(e.path, "not plain ASCII");
        if (b.find('\r') != std::string::npos) add(e.path, "carriage returns: use line feeds only");
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(b);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) rows.push_back(cells(line));
        if (rows.size() < 2) {
            add(e.path, "needs a header row and data rows");
            return;
        }
        // Row 0 is the header, and the numbers count non-empty lines, so they can differ from the
        // line numbers in an editor. The header has to meet the column count as well.
        for (size_t r = 0; r < rows.size(); ++r) {
            // Exactly: an extra cell is most often a comma cell left unquoted, which
            // shifts every later column of the row.
            if (e.columns && static_cast<int>(rows[r].size()) != e.columns)
                add(e.path, "row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) + " cells, needs " +
                                std::to_string(e.columns));
            for (const auto& c : rows[r])
                if (c.empty()) {
                    add(e.path, "row " + std::to_string(r) + " has an empty cell");
                    break;
                }
        }
        for (const auto& key : e.rows) {
            // Starts after the header and matches the first cell exactly. begin() + 1 is valid
            // because fewer than two rows have already returned above.
            bool found = std::any_of(rows.begin() + 1, rows.end(), [&](const auto& row) { return !row.empty() && row[0] == key; });
            if (!found) add(e.path, "missing row '" + key + "'");
        }
    }

    std::string _dir;
    CheckReport& _report;
    const ManifestScene* _scene = nullptr;
};

}  // namespace

CheckReport checkAssets(const Manifest& manifest, const std::string& assetDir) {
    CheckReport report;
    auto& files = eng::FileUtils::instance();
    // The asset root belongs to the shared FileUtils instance, so the old value is kept and put
    // back once the scenes are done. It has to be set before run, because the atlas and skeleton
    // readers get paths relative to the pack.
    std::string previousRoot = files.assetRoot();
    files.setAssetRoot(assetDir);
    Checker checker(assetDir, report);
    for (const auto& scene : manifest.scenes) checker.run(scene);
    files.setAssetRoot(previousRoot);
    return report;
}

}  // namespace tptool
