// ShootingConfig: the level table of "synthetic/shooting.csv", rows of ShootingModel.
//
// Built fresh by every create() (ConfigManager::getShootingConfig() is the usual way).
// The typed getGradeConfig overloads answer ShootingModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/ShootingModel.h"

class ShootingConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/shooting.csv";

    static ShootingConfig* create();
    // The same table read from another file (tools, tests).
    static ShootingConfig* createWithFile(const std::string& path);

    ShootingModel* getGradeConfig(const std::string& key) const {
        return static_cast<ShootingModel*>(ProcessBase::getGradeConfig(key));
    }
    ShootingModel* getGradeConfig(int levelId) const {
        return static_cast<ShootingModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    ShootingConfig() = default;
    bool init(const std::string& path);
};
