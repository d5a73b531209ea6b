// Images in memory: RGBA 8-bit pixels, top row first.
//
// Decodes PNG (libpng) and JPEG (libjpeg-turbo) from a file or from bytes and
// saves PNG (with alpha) or JPEG (without alpha). An image knows whether its
// colour is premultiplied by alpha: decoded files are straight (as stored),
// pictures read back from the GPU are premultiplied as drawn. unpremultiply()
// divides colour by alpha ("unblend") before a picture is saved for other
// programs to read. Decoding touches no GL and may run on any thread; one
// image object belongs to one thread at a time.
//
// Bad data never crashes: a missing, truncated or corrupt file gives null
// from the factories and one log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"

namespace eng {

enum class ImageFormat { Png, Jpeg };

class Image : public Ref {
public:
    // Largest width or height accepted from a file (keeps a hostile header
    // from asking for gigabytes).
    static constexpr int kMaxDimension = 8192;

    static Image* createWithFile(const std::string& fullPath);
    static Image* createWithData(const uint8_t* bytes, size_t size, const std::string& nameForLog = "<memory>");
    // Copies width x height RGBA pixels (top row first); null pixels give transparent black.
    static Image* createWithPixels(int width, int height, const uint8_t* rgba, bool premultiplied);

    // Non-autoreleased forms for worker threads (the pool is main-thread only);
    // the caller owns the one reference.
    static Image* decodeFile(const std::string& fullPath);
    static Image* decodeData(const uint8_t* bytes, size_t size, const std::string& nameForLog);

    int width() const { return _width; }
    int height() const { return _height; }
    // True when the source had an alpha channel (PNG with alpha, read-backs).
    bool hasAlpha() const { return _hasAlpha; }
    bool isPremultiplied() const { return _premultiplied; }
    const uint8_t* data() const { return _pixels.data(); }
    uint8_t* mutableData() { return _pixels.data(); }
    size_t dataSize() const { return _pixels.size(); }

    // (x, y) with y counted from the top row; outside the image answers transparent black.
    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, Color4B c);

    void premultiply();
    // Divides colour by alpha ("unblend"); pixels with alpha 0 become transparent black.
    void unpremultiply();

    // Saves to a full path; false (and a log line) on failure. JPEG drops alpha.
    bool saveToFile(const std::string& fullPath, ImageFormat format, int jpegQuality = 90) const;
    // Format chosen from the extension: ".jpg"/".jpeg" give JPEG, anything else PNG.
    bool saveToFile(const std::string& fullPath) const;

    bool init() { return true; }
    ~Image() override;

private:
    // Keeps the live image bytes count in step with the pixels.
    void countPixels();
    bool initWithData(const uint8_t* bytes, size_t size, const std::string& nameForLog);

    int _width = 0;
    int _height = 0;
    bool _hasAlpha = true;
    bool _premultiplied = false;
    std::vector<uint8_t> _pixels;
    std::size_t _countedBytes = 0;
};

}  // namespace eng
