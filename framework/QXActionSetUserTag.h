// QXActionSetUserTag: an instant action that sets the user tag of the
// framework part of the node running it; on a node that is not a framework
// node it does nothing.
#pragma once

#include "engine/core/Action.h"

class QXActionSetUserTag : public eng::InstantAction {
public:
    static QXActionSetUserTag* create(float tag);

protected:
    explicit QXActionSetUserTag(float tag) : _tag(tag) {}
    void run() override;

private:
    float _tag;
};
