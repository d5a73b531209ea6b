/*
 * Forwards each call to the engine singleton that does the work and keeps no state, so a call acts
 * on whatever instance() returns at that moment. The two getters hand out borrowed pointers that
 * callers must not delete.
 */
#include "host/QXEngineLink.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/TextureCache.h"

namespace qxlink {

void purgeUnusedTextures() {
    ENG_LOGD("QXUtils", "%s: %s", "nativeCallback", "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();
}

void postNotification(const std::string& name, eng::Ref* object) {
    eng::NotificationCenter::instance().postNotification(name, object);
}

void endMainLoop() { eng::Director::instance().end(); }

eng::Scheduler* scheduler() { return &eng::Director::instance().getScheduler(); }

const eng::View* view() { return &eng::Director::instance().getView(); }

}  // namespace qxlink
