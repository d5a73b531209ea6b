// Shared fixture of the host tests: fresh process-wide state (RuntimeFixture)
// with a fresh writable folder and user-defaults file, a manual clock, a
// recording audio backend, a 1280 x 720 view (scale 1.25, viewport origin
// (0, -120)) and a recording host installed as the channel's host.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

class HostTest : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        ASSERT_TRUE(_dir.create("tp-host"));
        configure();
    }

    // One frame: a scheduler tick, the scene switch point, the pool drain.
    void frame(float dt = 1.0f / 60.0f) {
        clock.advance(dt);
        eng::Director::instance().mainLoop(dt);
    }

    // Simulates the next launch: a fresh runtime, set up as before, reads the
    // stores again from their files.
    void relaunch() {
        restartRuntime();
        configure();
    }

    const std::string& dir() const { return _dir.path(); }

    eng::ManualClock clock;
    RecordingHost host;
    eng::RecordingAudioBackend* audio = nullptr;

private:
    void configure() {
        eng::setEngineClock(&clock);
        ASSERT_TRUE(eng::FileUtils::instance().setWritablePath(_dir.path() + "/writable"));
        eng::UserDefaults::instance().open(_dir.path() + "/defaults.sqlite");
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        eng::Director::instance().getView().setFrameSize({1280, 720});
        eng::Director::instance().getView().setDesignResolutionSize({1024, 768});
        QXUtils::setHost(&host);
    }

    tp::testing::TempDir _dir;
};

// A callback receiver that records what reached it.
class Receiver : public eng::Ref {
public:
    static Receiver* create() { return eng::createAutoreleased<Receiver>(); }
    bool init() { return true; }
    void onCallback(int tag, const char* value) { got.emplace_back(tag, value ? value : "<null>"); }
    std::vector<std::pair<int, std::string>> got;
};
