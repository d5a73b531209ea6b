// One headless GL context and renderer for the inspection commands, made on
// first use at the largest size asked for and kept for the process (tearing
// the driver down at exit would hide its own allocations from the leak
// checker). Pictures are read back and saved as PNG.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Renderer;
}

namespace tptool {

// Draws with `draw` into a width x height picture (origin bottom-left, one
// unit one pixel, cleared to `clear`), saves it to `path`. False with `error`.
bool renderPicture(int width, int height, const float clear[4], const std::function<void(eng::Renderer&)>& draw,
                   const std::string& path, std::string& error);

}  // namespace tptool
