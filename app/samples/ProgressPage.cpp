/*
 * Builds four progress timers from generated textures and gives each the same endless animation.
 * timerOf() makes the timer, init() sets its direction, shape and scale, and addTimer() places it,
 * starts it and captions it. The scale has to be set before addTimer(), which reads it to find the
 * caption's height.
 */
#include "app/samples/ProgressPage.h"

#include "app/samples/SampleArt.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/nodes/ProgressTimer.h"
#include "engine/render/nodes/Sprite.h"

namespace tpsamples {

namespace {

// A null texture or sprite is passed on as a null timer, so callers need a single check for the
// whole chain.
eng::ProgressTimer* timerOf(eng::Texture2D* texture) {
    eng::Sprite* sprite = texture ? eng::Sprite::createWithTexture(texture) : nullptr;
    return sprite ? eng::ProgressTimer::create(sprite) : nullptr;
}

}  // namespace

ProgressPage* ProgressPage::create() { return eng::createAutoreleased<ProgressPage>(); }

bool ProgressPage::init() {
    if (!Layer::init()) return false;
    addBackdrop(this, {210, 240, 255}, {150, 200, 240});

    if (eng::ProgressTimer* radial = timerOf(discTexture(80, {255, 120, 90}))) {
        addTimer(radial, "radial", 200, 480);
    }
    if (eng::ProgressTimer* reverse = timerOf(starTexture(80, 7, {255, 200, 60}))) {
        reverse->setReverseDirection(true);
        addTimer(reverse, "radial, reversed", 200, 230);
    }
    if (eng::ProgressTimer* bar = timerOf(gradientTexture(48, {120, 220, 120}, {40, 150, 70}))) {
        bar->setType(eng::ProgressTimer::Type::Bar);
        // The midpoint is the edge the bar grows from, and the change rate is the axis it grows
        // along: (0, 0.5) with (1, 0) fills from the left at full height.
        bar->setMidpoint({0.0f, 0.5f});
        bar->setBarChangeRate({1.0f, 0.0f});
        bar->setScaleX(100.0f);  // the gradient is 4 pixels wide
        addTimer(bar, "bar, from the left", 560, 480);
    }
    if (eng::ProgressTimer* column = timerOf(gradientTexture(240, {120, 170, 255}, {60, 80, 200}))) {
        column->setType(eng::ProgressTimer::Type::Bar);
        column->setMidpoint({0.5f, 0.0f});
        column->setBarChangeRate({0.0f, 1.0f});
        // Widens the 4 pixel gradient to 60; the height of 240 comes from the texture itself.
        column->setScaleX(15.0f);
        addTimer(column, "bar, from the bottom", 840, 300);
    }
    return true;
}

void ProgressPage::addTimer(eng::ProgressTimer* timer, const char* caption, float x, float y) {
    timer->setPosition(x, y);
    addChild(timer);
    // Fills from 0 to 100 in 2 seconds, rests full for 0.5 and starts again from empty, a cycle of
    // 2.5 seconds.
    timer->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ProgressFromTo::create(2.0f, 0.0f, 100.0f), eng::DelayTime::create(0.5f)})));
    // Half the drawn height plus a gap of 30. The horizontal bar, 48 high and not scaled in y,
    // gets its caption 54 below its centre, at y = 426.
    const float below = timer->getContentSize().height * timer->getScaleY() / 2.0f + 30.0f;
    addCaption(this, caption, x, y - below);
    _timers.push_back(timer);
}

}  // namespace tpsamples
