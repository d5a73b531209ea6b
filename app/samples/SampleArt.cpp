/*
 * Generates the samples' textures pixel by pixel and offers helpers that put backdrops, scenery
 * and captions on a page. The shape functions supply only a coverage formula, roughly the distance
 * in pixels to the edge and positive inside, which paint() turns into alpha; gradientTexture()
 * writes its opaque pixels itself. The page helpers skip a piece that cannot be created, so the
 * rest of the page is still built.
 */
#include "app/samples/SampleArt.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace tpsamples {

namespace {

// Straight-alpha RGBA of size w x h where coverage(x, y) gives 0..1.
eng::Texture2D* paint(int w, int h, eng::Color3B colour, const std::function<float(float, float)>& coverage) {
    // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t
    // and not in int.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres keeps shapes symmetric: in a disc 52 wide, the first and
            // last columns are both 25.5 from the middle. The clamp lets a formula return any
            // distance: 7.3 becomes 1, -2 becomes 0, and 0.4 gives a soft edge with alpha 102.
            float a = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            // A little shading towards the lower right gives the shapes some body.
            float shade = 1.0f - 0.25f * (float(x) / float(w) + float(y) / float(h)) * 0.5f;
            // The shade falls from almost 1 to about 0.75, so a channel never exceeds its input
            // and still fits a byte; 200 ends near 150. The colour is not multiplied by the
            // coverage, which goes into alpha alone.
            p[0] = uint8_t(std::lround(colour.r * shade));
            p[1] = uint8_t(std::lround(colour.g * shade));
            p[2] = uint8_t(std::lround(colour.b * shade));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    eng::Image* image = eng::Image::createWithPixels(w, h, pixels.data(), false);
    return image ? eng::Texture2D::createWithImage(image) : nullptr;
}

}  // namespace

// Coverage is the radius minus the distance from the centre: for radius 14, a pixel 13.6 away gets
// 0.4 and one 15 away gets none.
eng::Texture2D* discTexture(int radius, eng::Color3B colour) {
    int size = radius * 2;
    float r = float(radius);
    return paint(size, size, colour, [r](float x, float y) {
        float d = std::hypot(x - r, y - r);
        return r - d;  // one pixel of antialiased edge
    });
}

// The rim follows a cosine of the angle with one wave per point. For radius 34 it lies at 33 on a
// tip and at 17.7 in a notch; the 1 taken off keeps the tips inside the texture.
eng::Texture2D* starTexture(int radius, int points, eng::Color3B colour) {
    int size = radius * 2;
    float r = float(radius);
    return paint(size, size, colour, [r, points](float x, float y) {
        float dx = x - r, dy = y - r;
        float angle = std::atan2(dy, dx);
        float wave = 0.5f + 0.5f * std::cos(angle * float(points));
        float edge = r * (0.55f + 0.45f * wave) - 1.0f;
        return edge - std::hypot(dx, dy);
    });
}

// Measures the distance to the nearest point of a horizontal segment, which rounds both ends with
// half the height as radius. At 100 x 40 the segment runs from x = 20 to 80 at y = 20.
eng::Texture2D* pillTexture(int width, int height, eng::Color3B colour) {
    const float r = height * 0.5f;
    // std::clamp requires left <= right, and max() ensures it when the pill is narrower than high:
    // 20 x 40 gives right = 20 instead of 0.
    const float left = r, right = std::max(r, width - r);
    return paint(width, height, colour, [r, left, right](float x, float y) {
        const float cx = std::clamp(x, left, right);
        return r - std::hypot(x - cx, y - r);
    });
}

