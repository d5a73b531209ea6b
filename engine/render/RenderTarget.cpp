/*
 * Wraps an empty texture in an offscreen framebuffer and lets a renderer draw into it. create
 * makes the GL objects and returns a target only if the framebuffer is complete. begin and end
 * then push and pop it on the renderer's stack of targets, and the destructor deletes the
 * framebuffer and renderbuffer.
 */
#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cassert>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, bool depthStencil) {
    constexpr int kMaxSize = 8192;
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        ENG_LOGW("render", "render target of invalid size %dx%d", width, height);
        return nullptr;
    }
    if (!RenderDevice::isGLThread()) {
        ENG_LOGW("render", "render target needs the GL thread and a live context");
        return nullptr;
    }
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->_width = width;
    target->_height = height;
    target->_texture = Texture2D::createEmpty(width, height);
    if (!target->_texture) return nullptr;

    // The caller's framebuffer is bound again before returning, because Renderer tracks its own
    // binding and would not notice the change.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &target->_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->_texture->name(), 0);
    if (depthStencil) {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
            glGenRenderbuffers(1, &target->_depthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, target->_depthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->_depthStencil);
            // The one packed buffer serves both attachment points, as ES 2.0 has no combined one.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->_depthStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        } else {
            ENG_LOGD("render", "no packed depth-stencil; render target has colour only");
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // A new target starts transparent black.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOGW("render", "render target %dx%d incomplete (0x%x)", width, height, status);
        // Dropping the unique_ptr runs the destructor, which deletes the GL names made so far.
        return nullptr;
    }
    return target;
}

RenderTarget::~RenderTarget() {
    // Deleting GL names needs the context current, and isGLThread is also false once the device is
    // detached.
    if (!RenderDevice::isGLThread()) return;
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
}

void RenderTarget::begin(Renderer& renderer) {
    assert(!_active && "RenderTarget::begin twice without end");
    // With asserts compiled out a second begin is ignored, so a single end still matches the
    // single pushed target.
    if (_active) return;
    renderer.pushTarget(_framebuffer, _width, _height);
    _active = true;
}

void RenderTarget::end(Renderer& renderer) {
    assert(_active && "RenderTarget::end without begin");
    if (!_active) return;
    renderer.popTarget();
    _active = false;
}

}  // namespace eng
