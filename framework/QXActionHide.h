// QXActionHide: an instant action that makes the node given at creation
// invisible, not the node that runs the action (so one node's sequence can
// hide another). The given node is retained until the action is destroyed,
// so it cannot vanish before the step runs.
#pragma once

#include "engine/core/Action.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

class QXActionHide : public eng::InstantAction {
public:
    static QXActionHide* create(eng::Node* node);

protected:
    explicit QXActionHide(eng::Node* node) : _node(node) {}
    void run() override;

private:
    eng::RefPtr<eng::Node> _node;
};
