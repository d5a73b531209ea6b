/*
 * Applies the id, volume and name rules, then forwards each request to the one backend the engine
 * owns. A play takes a fresh id, resolves the name to a path and passes both on; the id is
 * returned whatever the backend answers. Clamped volumes are stored here as well as forwarded, so
 * a replacement backend can receive them. _backend is non-null once the constructor has run, which
 * is why the methods call it unchecked.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr const char* kTag = "Audio";

float clampVolume(float volume) {
    // std::clamp would return NaN unchanged, since its comparisons with NaN are false.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

AudioEngine::AudioEngine(AudioEngineOptions options)
    : AudioEngine(std::make_unique<RecordingAudioBackend>(), std::move(options)) {}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, AudioEngineOptions options)
    : _resolve(std::move(options.resolvePath)),
      _effectsVolume(clampVolume(options.effectsVolume)),
      _musicVolume(clampVolume(options.musicVolume)) {
    // nextId increments before it answers, so the counter starts one below. With firstSoundId
    // 0xFFFFFFFE the plays answer 0xFFFFFFFE, then 1.
    _lastId = options.firstSoundId - 1;
    setBackend(std::move(backend));
}

AudioEngine::~AudioEngine() {
    if (_backend) _backend->shutdown();
}

namespace {
RuntimeSlot<AudioEngine> g_audio("AudioEngine", RuntimeRank::kAudio);
}  // namespace

AudioEngine& AudioEngine::instance() { return g_audio.get(); }

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null only on the first call, from the constructor.
    if (_backend) _backend->shutdown();
    // These names were loaded by the old backend, so the new one has nothing to unload for them.
    _preloaded.clear();
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    _backend->setEffectsVolume(_effectsVolume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> resolve) {
    _resolve = std::move(resolve);
}

std::string AudioEngine::resolve(const std::string& name) const {
    return _resolve ? _resolve(name) : name;
}

uint32_t AudioEngine::nextId() {
    // Ids run 1, 2, ... and wrap past the invalid id back to 1, so 0 and
    // kInvalidSoundId never name a sound.
    ++_lastId;
    if (!isNamedId(_lastId)) _lastId = 1;
    return _lastId;
}

void AudioEngine::preloadEffect(const std::string& name) {
    if (name.empty()) {
        ENG_LOGW(kTag, "preloadEffect: empty sound name ignored");
        return;
    }
    // Only names the backend accepted are remembered for unloading at shutdown; the set keeps a
    // repeated name once.
    if (_backend->preloadEffect(name, resolve(name))) _preloaded.insert(name);
}

void AudioEngine::unloadEffect(const std::string& name) {
    if (name.empty()) return;
    _preloaded.erase(name);
    // Forwarded even for names not in _preloaded, because playing an effect can also load it.
    _backend->unloadEffect(name, resolve(name));
}

uint32_t AudioEngine::playEffect(const std::string& name, bool loop) {
    // The id is taken before the name is checked, so an empty name uses one up too.
    uint32_t id = nextId();
    if (name.empty()) {
        ENG_LOGW(kTag, "playEffect: empty sound name, id %u plays nothing", id);
        return id;
    }
    _backend->playEffect(id, name, resolve(name), loop);
    return id;
}

void AudioEngine::stopEffect(uint32_t id) {
    if (isNamedId(id)) _backend->stopEffect(id);
}

void AudioEngine::resumeEffect(uint32_t id) {
    if (isNamedId(id)) _backend->resumeEffect(id);
}

void AudioEngine::stopAllEffects() { _backend->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { _backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { _backend->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    if (name.empty()) {
        ENG_LOGW(kTag, "playBackgroundMusic: empty sound name ignored");
        return;
    }
    _backend->playMusic(name, resolve(name), loop);
}

void AudioEngine::stopBackgroundMusic() { _backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { _backend->resumeMusic(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

bool AudioEngine::isBackgroundMusicPlaying() const { return _backend->isMusicPlaying(); }

// Sounds stop before their files are unloaded. Each name is resolved again here, so whatever the
// resolver captured must still exist. The destructor calls the backend's shutdown once more, so
// backends must accept it twice.
void AudioEngine::shutdown() {
    _backend->stopAllEffects();
    _backend->stopMusic();
    for (const std::string& name : _preloaded) _backend->unloadEffect(name, resolve(name));
    _preloaded.clear();
    _backend->shutdown();
}

}  // namespace eng
