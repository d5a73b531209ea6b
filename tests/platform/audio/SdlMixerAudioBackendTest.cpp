// Runs the SDL2_mixer backend on SDL's dummy audio driver: no sound card is
// needed, but decoding, channels and ids are the real ones.
#include "platform/audio/SdlMixerAudioBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A second of 8-bit mono silence at 8 kHz as a WAV file.
void writeWav(const std::filesystem::path& path) {
    // One byte per sample at 8000 samples per second makes exactly one second.
    const uint32_t samples = 8000;
    std::vector<uint8_t> bytes;
    // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and goes out as 40 1F 00
    // 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header give 36, plus the samples.
    tag("RIFF"); u32(36 + samples); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
    tag("data"); u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128 and not 0.
    bytes.insert(bytes.end(), samples, uint8_t(128));
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before open() starts SDL audio, which picks its driver from this variable.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("tp_audio_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        wav = (dir / "beep.wav").string();
        writeWav(wav);
        platform::SdlMixerOptions options;
        options.mixingChannels = 2;
        auto device = platform::SdlMixerAudioBackend::open(options);
        // Skipping returns from here with audio and backend still null. TearDown runs all the same
        // and copes, as resetting an empty pointer does nothing.
        if (!device) GTEST_SKIP() << "SDL dummy audio driver not available";
        // The raw pointer is taken before the move hands ownership to the engine, so backend is
        // valid only as long as audio is.
        backend = device.get();
        audio = std::make_unique<eng::AudioEngine>(std::move(device));
    }
    void TearDown() override {
        // The engine and its backend go first, while SDL is still up, and the sound files last.
        audio.reset();
        SDL_Quit();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::string wav;
    platform::SdlMixerAudioBackend* backend = nullptr;
    std::unique_ptr<eng::AudioEngine> audio;
};

TEST_F(SdlMixerBackendTest, EffectsPlayStopAndGrowPastTheVoicePool) {
    EXPECT_TRUE(backend->preloadEffect("beep", wav));
    std::vector<uint32_t> ids;
    // Looping keeps the sounds from ending by themselves. With two mixing channels configured, all
    // five staying active shows that the pool grows and no older sound is dropped.
    for (int i = 0; i < 5; ++i) ids.push_back(audio->playEffect(wav, true));  // more than 2 voices
    for (uint32_t id : ids) EXPECT_TRUE(backend->isEffectActive(id)) << id;
    audio->pauseAllEffects();
    audio->resumeEffect(ids[4]);
    audio->stopEffect(ids[0]);
    // Stopping the same id twice, or one never issued, must leave the other sounds alone.
    audio->stopEffect(ids[0]);
    audio->stopEffect(12345);  // unknown id
    EXPECT_FALSE(backend->isEffectActive(ids[0]));
    EXPECT_TRUE(backend->isEffectActive(ids[1])) << "paused still names the sound";
    uint32_t reused = audio->playEffect(wav, false);  // takes the freed voice
    EXPECT_FALSE(backend->isEffectActive(ids[0])) << "a reused voice keeps the new id only";
    EXPECT_TRUE(backend->isEffectActive(reused));
    audio->setEffectsVolume(0.5f);
    audio->unloadEffect(wav);  // halts the voices that still mix it
    for (uint32_t id : ids) EXPECT_FALSE(backend->isEffectActive(id)) << id;
}

TEST_F(SdlMixerBackendTest, MusicPlaysPausesAndStops) {
    audio->playBackgroundMusic(wav);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic(wav);  // replaces
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerBackendTest, MissingAndBrokenFilesLogAndPlayNothing) {
    std::string broken = (dir / "broken.mp3").string();
    std::ofstream(broken) << "not a sound";
    // Must exist before the loads below, so that their messages are captured.
    eng::LogCapture log;
    for (const std::string& path : {(dir / "missing.wav").string(), broken}) {
        // The id is nonzero even when loading fails, so callers can't take it as proof that a
        // sound plays.
        EXPECT_NE(audio->playEffect(path), 0u);
        audio->playBackgroundMusic(path);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
    EXPECT_TRUE(log.contains("cannot load sound"));
    EXPECT_TRUE(log.contains("cannot load music"));
}

TEST_F(SdlMixerBackendTest, ShutdownLeavesABackendThatDoesNothing) {
    audio->playEffect(wav, true);
    // The engine stays alive after this call, and the test goes on calling the backend through its
    // raw pointer.
    audio->shutdown();
    EXPECT_FALSE(backend->preloadEffect("beep", wav));
    EXPECT_FALSE(backend->playEffect(99, "beep", wav, false));
    audio->playBackgroundMusic(wav);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

}  // namespace
