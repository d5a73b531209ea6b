/*
 * Turns RGBA images into GL textures and keeps running totals of how many there are and how many
 * bytes they take. An image that is already premultiplied goes straight to uploadPixels on the GL
 * thread; otherwise its pixels are copied to _pendingPixels, premultiplied if need be, and sent by
 * upload(), either at once or when name() is first asked for on the GL thread. Filtering and
 * mipmaps are then changed on the uploaded texture. The totals are atomic because textures may be
 * made on loader threads, whereas GL work waits for the GL thread.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>

#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace eng {

namespace {
InstanceCount g_textures;
// Pixel bytes of the live textures (RGBA, one level), in bytes.
std::atomic<long long> g_textureBytes{0};
LiveCounter g_textureCounter("textures", RuntimeRank::kRender + 1, [] { return g_textures.value(); });
// Whole kilobytes, rounded down: 1500 bytes read as 1.
LiveCounter g_textureBytesCounter("texture kB", RuntimeRank::kRender + 3,
                                  [] { return g_textureBytes.load(std::memory_order_relaxed) / 1024; });
// Pixels kept in memory until their texture's first use on the GL thread.
std::atomic<long long> g_pendingBytes{0};
LiveCounter g_pendingCounter("pending texture kB", RuntimeRank::kRender + 4,
                             [] { return g_pendingBytes.load(std::memory_order_relaxed) / 1024; });
// Null counts as 0, so the destructor subtracts nothing once upload() has dropped the pixels.
long long pendingSize(const std::unique_ptr<std::vector<uint8_t>>& pixels) {
    return pixels ? static_cast<long long>(pixels->size()) : 0LL;
}
}  // namespace

Texture2D::Texture2D() { g_textures.add(); }

// Adds only the difference between the new and the old size: going from 0x0 to 256x128 adds 131072
// bytes, and the destructor's 0x0 takes them off again. The widths are widened first so that the
// products do not overflow an int.
void Texture2D::setPixelSize(int width, int height) {
    g_textureBytes.fetch_add((static_cast<long long>(width) * height - static_cast<long long>(_width) * _height) * 4,
                             std::memory_order_relaxed);
    _width = width;
    _height = height;
}

Texture2D* Texture2D::newWithImage(Image* image) {
    if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

Texture2D* Texture2D::createWithImage(Image* image) {
    Texture2D* texture = newWithImage(image);
    if (texture) texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0 || !RenderDevice::isGLThread()) {
        ENG_LOGD("texture", "cannot make an empty %dx%d texture here", width, height);
        return nullptr;
    }
    Texture2D* texture = createAutoreleased<Texture2D>();
    texture->setPixelSize(width, height);
    texture->_premultiplied = true;
    texture->_rowsBottomUp = true;
    // Zero-filled, so the target starts as transparent black rather than with undefined contents.
    texture->_pendingPixels = std::make_unique<std::vector<uint8_t>>(size_t(width) * size_t(height) * 4, 0);
    g_pendingBytes.fetch_add(pendingSize(texture->_pendingPixels), std::memory_order_relaxed);
    texture->upload();
    return texture;
}

bool Texture2D::initWithImage(Image* image) {
    // The size has to be set before any upload, because uploadPixels takes the dimensions from the
    // members.
    setPixelSize(image->width(), image->height());
    _premultiplied = true;
    if (image->isPremultiplied() && RenderDevice::isGLThread()) {
        // Straight from the image: no copy of the pixels, however briefly.
        uploadPixels(image->data());
        return true;
    }
    // The copy lets the caller release the image as soon as this returns, even when the upload has
    // to wait for the GL thread.
    _pendingPixels = std::make_unique<std::vector<uint8_t>>(image->data(), image->data() + image->dataSize());
    g_pendingBytes.fetch_add(pendingSize(_pendingPixels), std::memory_order_relaxed);
    if (!image->isPremultiplied()) {
        // Premultiply once here so linear filtering never bleeds dark fringes.
        auto& px = *_pendingPixels;
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            unsigned a = px[i + 3];
            if (a == 255) continue;
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives 25727 /
            // 255 = 100, and alpha 0 gives 0.
            for (int k = 0; k < 3; ++k) px[i + k] = uint8_t((px[i + k] * a + 127) / 255);
        }
    }
    _premultiplied = true;
    if (RenderDevice::isGLThread()) upload();
    return true;
}

Texture2D::~Texture2D() {
    g_textures.remove();
    setPixelSize(0, 0);
    g_pendingBytes.fetch_sub(pendingSize(_pendingPixels), std::memory_order_relaxed);
    if (_name && RenderDevice::isGLThread()) {
        // GL may give a deleted name to the next texture, so the device has to forget it first.
        RenderDevice::forgetTexture(_name);
        glDeleteTextures(1, &_name);
    }
}

void Texture2D::upload() {
    if (!_pendingPixels || !RenderDevice::isGLThread()) return;
    uploadPixels(_pendingPixels->data());
    // Counted off before the reset, while the size can still be read.
    g_pendingBytes.fetch_sub(pendingSize(_pendingPixels), std::memory_order_relaxed);
    _pendingPixels.reset();
}

void Texture2D::uploadPixels(const uint8_t* pixels) {
    glGenTextures(1, &_name);
    RenderDevice::invalidateTextureBinding();
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint filter = _aliased ? GL_NEAREST : GL_LINEAR;
    // GL's default minification filter expects mipmaps; a texture without them would be incomplete
    // and sample as black unless this is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Without the npot extension GLES2 samples sizes that are not powers of two only with clamped
    // edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Images are top row first; GL's first row is the bottom one. Uploading
    // as is and sampling with v = 0 at the top keeps the pixels untouched.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Reached from name() while there is no GL name yet. Off the GL thread upload() does nothing, so
// this returns 0 and the pixels stay for a later call.
unsigned Texture2D::uploadedName() {
    upload();
    return _name;
}

// Before the upload only the flag is stored, and uploadPixels chooses the filter from it.
void Texture2D::setAliased(bool aliased) {
    _aliased = aliased;
    if (!_name || !RenderDevice::isGLThread()) return;
    RenderDevice::invalidateTextureBinding();
    glBindTexture(GL_TEXTURE_2D, _name);
    GLint filter = aliased ? GL_NEAREST : GL_LINEAR;
    // Turning aliasing off goes back to the mipmap chain if one was made; magnification has no use
    // for it.
    GLint minFilter = aliased ? GL_NEAREST : _mipmaps == Mipmaps::Made ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setContentScale(float scale) {
    if (std::isfinite(scale) && scale > 0) _contentScale = scale;
}

bool Texture2D::mipmapsAllowed(int width, int height, bool npotExtension) {
    if (width <= 0 || height <= 0) return false;
    // A power of two has a single bit set: 256 & 255 is 0, while 300 & 299 is 296.
    auto pow2 = [](int n) { return (n & (n - 1)) == 0; };
    return npotExtension || (pow2(width) && pow2(height));
}

namespace {
bool hasNpotExtension() {
    // Asked once and kept, so the first call needs a current context; ensureMipmaps gets here only
    // after its GL thread check.
    static const bool has = [] {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ext && std::strstr(ext, "GL_OES_texture_npot") != nullptr;
    }();
    return has;
}
}  // namespace

bool Texture2D::ensureMipmaps() {
    if (_mipmaps != Mipmaps::None) return _mipmaps == Mipmaps::Made;
    // Nothing is recorded here, so a call that came too early or on another thread can be
    // repeated, unlike the refusals below.
    if (!RenderDevice::isGLThread() || !name()) return false;
    if (_rowsBottomUp || !mipmapsAllowed(_width, _height, hasNpotExtension())) {
        // Render targets change every frame; a chain built once would go stale.
        _mipmaps = Mipmaps::Refused;
        return false;
    }
    RenderDevice::invalidateTextureBinding();
    glBindTexture(GL_TEXTURE_2D, _name);
    while (glGetError() != GL_NO_ERROR) {
    }  // an earlier call's error must not be taken for ours
    glGenerateMipmap(GL_TEXTURE_2D);
    if (glGetError() != GL_NO_ERROR) {
        ENG_LOGD("texture", "no mipmaps for a %dx%d texture", _width, _height);
        _mipmaps = Mipmaps::Refused;
        return false;
    }
    _mipmaps = Mipmaps::Made;
    // An aliased texture keeps nearest sampling; setAliased(false) switches to the chain later.
    if (!_aliased) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

}  // namespace eng
