/*
 * Turns an action's progress from 0 to 1 into an index in a list of sprite frames and shows that
 * frame on the target. startWithTarget() resets the shown index and, if the animation asks for it,
 * keeps the sprite's current frame. The end of the run or stop(), whichever comes first, puts that
 * frame back and drops it, so it is restored once.
 */
#include "engine/render/nodes/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/nodes/Sprite.h"

namespace eng {

FrameAnimation* FrameAnimation::create() { return createAutoreleased<FrameAnimation>(); }

FrameAnimation* FrameAnimation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    FrameAnimation* animation = create();
    for (SpriteFrame* f : frames) animation->addSpriteFrame(f);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void FrameAnimation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.emplace_back(frame);
}

Animate* Animate::create(FrameAnimation* animation) {
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

// The duration is read once here, so frames, delay or loops changed on the animation later do not
// alter this action's length.
Animate::Animate(FrameAnimation* animation)
    : IntervalAction(animation ? animation->getDuration() : 0.0f), _animation(animation) {}

Animate::~Animate() = default;

Animate* Animate::reverse() const {
    FrameAnimation* copy = FrameAnimation::create();
    if (_animation) {
        const auto& frames = _animation->getFrames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) copy->addSpriteFrame(it->get());
        copy->setDelayPerUnit(_animation->getDelayPerUnit());
        copy->setLoops(_animation->getLoops());
        copy->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    }
    return create(copy);
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _shownIndex = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = (sprite && _animation && _animation->getRestoreOriginalFrame()) ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    if (_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame.get());
        _originalFrame.reset();
    }
    IntervalAction::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || !_animation || _animation->getFrames().empty()) return;
    const auto& frames = _animation->getFrames();
    const size_t n = frames.size();
    // A loop count of 0 is played as one pass, although getDuration() then answers zero.
    const unsigned loops = std::max(1u, _animation->getLoops());
    // Position in frame units over all loops; t = 1 lands on the last frame.
    double units = double(t) * double(n) * loops;
    // With 4 frames and 2 loops, t = 0.625 gives 5 units and so frame 1 of the second loop. The
    // small addition keeps a product just under a whole number from showing the frame before. At t
    // = 1 the remainder would wrap to frame 0, hence the separate case.
    size_t index = t >= 1.0f ? n - 1 : size_t(std::floor(units + 1e-6)) % n;
    if (int(index) != _shownIndex) {
        sprite->setSpriteFrame(frames[index].get());
        _shownIndex = int(index);
    }
    if (t >= 1.0f && _originalFrame) {
        sprite->setSpriteFrame(_originalFrame.get());
        _originalFrame.reset();
    }
}

}  // namespace eng
