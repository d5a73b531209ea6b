/*
 * Shows the stored node when run; a null node makes it a no-op.
 */
#include "framework/QXActionShow.h"

QXActionShow* QXActionShow::create(eng::Node* node) {
    auto* action = new QXActionShow(node);
    action->autorelease();
    return action;
}

void QXActionShow::run() {
    if (_node) _node->setVisible(true);
}
