/*
 * Loads the MoleattackModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/MoleattackConfig.h"

namespace {
ConfigModelBase* makeRow() { return MoleattackModel::create(); }
}  // namespace

MoleattackConfig* MoleattackConfig::create() { return createWithFile(kFileName); }

MoleattackConfig* MoleattackConfig::createWithFile(const std::string& path) {
    auto* table = new MoleattackConfig();
    table->init(path);
    // A caller that keeps the table past the pool must hold it.
    table->autorelease();
    return table;
}

bool MoleattackConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
