// QXActionStopEffect: an instant action that stops the playing sound effect
// with the given id (id 0 names no sound and stops nothing).
#pragma once

#include <cstdint>

#include "engine/core/Action.h"

class QXActionStopEffect : public eng::InstantAction {
public:
    static QXActionStopEffect* create(uint32_t soundId);

protected:
    explicit QXActionStopEffect(uint32_t id) : _soundId(id) {}
    void run() override;

private:
    uint32_t _soundId;
};
