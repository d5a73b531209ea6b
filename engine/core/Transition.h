// A scene that runs between two scenes for a duration, the director's side of
// every transition.
//
// At the start the outgoing scene gets exit-transition-started and the
// incoming scene enters; both tick meanwhile. At the end the outgoing scene
// exits, is cleaned up and released, then the incoming scene gets its
// entry-transition-finished hook (the director does this at the frame's
// switch point). A transition of zero seconds is a plain replacement.
//
// This base draws the outgoing scene over the first half and the incoming one
// over the second; the kinds of transition (render module) draw their cover on
// top.
#pragma once

#include "engine/core/Scene.h"

namespace eng {

class Transition : public Scene {
public:
    ~Transition() override;

    Scene* getIncoming() const { return _incoming; }
    Scene* getOutgoing() const { return _outgoing; }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _elapsed + 1e-6f >= _duration; }
    // 0..1: the share of the duration that has passed.
    float progress() const;

    // Director's side.
    void begin(Scene* outgoing);
    void finish();
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    Transition() = default;
    bool initWithScene(float duration, Scene* incoming);
    // Called once the outgoing scene is known, before the first frame.
    virtual void onBegin() {}

private:
    Scene* _incoming = nullptr;
    Scene* _outgoing = nullptr;
    float _duration = 0.0f;
    float _elapsed = 0.0f;
};

}  // namespace eng
