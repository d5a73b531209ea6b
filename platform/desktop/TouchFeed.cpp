/*
 * Unpacks each pointer event into parallel id, x and y arrays and passes them to the director in
 * order. A cancelled event becomes a single cancelAllTouches call, and its touch list is not read.
 */
#include "platform/desktop/TouchFeed.h"

#include "engine/core/Director.h"

namespace platform {

void feedTouches(const std::vector<PointerEvent>& events) {
    eng::Director& director = eng::Director::instance();
    // Shared by all events in the batch; clearing between them keeps the allocated memory.
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const PointerEvent& e : events) {
        if (e.phase == eng::TouchPhase::Cancelled) {
            director.cancelAllTouches();
            continue;
        }
        ids.clear();
        xs.clear();
        ys.clear();
        for (const PixelTouch& t : e.touches) {
            ids.push_back(t.id);
            xs.push_back(t.pixel.x);
            ys.push_back(t.pixel.y);
        }
        director.handleTouches(e.phase, ids.data(), xs.data(), ys.data(), int(ids.size()));
    }
}

}  // namespace platform
