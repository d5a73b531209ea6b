/*
 * Connects the samples catalogue to the life cycle of the application. Launch prepares the view
 * and the frame interval before it builds the scene, because the scene lays itself out by the
 * director's window size. The background and foreground handlers mirror each other, so a call
 * added to one needs its counterpart in the other.
 */
#include "app/samples/SamplesApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "app/samples/SamplesScene.h"

namespace tpsamples {

namespace {
constexpr const char* kTag = "Samples";
}

SamplesApplication::SamplesApplication(SamplesOptions options) : _options(options) {}

SamplesApplication::~SamplesApplication() { eng::AudioEngine::instance().shutdown(); }

bool SamplesApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60.0);
    SamplesScene* scene = SamplesScene::create(_options.firstPage, _options.seed);
    // Checked before anything runs or plays: a failed launch returns false with no scene started
    // and no music.
    if (!scene) {
        ENG_LOGE(kTag, "the samples catalogue could not be built");
        return false;
    }
    director.runWithScene(scene);
    if (_options.music) eng::AudioEngine::instance().playBackgroundMusic(_options.music);
    return true;
}

void SamplesApplication::applicationDidEnterBackground() {
    ++_backgroundCount;
    eng::Director::instance().stopAnimation();
    eng::AudioEngine::instance().pauseBackgroundMusic();
    eng::AudioEngine::instance().pauseAllEffects();
}

void SamplesApplication::applicationWillEnterForeground() {
    ++_foregroundCount;
    eng::Director::instance().startAnimation();
    eng::AudioEngine::instance().resumeBackgroundMusic();
    eng::AudioEngine::instance().resumeAllEffects();
}

}  // namespace tpsamples
