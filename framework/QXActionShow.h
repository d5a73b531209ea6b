// QXActionShow: an instant action that makes the node given at creation
// visible, not the node that runs the action (so one node's sequence can
// show another). The given node is retained until the action is destroyed,
// so it cannot vanish before the step runs.
#pragma once

#include "engine/core/Action.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

class QXActionShow : public eng::InstantAction {
public:
    static QXActionShow* create(eng::Node* node);

protected:
    explicit QXActionShow(eng::Node* node) : _node(node) {}
    void run() override;

private:
    eng::RefPtr<eng::Node> _node;
};
