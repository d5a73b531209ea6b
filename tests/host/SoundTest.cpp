// Sound and music decisions on the recording audio backend: mute settings,
// volume-zero mode, the music state and the effect registry.
#include "tests/host/HostTestEnvironment.h"

namespace {

using Call = eng::RecordingAudioBackend::Call;

}  // namespace

// Drives the sound functions of QXUtils and compares the calls that reach the recording backend,
// in order. Tests clear the records after their set-up, so that a comparison sees just the step
// under test; calls() serves for whole sequences and lastOf() for the details of one call. Muting
// has two modes: by default the sound goes on at volume zero, and after setVolume0ToMute(false) it
// is paused, stopped or not started. That mode, the mute flags and the effect registry are
// process-wide state, which the fixture renews for each test.
class SoundTest : public HostTest {
protected:
    // Keeps the order of the records but drops names and volumes, so a whole sequence can be
    // compared with a literal list.
    std::vector<Call> calls() const {
        std::vector<Call> out;
        for (const auto& r : audio->records()) out.push_back(r.call);
        return out;
    }
    // Searches from the newest record back. The pointer refers to the backend's own records, so
    // use it before the next clearRecords() or sound call, and rule out null before reading name
    // or loop.
    const eng::RecordingAudioBackend::Record* lastOf(Call call) const {
        const auto& records = audio->records();
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->call == call) return &*it;
        return nullptr;
    }
};

TEST_F(SoundTest, MutingMusicWhileNothingPlaysOnlyStoresTheSetting) {
    // This volume must outlast the mute: the backend goes to 0 when the music starts, and unmuting
    // has to bring back 0.7.
    QXUtils::setBackgroundMusicVolume(0.7f);
    audio->clearRecords();
    QXUtils::setIsBGMusicMute(true);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(eng::UserDefaults::instance().getInt("isBGMusicMute", 0), 1);

    // Volume-zero mode (the default): the music starts, silent.
    QXUtils::playBackgroundMusic("music/fair.mp3");
    // The volume is set before the play call; the other way round, the start of the track could be
    // heard although music is muted.
    EXPECT_EQ(calls(), (std::vector<Call>{Call::SetMusicVolume, Call::PlayMusic}));
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.0f);
    EXPECT_TRUE(lastOf(Call::PlayMusic)->loop);

    audio->clearRecords();
    QXUtils::setIsBGMusicMute(false);
    // The track has been running silently since it was started, so unmuting needs only the volume.
    // A second PlayMusic would start it again from the beginning.
    EXPECT_EQ(calls(), (std::vector<Call>{Call::SetMusicVolume}));
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
}

TEST_F(SoundTest, MutedMusicOutsideVolumeZeroModeIsNotStarted) {
    QXUtils::setVolume0ToMute(false);
    QXUtils::setIsBGMusicMute(true);
    audio->clearRecords();
    QXUtils::playBackgroundMusic("music/fair.mp3");
    EXPECT_TRUE(calls().empty());
    QXUtils::setIsBGMusicMute(false);  // never played, so it is started now
    ASSERT_NE(lastOf(Call::PlayMusic), nullptr);
    EXPECT_EQ(lastOf(Call::PlayMusic)->name, "music/fair.mp3");
}

TEST_F(SoundTest, MuteAndUnmuteAfterPauseMusicRestartsTheMusic) {
    QXUtils::setVolume0ToMute(false);
    QXUtils::playBackgroundMusic("music/fair.mp3");
    QXUtils::pauseMusic();  // the application went to the background
    EXPECT_EQ(lastOf(Call::StopMusic) != nullptr, true);
    audio->clearRecords();
    // pauseMusic() stopped the track, so the backend holds nothing that could be resumed. The
    // unmute has to notice this and play the remembered file again.
    QXUtils::setIsBGMusicMute(true);
    QXUtils::setIsBGMusicMute(false);
    ASSERT_NE(lastOf(Call::PlayMusic), nullptr);  // from the beginning, not resumed
    EXPECT_EQ(lastOf(Call::PlayMusic)->name, "music/fair.mp3");
    EXPECT_EQ(lastOf(Call::ResumeMusic), nullptr);
}

TEST_F(SoundTest, MuteAndUnmuteOfPlayingMusicPausesAndResumes) {
    QXUtils::setVolume0ToMute(false);
    QXUtils::playBackgroundMusic("music/fair.mp3");
    audio->clearRecords();
    QXUtils::setIsBGMusicMute(true);
    QXUtils::setIsBGMusicMute(true);  // no change: nothing happens
    QXUtils::setIsBGMusicMute(false);
    // The second mute repeats the stored value and adds no call, so one pause is matched by one
    // resume.
    EXPECT_EQ(calls(), (std::vector<Call>{Call::PauseMusic, Call::ResumeMusic}));
}

