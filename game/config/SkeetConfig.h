// SkeetConfig: the level table of "synthetic/skeet.csv", rows of SkeetModel.
//
// Built fresh by every create() (ConfigManager::getSkeetConfig() is the usual way).
// The typed getGradeConfig overloads answer SkeetModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/SkeetModel.h"

class SkeetConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/skeet.csv";

    static SkeetConfig* create();
    // The same table read from another file (tools, tests).
    static SkeetConfig* createWithFile(const std::string& path);

    SkeetModel* getGradeConfig(const std::string& key) const {
        return static_cast<SkeetModel*>(ProcessBase::getGradeConfig(key));
    }
    SkeetModel* getGradeConfig(int levelId) const {
        return static_cast<SkeetModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    SkeetConfig() = default;
    bool init(const std::string& path);
};
