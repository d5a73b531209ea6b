// A GoogleTest fixture that runs an application in process the way the
// headless program does: the session, which owns the process-wide state (its
// runtime is built with the fixture and ends in TearDown), files pointed at
// the asset pack and a fresh writable folder, the manual clock, the recording
// audio backend, a headless GL context, and the script runner's command
// table. Header-only; link platform_headless and platform_runner.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/runner/ScriptRunner.h"

namespace tp::testing {

class HeadlessSessionFixture : public ::testing::Test {
protected:
    // The application under test.
    virtual std::unique_ptr<eng::Application> makeApplication() = 0;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tp_session_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "writable");
        platform::ProgramOptions options;
        options.headless = true;
        options.assets = TP_ASSETS_DIR;
        options.writable = (dir / "writable").string();
        std::string error;
        ASSERT_TRUE(platform::configureFiles(options, error)) << error;
        eng::setEngineClock(&clock);
        eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        auto gl = eng::EglHeadlessContext::create({.width = surfaceWidth, .height = surfaceHeight});
        if (!gl) GTEST_SKIP() << "no headless GLES2 context";
        ASSERT_TRUE(session.start(std::move(gl), makeApplication(), surfaceWidth, surfaceHeight, error)) << error;
        target = std::make_unique<platform::HeadlessTarget>(session, clock, setup);
        platform::addStandardCommands(table);
    }

    void TearDown() override {
        target.reset();
        session.stop();
        std::filesystem::remove_all(dir);
    }

    // Runs a script; answers the number of failed lines (-1 when it does not
    // parse) and keeps the failures. Its includes come from tests/fixtures/scripts.
    int play(const std::string& script, const std::string& name = "test.script") {
        platform::ScriptRunner runner(*target, table,
                                      {name, (dir / "out").string(), std::string(TP_FIXTURES_DIR) + "/scripts"});
        if (!runner.load(script)) return -1;
        const int failed = runner.run();
        failures = runner.failures();
        return failed;
    }

    // Plays a script of tests/fixtures/scripts as a test: every failed line
    // is a test failure. When the environment variable `keepVariable` names
    // a folder, the run's log and screenshots are copied there.
    void playFixtureScript(const std::string& name, const char* keepVariable) {
        const std::string script = fixtureScript(name);
        ASSERT_FALSE(script.empty()) << name;
        const int failed = play(script, name);
        for (const std::string& f : failures) ADD_FAILURE() << f;
        EXPECT_EQ(failed, 0);
        if (const char* keep = std::getenv(keepVariable)) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy(dir / "out", keep,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
    }

    // A script of tests/fixtures/scripts; empty when it is missing.
    static std::string fixtureScript(const std::string& name) {
        std::ifstream file(std::string(TP_FIXTURES_DIR) + "/scripts/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The screen in pixels; a fixture may set a smaller one in its constructor
    // (a long script draws faster; design points stay the same).
    int surfaceWidth = 1024;
    int surfaceHeight = 768;
    std::filesystem::path dir;
    eng::ManualClock clock;  // outlives the session's runtime
    platform::EngineSession session;
    platform::ShellSetup setup;
    std::unique_ptr<platform::HeadlessTarget> target;
    platform::CommandTable table;
    std::vector<std::string> failures;
};

}  // namespace tp::testing
