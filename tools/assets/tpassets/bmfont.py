"""Bitmap fonts: a BMFont text file (.fnt) and its one page (.png, the .fnt name with .png, which
the preloader derives) rendered from a TrueType file. Glyph advances come from the font's own
metrics (cmap format 4 and hmtx tables), so text set with the .fnt matches the TrueType text."""
import struct
from xml.sax.saxutils import escape

from . import draw, pack
from .util import BuildError


class TrueType:
    def __init__(self, data, what):
        self.what = what
        try:
            n = struct.unpack(">H", data[4:6])[0]
            self.tables = {}
            for i in range(n):
                tag, _c, off, ln = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
                self.tables[tag.decode("latin-1")] = data[off:off + ln]
            head, hhea = self.tables["head"], self.tables["hhea"]
            self.upem = struct.unpack(">H", head[18:20])[0]
            self.ascent, self.descent = struct.unpack(">hh", hhea[4:8])
            self.metrics = struct.unpack(">H", hhea[34:36])[0]
            self.cmap = self._cmap(self.tables["cmap"])
        except (KeyError, struct.error) as e:
            raise BuildError("%s: cannot read the font (%s)" % (what, e))

    def _cmap(self, t):
        n = struct.unpack(">H", t[2:4])[0]
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", t[4 + 8 * i:12 + 8 * i])
            if (pid, eid) in ((3, 1), (0, 3)) and struct.unpack(">H", t[off:off + 2])[0] == 4:
                return self._format4(t[off:])
        raise BuildError("%s: no Unicode cmap" % self.what)

    @staticmethod
    def _format4(t):
        segs = struct.unpack(">H", t[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segs, t[14:14 + 2 * segs])
        starts = struct.unpack(">%dH" % segs, t[16 + 2 * segs:16 + 4 * segs])
        deltas = struct.unpack(">%dh" % segs, t[16 + 4 * segs:16 + 6 * segs])
        ro_at = 16 + 6 * segs
        offsets = struct.unpack(">%dH" % segs, t[ro_at:ro_at + 2 * segs])
        m = {}
        for i in range(segs):
            for ch in range(starts[i], ends[i] + 1):
                if ch == 0xFFFF:
                    continue
                if offsets[i] == 0:
                    g = (ch + deltas[i]) & 0xFFFF
                else:
                    at = ro_at + 2 * i + offsets[i] + 2 * (ch - starts[i])
                    g = struct.unpack(">H", t[at:at + 2])[0]
                    g = (g + deltas[i]) & 0xFFFF if g else 0
                m[ch] = g
        return m

    def advance(self, ch):
        g = self.cmap.get(ord(ch), 0)
        hmtx = self.tables["hmtx"]
        i = min(g, self.metrics - 1)
        return struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0]


def build(ttf_bytes, family, size, chars, fill, face, what, outline=None, weight="bold"):
    """Answers (fnt_text, page_png) for the page file name `face` + ".png"."""
    fnt, pages = build_pages(ttf_bytes, family, size, chars, fill, face, what, outline, weight)
    return fnt, pages[1]


def build_pages(ttf_bytes, family, size, chars, fill, face, what, outline=None, weight="bold", scales=(1,)):
    """Answers (fnt_text, {scale: page_png}): the glyph rectangles are in design points, the
    page of scale k has k times the pixels (the engine's texture cache loads the one it needs)."""
    font = TrueType(ttf_bytes, what)
    scale = size / font.upem
    ow = outline if outline is not None else max(2, size * 0.12)
    pad = int(ow) + 2
    base = round(font.ascent * scale)
    line = round((font.ascent - font.descent) * scale)
    items = []
    adv = {}
    for ch in sorted(set(chars)):
        a = round(font.advance(ch) * scale)
        adv[ch] = a
        w, h = a + 2 * pad, line + 2 * pad
        glyph = "" if ch == " " else (
            '<text x="%d" y="%d" font-family="%s" font-weight="%s" font-size="%s" fill="%s" stroke="%s" '
            'stroke-width="%s" stroke-linejoin="round" paint-order="stroke">%s</text>'
            % (pad, pad + base, family, weight, size, draw.c(fill), draw.P["outline"], ow, escape(ch)))
        items.append(("%04x" % ord(ch), draw.doc(w, h, glyph)))
    width, height, placed = pack.pack(items, 1024, what)
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2'
             % (family, size),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line, base, width, height),
             'page id=0 file="%s.png"' % face, "chars count=%d" % len(placed)]
    for name, x, y, w, h, _t in sorted(placed, key=lambda p: int(p[0], 16)):
        ch = chr(int(name, 16))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), x, y, w, h, -pad, -pad, adv[ch]))
    return "\n".join(lines) + "\n", {k: pack.page_png(width, height, placed, what, k) for k in scales}
