/*
 * Runs a caller's drawing in an offscreen target on the shared headless GL context, then saves the
 * pixels read back from it.
 */
#include "tools/tumblepaw-tool/inspect/HeadlessPicture.h"

#include <memory>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "platform/gl/SharedHeadlessGL.h"

namespace tptool {

namespace {

}  // namespace

bool renderPicture(int width, int height, const float clear[4], const std::function<void(eng::Renderer&)>& draw,
                   const std::string& path, std::string& error) {
    // 64x64 does not limit the picture, which gets its own width x height target below.
    eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(64, 64);
    if (!gl.ready()) {
        error = "no headless GL context";
        return false;
    }
    std::unique_ptr<eng::RenderTarget> target = eng::RenderTarget::create(width, height);
    if (!target) {
        error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    eng::Renderer& r = *gl.renderer;
    r.beginFrame();
    target->begin(r);
    r.clear({clear[0], clear[1], clear[2], clear[3]});
    draw(r);
    r.flush();
    // Must follow the flush, so queued drawing is included, and precede end(), while the target is
    // still bound.
    eng::Image* image = r.readPixels(0, 0, width, height);
    target->end(r);
    r.endFrame();
    // A null read-back gives the same message as a failed save.
    const bool ok = image && image->saveToFile(path);
    if (!ok) error = path + ": cannot be written";
    return ok;
}

}  // namespace tptool
