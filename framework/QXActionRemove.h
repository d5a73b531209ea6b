// QXActionRemove: an instant action that removes the node running it from its
// parent with cleanup, so its remaining actions and timers stop. Meant as the
// last step of a sequence ("fly to the counter, then go away"); removing from
// inside the node's own action is safe, the node lives until the step returns.
#pragma once

#include "engine/core/Action.h"

class QXActionRemove : public eng::InstantAction {
public:
    static QXActionRemove* create();
    // A fresh remove action (the action holds no state).
    QXActionRemove* clone() const { return create(); }

protected:
    QXActionRemove() = default;
    void run() override;
};
