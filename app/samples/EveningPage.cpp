/*
 * Draws a fairground at dusk whose carousel answers touches and the back and menu keys. init()
 * builds the scene, and looping actions then keep it moving. The touch handlers keep the last
 * place of each finger in _fingers; while there are two, the carousel's size and angle follow
 * them, measured from a baseline that beginPinchIfTwo() records. The back key reverses the spin,
 * and the menu key pauses or resumes the carousel.
 */
#include "app/samples/EveningPage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/nodes/Sprite.h"
#include "app/samples/SampleArt.h"

#include <cmath>
#include <random>

namespace tpsamples {

namespace {
constexpr const char* kTag = "Samples";
// Marks the spin among the carousel's actions, so that a new spin can replace the old one.
constexpr int kCarouselSpinTag = 77;
const eng::Color3B kPalette[] = {{255, 94, 98},  {255, 196, 61}, {88, 214, 141},
                                 {84, 160, 255}, {190, 120, 255}, {255, 140, 200}};
}  // namespace

EveningPage* EveningPage::create(unsigned seed) { return eng::createAutoreleased<EveningPage>(seed); }

bool EveningPage::init(unsigned seed) {
    if (!Layer::init()) return false;
    addSky();
    addSun();
    addBalloons(seed);
    addCarousel();

    _paw = eng::Sprite::createWithTexture(discTexture(28, {120, 72, 40}));
    if (_paw) {
        _paw->setPosition({-100, -100});  // off screen until a finger comes
        addChild(_paw, 10);
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void EveningPage::addSky() {
    eng::Director& director = eng::Director::instance();
    eng::Vec2 origin = director.getVisibleOrigin();
    eng::Size visible = director.getVisibleSize();
    if (auto* sky = eng::Sprite::createWithTexture(gradientTexture(256, {40, 30, 110}, {255, 150, 120}))) {
        sky->setAnchorPoint({0, 0});
        sky->setPosition(origin);
        // The scale treats the gradient as 4 wide and 256 high, so that it stretches over the
        // whole visible area.
        sky->setScaleX(visible.width / 4.0f);
        sky->setScaleY(visible.height / 256.0f);
        addChild(sky, -10);
    }
    // The fairground's grass along the bottom of the visible area.
    if (auto* grass = eng::Sprite::createWithTexture(gradientTexture(64, {70, 190, 90}, {30, 120, 60}))) {
        grass->setAnchorPoint({0, 0});
        grass->setPosition(origin);
        grass->setScaleX(visible.width / 4.0f);
        // The grass is 110 high whatever the height of the screen: 64 * 110 / 64 = 110.
        grass->setScaleY(110.0f / 64.0f);
        addChild(grass, -9);
    }
}

void EveningPage::addSun() {
    auto* sun = eng::Sprite::createWithTexture(starTexture(70, 9, {255, 214, 70}));
    if (!sun) return;
    sun->setPosition({860, 620});
    addChild(sun, -5);
    // The turn and the pulse can run side by side because one changes only the rotation and the
    // other only the scale.
    sun->runAction(eng::RepeatForever::create(eng::RotateBy::create(6.0f, 360.0f)));
    sun->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(1.0f, 1.12f), eng::ScaleTo::create(1.0f, 1.0f)})));
}

void EveningPage::addBalloons(unsigned seed) {
    // The seed picks colours and phases; the same seed gives the same picture.
    std::mt19937 random(seed);
    // Both bounds are included, which matches the six entries of kPalette; a change to the number
    // of colours must change the 5 as well.
    std::uniform_int_distribution<int> colour(0, 5);
    std::uniform_real_distribution<float> phase(0.0f, 2.0f);
    for (int i = 0; i < 6; ++i) {
        auto* balloon = eng::Sprite::createWithTexture(discTexture(26, kPalette[colour(random)]));
        if (!balloon) continue;
        float x = 120.0f + 150.0f * float(i);
        balloon->setPosition({x, 150});
        balloon->setScaleY(1.2f);
        addChild(balloon, -2);
        float delay = phase(random);
        // The wait is part of the loop, so it returns every round and the balloons drift apart: a
        // delay of 0.5 makes a round of 5 seconds, one of 1.5 a round of 6. The move home takes no
        // time and comes when the balloon has fully faded, so the jump is not seen.
        balloon->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::DelayTime::create(delay),
            eng::Spawn::create({eng::MoveTo::create(4.0f, {x + 40.0f, 700.0f}), eng::FadeOut::create(4.0f)}),
            eng::MoveTo::create(0.0f, {x, 150.0f}),
            eng::FadeIn::create(0.5f),
        })));
    }
}

