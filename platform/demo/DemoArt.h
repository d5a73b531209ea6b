// Pictures for the engine demo, drawn in code so the demo needs no asset
// files: soft discs, stars and a vertical gradient, as textures.
#pragma once

#include "engine/math/Color.h"

namespace eng {
class Texture2D;
}

namespace demo {

// Autoreleased; null without a GL-capable texture (never the case once the
// renderer exists).
eng::Texture2D* discTexture(int radius, eng::Color3B colour);
eng::Texture2D* starTexture(int radius, int points, eng::Color3B colour);
eng::Texture2D* gradientTexture(int height, eng::Color3B top, eng::Color3B bottom);

}  // namespace demo
