/*
 * Reads a text description of texture pages and the named regions packed on them, and turns it
 * into an Atlas with texture coordinates. Text flows from createFromFile through createFromText to
 * parse, which builds pages and regions, and then to attachTextures, which asks the installed
 * hooks for page textures. Coordinates are computed last because a hook may change a page's size.
 * Malformed text makes creation fail with null, whereas a page image that cannot be loaded is
 * logged and the atlas is still returned. The hooks are shared between threads under a mutex, and
 * each atlas keeps its own copy of the release hook for its destructor.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kTag = "Atlas";

// The hook pair of a runtime; read under the lock, as loading threads read it.
struct HookSlot {
    std::mutex mutex;
    AtlasPageTextureHooks hooks;
};
RuntimeSlot<HookSlot> g_hooks("AtlasPageTextureHooks", RuntimeRank::kSkeleton);

// Carriage returns are stripped as well, so files with CRLF line ends parse the same. The result
// is a view into s, empty when s is all blanks.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// The result has at least one element, even for empty input, which is why parse can read values[0]
// unchecked. Empty fields are kept: "1,,2" gives three values, the middle one empty. The views
// point into s, so its text must outlive them.
std::vector<std::string_view> splitValues(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string_view::npos ? s.npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// A string_view need not end in a NUL but strtof needs one, hence the copy; 63 characters plus the
// terminator fill the buffer. The whole text must be consumed, so "12px" fails, as do out-of-range
// values, infinities and NaN. On failure out is left untouched.
bool parseNumber(std::string_view s, float& out) {
    if (s.empty() || s.size() > 63) return false;
    char buf[64];
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(buf, &end);
    if (end != buf + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Context for error messages. Both views borrow the caller's text, so a Line must not outlive the
// parse.
struct Line {
    std::string_view source;
    int number;
    std::string_view text;
};

void reportLine(const Line& line, const char* what) {
    ENG_LOGE(kTag, "%.*s:%d: %s: '%.*s'", static_cast<int>(line.source.size()), line.source.data(),
             line.number, what, static_cast<int>(line.text.size()), line.text.data());
}

// Reads exactly `count` numbers into out; logs and fails otherwise.
bool readNumbers(const Line& line, const std::vector<std::string_view>& values, size_t count, float* out) {
    if (values.size() != count) {
        char what[32];
        std::snprintf(what, sizeof what, "expected %zu value%s", count, count == 1 ? "" : "s");
        reportLine(line, what);
        return false;
    }
    // On failure the numbers before the bad one have already been written, so callers must not use
    // out after a false result. parse reads into a scratch array and gives up at once.
    for (size_t i = 0; i < count; ++i) {
        if (!parseNumber(values[i], out[i])) {
            reportLine(line, "not a number");
            return false;
        }
    }
    return true;
}

// Folds ASCII letters by hand, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Returns the previous pair so that a caller can put it back later. Atlases that already exist are
// not affected, since they hold their own copy of the release hook.
AtlasPageTextureHooks setAtlasPageTextureHooks(AtlasPageTextureHooks hooks) {
    HookSlot& slot = g_hooks.get();
    std::lock_guard<std::mutex> lock(slot.mutex);
    AtlasPageTextureHooks old = std::move(slot.hooks);
    slot.hooks = std::move(hooks);
    return old;
}

// The create hook alone decides; a pair with nothing but a release hook counts as not installed.
bool hasAtlasPageTextureHooks() {
    HookSlot* slot = g_hooks.find();
    if (!slot) return false;
    std::lock_guard<std::mutex> lock(slot->mutex);
    return static_cast<bool>(slot->hooks.create);
}

std::unique_ptr<Atlas> Atlas::createFromFile(std::string_view file) {
    FileUtils& files = FileUtils::instance();
    if (!files.exists(file)) {
        ENG_LOGE(kTag, "atlas file not found: %.*s", static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    std::string text = files.readText(file);
    if (text.empty()) {
        ENG_LOGE(kTag, "atlas file is empty or unreadable: %.*s", static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    // Page images are looked up beside the atlas file: "chars/hero.atlas" gives the directory
    // "chars". Without a slash the directory is empty and page names are used as paths unchanged.
    size_t slash = file.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? std::string_view{} : file.substr(0, slash);
    return createFromText(text, dir, file);
}

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, std::string_view dir,
                                             std::string_view sourceName) {
    std::unique_ptr<Atlas> atlas(new Atlas());
    // A failed parse can leave some pages and regions behind; they go away with the atlas, and no
    // texture has been requested yet.
    if (!atlas->parse(text, dir, sourceName)) return nullptr;
    if (atlas->_pages.empty()) {
        ENG_LOGE(kTag, "%.*s: no page in the atlas", static_cast<int>(sourceName.size()), sourceName.data());
        return nullptr;
    }
    atlas->attachTextures(sourceName);
    return atlas;
}

// Release runs for each page, including those whose create hook failed, so the hook has to accept
// a page without a texture.
Atlas::~Atlas() {
    if (!_release) return;
    for (auto& page : _pages) _release(*page);
}

// A linear search that returns the first match in file order, so of several regions sharing a name
// and differing in index, the first listed is found. The atlas owns the result.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const auto& region : _regions)
        if (region->name == name) return region.get();
    return nullptr;
}

// A line without a colon is a name: it opens a page after a blank line or at the start of the
// text, otherwise a region on the current page. A line with a colon sets a property on the open
// region, or on the page while no region is open. So "hero.png", "size: 1024,512", "head",
// "bounds: 2,2,60,40" gives one page with one region. Names are copied, so text is needed only
// during the call.
bool Atlas::parse(std::string_view text, std::string_view dir, std::string_view sourceName) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool regionHasOrig = false;
    bool afterBlank = true;  // file start counts as a page boundary
    int lineNumber = 0;

    // A region without its own original size was not trimmed, so the packed size stands in. This
    // can be settled only when the region closes, because its properties may come in any order.
    auto finishRegion = [&]() {
        if (region && !regionHasOrig) {
            region->originalWidth = region->packedWidth;
            region->originalHeight = region->packedHeight;
        }
        region = nullptr;
        regionHasOrig = false;
    };

    size_t pos = 0;
    // The bound is inclusive so that a last line without a newline is still read; setting pos to
    // one past the size ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNumber;
        std::string_view lineText = trim(raw);
        Line line{sourceName, lineNumber, lineText};

        if (lineText.empty()) {
            afterBlank = true;
            continue;
        }
        size_t colon = lineText.find(':');
        if (colon == std::string_view::npos) {
            if (afterBlank) {
                // Closing the region also sets it to null, which sends the properties that follow
                // to the new page instead of the previous page's last region.
                finishRegion();
                auto newPage = std::make_unique<AtlasPage>();
                newPage->name = std::string(lineText);
                newPage->path = dir.empty() ? newPage->name : std::string(dir) + "/" + newPage->name;
                page = newPage.get();
                _pages.push_back(std::move(newPage));
            } else {
                finishRegion();
                auto newRegion = std::make_unique<AtlasRegion>();
                newRegion->name = std::string(lineText);
                // The page cannot be null here: the first name in the text always opens a page,
                // and a property ahead of it fails the parse. attachTextures relies on this when
                // it dereferences r.page.
                newRegion->page = page;
                region = newRegion.get();
                _regions.push_back(std::move(newRegion));
            }
            afterBlank = false;
            continue;
        }
        afterBlank = false;
        if (!page) {
            reportLine(line, "property before the first page name");
            return false;
        }
        std::string_view key = trim(lineText.substr(0, colon));
        std::vector<std::string_view> values = splitValues(trim(lineText.substr(colon + 1)));
        float n[4] = {0, 0, 0, 0};

        if (!region) {
            if (key == "size") {
                if (!readNumbers(line, values, 2, n)) return false;
                page->width = n[0];
                page->height = n[1];
            } else if (key == "format") {
                page->format = std::string(values[0]);
            } else if (key == "filter") {
                if (values.size() != 2) {
                    reportLine(line, "expected 2 values");
                    return false;
                }
                page->minFilter = std::string(values[0]);
                page->magFilter = std::string(values[1]);
            } else if (key == "repeat") {
                // Any value other than x, y or xy turns repeating off in both directions.
                std::string_view r = values[0];
                page->repeatX = r == "x" || r == "xy";
                page->repeatY = r == "y" || r == "xy";
            } else if (key == "pma") {
                page->premultipliedAlpha = equalsIgnoreCase(values[0], "true");
            }
            // Other page keys (scale, custom data) carry nothing we use.
            continue;
        }

        if (key == "rotate") {
            // A wrong number of values becomes an empty string, which matches neither word nor
            // parses as a number, and so ends in the error branch.
            std::string_view r = values.size() == 1 ? values[0] : std::string_view{};
            float degrees = 0;
            if (equalsIgnoreCase(r, "true")) {
                region->degrees = 90;
            } else if (equalsIgnoreCase(r, "false")) {
                region->degrees = 0;
            } else if (parseNumber(r, degrees) && (degrees == 0.0f || degrees == 90.0f)) {
                region->degrees = static_cast<int>(degrees);
            } else {
                reportLine(line, "unsupported rotation (only 0 and 90 are packed)");
                return false;
            }
        } else if (key == "xy") {
            if (!readNumbers(line, values, 2, n)) return false;
            region->x = n[0];
            region->y = n[1];
        } else if (key == "size") {
            if (!readNumbers(line, values, 2, n)) return false;
            region->packedWidth = n[0];
            region->packedHeight = n[1];
        } else if (key == "orig") {
            if (!readNumbers(line, values, 2, n)) return false;
            region->originalWidth = n[0];
            region->originalHeight = n[1];
            // Keeps finishRegion from replacing this size with the packed one.
            regionHasOrig = true;
        } else if (key == "offset") {
            if (!readNumbers(line, values, 2, n)) return false;
            region->offsetX = n[0];
            region->offsetY = n[1];
        } else if (key == "bounds") {
            // Combines "xy" and "size" in one line, just as "offsets" below combines "offset" and
            // "orig".
            if (!readNumbers(line, values, 4, n)) return false;
            region->x = n[0];
            region->y = n[1];
            region->packedWidth = n[2];
            region->packedHeight = n[3];
        } else if (key == "offsets") {
            if (!readNumbers(line, values, 4, n)) return false;
            region->offsetX = n[0];
            region->offsetY = n[1];
            region->originalWidth = n[2];
            region->originalHeight = n[3];
            regionHasOrig = true;
        } else if (key == "split" || key == "pad") {
            // Nine-patch data: checked for shape, not used by skeletons.
            if (!readNumbers(line, values, 4, n)) return false;
        } else if (key == "index") {
            if (!readNumbers(line, values, 1, n)) return false;
            // Checked before the cast, since converting a float outside the int range is
            // undefined. -1 is accepted, and a fraction is cut off: 2.7 becomes 2.
            if (!(n[0] >= -1.0f && n[0] <= 1.0e6f)) {
                reportLine(line, "index out of range");
                return false;
            }
            region->index = static_cast<int>(n[0]);
        }
        // Unknown region keys are custom data and ignored.
    }
    // The last region has no following name line to close it.
    finishRegion();
    return true;
}

void Atlas::attachTextures(std::string_view sourceName) {
    // Without a runtime (a parser on its own) pages get no textures.
    AtlasPageTextureHooks hooks;
    // The pair is copied under the lock and called after it is released, so a slow image load does
    // not block other threads and a hook may itself install new hooks.
    if (HookSlot* slot = g_hooks.find()) {
        std::lock_guard<std::mutex> lock(slot->mutex);
        hooks = slot->hooks;
    }
    // Taken from the same copy as create, so textures are released by the partner of the hook that
    // made them, even if the hooks are replaced meanwhile.
    _release = hooks.release;
    for (auto& pagePtr : _pages) {
        AtlasPage& page = *pagePtr;
        // Saved before the create hook runs, because the hook may overwrite the page size with
        // that of the real texture.
        float headerWidth = page.width, headerHeight = page.height;
        if (hooks.create && !hooks.create(page)) {
            ENG_LOGE(kTag, "%.*s: page image cannot be loaded: %s", static_cast<int>(sourceName.size()),
                     sourceName.data(), page.path.c_str());
        }
        if (headerWidth > 0 && headerHeight > 0 && page.texture &&
            (headerWidth != page.width || headerHeight != page.height)) {
            ENG_LOGW(kTag, "%.*s: page %s is %gx%g in the atlas but its texture is %gx%g; using the texture",
                     static_cast<int>(sourceName.size()), sourceName.data(), page.name.c_str(),
                     headerWidth, headerHeight, page.width, page.height);
        }
        // A page whose image failed to load still passes if the text gave it a size, and its
        // regions then get coordinates from that size.
        if (page.width <= 0 || page.height <= 0) {
            ENG_LOGE(kTag, "%.*s: page %s has no size (no size line and no texture)",
                     static_cast<int>(sourceName.size()), sourceName.data(), page.name.c_str());
        }
    }
    for (auto& regionPtr : _regions) {
        AtlasRegion& r = *regionPtr;
        float pw = r.page->width, ph = r.page->height;
        if (pw <= 0 || ph <= 0) continue;  // reported above; texture coordinates stay 0
        // Packed sizes are stored unrotated, so a region turned by 90 degrees swaps them on the
        // page. A rotated 60 by 40 region at (2, 2) on a 100 by 100 page covers 40 by 60, which
        // gives u 0.02 to 0.42 and v 0.02 to 0.62.
        float footprintW = r.rotated() ? r.packedHeight : r.packedWidth;
        float footprintH = r.rotated() ? r.packedWidth : r.packedHeight;
        r.u = r.x / pw;
        r.v = r.y / ph;
        r.u2 = (r.x + footprintW) / pw;
        r.v2 = (r.y + footprintH) / ph;
    }
}

}  // namespace eng
