/*
 * Detaches the running node from its parent when run, or does nothing without a target.
 */
#include "framework/QXActionRemove.h"

#include "engine/core/Node.h"

QXActionRemove* QXActionRemove::create() {
    auto* action = new QXActionRemove();
    action->autorelease();
    return action;
}

void QXActionRemove::run() {
    if (eng::Node* target = getTarget()) target->removeFromParent(true);
}
