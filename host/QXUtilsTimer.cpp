/*
 * Hands the pending callback on at a scheduler tick; onTimer unschedules before it delivers, so a
 * start() made during delivery stays in force.
 */
#include "host/QXUtilsTimer.h"

#include "engine/core/Scheduler.h"
#include "host/QXEngineLink.h"
#include "host/QXUtils.h"

void QXUtilsTimer::start() {
    if (eng::Scheduler* scheduler = qxlink::scheduler()) scheduler->schedule(this, &QXUtilsTimer::onTimer, 0.0f);
}

void QXUtilsTimer::onTimer(float) {
    if (eng::Scheduler* scheduler = qxlink::scheduler()) scheduler->unschedule(this, &QXUtilsTimer::onTimer);
    QXUtils::deliverPendingCallback();
}
