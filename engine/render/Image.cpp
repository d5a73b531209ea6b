/*
 * Builds RGBA images from encoded files, encoded bytes or raw pixels, converts their colour to and
 * from premultiplied form, and writes them out as PNG or JPEG. File loading runs through
 * decodeFile, decodeData and initWithData, which picks a decoder and takes over its pixel buffer;
 * the create forms add only the autorelease. Images share two things: an atomic total of live
 * pixel bytes, which countPixels and the destructor keep balanced, and the mutex that serialises
 * saving. Code that resizes the pixel buffer must call countPixels afterwards.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageDecoders.h"
#include "engine/render/StbImage.h"

namespace eng {
namespace {
constexpr const char* kTag = "image";

// The stb encoder keeps its state in plain globals, so saving is serialised;
// it runs on the main thread and the loader worker.
std::mutex& stbMutex() {
    static std::mutex m;
    return m;
}

std::string lowerExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name: "shots.jpg/latest" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
}  // namespace

namespace {
// Images may be decoded and destroyed on different threads, hence the atomic. Relaxed order is
// enough because no other data depends on the total.
std::atomic<long long> g_imageBytes{0};
LiveCounter g_imageBytesCounter("image kB", RuntimeRank::kRender + 5,
                                [] { return g_imageBytes.load(std::memory_order_relaxed) / 1024; });
}  // namespace

Image::~Image() { g_imageBytes.fetch_sub(static_cast<long long>(_countedBytes), std::memory_order_relaxed); }

// Adds only the difference from what this image last reported, so repeated calls do not count
// twice. Going from 64 to 16 bytes adds -48, which is why both sizes are cast to signed first.
void Image::countPixels() {
    g_imageBytes.fetch_add(static_cast<long long>(_pixels.size()) - static_cast<long long>(_countedBytes),
                           std::memory_order_relaxed);
    _countedBytes = _pixels.size();
}

Image* Image::decodeData(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
    Image* image = new Image();
    if (!image->initWithData(bytes, size, nameForLog)) {
        // Drops the only reference to the failed image. Its counted bytes are still 0, so the
        // destructor leaves the total unchanged.
        image->release();
        return nullptr;
    }
    return image;
}

Image* Image::decodeFile(const std::string& fullPath) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (fullPath.empty() || !readWholeFile(fullPath, bytes, error)) {
        ENG_LOGW(kTag, "cannot read image file '%s': %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return decodeData(bytes.data(), bytes.size(), fullPath);
}

Image* Image::createWithFile(const std::string& fullPath) {
    Image* image = decodeFile(fullPath);
    if (image) image->autorelease();
    return image;
}

Image* Image::createWithData(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
    Image* image = decodeData(bytes, size, nameForLog);
    if (image) image->autorelease();
    return image;
}

Image* Image::createWithPixels(int width, int height, const uint8_t* rgba, bool premultiplied) {
    // Checked before any allocation; at the limit of 8192 x 8192 the buffer is 268,435,456 bytes.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
        ENG_LOGD(kTag, "invalid image size %dx%d", width, height);
        return nullptr;
    }
    Image* image = createAutoreleased<Image>();
    image->_width = width;
    image->_height = height;
    image->_premultiplied = premultiplied;
    image->_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    // The length comes from width and height, so a non-null rgba must point to at least width *
    // height * 4 readable bytes.
    if (rgba) std::memcpy(image->_pixels.data(), rgba, image->_pixels.size());
    image->countPixels();
    return image;
}

bool Image::initWithData(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
    if (!bytes || size == 0) {
        ENG_LOGW(kTag, "empty image data '%s'", nameForLog.c_str());
        return false;
    }
    DecodedPixels decoded;
    std::string error;
    bool ok = false;
    // The leading bytes decide, not the name, so a PNG stored under a ".jpg" name still decodes.
    if (looksLikePng(bytes, size)) {
        ok = decodePng(bytes, size, kMaxDimension, decoded, error);
    } else if (looksLikeJpeg(bytes, size)) {
        ok = decodeJpeg(bytes, size, kMaxDimension, decoded, error);
    } else {
        ENG_LOGW(kTag, "not a PNG or JPEG image '%s'", nameForLog.c_str());
        return false;
    }
    if (!ok) {
        ENG_LOGW(kTag, "cannot decode image '%s': %s", nameForLog.c_str(), error.c_str());
        return false;
    }
    // A decoder can succeed and still leave a warning; such an image is kept. The members are set
    // only from here on, so a failed decode leaves them untouched.
    if (!decoded.warning.empty())
        ENG_LOGW(kTag, "image '%s' is damaged, shown as far as it goes: %s", nameForLog.c_str(), decoded.warning.c_str());
    _width = decoded.width;
    _height = decoded.height;
    _hasAlpha = decoded.hasAlpha;
    _premultiplied = false;
    _pixels = std::move(decoded.rgba);
    countPixels();
    return true;
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::transparent();
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::premultiply() {
    if (_premultiplied) return;
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        // Adding 127 rounds to the nearest value: colour 150 at alpha 100 gives 15127 / 255 = 59,
        // where plain division gives 58. The flag check above stops a second call from darkening
        // the picture again.
        for (int k = 0; k < 3; ++k) _pixels[i + k] = uint8_t((_pixels[i + k] * a + 127) / 255);
    }
    _premultiplied = true;
}

void Image::unpremultiply() {
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        if (a == 0) {
            _pixels[i] = _pixels[i + 1] = _pixels[i + 2] = 0;
            continue;
        }
        // Half of alpha is added for rounding: 59 at alpha 100 gives 15095 / 100 = 150. A colour
        // above its alpha would exceed the byte range, such as 120 at alpha 100 giving 306, so the
        // result is capped at 255.
        for (int k = 0; k < 3; ++k) _pixels[i + k] = uint8_t(std::min(255u, (_pixels[i + k] * 255u + a / 2) / a));
    }
    _premultiplied = false;
}

bool Image::saveToFile(const std::string& fullPath, ImageFormat format, int jpegQuality) const {
    if (_pixels.empty() || fullPath.empty()) {
        ENG_LOGD(kTag, "nothing to save to '%s'", fullPath.c_str());
        return false;
    }
    int ok = 0;
    std::lock_guard<std::mutex> lock(stbMutex());
    if (format == ImageFormat::Png) {
        ok = stbi_write_png(fullPath.c_str(), _width, _height, 4, _pixels.data(), _width * 4);
    } else {
        // The JPEG encoder is handed three channels, so the pixels are repacked without alpha: the
        // pixel at byte 8 moves to byte 6. Colours are copied as they stand, premultiplied or not.
        std::vector<uint8_t> rgb(size_t(_width) * size_t(_height) * 3);
        for (size_t i = 0, j = 0; i < _pixels.size(); i += 4, j += 3) {
            rgb[j] = _pixels[i];
            rgb[j + 1] = _pixels[i + 1];
            rgb[j + 2] = _pixels[i + 2];
        }
        ok = stbi_write_jpg(fullPath.c_str(), _width, _height, 3, rgb.data(), std::clamp(jpegQuality, 1, 100));
    }
    if (!ok) ENG_LOGW(kTag, "cannot write image '%s'", fullPath.c_str());
    return ok != 0;
}

bool Image::saveToFile(const std::string& fullPath) const {
    std::string ext = lowerExtension(fullPath);
    return saveToFile(fullPath, (ext == "jpg" || ext == "jpeg") ? ImageFormat::Jpeg : ImageFormat::Png);
}

}  // namespace eng
