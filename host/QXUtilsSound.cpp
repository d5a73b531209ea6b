// Sound and music: the persisted mute settings, volume-zero mode, the
// background-music state and the effect registry. The audio engine plays;
// these functions decide what it is asked to do.
#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/UserDefaults.h"
#include "host/QXUtils.h"

namespace {

// Keeps what the game wants to hear apart from what the engine is doing, so a mute can be lifted
// correctly later. Muting works in one of two ways, chosen by s_volume0Mute: sound goes on at
// volume zero, or music is paused and new effects are held back. Flags record whether music is
// wanted and whether unmuting must start it anew. Effects are registered in two vectors that share
// their index; playing one looks up its key, applies the mute and hands the file to the engine.
const char* kTag = "QXUtils";

// Mirrors of the persisted ints; -1 until first read.
int g_musicMuteCache = -1;
int g_effectMuteCache = -1;

eng::AudioEngine& audio() { return eng::AudioEngine::instance(); }

// The file name without folder and extension: sound/button.ogg -> button.
std::string effectKeyOf(const std::string& file) {
    std::string name = QXUtils::getFileName(file);
    // The cut is at the last dot, so boss.hit.ogg gets the key boss.hit.
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

bool QXUtils::s_volume0Mute = true;
float QXUtils::s_bgMusicVolume = 1.0f;
std::string QXUtils::s_currentBGMusic;
bool QXUtils::s_bgMusicIsPlaying = false;
bool QXUtils::s_bgMusicChanged = true;
std::vector<std::string> QXUtils::s_effectKeyVector;
std::vector<std::string> QXUtils::s_effectVector;

namespace {

// The mute settings are read from the store again, and no music is playing.
void resetSound() {
    g_musicMuteCache = -1;
    g_effectMuteCache = -1;
    QXUtils::s_volume0Mute = true;
    QXUtils::s_bgMusicVolume = 1.0f;
    QXUtils::s_currentBGMusic.clear();
    QXUtils::s_bgMusicIsPlaying = false;
    QXUtils::s_bgMusicChanged = true;
    QXUtils::s_effectKeyVector.clear();
    QXUtils::s_effectVector.clear();
}

eng::RuntimeStatics g_soundState("QXUtils sound", eng::RuntimeRank::kHost + 30, &resetSound);

}  // namespace

bool QXUtils::getIsBGMusicMute() {
    if (g_musicMuteCache < 0) g_musicMuteCache = eng::UserDefaults::instance().getInt("isBGMusicMute", 0);
    // Only a stored 1 counts as muted.
    return g_musicMuteCache == 1;
}

bool QXUtils::getIsEffectMute() {
    if (g_effectMuteCache < 0) g_effectMuteCache = eng::UserDefaults::instance().getInt("isEffectMute", 0);
    return g_effectMuteCache == 1;
}

void QXUtils::setIsBGMusicMute(bool mute) {
    // An unchanged setting ends here, so the engine gets no second pause or restart and nothing is
    // written.
    if (mute == getIsBGMusicMute()) return;
    g_musicMuteCache = mute ? 1 : 0;
    eng::UserDefaults::instance().setInt("isBGMusicMute", g_musicMuteCache);
    eng::UserDefaults::instance().flush();
    // The setting is saved even when no music is wanted; the next playBackgroundMusic then applies
    // it.
    if (!s_bgMusicIsPlaying) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setBackgroundMusicVolume(0.0f);
            s_bgMusicChanged = false;
        } else if (audio().isBackgroundMusicPlaying()) {
            // Paused here, so unmuting may resume it. Music that pauseMusic()
            // already stopped keeps the changed flag: resuming a stopped
            // stream would leave the game silent, so unmuting restarts it.
            audio().pauseBackgroundMusic();
            s_bgMusicChanged = false;
        }
    } else if (s_volume0Mute) {
        // The stream kept running silently, so giving back the remembered volume is enough.
        audio().setBackgroundMusicVolume(s_bgMusicVolume);
    } else if (s_bgMusicChanged) {
        // A track asked for while muted was never handed to the engine, so there is nothing to
        // resume and it is started here.
        audio().playBackgroundMusic(s_currentBGMusic, true);
    } else {
        audio().resumeBackgroundMusic();
    }
}

