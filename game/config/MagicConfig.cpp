/*
 * Loads the MagicModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/MagicConfig.h"

namespace {
ConfigModelBase* makeRow() { return MagicModel::create(); }
}  // namespace

MagicConfig* MagicConfig::create() { return createWithFile(kFileName); }

MagicConfig* MagicConfig::createWithFile(const std::string& path) {
    auto* table = new MagicConfig();
    // The result can be ignored: initWithFile returns true on every path.
    table->init(path);
    table->autorelease();
    return table;
}

bool MagicConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
