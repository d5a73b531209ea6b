// A GoogleTest fixture that owns the process-wide state of its test: one
// eng::Runtime (engine/base/Runtime.h), built in SetUp and destroyed in
// TearDown. Derived fixtures call RuntimeFixture::SetUp() first and
// RuntimeFixture::TearDown() last, and configure the fresh state in between
// (files, clock, audio backend, host): there is nothing to put back, since
// the next test gets a runtime of its own. The runtime ends while the
// fixture's members are still there, so the running scene, whose nodes may
// call back into them, a clock or a host the fixture installed, all outlive
// it.
//
// Tests without such a fixture still run in a fresh runtime: the shared test
// main builds one around every test.
//
//   class MySceneTest : public tp::testing::RuntimeFixture {
//       void SetUp() override {
//           RuntimeFixture::SetUp();
//           eng::setEngineClock(&clock);
//       }
//       eng::ManualClock clock;
//   };
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/base/Runtime.h"

namespace tp::testing {

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override { _runtime.emplace(); }
    void TearDown() override { _runtime.reset(); }

    eng::Runtime& runtime() { return *_runtime; }

    // Ends this run and starts the next one, as when the program is started
    // again: everything is built afresh, and what survives is on disk. What
    // belonged to the old run (its scene and nodes, the audio backend it was
    // given, the clock and host it had installed) is gone or no longer
    // installed; set up again what the test goes on with.
    void restartRuntime() {
        _runtime.reset();
        _runtime.emplace();
    }

private:
    std::optional<eng::Runtime> _runtime;
};

}  // namespace tp::testing
