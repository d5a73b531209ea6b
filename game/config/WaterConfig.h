// WaterConfig: the level table of "synthetic/water.csv", rows of WaterModel.
//
// Built fresh by every create() (ConfigManager::getWaterConfig() is the usual way).
// The typed getGradeConfig overloads answer WaterModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/WaterModel.h"

class WaterConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/water.csv";

    static WaterConfig* create();
    // The same table read from another file (tools, tests).
    static WaterConfig* createWithFile(const std::string& path);

    WaterModel* getGradeConfig(const std::string& key) const {
        return static_cast<WaterModel*>(ProcessBase::getGradeConfig(key));
    }
    WaterModel* getGradeConfig(int levelId) const {
        return static_cast<WaterModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    WaterConfig() = default;
    bool init(const std::string& path);
};
