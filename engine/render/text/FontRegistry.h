// Font names to font files, and the FreeType faces behind them.
//
// A name that is a path to an existing .ttf/.otf file is used as it is; a
// registered name maps to its file (the pack's table "fonts/fonts.plist", a
// dictionary "fonts" of name -> file, is read on first use); every other name ("Arial" included)
// falls back to the bundled DejaVu Sans ("fonts/DejaVuSans.ttf" in the asset
// pack, else the system's DejaVu folder). Faces are opened once and kept.
// Main thread only.
#pragma once

#include <map>
#include <string>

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

private:
    template <class>
    friend class RuntimeSlot;
    FontRegistry() = default;

    FT_LibraryRec_* _library = nullptr;
    void loadPackTableOnce() const;

    std::map<std::string, std::string> _names;
    mutable bool _packTableLoaded = false;
    std::map<std::string, FT_FaceRec_*> _faces;  // by file
};

}  // namespace eng
