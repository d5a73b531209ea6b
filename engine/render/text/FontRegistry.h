// Font names to font files, and the FreeType faces behind them.
//
// A name that is a path to an existing .ttf/.otf file is used as it is; a
// registered name maps to its file (the pack's table "fonts/fonts.plist", a
// dictionary "fonts" of name -> file, is read on first use); every other name ("Arial" included)
// falls back to the bundled DejaVu Sans ("fonts/DejaVuSans.ttf" in the asset
// pack, else the system's DejaVu folder). Faces are opened once and kept.
//
// Glyphs are loaded (hinted and rendered) once per face, pixel size and code
// point and kept with their coverage bitmaps, so text that is laid out again,
// or other text in the same font, costs no FreeType work. A resolved name is
// remembered until fonts are registered or the asset root changes.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace eng {

template <class>
class RuntimeSlot;

class FontRegistry {
public:
    static FontRegistry& instance();
    ~FontRegistry();

    void registerFont(const std::string& name, const std::string& file);
    // Adds the names of a font table (plist with a "fonts" dictionary); answers how many.
    int loadFontTable(const std::string& plistFile);
    // The file a name resolves to; empty when not even the fallback exists.
    std::string fileForName(const std::string& name) const;
    // A face for the name at the pixel size; null (with a log line) when no font can be opened.
    FT_FaceRec_* face(const std::string& name, int pixelSize);

    // One glyph of a face at a pixel size, as FreeType loads it.
    struct Glyph {
        bool hasAdvance = false;  // the outline loaded (FT_LOAD_DEFAULT)
        int advance = 0;          // whole pixels
        bool rendered = false;    // the bitmap rendered (FT_LOAD_RENDER)
        int renderedAdvance = 0;  // whole pixels, as loaded with the bitmap
        int left = 0, top = 0;    // bitmap origin from the pen position, y up
        unsigned width = 0, rows = 0;
        std::vector<uint8_t> coverage;  // rows x width, top row first
    };
    // The glyph for a code point of a face that face() answered at pixelSize.
    const Glyph& glyph(FT_FaceRec_* face, int pixelSize, char32_t codePoint);

private:
    template <class>
    friend class RuntimeSlot;
    FontRegistry() = default;

    FT_LibraryRec_* _library = nullptr;
    void loadPackTableOnce() const;
    std::string resolveName(const std::string& name) const;

    std::map<std::string, std::string> _names;
    mutable bool _packTableLoaded = false;
    std::map<std::string, FT_FaceRec_*> _faces;  // by file
    std::map<FT_FaceRec_*, int> _faceSizes;      // pixel size each face is set to

    mutable std::string _resolvedRoot;  // asset root the resolved names belong to
    mutable std::unordered_map<std::string, std::string> _resolved;

    struct GlyphKey {
        FT_FaceRec_* face;
        int pixelSize;
        char32_t codePoint;
        bool operator==(const GlyphKey& o) const {
            return face == o.face && pixelSize == o.pixelSize && codePoint == o.codePoint;
        }
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const {
            return std::hash<const void*>()(k.face) ^ (size_t(k.pixelSize) << 21) ^ size_t(k.codePoint) * 0x9E3779B1u;
        }
    };
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> _glyphs;
};

}  // namespace eng
