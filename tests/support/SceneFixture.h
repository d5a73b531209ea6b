// A GoogleTest fixture with fresh process-wide state (RuntimeFixture), a
// manual engine clock and a running scene, stepped frame by frame at 1/60 s.
// Header-only; link eng_core.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/RuntimeFixture.h"

namespace tp::testing {

class SceneFixture : public RuntimeFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        RuntimeFixture::SetUp();
        eng::setEngineClock(&clock);
        scene = eng::Scene::create();
        director().runWithScene(scene);
    }

    eng::Director& director() { return eng::Director::instance(); }

    // Advances the clock and runs one frame, n times.
    void frames(int n = 1, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            clock.advance(dt);
            director().mainLoop(dt);
        }
    }

    // One touch phase at a design point (the default view maps design points 1:1 to pixels, y flipped).
    void touch(eng::TouchPhase phase, int id, float x, float y) {
        eng::Vec2 pixel = director().getView().designToView({x, y});
        director().handleTouches(phase, &id, &pixel.x, &pixel.y, 1);
    }
    void tap(float x, float y, int id = 0) {
        touch(eng::TouchPhase::Began, id, x, y);
        touch(eng::TouchPhase::Ended, id, x, y);
    }

    eng::ManualClock clock;
    eng::Scene* scene = nullptr;
};

}  // namespace tp::testing
