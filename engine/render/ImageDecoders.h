// The PNG (libpng) and JPEG (libjpeg-turbo) decoders behind Image. Internal
// to the render module.
//
// Both answer straight RGBA 8-bit pixels, top row first, or false with a
// reason. They refuse a picture wider or higher than maxDimension before
// allocating for it, and a PNG whose declared pixels could not come out of
// its compressed data (deflate expands at most about 1032 times), so a small
// hostile file cannot make the decoder allocate much. Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct DecodedPixels {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
    // Set when the data was damaged but a picture came out (a JPEG cut short
    // decodes with its missing part grey).
    std::string warning;
};

bool looksLikePng(const uint8_t* bytes, size_t size);
bool looksLikeJpeg(const uint8_t* bytes, size_t size);

bool decodePng(const uint8_t* bytes, size_t size, int maxDimension, DecodedPixels& out, std::string& error);
bool decodeJpeg(const uint8_t* bytes, size_t size, int maxDimension, DecodedPixels& out, std::string& error);

}  // namespace eng
