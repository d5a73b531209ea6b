/*
 * Supplies the row factory and the auto-released table object; reading the file is left to the
 * base class's initWithFile.
 */
#include "game/config/BasketballConfig.h"

namespace {
ConfigModelBase* makeRow() { return BasketballModel::create(); }
}  // namespace

BasketballConfig* BasketballConfig::create() { return createWithFile(kFileName); }

BasketballConfig* BasketballConfig::createWithFile(const std::string& path) {
    auto* table = new BasketballConfig();
    // A false result is dropped here, so a non-null table does not prove that the file was read.
    table->init(path);
    table->autorelease();
    return table;
}

bool BasketballConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
