/*
 * Finds a font file for a name, opens it with FreeType and caches rendered glyphs. A request
 * passes from face() through fileForName() to resolveName(), and the open face it returns is what
 * glyph() takes. The registry owns the faces, one per file whatever the size, so _faceSizes
 * records the size each is set to now. A face returned earlier changes size when either method is
 * called for another one.
 */
#include "engine/render/text/FontRegistry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

namespace eng {
namespace {
constexpr const char* kTag = "fonts";
constexpr const char* kBundledFallback = "fonts/DejaVuSans.ttf";
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontTable = "fonts/fonts.plist";

bool isFontPath(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        // Compares from the end backwards and lowers only the name's letters, so the extensions
        // passed in must be lower case. "Title.TTF" matches; a bare ".ttf" does not, as the name
        // must be longer.
        return name.size() > e.size() && std::equal(e.rbegin(), e.rend(), name.rbegin(),
                                                     [](char a, char b) { return a == std::tolower(b); });
    };
    return ends(".ttf") || ends(".otf") || ends(".ttc");
}
}  // namespace

namespace {
RuntimeSlot<FontRegistry> g_fonts("FontRegistry", RuntimeRank::kRender + 20);
}  // namespace

FontRegistry& FontRegistry::instance() { return g_fonts.get(); }

FontRegistry::~FontRegistry() {
    // Faces go before the library, because FT_Done_FreeType frees the faces it still holds.
    for (auto& [file, face] : _faces) FT_Done_Face(face);
    if (_library) FT_Done_FreeType(_library);
}

void FontRegistry::registerFont(const std::string& name, const std::string& file) {
    _names[name] = file;
    _resolved.clear();
}

int FontRegistry::loadFontTable(const std::string& plistFile) {
    const PlistValue table = readPlistFile(plistFile)["fonts"];
    int added = 0;
    if (table.isDictionary()) {
        for (const PlistEntry& entry : table.entries()) {
            if (!entry.value.isScalar() || entry.value.asString().empty()) continue;
            // Names registered in code win over the pack's table.
            if (_names.emplace(entry.key, entry.value.asString()).second) ++added;
        }
    }
    _resolved.clear();
    return added;
}

void FontRegistry::loadPackTableOnce() const {
    if (_packTableLoaded) return;
    // Set before the check, so the table is looked for once; one that appears later is not picked
    // up here.
    _packTableLoaded = true;
    if (FileUtils::instance().exists(kFontTable)) const_cast<FontRegistry*>(this)->loadFontTable(kFontTable);
}

// Answers are remembered per name and dropped when the asset root changes, since the same name may
// then lead to another file. An empty answer is not remembered, so a failed name is tried again on
// the next call.
std::string FontRegistry::fileForName(const std::string& name) const {
    FileUtils& files = FileUtils::instance();
    loadPackTableOnce();
    std::string root = files.assetRoot();
    if (root != _resolvedRoot) {
        _resolved.clear();
        _resolvedRoot = std::move(root);
    }
    if (auto known = _resolved.find(name); known != _resolved.end()) return known->second;
    std::string file = resolveName(name);
    if (!file.empty()) _resolved.emplace(name, file);
    return file;
}

// The order is a registered name whose file exists, then the name itself as a font path, then the
// bundled font, then the system one.
std::string FontRegistry::resolveName(const std::string& name) const {
    FileUtils& files = FileUtils::instance();
    auto it = _names.find(name);
    if (it != _names.end() && files.exists(it->second)) return files.fullPathForFilename(it->second);
    if (isFontPath(name) && files.exists(name)) return files.fullPathForFilename(name);
    if (files.exists(kBundledFallback)) return files.fullPathForFilename(kBundledFallback);
    if (files.exists(kSystemFallback)) return kSystemFallback;
    return {};
}

FT_FaceRec_* FontRegistry::face(const std::string& name, int pixelSize) {
    if (!_library && FT_Init_FreeType(&_library) != 0) {
        ENG_LOGE(kTag, "FreeType cannot start");
        _library = nullptr;
        return nullptr;
    }
    std::string file = fileForName(name);
    if (file.empty()) {
        ENG_LOGW(kTag, "no font for '%s' and no fallback font", name.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    auto it = _faces.find(file);
    if (it != _faces.end()) {
        face = it->second;
    } else {
        if (FT_New_Face(_library, file.c_str(), 0, &face) != 0) {
            ENG_LOGW(kTag, "cannot open font '%s'", file.c_str());
            return nullptr;
        }
        _faces.emplace(file, face);
    }
    const int size = std::clamp(pixelSize, 1, 512);
    // A face not seen before starts at 0, which the clamped size can never be, so its first use
    // sets the size.
    int& current = _faceSizes[face];
    if (current != size) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        current = size;
    }
    return face;
}

// The entry is stored before loading, so a character that fails to load is remembered too, with
// its flags unset, and is not tried again.
const FontRegistry::Glyph& FontRegistry::glyph(FT_FaceRec_* face, int pixelSize, char32_t codePoint) {
    const int size = std::clamp(pixelSize, 1, 512);
    auto [it, added] = _glyphs.try_emplace(GlyphKey{face, size, codePoint});
    Glyph& g = it->second;
    if (!added) return g;
    int& current = _faceSizes[face];
    if (current != size) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        current = size;
    }
    if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT) == 0) {
        g.hasAdvance = true;
        // FreeType gives the advance in 64ths of a pixel: 640 becomes 10.
        g.advance = int(face->glyph->advance.x >> 6);
    }
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.rendered = true;
        g.renderedAdvance = int(face->glyph->advance.x >> 6);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = bm.width;
        g.rows = bm.rows;
        g.coverage.resize(size_t(bm.width) * bm.rows);
        // Bitmap rows may be padded, so the source steps by pitch while coverage is packed to
        // exactly width bytes a row.
        const unsigned pitch = unsigned(std::abs(bm.pitch));
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) g.coverage[size_t(r) * bm.width + c] = bm.buffer[r * pitch + c];
    }
    return g;
}

}  // namespace eng
