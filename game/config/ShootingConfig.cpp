/*
 * Loads the ShootingModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/ShootingConfig.h"

namespace {
ConfigModelBase* makeRow() { return ShootingModel::create(); }
}  // namespace

ShootingConfig* ShootingConfig::create() { return createWithFile(kFileName); }

// Never null: an unreadable file gives a table without rows.
ShootingConfig* ShootingConfig::createWithFile(const std::string& path) {
    auto* table = new ShootingConfig();
    table->init(path);
    table->autorelease();
    return table;
}

bool ShootingConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
