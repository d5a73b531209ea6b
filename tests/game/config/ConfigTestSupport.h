// Shared pieces of the level-table and progress-manager tests: the asset root
// pointed at tests/fixtures/game (whose synthetic/ folder holds one small table
// per game) and the auto-release pool drained after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"

inline std::string gameFixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/game/" + name; }

class FixtureAssetRoot : public ::testing::Test {
protected:
    void SetUp() override {
        _previousRoot = eng::FileUtils::instance().assetRoot();
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/game");
    }
    void TearDown() override {
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::instance().setAssetRoot(_previousRoot);
    }

private:
    std::string _previousRoot;
};
