/*
 * Builds the table by handing makeRow to the base loader, which needs no knowledge of the row
 * type.
 */
#include "game/config/BaseballConfig.h"

namespace {
ConfigModelBase* makeRow() { return BaseballModel::create(); }
}  // namespace

BaseballConfig* BaseballConfig::create() { return createWithFile(kFileName); }

BaseballConfig* BaseballConfig::createWithFile(const std::string& path) {
    auto* table = new BaseballConfig();
    // The result is not checked, so callers get a table object even when init returns false.
    table->init(path);
    table->autorelease();
    return table;
}

bool BaseballConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
