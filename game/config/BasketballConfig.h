// BasketballConfig: the level table of "synthetic/basketball.csv", rows of BasketballModel.
//
// Built fresh by every create() (ConfigManager::getBasketballConfig() is the usual way).
// The typed getGradeConfig overloads answer BasketballModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/BasketballModel.h"

class BasketballConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/basketball.csv";

    static BasketballConfig* create();
    // The same table read from another file (tools, tests).
    static BasketballConfig* createWithFile(const std::string& path);

    BasketballModel* getGradeConfig(const std::string& key) const {
        return static_cast<BasketballModel*>(ProcessBase::getGradeConfig(key));
    }
    BasketballModel* getGradeConfig(int levelId) const {
        return static_cast<BasketballModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    BasketballConfig() = default;
    bool init(const std::string& path);
};
