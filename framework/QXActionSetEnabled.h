// QXActionSetEnabled: an instant action that calls setEnabled(enabled,
// recursive) on the framework part of the node running it; on a node that is
// not a framework node it does nothing.
#pragma once

#include "engine/core/Action.h"

class QXActionSetEnabled : public eng::InstantAction {
public:
    static QXActionSetEnabled* create(bool enabled, bool recursive);

protected:
    QXActionSetEnabled(bool enabled, bool recursive) : _enabled(enabled), _recursive(recursive) {}
    void run() override;

private:
    bool _enabled;
    bool _recursive;
};
