// RingConfig: the level table of "synthetic/ring.csv", rows of RingModel.
//
// Built fresh by every create() (ConfigManager::getRingConfig() is the usual way).
// The typed getGradeConfig overloads answer RingModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/RingModel.h"

class RingConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/ring.csv";

    static RingConfig* create();
    // The same table read from another file (tools, tests).
    static RingConfig* createWithFile(const std::string& path);

    RingModel* getGradeConfig(const std::string& key) const {
        return static_cast<RingModel*>(ProcessBase::getGradeConfig(key));
    }
    RingModel* getGradeConfig(int levelId) const {
        return static_cast<RingModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    RingConfig() = default;
    bool init(const std::string& path);
};
