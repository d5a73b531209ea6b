/*
 * Reads the line-based manifest text into scenes with entries and stops at the first line it can't
 * accept, naming source and line number. An unindented line opens a scene or an entry; an indented
 * one adds a demand to the entry above it. parseManifest therefore carries two pointers from line
 * to line, to the current scene and the current entry. loadManifest feeds it one file or the
 * sorted files of a folder, and the scenes pile up in the same Manifest. After a failure, out
 * keeps what was read so far.
 */
#include "tools/tumblepaw-tool/check/AssetManifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/FileUtils.h"

namespace tptool {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    // A trailing comment needs a space before its #, so a name such as a#b survives. A line
    // starting with # is left alone here and skipped by parseManifest.
    std::istringstream in(line.substr(0, line.find(" #")));
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Both numbers must use up their text: in 640x960 the x is at 3 and the second number takes 7 - 3
// - 1 = 3 characters. 640x960px fails because 3 of 5 are used. stoi throws on empty or overflowing
// parts, hence the catch. On false, w and h may already have changed.
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        w = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(text.substr(x + 1), &used);
        return used == text.size() - x - 1 && w >= 0 && h >= 0;
    } catch (...) {
        return false;
    }
}

// Has to match the list in walk in AssetChecker.cpp: a widget kind missing there is skipped with
// its subtree, so a key asking for it would be reported as missing.
const char* const kKinds[] = {"Panel", "ImageView", "Button", "Label", "LabelBMFont",
                              "VNSpineView", "ScrollView", "ListView", "PageView"};
const char* const kFileKinds[] = {"image", "sound", "font", "fnt", "json", "text"};

}  // namespace

