/*
 * Turns arbitrary bytes into a quoted JSON string in one left-to-right pass. At each position the
 * helper decides how many bytes form a valid UTF-8 character: multi-byte characters are copied
 * whole, single bytes go through the escape switch, and a rejected byte becomes a replacement
 * escape.
 */
#include "engine/io/JsonText.h"

#include <cstdio>

namespace eng {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    std::size_t length;
    unsigned min;
    unsigned code;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) { length = 2; code = c & 0x1Fu; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { length = 3; code = c & 0x0Fu; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { length = 4; code = c & 0x07u; min = 0x10000; }
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0,
    // below the two-byte minimum 0x80, so it is refused; C3 A9 gives (3 << 6) | 0x29 = 0xE9 and
    // passes.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = utf8SequenceLength(text, i);
        // Only one byte is consumed, so a character starting right after a broken lead byte is
        // still read.
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

}  // namespace eng
