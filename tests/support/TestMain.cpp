// Shared main for every test program: quiet debug logging unless TP_TEST_LOG=1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    const char* verbose = std::getenv("TP_TEST_LOG");
    if (!verbose || verbose[0] != '1') eng::setStderrLogLevel(eng::LogLevel::Warning);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
