// The framework demo: every part of FrameworkSampleLayer on one screen, under
// the title "Tap the buttons, drag the animals".
#pragma once

#include "engine/core/Scene.h"

namespace tpsamples {

class FrameworkSampleLayer;

class FrameworkDemoScene : public eng::Scene {
public:
    static FrameworkDemoScene* create();
    bool init() override;
    FrameworkSampleLayer* layer() const { return _layer; }

private:
    FrameworkSampleLayer* _layer = nullptr;  // a child, owned by the tree
};

// The scene, auto-released; null (with a log line) when it cannot be built.
FrameworkDemoScene* createFrameworkDemoScene();

}  // namespace tpsamples