bool parseManifest(const std::string& text, const std::string& sourceName, Manifest& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Both pointers lead into vectors, which may move their elements on push_back, so each is
    // taken anew after the push that adds its target. Both start as null for a source, so entries
    // can't attach to a scene from the previous file.
    ManifestScene* scene = nullptr;
    ManifestEntry* entry = nullptr;
    auto fail = [&](const std::string& why) {
        error = sourceName + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        // Taken from the raw line, as words has dropped the leading blanks. line[0] exists because
        // w isn't empty.
        bool indented = line[0] == ' ' || line[0] == '\t';
        const std::string where = sourceName + ":" + std::to_string(number);
        if (!indented) {
            entry = nullptr;
            if (w[0] == "scene") {
                if (w.size() != 3 || (w[2] != "built" && w[2] != "pending"))
                    return fail("expected 'scene NAME built|pending'");
                out.scenes.push_back({w[1], w[2] == "pending", {}});
                scene = &out.scenes.back();
                continue;
            }
            if (!scene) return fail("an entry before the first 'scene' line");
            ManifestEntry e;
            e.where = where;
            if (w.size() < 2) return fail("'" + w[0] + "' needs a path");
            e.path = w[1];
            if (w[0] == "file") {
                e.type = ManifestEntry::Type::File;
                if (w.size() != 3 || std::find(std::begin(kFileKinds), std::end(kFileKinds), w[2]) == std::end(kFileKinds))
                    return fail("expected 'file PATH image|sound|font|fnt|json|text'");
                e.fileKind = w[2];
            } else if (w[0] == "image") {
                e.type = ManifestEntry::Type::Image;
                for (size_t i = 2; i < w.size(); ++i) {
                    bool ok = false;
                    if (w[i].rfind("min=", 0) == 0) ok = parseSize(w[i].substr(4), e.minWidth, e.minHeight);
                    if (w[i].rfind("max=", 0) == 0) ok = parseSize(w[i].substr(4), e.maxWidth, e.maxHeight);
                    // size=640x960 sets lower and upper bound alike, which demands exactly that
                    // size. A word with none of the three prefixes leaves ok false and is refused.
                    if (w[i].rfind("size=", 0) == 0) {
                        ok = parseSize(w[i].substr(5), e.minWidth, e.minHeight);
                        e.maxWidth = e.minWidth;
                        e.maxHeight = e.minHeight;
                    }
                    if (!ok) return fail("cannot read image bound '" + w[i] + "'");
                }
            } else if (w[0] == "layout") {
                e.type = ManifestEntry::Type::Layout;
            } else if (w[0] == "skeleton") {
                e.type = ManifestEntry::Type::Skeleton;
                if (w.size() != 3) return fail("expected 'skeleton JSON ATLAS'");
                e.secondPath = w[2];
            } else if (w[0] == "plist") {
                e.type = ManifestEntry::Type::Plist;
            } else if (w[0] == "csv") {
                e.type = ManifestEntry::Type::Csv;
            } else {
                return fail("unknown entry '" + w[0] + "'");
            }
            // The three types named here check their own words above; the others take a path
            // alone.
            if (e.type != ManifestEntry::Type::File && e.type != ManifestEntry::Type::Image &&
                e.type != ManifestEntry::Type::Skeleton && w.size() != 2)
                return fail("'" + w[0] + "' takes only a path");
            scene->entries.push_back(std::move(e));
            entry = &scene->entries.back();
            continue;
        }
        if (!entry) return fail("an indented line needs an entry above it");
        const std::string& what = w[0];
        using T = ManifestEntry::Type;
        if (entry->type == T::Layout && what == "key") {
            if (w.size() < 2) return fail("expected 'key NAME [KIND|KIND] [hidden|shown] [child]'");
            ManifestKey k;
            k.name = w[1];
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "hidden") {
                    k.hidden = true;
                } else if (w[i] == "shown") {
                    k.shown = true;
                } else if (w[i] == "child") {
                    k.child = true;
                } else {
                    // A word that isn't one of the flags is read as a list of kinds, so a misspelt
                    // flag such as hiden is refused as an unknown kind.
                    for (const auto& kind : split(w[i], '|')) {
                        if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds))
                            return fail("unknown widget kind '" + kind + "'");
                        k.kinds.push_back(kind);
                    }
                }
            }
            if (k.hidden && k.shown) return fail("key '" + k.name + "' cannot be both hidden and shown");
            entry->keys.push_back(std::move(k));
        } else if (entry->type == T::Layout && what == "root") {
            if (w.size() != 2 || !parseSize(w[1], entry->rootWidth, entry->rootHeight)) return fail("expected 'root WxH'");
        } else if (entry->type == T::Layout && what == "prefix") {
            if (w.size() != 2) return fail("expected 'prefix TEXT'");
            entry->prefixes.push_back(w[1]);
        } else if (entry->type == T::Skeleton &&
                   (what == "animation" || what == "skin" || what == "slot" || what == "bone" || what == "event")) {
            // A third word is accepted in one case, animation NAME finite. The name then goes into
            // both lists, because checkSkeleton walks animations and looks names up in
            // finiteAnimations.
            if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && (what != "animation" || w[2] != "finite")))
                return fail("expected '" + what + " NAME'" + (what == "animation" ? " [finite]" : ""));
            auto& list = what == "animation" ? entry->animations
                         : what == "skin"    ? entry->skins
                         : what == "slot"    ? entry->slots
                         : what == "bone"    ? entry->bones
                                             : entry->events;
            list.push_back(w[1]);
            if (w.size() == 3) entry->finiteAnimations.push_back(w[1]);
        } else if (entry->type == T::Plist && what == "key") {
            if (w.size() != 2) return fail("expected 'key PATH'");
            ManifestKey k;
            k.name = w[1];
            entry->keys.push_back(std::move(k));
        } else if (entry->type == T::Plist && what == "finite") {
            entry->finite = true;
        } else if (entry->type == T::Csv && what == "rows") {
            // Several rows lines under one csv entry add up; w[0] is the word rows itself and is
            // left out.
            entry->rows.insert(entry->rows.end(), w.begin() + 1, w.end());
        } else if (entry->type == T::Csv && what == "columns") {
            if (w.size() != 2) return fail("expected 'columns N'");
            try {
                entry->columns = std::stoi(w[1]);
            } catch (...) {
                return fail("expected 'columns N'");
            }
        } else {
            return fail("'" + what + "' does not belong under this entry");
        }
    }
    return true;
}

bool loadManifest(const std::string& path, Manifest& out, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        for (const auto& e : fs::directory_iterator(path, ec))
            if (e.path().extension() == ".manifest") files.push_back(e.path());
        // Directory iteration has no fixed order; sorting keeps scenes, and so findings, in the
        // same order from run to run.
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            error = path + ": no .manifest files";
            return false;
        }
    } else {
        files.push_back(path);
    }
    for (const auto& f : files) {
        std::string text, reason;
        if (!eng::readWholeFile(f.string(), text, reason)) {
            error = f.string() + ": cannot read";
            return false;
        }
        if (!parseManifest(text, f.filename().string(), out, error)) return false;
    }
    return true;
}

}  // namespace tptool
