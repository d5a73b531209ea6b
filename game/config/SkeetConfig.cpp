/*
 * Loads the SkeetModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/SkeetConfig.h"

namespace {
ConfigModelBase* makeRow() { return SkeetModel::create(); }
}  // namespace

SkeetConfig* SkeetConfig::create() { return createWithFile(kFileName); }

SkeetConfig* SkeetConfig::createWithFile(const std::string& path) {
    auto* table = new SkeetConfig();
    table->init(path);
    table->autorelease();
    return table;
}

// ProcessBase knows only ConfigModelBase; makeRow is what fixes the row type.
bool SkeetConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
