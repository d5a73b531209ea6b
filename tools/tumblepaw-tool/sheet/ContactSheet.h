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
// With poses, every skeleton gets one cell per pose (an animation at a time,
// optionally in a skin), so character rigs can be judged in motion; `only`
// keeps the files under one folder, `scale` lets pictures and skeletons grow
// up to that factor (2 shows 2x atlas pages pixel for pixel).
//
//   std::string error;
//   if (!tptool::writeContactSheet({.assetDir = "assets", .output = "sheet.png"}, error)) fail(error);
#pragma once

#include <string>
#include <vector>

namespace tptool {

struct SheetPose {
    std::string animation;
    float time = 0;
    std::string skin;  // empty: the skeleton's own choice (setup skin, or its first named skin)
};

// "wave@0.6" or "wave@0.6:cap" (animation, time in seconds, skin); false when malformed.
bool parseSheetPose(const std::string& text, SheetPose& pose);

struct ContactSheetOptions {
    std::string assetDir = "assets";
    std::string output = "contact-sheet.png";
    int columns = 10;
    int cell = 180;  // pixels per cell side, label excluded
    std::string only;              // pack-relative path prefix; empty: every file
    std::vector<SheetPose> poses;  // empty: the first frame of the first animation
    float scale = 1;               // largest magnification; from 1.5 up pictures load their "@2x" variants
};

struct ContactSheetResult {
    int images = 0;
    int skeletons = 0;
    int width = 0, height = 0;
    std::vector<std::string> problems;  // files that could not be drawn, one line each
};

bool writeContactSheet(const ContactSheetOptions& options, ContactSheetResult& result, std::string& error);

}  // namespace tptool
