// A fade through black between two scenes: the outgoing scene fades to black
// over the first half, the incoming one from black over the second half.
//
// At the start the outgoing scene gets exit-transition-started and the
// incoming scene enters; both tick meanwhile. At the end the outgoing scene
// exits, is cleaned up and released, then the incoming scene gets its
// entry-transition-finished hook (the director does this at the frame's
// switch point).
//
// The black overlay is a node made by a factory the render module installs;
// without one the transition draws only the scenes.
#pragma once

#include "engine/core/Scene.h"
#include "engine/math/Color.h"

namespace eng {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, Color3B color = Color3B::black());
    ~TransitionFade() override;

    using OverlayFactory = Node* (*)(Color4B color, Size size);
    static void setOverlayFactory(OverlayFactory factory);

    Scene* getIncoming() const { return _incoming; }
    Scene* getOutgoing() const { return _outgoing; }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _elapsed + 1e-6f >= _duration; }
    // 0..1: how black the picture is now.
    float overlayAlpha() const;

    // Director's side.
    void begin(Scene* outgoing);
    void finish();
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    TransitionFade() = default;
    bool initWith(float duration, Scene* incoming, Color3B color);

    Scene* _incoming = nullptr;
    Scene* _outgoing = nullptr;
    Node* _overlay = nullptr;
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    Color3B _overlayColor;
};

}  // namespace eng