TEST_F(SoundTest, PauseAndResumeMusicFollowTheMuteSetting) {
    QXUtils::playBackgroundMusic("music/fair.mp3");
    audio->clearRecords();
    QXUtils::pauseMusic();
    EXPECT_EQ(calls(), (std::vector<Call>{Call::StopMusic, Call::StopAllEffects}));
    audio->clearRecords();
    QXUtils::resumeMusic();
    // pauseMusic() stops the track instead of pausing it, so coming back means a new PlayMusic.
    // The effects that were stopped with it are not played again.
    EXPECT_EQ(calls(), (std::vector<Call>{Call::PlayMusic}));

    QXUtils::setIsBGMusicMute(true);
    audio->clearRecords();
    QXUtils::pauseMusic();
    QXUtils::resumeMusic();
    // While music is muted neither function touches the backend, not even in volume-zero mode,
    // where the track itself is still playing silently.
    EXPECT_TRUE(calls().empty());

    QXUtils::setIsBGMusicMute(false);
    QXUtils::stopBackgroundMusic();
    audio->clearRecords();
    QXUtils::resumeMusic();  // stopped music stays stopped
    EXPECT_TRUE(calls().empty());
}

TEST_F(SoundTest, MusicVolumeIsKeptButNotAppliedWhileMutedInVolumeZeroMode) {
    QXUtils::setIsBGMusicMute(true);
    audio->clearRecords();
    QXUtils::setBackgroundMusicVolume(0.4f);
    EXPECT_TRUE(calls().empty());
    // The getter answers with the stored volume, not with the backend's current 0, so a settings
    // screen can show 0.4 while muted.
    EXPECT_FLOAT_EQ(QXUtils::getBackgroundMusicVolume(), 0.4f);
    QXUtils::setIsBGMusicMute(false);
    QXUtils::setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.5f);
}

TEST_F(SoundTest, EffectMuteInBothModes) {
    QXUtils::addEffect("sound/button.ogg");
    QXUtils::setIsEffectMute(true);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.0f);
    uint32_t id = QXUtils::playEffect("button");
    EXPECT_NE(id, QXUtils::kInvalidSoundId);  // plays, silently
    QXUtils::setIsEffectMute(false);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);

    QXUtils::setVolume0ToMute(false);
    audio->clearRecords();
    QXUtils::setIsEffectMute(true);
    // Outside volume-zero mode muting pauses the effects that are playing and leaves the volume
    // alone; unmuting must then resume them.
    EXPECT_EQ(calls(), (std::vector<Call>{Call::PauseAllEffects}));
    EXPECT_EQ(QXUtils::playEffect("button"), QXUtils::kInvalidSoundId);
    EXPECT_EQ(lastOf(Call::PlayEffect), nullptr);
    // The forced variant skips the mute check, so it returns a real id where playEffect() has just
    // refused the same key.
    EXPECT_NE(QXUtils::playEffectForce("button"), QXUtils::kInvalidSoundId);
    audio->clearRecords();
    QXUtils::setIsEffectMute(false);
    EXPECT_EQ(calls(), (std::vector<Call>{Call::ResumeAllEffects}));
}

TEST_F(SoundTest, MuteSettingsSurviveARelaunch) {
    QXUtils::setIsBGMusicMute(true);
    QXUtils::setIsEffectMute(true);
    relaunch();
    EXPECT_TRUE(QXUtils::getIsBGMusicMute());
    EXPECT_TRUE(QXUtils::getIsEffectMute());
    // Read once, then answered from the cache.
    eng::UserDefaults::instance().setInt("isBGMusicMute", 0);
    EXPECT_TRUE(QXUtils::getIsBGMusicMute());
}

TEST_F(SoundTest, EffectRegistryKeysAndPreloads) {
    QXUtils::addEffect("sound/button.ogg");
    QXUtils::addEffect("coin", "sound/coins-2.mp3");
    QXUtils::addEffectOnce("other/button.wav");  // key "button" exists already
    QXUtils::addEffectOnce("sound/pop.mp3");
    // The key is the file name without folder and extension unless one is given. The vector keeps
    // the order of registration, so positions serve as indices: "coin" is 1.
    EXPECT_EQ(QXUtils::s_effectKeyVector, (std::vector<std::string>{"button", "coin", "pop"}));
    EXPECT_EQ(QXUtils::getEffectIndexByKey("coin"), 1);
    EXPECT_EQ(QXUtils::getEffectIndexByKey("nope"), -1);
    ASSERT_NE(lastOf(Call::PreloadEffect), nullptr);
    EXPECT_EQ(lastOf(Call::PreloadEffect)->name, "sound/pop.mp3");

    audio->clearRecords();
    EXPECT_EQ(QXUtils::playEffect("nope"), QXUtils::kInvalidSoundId);
    // With three effects the valid indices are 0 to 2. Both 7 and -1, the answer for an unknown
    // key, must be turned away before the backend is called.
    EXPECT_EQ(QXUtils::playEffectForceByIndex(7), QXUtils::kInvalidSoundId);
    EXPECT_EQ(QXUtils::playEffectForceByIndex(-1), QXUtils::kInvalidSoundId);
    EXPECT_TRUE(calls().empty());

    uint32_t id = QXUtils::playEffect("coin", true);
    ASSERT_NE(lastOf(Call::PlayEffect), nullptr);
    EXPECT_EQ(lastOf(Call::PlayEffect)->name, "sound/coins-2.mp3");
    EXPECT_TRUE(lastOf(Call::PlayEffect)->loop);
    QXUtils::stopEffect(id);
    EXPECT_FALSE(audio->isEffectPlaying(id));

    audio->clearRecords();
    QXUtils::clearEffect();
    // One unload for each registered effect, three here. The refused "other/button.wav" took no
    // place in the registry and so adds none.
    EXPECT_EQ(calls(), (std::vector<Call>(3, Call::UnloadEffect)));
    EXPECT_TRUE(QXUtils::s_effectVector.empty());
}
