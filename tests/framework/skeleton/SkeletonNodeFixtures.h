// Shared pieces of the skeleton node tests: the fixture skeleton (a bear with
// body, head, arm and an empty hat slot on a 64 x 16 page of four colours)
// and a patch image (8 x 8 yellow).
#pragma once

#include <string>

namespace eng {
class Sprite;
}

namespace tp_skeleton_test {

inline std::string fixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/skeleton_node/" + name; }
inline std::string bearJson() { return fixture("bear.json"); }
inline std::string bearAtlas() { return fixture("bear.atlas"); }
inline std::string patchPng() { return fixture("patch.png"); }

// An auto-released sprite showing `image`, running a looping two-frame animation.
eng::Sprite* frameAnimatedSprite(const std::string& image);

}  // namespace tp_skeleton_test
