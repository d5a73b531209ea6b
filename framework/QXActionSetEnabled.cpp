/*
 * Looks up the framework part of the target when the step runs and hands it both stored flags.
 */
#include "framework/QXActionSetEnabled.h"

#include "framework/QXBase.h"

QXActionSetEnabled* QXActionSetEnabled::create(bool enabled, bool recursive) {
    auto* action = new QXActionSetEnabled(enabled, recursive);
    action->autorelease();
    return action;
}

void QXActionSetEnabled::run() {
    if (QXBase* base = QXBase::convertToQXBase(getTarget())) base->setEnabled(_enabled, _recursive);
}
