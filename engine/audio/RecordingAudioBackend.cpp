/*
 * Stands in for a sound device by logging calls and tracking what would be playing. Each operation
 * appends a record through add, then updates the effect map or the music flags, which the state
 * queries read. The check methods instead scan the record list, starting at a position stored per
 * key. Those positions are indexes into _records, so removing records without resetting the marks
 * would make them point at the wrong calls.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/base/Clock.h"

namespace eng {

// The returned reference points into a vector, so it is valid only until the next add; callers
// fill it in at once.
RecordingAudioBackend::Record& RecordingAudioBackend::add(Call call) {
    Record& record = _records.emplace_back();
    record.call = call;
    record.timeMillis = engineClock().nowMillis();
    return record;
}

bool RecordingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    Record& r = add(Call::PreloadEffect);
    r.name = name;
    r.path = path;
    return true;
}

void RecordingAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    Record& r = add(Call::UnloadEffect);
    r.name = name;
    r.path = path;
}

bool RecordingAudioBackend::playEffect(uint32_t id, const std::string& name,
                                       const std::string& path, bool loop) {
    Record& r = add(Call::PlayEffect);
    r.id = id;
    r.name = name;
    r.path = path;
    r.loop = loop;
    // Records the volume in force at this play; a later change gets its own record.
    r.volume = _effectsVolume;
    _effects[id] = Effect{name, loop, false};
    return true;
}

void RecordingAudioBackend::stopEffect(uint32_t id) {
    // The call is recorded even when the id is unknown; only the state change is skipped.
    add(Call::StopEffect).id = id;
    _effects.erase(id);
}

void RecordingAudioBackend::resumeEffect(uint32_t id) {
    add(Call::ResumeEffect).id = id;
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.paused = false;
}

void RecordingAudioBackend::stopAllEffects() {
    add(Call::StopAllEffects);
    _effects.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    add(Call::PauseAllEffects);
    // Affects the effects active now; one played afterwards starts unpaused.
    for (auto& [id, effect] : _effects) effect.paused = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    add(Call::ResumeAllEffects);
    for (auto& [id, effect] : _effects) effect.paused = false;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    add(Call::SetEffectsVolume).volume = volume;
    _effectsVolume = volume;
}

bool RecordingAudioBackend::playMusic(const std::string& name, const std::string& path,
                                      bool loop) {
    Record& r = add(Call::PlayMusic);
    r.name = name;
    r.path = path;
    r.loop = loop;
    r.volume = _musicVolume;
    _musicName = name;
    _musicPlaying = true;
    _musicPaused = false;
    return true;
}

void RecordingAudioBackend::stopMusic() {
    add(Call::StopMusic);
    _musicName.clear();
    _musicPlaying = false;
    _musicPaused = false;
}

void RecordingAudioBackend::pauseMusic() {
    add(Call::PauseMusic);
    // Pausing without music does nothing, so _musicPaused is set only while _musicPlaying is.
    if (_musicPlaying) _musicPaused = true;
}

void RecordingAudioBackend::resumeMusic() {
    add(Call::ResumeMusic);
    _musicPaused = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    add(Call::SetMusicVolume).volume = volume;
    _musicVolume = volume;
}

// Records, check marks and volumes survive, so a test can still inspect the calls afterwards.
void RecordingAudioBackend::shutdown() {
    add(Call::Shutdown);
    _effects.clear();
    _musicName.clear();
    _musicPlaying = false;
    _musicPaused = false;
}

std::string RecordingAudioBackend::soundKey(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    // The folder goes first so that a dot in it cannot cut the name: "v1.2/rim" gives "rim". Only
    // the last extension is dropped, and a leading dot stays: "a.b.mp3" gives "a.b", ".mp3" stays
    // ".mp3".
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

bool RecordingAudioBackend::effectPlayedSinceLastCheck(std::string_view key) {
    auto mark = _checkMarks.find(key);
    for (std::size_t i = mark == _checkMarks.end() ? 0 : mark->second; i < _records.size(); ++i) {
        const Record& r = _records[i];
        if (r.call == Call::PlayEffect && (r.name == key || soundKey(r.name) == key)) {
            // With "popup" at record 0 and "button" at 1, checking "button" sets its mark to 2,
            // while "popup" still scans from 0. A failed check stores nothing, so the next one
            // scans the same records again. Marks use the text passed in, so "button" and
            // "sound/button.mp3" advance separately.
            _checkMarks[std::string(key)] = i + 1;
            return true;
        }
    }
    return false;
}

std::vector<std::string> RecordingAudioBackend::effectsPlayedSinceLastCheck(
    std::string_view key) const {
    auto mark = _checkMarks.find(key);
    std::vector<std::string> keys;
    for (std::size_t i = mark == _checkMarks.end() ? 0 : mark->second; i < _records.size(); ++i) {
        // Plays of other sounds are included, and a sound played twice appears twice.
        if (_records[i].call == Call::PlayEffect) keys.push_back(soundKey(_records[i].name));
    }
    return keys;
}

bool RecordingAudioBackend::isEffectPlaying(uint32_t id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && !it->second.paused;
}

bool RecordingAudioBackend::isEffectPaused(uint32_t id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && it->second.paused;
}

}  // namespace eng
