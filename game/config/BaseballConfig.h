// BaseballConfig: the level table of "synthetic/baseball.csv", rows of BaseballModel.
//
// Built fresh by every create() (ConfigManager::getBaseballConfig() is the usual way).
// The typed getGradeConfig overloads answer BaseballModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/BaseballModel.h"

class BaseballConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/baseball.csv";

    static BaseballConfig* create();
    // The same table read from another file (tools, tests).
    static BaseballConfig* createWithFile(const std::string& path);

    BaseballModel* getGradeConfig(const std::string& key) const {
        return static_cast<BaseballModel*>(ProcessBase::getGradeConfig(key));
    }
    BaseballModel* getGradeConfig(int levelId) const {
        return static_cast<BaseballModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    BaseballConfig() = default;
    bool init(const std::string& path);
};
