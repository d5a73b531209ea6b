/*
 * Holds the global layout factors and puts them back to 1 with each runtime, so one run's screen
 * size can't leak into the next.
 */
#include "game/common/ScreenScale.h"

#include "engine/base/Runtime.h"
#include "engine/core/Director.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

namespace {

// Every run starts (and ends) unscaled, until its launch computes them.
eng::RuntimeStatics g_screenScale("screen scale", eng::RuntimeRank::kGame + 15, [] {
    TO_SCALE_WIDTH = 1.0f;
    TO_SCALE_HEIGHT = 1.0f;
});

}  // namespace

float visibleHeightScale() {
    const float h = eng::Director::instance().getVisibleSize().height;
    return h > 0.0f ? h / 768.0f : 1.0f;
}

// The width factor is 1/1024, so 2048 x 1536 gives 2.0 for both.
void setScreenScaleFromVisibleSize(float width, float height) {
    TO_SCALE_WIDTH = width * 0.0009765625f;
    TO_SCALE_HEIGHT = height / 768.0f;
}
