/*
 * Writes the stored tag to the target's framework part when the step runs, not at creation.
 */
#include "framework/QXActionSetUserTag.h"

#include "framework/QXBase.h"

QXActionSetUserTag* QXActionSetUserTag::create(float tag) {
    auto* action = new QXActionSetUserTag(tag);
    action->autorelease();
    return action;
}

void QXActionSetUserTag::run() {
    if (QXBase* base = QXBase::convertToQXBase(getTarget())) base->setUserTag(_tag);
}
