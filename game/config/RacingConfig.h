// RacingConfig: the level table of "synthetic/racing.csv", rows of RacingModel.
//
// Built fresh by every create() (ConfigManager::getRacingConfig() is the usual way).
// The typed getGradeConfig overloads answer RacingModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/RacingModel.h"

class RacingConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/racing.csv";

    static RacingConfig* create();
    // The same table read from another file (tools, tests).
    static RacingConfig* createWithFile(const std::string& path);

    RacingModel* getGradeConfig(const std::string& key) const {
        return static_cast<RacingModel*>(ProcessBase::getGradeConfig(key));
    }
    RacingModel* getGradeConfig(int levelId) const {
        return static_cast<RacingModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    RacingConfig() = default;
    bool init(const std::string& path);
};
