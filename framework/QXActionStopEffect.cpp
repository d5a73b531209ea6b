/*
 * Passes the id stored at creation to the host's stopEffect, without using the target node.
 */
#include "framework/QXActionStopEffect.h"

#include "host/QXUtils.h"

QXActionStopEffect* QXActionStopEffect::create(uint32_t soundId) {
    auto* action = new QXActionStopEffect(soundId);
    action->autorelease();
    return action;
}

void QXActionStopEffect::run() { QXUtils::stopEffect(_soundId); }
