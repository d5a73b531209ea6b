/*
 * Starts the demo by setting up the director's view and frame interval, then building the scene
 * and handing it over. While the app is in the background, the animation and the sound effects are
 * held; the two handlers mirror each other, so what one stops the other starts again.
 */
#include "app/samples/FrameworkDemoApplication.h"

#include "app/samples/FrameworkDemoScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"

namespace tpsamples {

FrameworkDemoApplication::~FrameworkDemoApplication() { eng::AudioEngine::instance().shutdown(); }

bool FrameworkDemoApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60.0);
    FrameworkDemoScene* scene = createFrameworkDemoScene();
    // Without a scene the launch is reported as failed, and the director is never asked to run a
    // null one.
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

void FrameworkDemoApplication::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::AudioEngine::instance().pauseAllEffects();
}

void FrameworkDemoApplication::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::AudioEngine::instance().resumeAllEffects();
}

}  // namespace tpsamples
