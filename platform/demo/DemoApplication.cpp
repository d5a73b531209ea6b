/*
 * Connects the application's life cycle to the shared Director and AudioEngine. Launch builds and
 * runs the scene; the background and foreground calls mirror each other, and each also raises a
 * counter that can be read from outside.
 */
#include "platform/demo/DemoApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "platform/demo/DemoScene.h"

namespace demo {

namespace {
constexpr const char* kTag = "Demo";
}

DemoApplication::DemoApplication(DemoOptions options) : _options(options) {}

DemoApplication::~DemoApplication() { eng::AudioEngine::instance().shutdown(); }

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60.0);
    DemoScene* scene = DemoScene::create(_options.seed);
    // Failure returns before a scene runs or music starts, so a false result leaves nothing
    // playing.
    if (!scene) {
        ENG_LOGE(kTag, "the demo scene could not be built");
        return false;
    }
    director.runWithScene(scene);
    if (_options.music) eng::AudioEngine::instance().playBackgroundMusic(_options.music);
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    // The counter rises on each call; nothing here checks that background and foreground calls
    // alternate.
    ++_backgroundCount;
    eng::Director::instance().stopAnimation();
    eng::AudioEngine::instance().pauseBackgroundMusic();
    eng::AudioEngine::instance().pauseAllEffects();
}

void DemoApplication::applicationWillEnterForeground() {
    ++_foregroundCount;
    eng::Director::instance().startAnimation();
    eng::AudioEngine::instance().resumeBackgroundMusic();
    eng::AudioEngine::instance().resumeAllEffects();
}

}  // namespace demo
