/*
 * Drives AudioEngine against a recording backend and checks both what the engine answers and what
 * reached the device. The fixture gives the backend to the engine but keeps a raw pointer to it,
 * so a test can call the engine and then read the records, volumes and effect states on the other
 * side. A manual clock is installed as the engine clock for as long as a fixture lives, which
 * makes record times exact. The id wrap test builds its own engine because it needs a chosen first
 * id, and the last test calls the recording backend directly, without an engine.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using eng::AudioEngine;
using eng::AudioEngineOptions;
using eng::RecordingAudioBackend;
using Call = RecordingAudioBackend::Call;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    // The clock is installed for the whole process, not just for this engine, so the destructor
    // has to take it out again.
    explicit AudioEngineTest(AudioEngineOptions options = {}) {
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move below, which leaves `backend` null.
        rec = backend.get();
        audio = std::make_unique<AudioEngine>(std::move(backend), std::move(options));
        eng::setEngineClock(&clock);
    }
    // The engine goes while the manual clock is still installed, and the clock is uninstalled
    // before the member it points at is destroyed. Otherwise the engine clock would be left
    // pointing into a dead fixture.
    ~AudioEngineTest() override {
        audio.reset();
        eng::setEngineClock(nullptr);
    }

    // Each comparison adds 0 or 1, so the sum is the number of records of that kind since the
    // backend was made.
    std::size_t count(Call call) const {
        std::size_t n = 0;
        for (const auto& r : rec->records()) n += r.call == call;
        return n;
    }

    // Starts at 1,000,000 ms; the expected record time further down is worked out from this value.
    eng::ManualClock clock{1'000'000};
    // Not owned. The engine owns the backend, so this dangles as soon as the engine drops it; a
    // test that swaps backends must repoint or clear it.
    RecordingAudioBackend* rec = nullptr;
    std::unique_ptr<AudioEngine> audio;
};

// The set folds duplicates together, so a size of 51 (50 plays plus the empty name) proves that no
// id was handed out twice. Looped and one-shot plays alternate and draw from the same ids.
TEST_F(AudioEngineTest, EveryPlayAnswersAFreshNamedId) {
    std::set<uint32_t> ids;
    for (int i = 0; i < 50; ++i) ids.insert(audio->playEffect("sound/button.mp3", i % 2 == 0));
    ids.insert(audio->playEffect(""));  // a bad name still gets an id of its own
    EXPECT_EQ(ids.size(), 51u);
    EXPECT_FALSE(ids.count(0));
    EXPECT_FALSE(ids.count(AudioEngine::kInvalidSoundId));
}

// Starts two ids before the end of the usable range. 0xFFFFFFFD and 0xFFFFFFFE are handed out,
// then 0xFFFFFFFF and 0 are passed over, and counting goes on from 1. A plain increment would give
// both reserved values to real sounds.
TEST(AudioEngineIds, WrapSkipsZeroAndTheInvalidId) {
    AudioEngineOptions options;
    options.firstSoundId = 0xFFFFFFFDu;
    AudioEngine audio(std::make_unique<RecordingAudioBackend>(), options);
    EXPECT_EQ(audio.playEffect("a"), 0xFFFFFFFDu);
    EXPECT_EQ(audio.playEffect("a"), 0xFFFFFFFEu);
    EXPECT_EQ(audio.playEffect("a"), 1u);
    EXPECT_EQ(audio.playEffect("a"), 2u);
}

// The looped effect is paused first so that a stray resume or stop would show as a change of its
// state.
TEST_F(AudioEngineTest, UnsetInvalidAndUnknownIdsNameNoSound) {
    uint32_t looped = audio->playEffect("sound/rim.mp3", true);
    audio->pauseAllEffects();
    // Taken after the pause, so that the comparison covers just the four calls with reserved ids.
    std::size_t before = rec->records().size();
    audio->resumeEffect(0);
    audio->stopEffect(0);
    audio->resumeEffect(AudioEngine::kInvalidSoundId);
    audio->stopEffect(AudioEngine::kInvalidSoundId);
    EXPECT_EQ(rec->records().size(), before) << "ids 0 and invalid never reach the device";
    // Only one effect has been played, so an id 100 further on belongs to nothing. The looped
    // effect must still be paused afterwards.
    audio->stopEffect(looped + 100);  // unknown: the device ignores it
    EXPECT_TRUE(rec->isEffectPaused(looped));
    audio->resumeEffect(looped);
    EXPECT_TRUE(rec->isEffectPlaying(looped));
    // Stopping twice must be harmless, since a caller can hold an id longer than its sound lasts.
    audio->stopEffect(looped);
    audio->stopEffect(looped);  // already stopped
    EXPECT_FALSE(rec->isEffectPlaying(looped));
}

// Uses one looped and one single-shot effect, because both kinds must obey the calls that act on
// all. Pausing covers the effects active at that moment and is not a lasting mode, so `c` starts
// playing at once, and the final stop has to end it along with the other two.
TEST_F(AudioEngineTest, PauseResumeAndStopAllActOnEveryEffect) {
    uint32_t a = audio->playEffect("a", true);
    uint32_t b = audio->playEffect("b", false);
    audio->pauseAllEffects();
    EXPECT_TRUE(rec->isEffectPaused(a));
    EXPECT_TRUE(rec->isEffectPaused(b));
    uint32_t c = audio->playEffect("c");  // a new play is not paused
    EXPECT_TRUE(rec->isEffectPlaying(c));
    audio->resumeAllEffects();
    EXPECT_TRUE(rec->isEffectPlaying(a));
    audio->stopAllEffects();
    EXPECT_EQ(rec->activeEffectCount(), 0u);
}

// Volumes are held to the range 0 to 1: -1 becomes 0 and 7 becomes 1. The engine's getter and the
// device are both read, so a value clamped on one side only would fail.
TEST_F(AudioEngineTest, VolumesClampApplyAtOnceAndToLaterPlays) {
    struct Case { float given; float kept; };
    for (Case c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{7.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        audio->setEffectsVolume(c.given);
        audio->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(rec->effectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(rec->musicVolume(), c.kept);
    }
    // 0.25 differs from every volume kept in the loop, so finding it in the play's record shows
    // that the play picked up the latest setting.
    audio->setEffectsVolume(0.25f);
    audio->playEffect("x");
    EXPECT_FLOAT_EQ(rec->records().back().volume, 0.25f);
}

// Walks one music stream through replace, pause, resume and stop. The second play needs no stop
// before it; the device then names just the new track.
TEST_F(AudioEngineTest, MusicIsOneStreamThatPlaysReplace) {
    audio->playBackgroundMusic("sound/background1.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("sound/background2.mp3");
    EXPECT_EQ(rec->musicName(), "sound/background2.mp3");
    // The last record is the second play, which passed no loop argument.
    EXPECT_TRUE(rec->records().back().loop) << "music loops by default";
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A pause keeps the stream for a later resume, but a stop gives it up, so this call must not
    // bring the music back.
    audio->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// The record keeps the name as the caller gave it beside the path the resolver made from it. Half
// a second is 500 ms, so the time goes from 1,000,000 to 1,000,500; the preload comes before the
// advance, so its time could not be mistaken for the play's.
TEST_F(AudioEngineTest, RecordsCarryEngineClockTimeAndResolvedPath) {
    audio->setPathResolver([](const std::string& name) { return "/assets/" + name; });
    audio->preloadEffect("sound/coin.wav");
    clock.advance(0.5);
    audio->playEffect("sound/coin.wav", true);
    const auto& r = rec->records().back();
    EXPECT_EQ(r.call, Call::PlayEffect);
    EXPECT_EQ(r.timeMillis, 1'000'500);
    EXPECT_EQ(r.name, "sound/coin.wav");
    EXPECT_EQ(r.path, "/assets/sound/coin.wav");
    EXPECT_TRUE(r.loop);
}

// Two sounds are loaded and one is unloaded by hand, which leaves one for shutdown to unload. The
// looped effect and the music would go on by themselves, so their silence afterwards is the work
// of shutdown.
TEST_F(AudioEngineTest, ShutdownStopsAndUnloadsEverythingAndStaysUsable) {
    audio->preloadEffect("sound/a.mp3");
    audio->preloadEffect("sound/b.mp3");
    audio->unloadEffect("sound/b.mp3");
    audio->playEffect("sound/a.mp3", true);
    audio->playBackgroundMusic("sound/background1.mp3");
    // The manual unload of b is already in this number, so the expected growth is exactly one, for
    // a.
    std::size_t unloadsBefore = count(Call::UnloadEffect);
    audio->shutdown();
    EXPECT_EQ(count(Call::UnloadEffect), unloadsBefore + 1) << "only what is still loaded";
    EXPECT_EQ(rec->activeEffectCount(), 0u);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The device's own shutdown must come last, after the unload that still needs it.
    EXPECT_EQ(rec->records().back().call, Call::Shutdown);
    EXPECT_NE(audio->playEffect("sound/a.mp3"), 0u);
}

// An empty name is turned away before the device is called, so the record count stays put. The
// capture has to exist before the calls whose log lines it is to hold.
TEST_F(AudioEngineTest, BadNamesLogAndPlayNothing) {
    eng::LogCapture log;
    std::size_t before = rec->records().size();
    audio->preloadEffect("");
    audio->playEffect("");
    audio->playBackgroundMusic("");
    EXPECT_EQ(rec->records().size(), before);
    EXPECT_TRUE(log.contains("empty sound name"));
}

// The volumes belong to the engine and are passed on to each new device, while playing music
// belongs to the old device and is lost with it.
TEST_F(AudioEngineTest, ReplacingTheBackendKeepsVolumesAndStartsSilent) {
    audio->setEffectsVolume(0.3f);
    audio->setBackgroundMusicVolume(0.6f);
    audio->playBackgroundMusic("m.mp3");
    auto next = std::make_unique<RecordingAudioBackend>();
    // Repointed before ownership moves into the engine; afterwards `next` is null and could not
    // supply the address.
    rec = next.get();  // the old backend is destroyed by the swap
    audio->setBackend(std::move(next));
    EXPECT_FLOAT_EQ(rec->effectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.6f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // This destroys the backend that `rec` points at, so `rec` must not be read from here on and
    // is cleared below.
    audio->setBackend(nullptr);  // null falls back to a silent backend
    EXPECT_STREQ(audio->backend().name(), "recording");
    rec = nullptr;
}

// First the key: directories and the extension are dropped, so "a/b/rim002.ogg" gives "rim002". A
// leading dot starts no extension, and a dot in a directory name, as in "dir.v2/timer", does not
// cut the key.
TEST(RecordingAudioBackend, SoundKeysAndPlayedSinceLastCheck) {
    struct Case { const char* name; const char* key; };
    for (Case c : {Case{"sound/button.mp3", "button"}, Case{"button", "button"},
                   Case{"a/b/rim002.ogg", "rim002"}, Case{".hidden", ".hidden"},
                   Case{"dir.v2/timer", "timer"}}) {
        EXPECT_EQ(RecordingAudioBackend::soundKey(c.name), c.key) << c.name;
    }
    RecordingAudioBackend rec;
    rec.playEffect(1, "sound/popup.mp3", "/x/sound/popup.mp3", false);
    rec.playEffect(2, "sound/button.mp3", "/x/sound/button.mp3", false);
    // Listing moves no mark, which is why the check for "button" right after it still succeeds.
    EXPECT_EQ(rec.effectsPlayedSinceLastCheck("button"),
              (std::vector<std::string>{"popup", "button"}));
    EXPECT_TRUE(rec.effectPlayedSinceLastCheck("button"));
    EXPECT_TRUE(rec.effectPlayedSinceLastCheck("popup")) << "marks are per key, any order";
    EXPECT_FALSE(rec.effectPlayedSinceLastCheck("button")) << "the check moved the mark";
    // Two plays after the last mark: a successful check moves the mark just past the play it
    // matched, so two checks pass and the third finds nothing.
    rec.playEffect(4, "sound/button.mp3", "", false);
    rec.playEffect(5, "sound/button.mp3", "", false);
    EXPECT_TRUE(rec.effectPlayedSinceLastCheck("button"));
    EXPECT_TRUE(rec.effectPlayedSinceLastCheck("button")) << "each play passes one check";
    EXPECT_FALSE(rec.effectPlayedSinceLastCheck("button"));
    EXPECT_FALSE(rec.effectPlayedSinceLastCheck("star"));
    // The caller picks the ids here, and they are out of order on purpose of the list: it follows
    // the order of plays, so star comes last although its id is 3. A key that was not checked
    // before, such as "never", lists everything from the start.
    rec.playEffect(3, "sound/star.mp3", "", false);
    EXPECT_EQ(rec.effectsPlayedSinceLastCheck("button"), (std::vector<std::string>{"star"}));
    EXPECT_EQ(rec.effectsPlayedSinceLastCheck("never"),
              (std::vector<std::string>{"popup", "button", "button", "button", "star"}));
    EXPECT_TRUE(rec.effectPlayedSinceLastCheck("sound/star.mp3")) << "full names match too";
}

}  // namespace
