// The few engine services the channel acts on, in one place: the texture
// purge of tag 15, notifications, ending the main loop, the scheduler that
// runs deferred deliveries and the view behind the coordinate conversions.
// Internal to host/; game code uses the engine directly.
#pragma once

#include <string>

namespace eng {
class Ref;
class Scheduler;
class View;
}  // namespace eng

namespace qxlink {

void purgeUnusedTextures();
// Posts synchronously; object may be null.
void postNotification(const std::string& name, eng::Ref* object);
void endMainLoop();
// Null before the director exists.
eng::Scheduler* scheduler();
// Null before the director has a view.
const eng::View* view();

}  // namespace qxlink
