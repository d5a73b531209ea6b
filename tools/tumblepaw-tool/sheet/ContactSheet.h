// A contact sheet of an asset pack: every picture and every skeleton (posed at
// the first frame of its first animation) scaled into a labelled cell of one
// PNG, so the art of the whole pack can be judged at a glance.
//
// Rendering goes through the engine's own renderer on a surfaceless EGL
// context, so the sheet shows what the game's loader and skeleton runtime
// make of the files (premultiplied textures, atlas regions, skins, poses).
// Atlas page pictures are not shown on their own: their skeletons are.
//
// Not here: layouts (they need the framework layer), sounds.
//
//   std::string error;
//   if (!tptool::writeContactSheet({.assetDir = "assets", .output = "sheet.png"}, error)) fail(error);
#pragma once

#include <string>
#include <vector>

namespace tptool {

struct ContactSheetOptions {
    std::string assetDir = "assets";
    std::string output = "contact-sheet.png";
    int columns = 10;
    int cell = 180;  // pixels per cell side, label excluded
    int scale = 1;   // 2: pictures load their "@2x" variants and are drawn at twice their design size
};

struct ContactSheetResult {
    int images = 0;
    int skeletons = 0;
    int width = 0, height = 0;
    std::vector<std::string> problems;  // files that could not be drawn, one line each
};

bool writeContactSheet(const ContactSheetOptions& options, ContactSheetResult& result, std::string& error);

}  // namespace tptool
