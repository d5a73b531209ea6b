// A silent audio backend that records every call it receives.
//
// Used headless, in tests and whenever no sound device opens. Each call is
// kept as a record with its engine-clock time, the sound name, the id and the
// flag it carried, in call order, so a test or the script runner can ask
// "was the effect `button` played since the last check?". It keeps just
// enough state to answer like a device would: which effects are playing or
// paused (a silent effect never finishes by itself), and whether music plays.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class RecordingAudioBackend final : public AudioBackend {
public:
    enum class Call {
        PreloadEffect, UnloadEffect, PlayEffect, StopEffect, ResumeEffect, StopAllEffects,
        PauseAllEffects, ResumeAllEffects, SetEffectsVolume, PlayMusic, StopMusic,
        PauseMusic, ResumeMusic, SetMusicVolume, Shutdown,
    };

    struct Record {
        Call call;
        int64_t timeMillis = 0;  // engine clock at the call
        std::string name;        // sound name as the caller gave it
        std::string path;        // the file it resolved to
        uint32_t id = 0;
        bool loop = false;
        float volume = 0.0f;
    };

    const char* name() const override { return "recording"; }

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
    bool isMusicPlaying() const override { return _musicPlaying && !_musicPaused; }
    void shutdown() override;

    const std::vector<Record>& records() const { return _records; }
    void clearRecords() { _records.clear(); _checkMarks.clear(); }

    // The key of a sound name: the file name without folder and extension
    // ("sound/button.mp3" -> "button").
    static std::string soundKey(std::string_view name);

    // Whether an effect with that key (or that exact name) was played after
    // the play that the previous successful check of the same key matched;
    // a success moves that key's mark past the play it found. Marks are per
    // key, so one tap playing "popup" then "button" can be checked in either
    // order, and two plays of "button" pass two checks.
    bool effectPlayedSinceLastCheck(std::string_view key);
    // Keys of the effects played after the check mark of `key`, in order,
    // without moving it (what a failed check reports as seen).
    std::vector<std::string> effectsPlayedSinceLastCheck(std::string_view key) const;

    bool isEffectPlaying(uint32_t id) const;
    bool isEffectPaused(uint32_t id) const;
    std::size_t activeEffectCount() const { return _effects.size(); }
    const std::string& musicName() const { return _musicName; }
    float effectsVolume() const { return _effectsVolume; }
    float musicVolume() const { return _musicVolume; }

private:
    Record& add(Call call);

    struct Effect { std::string name; bool loop = false; bool paused = false; };
    std::vector<Record> _records;
    std::map<std::string, std::size_t, std::less<>> _checkMarks;  // key -> records seen
    std::map<uint32_t, Effect> _effects;
    std::string _musicName;
    bool _musicPlaying = false;
    bool _musicPaused = false;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
};

}  // namespace eng
