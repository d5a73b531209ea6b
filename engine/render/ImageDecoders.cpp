/*
 * Recognises PNG and JPEG data by its first bytes and decodes it into tightly packed RGBA rows in
 * the caller's DecodedPixels. Both decoders read the header first and check the declared size
 * against maxDimension before allocating the pixels. Failure returns false with a text in error.
 * PNG goes through libpng's simplified interface, which reports errors by return value, while
 * libjpeg reports them through callbacks, so the JPEG path jumps back with longjmp. The functions
 * share no global state of their own.
 */
#include "engine/render/ImageDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace eng {

// The length test comes first because png_sig_cmp reads all eight bytes; it returns 0 on a match.
bool looksLikePng(const uint8_t* bytes, size_t size) { return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

bool looksLikeJpeg(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// ---- PNG --------------------------------------------------------------------

bool decodePng(const uint8_t* bytes, size_t size, int maxDimension, DecodedPixels& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    const uint64_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || w > uint64_t(maxDimension) || h > uint64_t(maxDimension)) {
        error = "unsupported size " + std::to_string(w) + "x" + std::to_string(h);
        png_image_free(&image);
        return false;
    }
    // Every row holds at least a filter byte and one bit per pixel.
    const uint64_t leastRawBytes = h * (1 + (w + 7) / 8);
    // Rejects a header whose pixels could not come from so little data, before the buffer is
    // allocated. A 100-byte file allows 104,224 raw bytes; 1000 x 1000 needs at least 1000 * 126 =
    // 126,000, so it fails.
    if (leastRawBytes > uint64_t(size) * 1032 + 1024) {
        error = "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than its " +
                std::to_string(size) + " bytes can hold";
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line replaces the source format with the wanted one, which
    // PNG_IMAGE_SIZE then uses.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        out.rgba.clear();
        return false;
    }
    png_image_free(&image);
    out.width = int(w);
    out.height = int(h);
    return true;
}

// ---- JPEG -------------------------------------------------------------------

namespace {

// The manager has to stay the first member: libjpeg hands back a pointer to it, and the callbacks
// cast that to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error_exit does not return. The text is formatted before the jump,
// while the decoder's state is still intact.
[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damaged data the decoder carries on through): the first is kept for the caller.
// Trace messages (level 0 and up) are dropped.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->manager.num_warnings++ == 0) errors->manager.format_message(info, errors->warning);
}

// All state lives in objects the caller owns, so nothing here is a local
// variable changed between setjmp and longjmp.
bool decodeJpegInto(jpeg_decompress_struct* info, JpegErrors* errors, const uint8_t* bytes, size_t size,
                    int maxDimension, DecodedPixels* out, std::string* error) {
    // jpeg_std_error fills in every default handler, so the two replacements must follow it.
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = jpegFail;
    errors->manager.emit_message = jpegMessage;
    errors->message[0] = '\0';
    errors->warning[0] = '\0';
    // Set before the decompressor is created, since creation can fail too. No local with a
    // destructor may be alive during a libjpeg call below, because longjmp would skip it.
    if (setjmp(errors->jump)) {
        *error = errors->message;
        jpeg_destroy_decompress(info);
        out->rgba.clear();
        return false;
    }
    jpeg_create_decompress(info);
    // Progressive pictures keep every coefficient until the end: bound that
    // store, so a small file declaring a huge picture fails instead.
    info->mem->max_memory_to_use = 320L << 20;
    jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > unsigned(maxDimension) ||
        info->image_height > unsigned(maxDimension)) {
        *error = "unsupported size " + std::to_string(info->image_width) + "x" + std::to_string(info->image_height);
        jpeg_destroy_decompress(info);
        return false;
    }
    // Reading the header sets a default output format and starting the decoder fixes it, so the
    // choice belongs between the two.
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    const size_t stride = size_t(info->output_width) * 4;
    out->rgba.assign(stride * info->output_height, 0);
    while (info->output_scanline < info->output_height) {
        // The library advances output_scanline itself. At width 100 the stride is 400, so row 3
        // starts at byte 1200.
        JSAMPROW row = out->rgba.data() + stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    out->width = int(info->output_width);
    out->height = int(info->output_height);
    out->hasAlpha = false;
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    // Copied after finishing, so a warning raised by the last steps is included; it stays empty
    // when there was none.
    out->warning = errors->warning;
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* bytes, size_t size, int maxDimension, DecodedPixels& out, std::string& error) {
    jpeg_decompress_struct info;
    // With the struct zeroed, destroying it after a very early failure finds a null memory manager
    // and has nothing to free.
    std::memset(&info, 0, sizeof info);
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    return decodeJpegInto(&info, &errors, bytes, size, maxDimension, &out, &error);
}

}  // namespace eng
