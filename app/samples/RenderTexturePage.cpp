/*
 * Draws a pattern into an off-screen canvas once, then stamps a brush on it wherever a touch
 * begins or moves. Both touch handlers lead to paint(), which converts the location to canvas
 * coordinates and draws without clearing, so earlier strokes remain.
 */
#include "app/samples/RenderTexturePage.h"

#include "app/samples/SampleArt.h"
#include "engine/core/Touch.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/nodes/Sprite.h"

namespace tpsamples {

RenderTexturePage* RenderTexturePage::create() { return eng::createAutoreleased<RenderTexturePage>(); }

RenderTexturePage::~RenderTexturePage() {
    if (_brush) _brush->release();
}

bool RenderTexturePage::init() {
    if (!Layer::init()) return false;
    addBackdrop(this, {230, 220, 250}, {190, 170, 230});
    addCaption(this, "a render texture: drag a finger to paint", 512, 610, 26);

    _canvas = eng::RenderTexture::create(kCanvasWidth, kCanvasHeight);
    if (!_canvas) return true;  // no GL: the page stays without its canvas
    _canvas->setAnchorPoint({0.0f, 0.0f});
    _canvas->setPosition(kCanvasX, kCanvasY);
    addChild(_canvas);
    _brush = eng::Sprite::createWithTexture(discTexture(14, {200, 40, 120}));
    // No parent node holds the brush, so it needs this reference to outlive init(); the destructor
    // gives it back.
    if (_brush) _brush->retain();
    // Uses _canvas unchecked, so it must come after the null test above.
    drawPattern();
    setTouchEnabled(true);
    return true;
}

void RenderTexturePage::drawPattern() {
    _canvas->beginWithClear({1.0f, 0.98f, 0.92f, 1.0f});
    const eng::Color3B colours[] = {{255, 94, 98}, {255, 196, 61}, {88, 214, 141}, {84, 160, 255}};
    for (int i = 0; i < 12; ++i) {
        eng::Texture2D* texture = i % 3 == 0 ? starTexture(34, 5, colours[i % 4]) : discTexture(26, colours[i % 4]);
        eng::Sprite* piece = texture ? eng::Sprite::createWithTexture(texture) : nullptr;
        if (!piece) continue;
        // The pieces step 48 to the right, from x = 60 to 588, while the height jumps about: i = 2
        // gives 80 + 26 * 2 * 3 = 236 and i = 3 gives 80 + 26 * 3 * 1 = 158.
        piece->setPosition(60.0f + 48.0f * float(i), 80.0f + 26.0f * float(i % 5) * float(i % 2 ? 1 : 3));
        _canvas->visitNode(piece);
    }
    _canvas->end();
}

void RenderTexturePage::paint(const eng::Vec2& location) {
    if (!_canvas || !_brush) return;
    const eng::Vec2 local{location.x - kCanvasX, location.y - kCanvasY};
    // Tests the centre of the brush only, edges included, so a stamp near the rim can reach past
    // the canvas.
    if (local.x < 0 || local.y < 0 || local.x > kCanvasWidth || local.y > kCanvasHeight) return;
    _brush->setPosition(local);
    _canvas->begin();
    _canvas->visitNode(_brush);
    _canvas->end();
    // Counts stamps, not gestures: one finger that touches the canvas and moves three times on it
    // adds 4.
    ++_strokes;
}

void RenderTexturePage::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) paint(t->getLocation());
}

void RenderTexturePage::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) paint(t->getLocation());
}

}  // namespace tpsamples
