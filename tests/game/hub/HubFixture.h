// A running scene on the real asset pack, with a headless GL context (the
// skeletons load their atlas pages), the manual clock, a fresh user-defaults
// file, the recording audio backend with the shared effects registered, and
// the recording host.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "game/common/Common.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tests/support/SceneFixture.h"

namespace tp_hub_test {

class HubFixture : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (!eng::sharedHeadlessGL(1024, 768).ready()) GTEST_SKIP() << "no headless GLES2 context";
        dir = std::filesystem::temp_directory_path() /
              ("tp_hub_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "writable");
        configure();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    // The program started again: a fresh runtime on the same user defaults.
    void relaunch() {
        restartRuntime();
        eng::setEngineClock(&clock);
        scene = eng::Scene::create();
        director().runWithScene(scene);
        configure();
    }

    int effectsPlayed(const std::string& file) const {
        int n = 0;
        for (const auto& r : audio->records())
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect && r.name == file) ++n;
        return n;
    }
    std::vector<RecordingHost::Request> hostRequests(int action) const {
        std::vector<RecordingHost::Request> out;
        for (const auto& r : host.requests())
            if (r.action == action) out.push_back(r);
        return out;
    }

    std::filesystem::path dir;
    RecordingHost host;
    eng::RecordingAudioBackend* audio = nullptr;

private:
    void configure() {
        eng::FileUtils::instance().setAssetRoot(std::string(TP_ASSETS_DIR) + "/");
        ASSERT_TRUE(eng::FileUtils::instance().setWritablePath((dir / "writable").string()));
        eng::UserDefaults::instance().open((dir / "defaults.sqlite").string());
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        QXUtils::setHost(&host);
        Common::loadEffect();
    }
};

}  // namespace tp_hub_test
