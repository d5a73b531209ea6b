// The device side of the audio engine: what a sound driver must do.
//
// AudioEngine owns exactly one backend and talks to it in sound ids it has
// already allocated, so every backend shares the same id rules. A backend
// decodes and plays; it never allocates ids, never resolves asset names and
// never asserts on bad data (a file that cannot be decoded logs one line and
// plays nothing). Operations on ids the backend does not know (never played,
// finished, stopped) do nothing.
//
// Backends: RecordingAudioBackend (silent, records every call; headless runs,
// tests, machines without a sound device) and the SDL2_mixer backend of
// platform/audio.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Short name for log lines ("recording", "sdl-mixer").
    virtual const char* name() const = 0;

    // `name` is the caller's sound name (kept for records and logs), `path`
    // the file it resolved to. Answers whether the sound is now loaded.
    virtual bool preloadEffect(const std::string& name, const std::string& path) = 0;
    virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
    // Starts the effect (loading it first when needed) under `id`. Answers
    // whether it plays; a failure still leaves `id` naming no sound.
    virtual bool playEffect(uint32_t id, const std::string& name, const std::string& path,
                            bool loop) = 0;
    virtual void stopEffect(uint32_t id) = 0;
    virtual void resumeEffect(uint32_t id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // 0..1, already clamped; applies to playing and later effects.
    virtual void setEffectsVolume(float volume) = 0;

    // One music stream: a play replaces the current one.
    virtual bool playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // 0..1, already clamped; applies at once and to later plays.
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;

    // Stops and frees everything; the backend stays callable afterwards and
    // does nothing.
    virtual void shutdown() = 0;
};

}  // namespace eng
