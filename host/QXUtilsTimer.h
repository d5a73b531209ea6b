// The one deferred delivery of a host callback.
//
// A host callback that the channel does not consume reaches its receiver on
// the next scheduler tick, never inside the host's own call: start()
// schedules onTimer every tick, and onTimer unschedules itself before it
// delivers, so it runs exactly once however many callbacks came in between
// (only the latest is delivered). The channel creates the one instance on
// first need and keeps it for the life of the process; the object has no
// state of its own.
#pragma once

#include "engine/base/Ref.h"

class QXUtilsTimer : public eng::Ref {
public:
    QXUtilsTimer() = default;
    void start();
    void onTimer(float dt);
};
