// MagicConfig: the level table of "synthetic/magic.csv", rows of MagicModel.
//
// Built fresh by every create() (ConfigManager::getMagicConfig() is the usual way).
// The typed getGradeConfig overloads answer MagicModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/MagicModel.h"

class MagicConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/magic.csv";

    static MagicConfig* create();
    // The same table read from another file (tools, tests).
    static MagicConfig* createWithFile(const std::string& path);

    MagicModel* getGradeConfig(const std::string& key) const {
        return static_cast<MagicModel*>(ProcessBase::getGradeConfig(key));
    }
    MagicModel* getGradeConfig(int levelId) const {
        return static_cast<MagicModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    MagicConfig() = default;
    bool init(const std::string& path);
};
