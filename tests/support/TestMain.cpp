// Shared main for every test program: quiet debug logging unless TP_TEST_LOG=1,
// and every test in a fresh eng::Runtime, built before the test's fixture is
// constructed and destroyed after the fixture is gone, so no state a test
// leaves behind reaches the next one, whatever order they run in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"

namespace {

class RuntimePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { _runtime = std::make_unique<eng::Runtime>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { _runtime.reset(); }

private:
    std::unique_ptr<eng::Runtime> _runtime;
};

}  // namespace

int main(int argc, char** argv) {
    const char* verbose = std::getenv("TP_TEST_LOG");
    if (!verbose || verbose[0] != '1') eng::setStderrLogLevel(eng::LogLevel::Warning);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RuntimePerTest);
    return RUN_ALL_TESTS();
}
