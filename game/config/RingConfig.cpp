/*
 * Loads the RingModel table by passing a path and row factory to ProcessBase.
 */
#include "game/config/RingConfig.h"

namespace {
ConfigModelBase* makeRow() { return RingModel::create(); }
}  // namespace

RingConfig* RingConfig::create() { return createWithFile(kFileName); }

RingConfig* RingConfig::createWithFile(const std::string& path) {
    auto* table = new RingConfig();
    table->init(path);
    table->autorelease();
    return table;
}

// RowFactory is a plain function pointer, so makeRow can carry no captured state.
bool RingConfig::init(const std::string& path) { return initWithFile(path, makeRow); }