void QXUtils::setIsEffectMute(bool mute) {
    if (mute == getIsEffectMute()) return;
    g_effectMuteCache = mute ? 1 : 0;
    eng::UserDefaults::instance().setInt("isEffectMute", g_effectMuteCache);
    eng::UserDefaults::instance().flush();
    if (mute) {
        if (s_volume0Mute)
            audio().setEffectsVolume(0.0f);
        else
            audio().pauseAllEffects();
    } else if (s_volume0Mute) {
        // No effect volume is remembered, unlike the music volume, so it goes back to 1.
        audio().setEffectsVolume(1.0f);
    } else {
        audio().resumeAllEffects();
    }
}

void QXUtils::playBackgroundMusic(const std::string& file) {
    s_currentBGMusic = file;
    // The state is recorded before the mute check, so that unmuting can start a track that was
    // held back.
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        if (!s_volume0Mute) return;
        // A mute read from the store at startup has not been through setIsBGMusicMute, so the
        // volume is brought to zero here before the track starts.
        audio().setBackgroundMusicVolume(0.0f);
    }
    audio().playBackgroundMusic(file, true);
}

void QXUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic();
    s_bgMusicIsPlaying = false;
}

void QXUtils::setBackgroundMusicVolume(float volume) {
    s_bgMusicVolume = volume;
    // While muted at volume zero the new value is only remembered, as passing it on would make the
    // music audible; unmuting applies it.
    if (!(s_volume0Mute && getIsBGMusicMute())) audio().setBackgroundMusicVolume(volume);
}

void QXUtils::pauseMusic() {
    // Set even while muted, so that unmuting in pause mode starts the track anew instead of
    // resuming it.
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic();
    audio().stopAllEffects();
}

void QXUtils::resumeMusic() {
    // pauseMusic stopped the stream, so the track is played again rather than resumed.
    if (!getIsBGMusicMute() && s_bgMusicIsPlaying) audio().playBackgroundMusic(s_currentBGMusic, true);
}

// This and resumeBackgroundMusic go straight to the engine and leave the mute and music flags as
// they are.
void QXUtils::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void QXUtils::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void QXUtils::addEffect(const std::string& key, const std::string& file) {
    // Both vectors must grow together, since an index found in one is used in the other. A key
    // added twice resolves to its first entry.
    s_effectKeyVector.push_back(key);
    s_effectVector.push_back(file);
    audio().preloadEffect(file);
}

void QXUtils::addEffect(const std::string& file) { addEffect(effectKeyOf(file), file); }

void QXUtils::addEffectOnce(const std::string& file) {
    // The test is on the key, not the path, so a file with the same base name in another folder is
    // skipped.
    if (getEffectIndexByKey(effectKeyOf(file)) < 0) addEffect(file);
}

int QXUtils::getEffectIndexByKey(const std::string& key) {
    auto it = std::find(s_effectKeyVector.begin(), s_effectKeyVector.end(), key);
    return it == s_effectKeyVector.end() ? -1 : static_cast<int>(it - s_effectKeyVector.begin());
}

void QXUtils::clearEffect() {
    // Files are unloaded while their names are still known; indices handed out earlier mean
    // nothing afterwards.
    for (const std::string& file : s_effectVector) audio().unloadEffect(file);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

// The registry entry stays, so the indices of other effects do not shift.
void QXUtils::releaseEffect(const std::string& file) { audio().unloadEffect(file); }

uint32_t QXUtils::playEffect(const std::string& key, bool loop) {
    int index = getEffectIndexByKey(key);
    if (index < 0) ENG_LOGD(kTag, "%s: %s", "playEffect", ("no effect registered under " + key).c_str());
    // An unknown key passes on -1, which comes back as kInvalidSoundId.
    return playEffectByIndex(index, loop);
}

uint32_t QXUtils::playEffectByIndex(int index, bool loop) {
    if (getIsEffectMute()) {
        if (!s_volume0Mute) return kInvalidSoundId;
        // Covers a mute that was loaded from the store and so has not yet set the engine's volume.
        audio().setEffectsVolume(0.0f);
    }
    return playEffectForceByIndex(index, loop);
}

uint32_t QXUtils::playEffectForce(const std::string& key, bool loop) {
    // Skips the mute check, but does not raise an engine volume that muting has set to zero.
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

uint32_t QXUtils::playEffectForceByIndex(int index, bool loop) {
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return kInvalidSoundId;
    return audio().playEffect(s_effectVector[static_cast<std::size_t>(index)], loop);
}

void QXUtils::stopEffect(uint32_t id) { audio().stopEffect(id); }

void QXUtils::stopAllEffect() { audio().stopAllEffects(); }
