// LuckWheelConfig: the level table of "synthetic/luckywheel.csv", rows of LuckWheelModel.
//
// Built fresh by every create() (ConfigManager::getLuckWheelConfig() is the usual way).
// The typed getGradeConfig overloads answer LuckWheelModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/LuckWheelModel.h"

class LuckWheelConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/luckywheel.csv";

    static LuckWheelConfig* create();
    // The same table read from another file (tools, tests).
    static LuckWheelConfig* createWithFile(const std::string& path);

    LuckWheelModel* getGradeConfig(const std::string& key) const {
        return static_cast<LuckWheelModel*>(ProcessBase::getGradeConfig(key));
    }
    LuckWheelModel* getGradeConfig(int levelId) const {
        return static_cast<LuckWheelModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    LuckWheelConfig() = default;
    bool init(const std::string& path);
};
