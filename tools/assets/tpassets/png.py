"""PNG helpers without a decoder library.

rsvg-convert writes 8-bit RGBA PNGs; we keep only the chunks that carry pixels (IHDR, IDAT,
IEND, and PLTE/tRNS for completeness) so the files hold no background colour, time stamps or
text. Tiny images that need exact pixels (a transparent placeholder, a flat mask) are encoded
directly."""
import struct
import zlib

from .util import BuildError

SIGNATURE = b"\x89PNG\r\n\x1a\n"
KEEP = {b"IHDR", b"PLTE", b"tRNS", b"IDAT", b"IEND"}


def chunks(data, what="png"):
    if not data.startswith(SIGNATURE):
        raise BuildError("%s: not a PNG file" % what)
    i = len(SIGNATURE)
    while i + 8 <= len(data):
        (n,) = struct.unpack(">I", data[i:i + 4])
        kind = data[i + 4:i + 8]
        yield kind, data[i + 8:i + 8 + n], data[i:i + 12 + n]
        i += 12 + n


def strip(data, what="png"):
    """Keeps the pixel chunks only; an opaque RGB picture (cairo writes those) becomes RGBA so
    every picture of the pack has the same layout."""
    w, h = size(data, what)
    ihdr = next(body for kind, body, _raw in chunks(data, what) if kind == b"IHDR")
    if ihdr[8] == 8 and ihdr[9] == 2 and ihdr[12] == 0:
        return encode_raw(w, h, _rgb_to_rgba(_unfilter(data, w, h, 3, what), w, h))
    out = [SIGNATURE]
    for kind, _body, raw in chunks(data, what):
        if kind in KEEP:
            out.append(raw)
    return b"".join(out)


def _unfilter(data, w, h, bpp, what):
    raw = zlib.decompress(b"".join(body for kind, body, _raw in chunks(data, what) if kind == b"IDAT"))
    stride = w * bpp
    out = bytearray(h * stride)
    prev = bytearray(stride)
    pos = 0
    for y in range(h):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif ftype != 0:
            raise BuildError("%s: bad PNG filter %d" % (what, ftype))
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return bytes(out)


def decode_rgba(data, what="png"):
    """The pixels of an 8-bit RGBA PNG (as rsvg-convert and this module write), top row first."""
    w, h = size(data, what)
    ihdr = next(body for kind, body, _raw in chunks(data, what) if kind == b"IHDR")
    if ihdr[8] != 8 or ihdr[9] not in (2, 6) or ihdr[12] != 0:
        raise BuildError("%s: only 8-bit RGB(A) PNGs without interlace are read" % what)
    if ihdr[9] == 2:
        return _rgb_to_rgba(_unfilter(data, w, h, 3, what), w, h)
    return _unfilter(data, w, h, 4, what)


def _rgb_to_rgba(rgb, w, h):
    out = bytearray(w * h * 4)
    out[0::4] = rgb[0::3]
    out[1::4] = rgb[1::3]
    out[2::4] = rgb[2::3]
    out[3::4] = b"\xff" * (w * h)
    return bytes(out)


def encode_raw(width, height, rgba_bytes):
    stride = width * 4
    raw = b"".join(b"\x00" + rgba_bytes[y * stride:(y + 1) * stride] for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")


def size(data, what="png"):
    for kind, body, _raw in chunks(data, what):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise BuildError("%s: PNG without IHDR" % what)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def encode_rgba(width, height, rgba):
    """rgba: (r, g, b, a) for a flat image."""
    row = b"\x00" + bytes(rgba) * width
    raw = row * height
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
