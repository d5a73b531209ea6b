// The sound-device backend of the audio engine, on SDL2_mixer.
//
// Effects are decoded once into chunks (wav, ogg, mp3) and mixed on a pool of
// channels that grows when every channel is busy; each play remembers which
// channel carries its id, so an id whose channel finished or was reused for
// another play names no sound any more. Music is one streamed track. This is
// the only code that uses SDL for sound; nothing here runs headless.
//
// Create it with open(): it answers null (and logs why) when no sound device
// can be opened, and openAudioBackend() then falls back to the silent
// recording backend.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

struct SdlMixerOptions {
    int frequency = 44100;
    int channels = 2;         // output channels (stereo)
    int chunkSize = 1024;     // samples per mixing buffer
    int mixingChannels = 16;  // initial effect voices; grows on demand
};

class SdlMixerAudioBackend final : public eng::AudioBackend {
public:
    static std::unique_ptr<SdlMixerAudioBackend> open(const SdlMixerOptions& options = {});
    ~SdlMixerAudioBackend() override;

    const char* name() const override { return "sdl-mixer"; }

    bool preloadEffect(const std::string& name, const std::string& path) override;
    void unloadEffect(const std::string& name, const std::string& path) override;
    bool playEffect(uint32_t id, const std::string& name, const std::string& path,
                    bool loop) override;
    void stopEffect(uint32_t id) override;
    void resumeEffect(uint32_t id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;
    void shutdown() override;

    // Whether the id still names a playing or paused effect.
    bool isEffectActive(uint32_t id) const { return _open && channelOf(id) >= 0; }

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& name, const std::string& path);
    int channelOf(uint32_t id) const;  // -1 when the id names no live sound

    bool _open = false;
    std::map<std::string, Mix_Chunk*> _chunks;  // by resolved path; owned
    std::vector<uint32_t> _channelIds;          // id last started on each channel
    _Mix_Music* _music = nullptr;               // owned
    int _effectsVolume = 128;                   // SDL_mixer scale 0..128
};

// The backend for a program with a window: SDL2_mixer when a sound device
// opens, otherwise the silent recording backend with a log line saying so.
std::unique_ptr<eng::AudioBackend> openAudioBackend(const SdlMixerOptions& options = {});

}  // namespace platform
