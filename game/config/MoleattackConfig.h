// MoleattackConfig: the level table of "synthetic/moleattack.csv", rows of MoleattackModel.
//
// Built fresh by every create() (ConfigManager::getMoleattackConfig() is the usual way).
// The typed getGradeConfig overloads answer MoleattackModel rows; null when the key has no row.
#pragma once

#include <string>

#include "game/config/ProcessBase.h"
#include "game/config/MoleattackModel.h"

class MoleattackConfig : public ProcessBase {
public:
    static constexpr const char* kFileName = "synthetic/moleattack.csv";

    static MoleattackConfig* create();
    // The same table read from another file (tools, tests).
    static MoleattackConfig* createWithFile(const std::string& path);

    MoleattackModel* getGradeConfig(const std::string& key) const {
        return static_cast<MoleattackModel*>(ProcessBase::getGradeConfig(key));
    }
    MoleattackModel* getGradeConfig(int levelId) const {
        return static_cast<MoleattackModel*>(ProcessBase::getGradeConfig(levelId));
    }

protected:
    MoleattackConfig() = default;
    bool init(const std::string& path);
};
