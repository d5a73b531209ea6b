/*
 * Plays sound effects and one music track through SDL_mixer. An effect goes from its file path to
 * a decoded chunk cached in _chunks, then to a mixer channel, and _channelIds records the play id
 * given to that channel so that later calls can find it. open() brings up the audio subsystem,
 * decoders, device and channel pool in that order; shutdown() releases the sounds first and then
 * takes these down. The public playback calls test _open, so after shutdown they no longer touch
 * the mixer.
 */
#include "platform/audio/SdlMixerAudioBackend.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace platform {

namespace {
constexpr const char* kTag = "Audio";

// Scales 0..1 to SDL_mixer's 0..128 and rounds to the nearest step: 0.5 gives 64, and 0.3 gives 38
// (from 38.4).
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(const SdlMixerOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGW(kTag, "no audio subsystem: %s", SDL_GetError());
        return nullptr;
    }
    // Missing decoders are not fatal: wav always works, the rest log on load.
    int formats = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if ((formats & (MIX_INIT_MP3 | MIX_INIT_OGG)) != (MIX_INIT_MP3 | MIX_INIT_OGG)) {
        ENG_LOGW(kTag, "some decoders are missing: %s", Mix_GetError());
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.channels,
                      options.chunkSize) != 0) {
        ENG_LOGW(kTag, "no sound device: %s", Mix_GetError());
        // No backend object exists yet whose destructor could clean up, so the earlier steps are
        // undone here by hand.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // From here on the destructor's shutdown() closes the device.
    backend->_open = true;
    // SDL_mixer would free all channels for 0 and only report the count for a negative number, so
    // both become 16. The id table takes the size SDL_mixer reports, because it is indexed by
    // channel number.
    int voices = Mix_AllocateChannels(options.mixingChannels > 0 ? options.mixingChannels : 16);
    backend->_channelIds.assign(static_cast<std::size_t>(voices), 0);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() { shutdown(); }

// Decodes a file on its first use and returns the cached chunk afterwards. A failed load is not
// remembered, so the next call tries the file again. The map keeps ownership; callers must not
// free the result.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& name, const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    // We own the stream: SDL_mixer 2.6 leaks it when asked to free it and the
    // data is not a sound it can decode.
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!chunk) {
        ENG_LOGW(kTag, "cannot load sound '%s' (%s): %s", name.c_str(), path.c_str(),
                 Mix_GetError());
        return nullptr;
    }
    _chunks.emplace(path, chunk);
    return chunk;
}

// Ids stay in the table after their sound ends, so a match counts only while the channel is
// playing or paused. If id 7 finished on channel 2, slot 2 still holds 7 but the result is -1.
int SdlMixerAudioBackend::channelOf(uint32_t id) const {
    for (std::size_t ch = 0; ch < _channelIds.size(); ++ch) {
        int channel = static_cast<int>(ch);
        if (_channelIds[ch] == id && (Mix_Playing(channel) || Mix_Paused(channel))) return channel;
    }
    return -1;
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    return _open && chunkFor(name, path) != nullptr;
}

void SdlMixerAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    if (!_open) return;
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    // A chunk must not be freed while a channel still mixes it.
    for (std::size_t ch = 0; ch < _channelIds.size(); ++ch) {
        int channel = static_cast<int>(ch);
        // Mix_GetChunk also reports the last chunk of a channel that has finished; halting such an
        // idle channel changes nothing.
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

bool SdlMixerAudioBackend::playEffect(uint32_t id, const std::string& name,
                                      const std::string& path, bool loop) {
    if (!_open) return false;
    Mix_Chunk* chunk = chunkFor(name, path);
    if (!chunk) return false;
    // Channel -1 asks for any free channel. The last argument counts repeats: -1 loops for ever, 0
    // plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every voice busy: double the pool once and try again.
        int voices = Mix_AllocateChannels(static_cast<int>(_channelIds.size()) * 2);
        // The table must grow with the pool, for example from 16 to 32, before a new channel
        // number indexes it below. Existing ids keep their slots, so running sounds can still be
        // found.
        _channelIds.resize(static_cast<std::size_t>(voices), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        ENG_LOGW(kTag, "cannot play '%s': %s", name.c_str(), Mix_GetError());
        return false;
    }
    // Volume belongs to the channel, and channels added by growing the pool start at full volume,
    // so the current setting is applied on each play.
    Mix_Volume(channel, _effectsVolume);
    _channelIds[static_cast<std::size_t>(channel)] = id;
    return true;
}

void SdlMixerAudioBackend::stopEffect(uint32_t id) {
    if (!_open) return;
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::resumeEffect(uint32_t id) {
    if (!_open) return;
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (_open) Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (_open) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (_open) Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    // The scaled value is kept for later plays; channel -1 below applies it to the existing
    // channels at once.
    _effectsVolume = mixerVolume(volume);
    if (_open) Mix_Volume(-1, _effectsVolume);
}

bool SdlMixerAudioBackend::playMusic(const std::string& name, const std::string& path,
                                     bool loop) {
    if (!_open) return false;
    // The old track is released before _music is overwritten, so it has already stopped even if
    // the new one fails to load.
    stopMusic();
    _music = Mix_LoadMUS(path.c_str());
    if (!_music) {
        ENG_LOGW(kTag, "cannot load music '%s' (%s): %s", name.c_str(), path.c_str(),
                 Mix_GetError());
        return false;
    }
    // Music counts plays, not repeats: 1 plays the track once, where the effect call above uses 0.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        ENG_LOGW(kTag, "cannot play music '%s': %s", name.c_str(), Mix_GetError());
        Mix_FreeMusic(_music);
        _music = nullptr;
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    if (!_open || !_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (_open && _music) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (_open && _music) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    // SDL_mixer keeps the music volume across tracks, so later plays get it too.
    if (_open) Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays true for a paused track, hence the extra pause test. A track that
    // ended by itself gives false although _music is still set.
    return _open && _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// A second call returns at once, so the destructor may follow an explicit shutdown. Channels halt
// before their chunks are freed, and _open is cleared last because stopMusic() does nothing
// without it.
void SdlMixerAudioBackend::shutdown() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    _chunks.clear();
    _channelIds.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

// The result is never null, so a caller can use it without a test.
std::unique_ptr<eng::AudioBackend> openAudioBackend(const SdlMixerOptions& options) {
    if (auto device = SdlMixerAudioBackend::open(options)) return device;
    ENG_LOGW(kTag, "no sound device; using the silent recording backend");
    return std::make_unique<eng::RecordingAudioBackend>();
}

}  // namespace platform
