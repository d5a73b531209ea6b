// Shared pieces of the level-table and progress-manager tests: fresh
// process-wide state with the asset root pointed at tests/fixtures/game
// (whose synthetic/ folder holds one small table per game).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "tests/support/RuntimeFixture.h"

inline std::string gameFixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/game/" + name; }

class FixtureAssetRoot : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/game");
    }
};
