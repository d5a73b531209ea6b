/*
 * Loads the LuckWheelModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/LuckWheelConfig.h"

namespace {
// The typed getGradeConfig casts rely on this row type.
ConfigModelBase* makeRow() { return LuckWheelModel::create(); }
}  // namespace

LuckWheelConfig* LuckWheelConfig::create() { return createWithFile(kFileName); }

LuckWheelConfig* LuckWheelConfig::createWithFile(const std::string& path) {
    auto* table = new LuckWheelConfig();
    table->init(path);
    table->autorelease();
    return table;
}

bool LuckWheelConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
