// Frame animations: a FrameAnimation is a list of sprite frames with one delay
// per frame, a loop count and a restore-original-frame flag; Animate plays
// one on a sprite.
//
// Frame i shows during [i, i + 1) x delay of each loop; the duration is
// frames x delay x loops. At the end the last frame stays, unless the
// animation restores the original frame, in which case the frame shown
// before the action comes back when it ends or is stopped. reverse() is a
// copy playing the frames backwards. An empty animation is allowed and does
// nothing for its (zero) duration.
#pragma once

#include <vector>

#include "engine/core/Action.h"
#include "engine/base/Ref.h"
#include "engine/render/nodes/SpriteFrame.h"

namespace eng {

class FrameAnimation : public Ref {
public:
    static FrameAnimation* create();
    static FrameAnimation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delay; }
    void setDelayPerUnit(float delay) { _delay = delay < 0 ? 0 : delay; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getDuration() const { return float(_frames.size()) * _delay * float(_loops); }

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delay = 0.0f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

class Animate : public IntervalAction {
public:
    static Animate* create(FrameAnimation* animation);
    ~Animate() override;

    FrameAnimation* getAnimation() const { return _animation.get(); }
    // A new action playing a copy of the animation backwards.
    Animate* reverse() const;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit Animate(FrameAnimation* animation);

    RefPtr<FrameAnimation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    int _shownIndex = -1;
};

}  // namespace eng
