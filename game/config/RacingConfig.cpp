/*
 * Loads the RacingModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/RacingConfig.h"

namespace {
// RacingConfig's typed lookups cast to this row type without a check.
ConfigModelBase* makeRow() { return RacingModel::create(); }
}  // namespace

RacingConfig* RacingConfig::create() { return createWithFile(kFileName); }

RacingConfig* RacingConfig::createWithFile(const std::string& path) {
    auto* table = new RacingConfig();
    table->init(path);
    table->autorelease();
    return table;
}

bool RacingConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
