// Kill tests of persisted values: a forked child writes for ever and is
// killed with SIGKILL at a random moment; the parent then checks what the
// files hold. Header-only, for the store's own test and for the game's
// writers of persisted values (the coin purse).
//
//   killAtRandomMoments(6, 60000, [&](const std::function<void()>& ready) {
//       openTheStore(); ready(); for (;;) writeAndFlush();
//   }, [&](int attempt) { checkWhatTheFileHolds(); });
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace tp::testing {

// `writer` runs in the child and never returns; it calls ready() once it has
// opened what it writes, and the kill comes 0 to maxDelayMicros later.
// After each kill `check` runs in the parent with the attempt's number.
inline void killAtRandomMoments(int attempts, int maxDelayMicros,
                                const std::function<void(const std::function<void()>& ready)>& writer,
                                const std::function<void(int attempt)>& check) {
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            eng::setStderrLogLevel(eng::LogLevel::Error);
            writer([&] {
                char byte = 1;
                if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            });
            ::_exit(3);  // a writer that returns is a broken test
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer died before it was ready";
        ::close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMicros)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        check(attempt);
    }
}

}  // namespace tp::testing
