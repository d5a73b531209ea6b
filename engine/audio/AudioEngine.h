// The audio engine: sound effects and one background-music stream.
//
// It is the front every caller uses; the actual device is an AudioBackend it
// owns (SDL2_mixer in a window, the silent RecordingAudioBackend headless, in
// tests and on machines without a sound device). The front owns the rules
// that must not differ between backends:
//   - every effect play answers a new 32-bit sound id, never 0 and never
//     kInvalidSoundId, even when the file cannot be played (the id then names
//     no sound);
//   - operations on id 0, the invalid id, or an unknown or finished id do
//     nothing;
//   - volumes are clamped to 0..1, apply at once and to later plays;
//   - sound names are resolved to files through a resolver (the file
//     utilities in the program; identity by default), and an effect played
//     without a preload is loaded first.
// It does not mix, decode or know file formats, and it is main-thread only.
//
//     AudioEngine::instance().setBackend(std::make_unique<RecordingAudioBackend>());
//     uint32_t id = AudioEngine::instance().playEffect("sound/rim.mp3", true);
//     AudioEngine::instance().stopEffect(id);
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace eng {

struct AudioEngineOptions {
    // Turns a sound name into the file to open. Empty: the name is the path.
    std::function<std::string(const std::string&)> resolvePath;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    // The id the first play answers; ids count up from it. Tests start near
    // the top of the range to see the wrap.
    uint32_t firstSoundId = 1;
};

class AudioEngine {
public:
    static constexpr uint32_t kInvalidSoundId = 0xFFFFFFFFu;

    // Starts with a silent recording backend until the platform installs one.
    explicit AudioEngine(AudioEngineOptions options = {});
    AudioEngine(std::unique_ptr<AudioBackend> backend, AudioEngineOptions options = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The engine the game uses: the current runtime's (engine/base/Runtime.h).
    static AudioEngine& instance();

    // Replaces the backend: the old one is shut down first, the current
    // volumes are handed to the new one, and nothing keeps playing. A null
    // backend installs a silent recording one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *_backend; }
    void setPathResolver(std::function<std::string(const std::string&)> resolve);

    // Effects.
    void preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);
    uint32_t playEffect(const std::string& name, bool loop = false);
    void stopEffect(uint32_t id);
    void resumeEffect(uint32_t id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const { return _effectsVolume; }

    // Background music: one stream, play replaces the current one.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return _musicVolume; }
    bool isBackgroundMusicPlaying() const;

    // Stops and frees everything (the application's destructor calls it).
    // The engine stays usable: a later play reloads what it needs.
    void shutdown();

private:
    std::string resolve(const std::string& name) const;
    uint32_t nextId();
    static bool isNamedId(uint32_t id) { return id != 0 && id != kInvalidSoundId; }

    std::unique_ptr<AudioBackend> _backend;
    std::function<std::string(const std::string&)> _resolve;
    std::set<std::string> _preloaded;  // names, to unload them all at shutdown
    uint32_t _lastId = 0;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
};

}  // namespace eng
