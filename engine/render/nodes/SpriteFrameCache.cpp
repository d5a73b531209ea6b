/*
 * Loads sprite sheets from plist files and keeps their frames by name for sprites to look up.
 * Adding a sheet resolves its path, reads the frames dictionary, loads the page image through the
 * texture cache, then checks and stores frames one by one. Two collections work together: the
 * frames by name, and the paths of loaded sheets, which make a repeated add do nothing. Removal
 * methods differ in whether they also forget those paths.
 */
#include "engine/render/nodes/SpriteFrameCache.h"

#include "engine/base/LiveCounts.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {
constexpr const char* kTag = "frames";

// Keeps the slash so a file name can be appended: "ui/a.plist" gives "ui/", and a bare name gives
// an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// Reads exactly count numbers, treating braces, commas and blanks as separators wherever they
// stand. "{{2,3},{4,5}}" with count 4 gives 2, 3, 4, 5. On failure, out may already hold some
// values, so callers must not use it as it is.
bool parseBraceNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // Stops on text that is no number, on infinity or NaN, and on a surplus number before it
        // could be written past the end of out.
        if (end == p || !std::isfinite(value) || found >= count) return false;
        out[found++] = value;
        p = end;
    }
    return found == count;
}

namespace {
// Frames retain their sheets' textures: the frames go before the texture cache.
RuntimeSlot<SpriteFrameCache> g_frames("SpriteFrameCache", RuntimeRank::kRender + 10);
LiveCounter g_frameCounter("sprite frames", RuntimeRank::kRender + 4, [] {
    SpriteFrameCache* cache = g_frames.find();
    // While no cache exists the count is reported as 0.
    return cache ? static_cast<long long>(cache->frameCount()) : 0LL;
});
}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() { return g_frames.get(); }

// Returns how many frames were newly stored. Zero can mean a sheet loaded earlier, a failure, or a
// sheet whose names were all taken or rejected.
int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& imagePath) {
    std::string sheetPath = FileUtils::instance().fullPathForFilename(plist);
    if (_loadedSheets.count(sheetPath)) return 0;
    PlistValue root = readPlistFile(sheetPath);
    const PlistValue& frames = root["frames"];
    if (!frames.isDictionary()) {
        ENG_LOGW(kTag, "sprite sheet '%s' has no frames dictionary", plist.c_str());
        return 0;
    }
    std::string image = imagePath;
    // The caller's image path wins, then the name in the metadata, taken relative to the sheet's
    // folder. Failing both, the sheet's extension is replaced: "ui/a.plist" leads to "ui/a.png".
    if (image.empty()) {
        std::string named = root["metadata"]["textureFileName"].asString();
        if (!named.empty()) {
            image = folderOf(sheetPath) + named;
        } else {
            size_t dot = sheetPath.find_last_of('.');
            image = (dot == std::string::npos ? sheetPath : sheetPath.substr(0, dot)) + ".png";
        }
    }
    Texture2D* texture = TextureCache::instance().addImage(image);
    if (!texture) {
        ENG_LOGW(kTag, "sprite sheet '%s': page image '%s' not loaded", plist.c_str(), image.c_str());
        return 0;
    }
    // Recorded only once the page is loaded, so a sheet that failed earlier can be tried again.
    // Single bad frames below are skipped without undoing this.
    _loadedSheets.insert(sheetPath);
    int added = 0;
    for (const PlistEntry& entry : frames.entries()) {
        const PlistValue& f = entry.value;
        float r[4];
        if (!parseBraceNumbers(f["frame"].asString(), r, 4) || r[2] <= 0 || r[3] <= 0) {
            ENG_LOGW(kTag, "sprite sheet '%s': frame '%s' has no valid rectangle", plist.c_str(), entry.key.c_str());
            continue;
        }
        bool rotated = f["rotated"].asBool();
        // The rectangle holds the upright size, so a rotated 40 x 20 frame occupies 20 x 40 on the
        // page, and the bounds check needs those sides.
        float sheetW = rotated ? r[3] : r[2], sheetH = rotated ? r[2] : r[3];
        // Frames are in points: a page drawn at 2x keeps the coordinates of its 1x layout.
        const Size page = texture->getContentSize();
        if (r[0] < 0 || r[1] < 0 || r[0] + sheetW > page.width || r[1] + sheetH > page.height) {
            ENG_LOGW(kTag, "sprite sheet '%s': frame '%s' lies outside its page", plist.c_str(), entry.key.c_str());
            continue;
        }
        float offset[2] = {0, 0};
        if (f.contains("offset") && !parseBraceNumbers(f["offset"].asString(), offset, 2)) {
            ENG_LOGW(kTag, "sprite sheet '%s': frame '%s' has a bad offset", plist.c_str(), entry.key.c_str());
            // A failed parse may have filled one value, so both are reset.
            offset[0] = offset[1] = 0;
        }
        float source[2] = {r[2], r[3]};
        if (f.contains("sourceSize") && (!parseBraceNumbers(f["sourceSize"].asString(), source, 2) ||
                                         source[0] <= 0 || source[1] <= 0)) {
            // Falls back to the rectangle's size, again undoing a partial parse.
            source[0] = r[2];
            source[1] = r[3];
        }
        if (_frames.count(entry.key)) continue;  // the first frame of a name stays
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(r[0], r[1], r[2], r[3]), rotated,
                                                 Vec2(offset[0], offset[1]), Size(source[0], source[1]));
        if (!frame) continue;
        _frames.emplace(entry.key, frame);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // try_emplace keeps a frame already stored under the name, the same rule as for sheets.
    if (frame && !name.empty()) _frames.try_emplace(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

// The sheet stays marked as loaded, so adding it again does not bring this frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means the cache is the only holder. erase() returns the next entry, which
        // keeps the loop valid after a removal.
        if (it->second->getReferenceCount() == 1)
            it = _frames.erase(it);
        else
            ++it;
    }
    _loadedSheets.clear();  // a sheet may be added again to restore dropped frames
}

// Both collections are emptied together; with the paths kept, later adds would return 0 and the
// names would stay missing.
void SpriteFrameCache::removeAll() {
    _frames.clear();
    _loadedSheets.clear();
}

}  // namespace eng
