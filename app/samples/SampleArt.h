// Pictures for the samples, drawn in code so they need no asset
// files: soft discs, stars, capsules, ellipses and a vertical gradient, as
// textures.
#pragma once

#include "engine/math/Color.h"

namespace eng {
class Node;
class Texture2D;
}

namespace tpsamples {

// Autoreleased; null without a GL-capable texture (never the case once the
// renderer exists).
eng::Texture2D* discTexture(int radius, eng::Color3B colour);
eng::Texture2D* starTexture(int radius, int points, eng::Color3B colour);
eng::Texture2D* gradientTexture(int height, eng::Color3B top, eng::Color3B bottom);

// A capsule (ends rounded by half the height) and an ellipse filling w x h.
eng::Texture2D* pillTexture(int width, int height, eng::Color3B colour);
eng::Texture2D* ellipseTexture(int width, int height, eng::Color3B colour);

// A window-sized vertical gradient behind everything else of `page`.
void addBackdrop(eng::Node* page, eng::Color3B top, eng::Color3B bottom);
// A fair day behind everything else of `page`: a sky, a sun, a few clouds
// and two rolling hills.
void addFairground(eng::Node* page);
// A caption line of the page's own, centred at (x, y).
void addCaption(eng::Node* page, const char* text, float x, float y, float size = 22.0f,
                eng::Color3B colour = {40, 50, 90});

}  // namespace tpsamples
