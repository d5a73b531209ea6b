/*
 * Builds one context and renderer pair on the first sharedHeadlessGL() call and hands the same
 * pair to each later caller; ready() also makes the context current again before drawing.
 */
#include "platform/gl/SharedHeadlessGL.h"

#include <memory>

#include "engine/render/Renderer.h"
#include "platform/gl/EglHeadlessContext.h"

namespace eng {

bool SharedHeadlessGL::ready() const {
    return context && renderer && renderer->isReady() && renderer->makeCurrent();
}

SharedHeadlessGL& sharedHeadlessGL(int width, int height) {
    static SharedHeadlessGL* shared = [width, height] {
        auto* gl = new SharedHeadlessGL();
        std::unique_ptr<EglHeadlessContext> context =
            EglHeadlessContext::create({.width = width, .height = height});
        if (context && context->makeCurrent()) {
            gl->renderer = new Renderer(*context);
            // Released so that no destructor ends the context the renderer was built on.
            gl->context = context.release();
        }
        return gl;
    }();
    return *shared;
}

}  // namespace eng
