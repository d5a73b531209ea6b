// QXActionSetZOrder: an instant action that sets the z-order of the node
// running it (drawing order among its siblings).
#pragma once

#include <cstdint>

#include "engine/core/Action.h"

class QXActionSetZOrder : public eng::InstantAction {
public:
    static QXActionSetZOrder* create(int32_t zOrder);

protected:
    explicit QXActionSetZOrder(int32_t z) : _zOrder(z) {}
    void run() override;

private:
    int32_t _zOrder;
};
