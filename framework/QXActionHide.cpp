/*
 * Hides the stored node when run; a null node makes it a no-op.
 */
#include "framework/QXActionHide.h"

QXActionHide* QXActionHide::create(eng::Node* node) {
    auto* action = new QXActionHide(node);
    action->autorelease();
    return action;
}

void QXActionHide::run() {
    if (_node) _node->setVisible(false);
}
