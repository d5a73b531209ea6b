// The record handed to the move, end and cancel events of a framework node.
//
// A plain value made by QXBase::newTouchEndedEvent and owned by the dispatch
// code; handlers get its address as their data for the length of the event,
// read it (the will-move-to handler may rewrite x and y) and never keep it.
#pragma once

#include <cstdint>

namespace eng {
class Touch;
}

struct QXTouchEvent {
    // Touch point in the parent's space; the drag code overwrites it with the
    // proposed or applied node position.
    float x = 0.0f, y = 0.0f;
    // Parent point minus the parent point where the touch began.
    float deltaX = 0.0f, deltaY = 0.0f;
    // World location minus the world location where the touch began.
    float locationDeltaX = 0.0f, locationDeltaY = 0.0f;
    // Largest absolute world offsets from the start seen so far in this touch.
    float maxDeltaX = 0.0f, maxDeltaY = 0.0f;
    // World step since the previous sample.
    float lastDeltaX = 0.0f, lastDeltaY = 0.0f;
    // World location minus where the fast-move direction last changed.
    float directionDeltaX = 0.0f, directionDeltaY = 0.0f;
    // Milliseconds since the touch began.
    int64_t duration = 0;
    eng::Touch* touch = nullptr;
};
