/*
 * Builds the water table as an auto-released object and hands makeRow to the base loader, so that
 * rows come out as WaterModel.
 */
#include "game/config/WaterConfig.h"

namespace {
ConfigModelBase* makeRow() { return WaterModel::create(); }
}  // namespace

WaterConfig* WaterConfig::create() { return createWithFile(kFileName); }

WaterConfig* WaterConfig::createWithFile(const std::string& path) {
    auto* table = new WaterConfig();
    table->init(path);
    table->autorelease();
    return table;
}

bool WaterConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
