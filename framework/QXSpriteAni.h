// QXSpriteAni: a framework sprite that plays a frame animation built from
// numbered image files (prefix + number zero-padded to `digits` + ".png").
//
// The frame action always carries tag 1331, so playAni and stopAni find it;
// the file the sprite was created from is the frame restoreToOriginalFrame
// shows again. A missing frame image is replaced by the placeholder (with a
// log line) so the animation keeps its length.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "framework/QXSprite.h"

namespace eng {
class Action;
class FrameAnimation;
}  // namespace eng

class QXSpriteAni : public QXSprite {
public:
    static constexpr int kAniActionTag = 1331;

    static QXSpriteAni* create(const std::string& file);

    QXSpriteAni();
    ~QXSpriteAni() override;

    void initAni(const std::string& prefix, int count, float delay, unsigned loops, bool restoreAtEnd, int start,
                 int digits);
    eng::FrameAnimation* getAnimation() const;
    void playAni(bool forever, bool restoreFirst, bool reverse);
    // Tags the given action 1331 and runs it.
    void playAni(eng::Action* action, bool restoreFirst);
    void stopAni(bool restore);
    void restoreToOriginalFrame();

protected:
    eng::RefPtr<eng::FrameAnimation> animation;
};