eng::Texture2D* ellipseTexture(int width, int height, eng::Color3B colour) {
    const float a = width * 0.5f, b = height * 0.5f;
    return paint(width, height, colour, [a, b](float x, float y) {
        // Dividing by the half axes turns the ellipse into a unit circle, so the rim lies where
        // the length is 1.
        const float dx = (x - a) / a, dy = (y - b) / b;
        // Distance to the rim, roughly in pixels along the shorter axis.
        return (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(a, b);
    });
}

// The four columns are identical, so the texture can be stretched sideways without changing its
// look, as the progress bars do.
eng::Texture2D* gradientTexture(int height, eng::Color3B top, eng::Color3B bottom) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(height) * 4 * 4);
    for (int y = 0; y < height; ++y) {
        // Runs from 0 in the first row to 1 in the last. With a height of 1, max() prevents a
        // division by zero and the single row gets the top colour.
        float t = float(y) / float(std::max(1, height - 1));
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 4 + x) * 4];
            p[0] = uint8_t(std::lround(top.r + (bottom.r - top.r) * t));
            p[1] = uint8_t(std::lround(top.g + (bottom.g - top.g) * t));
            p[2] = uint8_t(std::lround(top.b + (bottom.b - top.b) * t));
            p[3] = 255;
        }
    }
    eng::Image* image = eng::Image::createWithPixels(4, height, pixels.data(), false);
    return image ? eng::Texture2D::createWithImage(image) : nullptr;
}

void addBackdrop(eng::Node* page, eng::Color3B top, eng::Color3B bottom) {
    const eng::Size win = eng::Director::instance().getWinSize();
    if (auto* backdrop = eng::LayerGradient::create(eng::Color4B(top, 255), eng::Color4B(bottom, 255))) {
        backdrop->setContentSize(win);
        page->addChild(backdrop, -10);
    }
}

void addFairground(eng::Node* page) {
    addBackdrop(page, {110, 190, 250}, {200, 236, 255});
    auto place = [page](eng::Texture2D* texture, float x, float y, float scale, uint8_t opacity, int z) {
        if (!texture) return;
        if (eng::Sprite* sprite = eng::Sprite::createWithTexture(texture)) {
            sprite->setPosition(x, y);
            sprite->setScale(scale);
            sprite->setOpacity(opacity);
            page->addChild(sprite, z);
        }
    };
    // The orders stack the scene from back to front: backdrop -10, sun -9, clouds -8, hills -7 and
    // -6. The disc shares the star's order and covers its middle because it is added later.
    place(starTexture(50, 12, {255, 214, 70}), 955, 655, 1.0f, 255, -9);
    place(discTexture(31, {255, 238, 150}), 955, 655, 1.0f, 255, -9);
    const struct { float x, y, scale; } clouds[] = {{170, 610, 1.0f}, {520, 660, 0.7f}, {760, 540, 0.85f}};
    for (const auto& c : clouds) {
        // A cloud is three overlapping discs whose offsets shrink with the scale, so a small cloud
        // keeps its shape: at 0.7 the left disc sits 31.5 from the middle instead of 45.
        place(discTexture(40, {255, 255, 255}), c.x - 45 * c.scale, c.y - 8 * c.scale, c.scale, 235, -8);
        place(discTexture(55, {255, 255, 255}), c.x, c.y, c.scale, 235, -8);
        place(discTexture(38, {255, 255, 255}), c.x + 50 * c.scale, c.y - 10 * c.scale, c.scale, 235, -8);
    }
    // The hills are whole ellipses centred near the bottom edge, so only their upper parts show:
    // this one, 420 high at y = 40, peaks at 250.
    place(ellipseTexture(1100, 420, {140, 208, 96}), 230, 40, 1.0f, 255, -7);
    place(ellipseTexture(1200, 380, {108, 188, 82}), 820, 10, 1.0f, 255, -6);
}

void addCaption(eng::Node* page, const char* text, float x, float y, float size, eng::Color3B colour) {
    if (auto* label = eng::Label::create(text, "Arial", size)) {
        label->setPosition(x, y);
        label->setColor(colour);
        page->addChild(label);
    }
}

}  // namespace tpsamples