void EveningPage::addCarousel() {
    _carousel = eng::Node::create();
    if (!_carousel) return;
    _carousel->setPosition({400, 330});
    addChild(_carousel, 0);
    if (auto* hub = eng::Sprite::createWithTexture(starTexture(46, 6, {255, 255, 255}))) {
        _carousel->addChild(hub, 1);
    }
    for (int i = 0; i < 6; ++i) {
        auto* seat = eng::Sprite::createWithTexture(discTexture(30, kPalette[i]));
        if (!seat) continue;
        // The seats stand a sixth of a turn apart on a circle of 130: seat 0 at (130, 0), seat 1,
        // at 60 degrees, near (65, 113). As children of the carousel they are carried along when
        // it turns or scales.
        float angle = float(i) * eng::kPi / 3.0f;
        seat->setPosition({std::cos(angle) * 130.0f, std::sin(angle) * 130.0f});
        _carousel->addChild(seat);
        // Each seat also spins on its own axis and breathes.
        seat->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, -360.0f)));
        seat->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeTo::create(0.8f, 150), eng::FadeTo::create(0.8f, 255)})));
    }
    spinCarousel();
}

void EveningPage::spinCarousel() {
    if (!_carousel) return;
    // Two spins at once would add up, and opposite ones would cancel out, so the old one goes
    // first.
    _carousel->stopActionByTag(kCarouselSpinTag);
    // RotateBy is relative, so the new spin goes on from the current angle without a jump.
    eng::Action* spin =
        eng::RepeatForever::create(eng::RotateBy::create(8.0f, _reversed ? -360.0f : 360.0f));
    spin->setTag(kCarouselSpinTag);
    _carousel->runAction(spin);
}

// Stores the fingers' distance and angle beside the carousel's scale and rotation, the point from
// which later moves are measured. Without a fresh baseline, a new pair of fingers would make the
// carousel jump. With any other number of fingers the old values stay as they are.
void EveningPage::beginPinchIfTwo() {
    if (_fingers.size() != 2 || !_carousel) return;
    eng::Vec2 a = _fingers.begin()->second, b = std::next(_fingers.begin())->second;
    // The floor of 1 keeps onTouchesMoved() from dividing by zero when both fingers are at one
    // point.
    _pinchDistance = std::max(1.0f, a.distance(b));
    _pinchAngle = (b - a).angle();
    _pinchScale = _carousel->getScaleX();
    _pinchRotation = _carousel->getRotation();
}

void EveningPage::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) _fingers[t->getId()] = t->getLocation();
    if (_paw && !touches.empty()) _paw->setPosition(touches.front()->getLocation());
    beginPinchIfTwo();
}

void EveningPage::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) {
        _fingers[t->getId()] = t->getLocation();
        // Only the finger that comes first in _fingers leads the paw, so a second one does not
        // make it hop between them.
        if (_paw && t->getId() == _fingers.begin()->first) _paw->setPosition(t->getLocation());
    }
    if (_fingers.size() == 2 && _carousel) {
        eng::Vec2 a = _fingers.begin()->second, b = std::next(_fingers.begin())->second;
        // Measured from the baseline, not from the last move, so rounding does not pile up. With a
        // baseline scale of 1 at distance 200, a distance of 300 gives 1.5, and 1000 gives 5,
        // which is clamped to 4.
        float scale = _pinchScale * std::max(1.0f, a.distance(b)) / _pinchDistance;
        _carousel->setScale(std::clamp(scale, 0.25f, 4.0f));
        // Engine rotations turn clockwise, vector angles counter-clockwise.
        _carousel->setRotation(_pinchRotation - eng::radiansToDegrees((b - a).angle() - _pinchAngle));
    }
}

void EveningPage::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) _fingers.erase(t->getId());
    eng::AudioEngine::instance().playEffect(kTapSound);
    // Lifting one of three fingers leaves a new pair, which needs its own baseline.
    beginPinchIfTwo();
}

// Forgets the fingers without the tap sound that a normal lift plays.
void EveningPage::onTouchesCancelled(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) _fingers.erase(t->getId());
}

void EveningPage::onBackKey() {
    ++_backPresses;
    _reversed = !_reversed;
    ENG_LOGD(kTag, "back key: carousel turns %s", _reversed ? "anticlockwise" : "clockwise");
    // The direction is fixed when the action is made, so the spin is rebuilt to take up the new
    // flag.
    spinCarousel();
}

void EveningPage::onMenuKey() {
    ++_menuPresses;
    _carouselPaused = !_carouselPaused;
    ENG_LOGD(kTag, "menu key: carousel %s", _carouselPaused ? "paused" : "running");
    // The count and the flag have changed by now, even when there is no carousel to pause.
    if (!_carousel) return;
    if (_carouselPaused) {
        _carousel->pause();
    } else {
        _carousel->resume();
    }
}

}  // namespace tpsamples
