/*
 * Keeps one process-wide record of the GL thread and of the last texture bound through
 * bindTexture, which skips the GL call when the name repeats. attach and detach both drop the
 * cached binding.
 */
#include "engine/render/RenderDevice.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <thread>

namespace eng::RenderDevice {
namespace {
std::atomic<bool> g_alive{false};
std::thread::id g_glThread;
unsigned g_boundTexture = 0;
bool g_bindingKnown = false;
}  // namespace

void attach() {
    g_glThread = std::this_thread::get_id();
    g_alive = true;
    g_bindingKnown = false;
}

void detach() {
    g_alive = false;
    g_bindingKnown = false;
}

bool isAlive() { return g_alive; }

bool isGLThread() { return g_alive && std::this_thread::get_id() == g_glThread; }

bool bindTexture(unsigned name) {
    if (g_bindingKnown && g_boundTexture == name) return false;
    glBindTexture(GL_TEXTURE_2D, name);
    g_boundTexture = name;
    g_bindingKnown = true;
    return true;
}

void invalidateTextureBinding() { g_bindingKnown = false; }

// GL may hand out a deleted name again, so a new texture under it must be bound afresh.
void forgetTexture(unsigned name) {
    if (g_boundTexture == name) g_bindingKnown = false;
}

}  // namespace eng::RenderDevice
