"""SVG documents: rendering to PNG with rsvg-convert, and composing several SVG pictures into
one page (atlas pages, sprite sheets, contact pictures) without decoding any PNG."""
import os
import re

from . import png
from .util import BuildError, TempDir, run

_OPEN = re.compile(r"<svg\b[^>]*>", re.S)


def dimensions(svg_text, what="svg"):
    m = _OPEN.search(svg_text)
    if not m:
        raise BuildError("%s: no <svg> element" % what)
    tag = m.group(0)
    w = re.search(r'\bwidth="([\d.]+)(px)?"', tag)
    h = re.search(r'\bheight="([\d.]+)(px)?"', tag)
    if not w or not h:
        raise BuildError("%s: the <svg> element needs numeric width and height" % what)
    return int(round(float(w.group(1)))), int(round(float(h.group(1))))


def inner(svg_text, what="svg"):
    m = _OPEN.search(svg_text)
    end = svg_text.rfind("</svg>")
    if not m or end < m.end():
        raise BuildError("%s: malformed svg" % what)
    return svg_text[m.end():end]


def prefix_ids(body, prefix):
    body = re.sub(r'\bid="', 'id="%s' % prefix, body)
    body = body.replace("url(#", "url(#%s" % prefix)
    body = re.sub(r'href="#', 'href="#%s' % prefix, body)
    return body


def compose(width, height, placements):
    """placements: (x, y, svg_text) with x, y the top-left corner in page pixels (y down)."""
    parts = []
    for i, (x, y, text) in enumerate(placements):
        w, h = dimensions(text)
        m = _OPEN.search(text)
        vb = re.search(r'\bviewBox="([^"]*)"', m.group(0))
        viewbox = vb.group(1) if vb else "0 0 %d %d" % (w, h)
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%s" overflow="hidden">%s</svg>'
                     % (x, y, w, h, viewbox, prefix_ids(inner(text), "p%d_" % i)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d">%s</svg>' % (width, height, "".join(parts)))


def crop(svg_text, left, top, w, h, what="svg"):
    """The part (left, top, w, h) of a picture, in its own units, as a picture of w x h."""
    pw, ph = dimensions(svg_text, what)
    m = _OPEN.search(svg_text)
    vb = re.search(r'\bviewBox="([^"]*)"', m.group(0))
    vx, vy, vw, vh = [float(v) for v in vb.group(1).replace(",", " ").split()] if vb else (0, 0, pw, ph)
    sx, sy = vw / pw, vh / ph
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="%s %s %s %s">%s</svg>'
            % (w, h, fmt(vx + left * sx), fmt(vy + top * sy), fmt(w * sx), fmt(h * sy), inner(svg_text, what)))


def fmt(v):
    return ("%d" % v) if v == int(v) else ("%.4f" % v).rstrip("0")


def render(svg_text, what="svg", scale=1):
    """PNG bytes of an SVG document at its own size times `scale` (a whole number), metadata
    stripped."""
    w, h = dimensions(svg_text, what)
    with TempDir() as d:
        src = os.path.join(d, "in.svg")
        out = os.path.join(d, "out.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg_text)
        # The zoom scales the document; width and height pin the pixel size exactly.
        run(["rsvg-convert", "-z", str(scale), "-w", str(w * scale), "-h", str(h * scale), "-o", out, src], what)
        with open(out, "rb") as f:
            data = f.read()
    return png.strip(data, what)
