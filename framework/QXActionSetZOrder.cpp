/*
 * Applies the stored z-order to the target when the step runs, skipping a missing target.
 */
#include "framework/QXActionSetZOrder.h"

#include "engine/core/Node.h"

QXActionSetZOrder* QXActionSetZOrder::create(int32_t zOrder) {
    auto* action = new QXActionSetZOrder(zOrder);
    action->autorelease();
    return action;
}

void QXActionSetZOrder::run() {
    if (eng::Node* target = getTarget()) target->setZOrder(_zOrder);
}
