"""The drawing vocabulary of the art direction (tools/assets/STYLE.md): the fixed palette,
thick rounded outlines, soft shading, pressable buttons, friendly animal faces and the small
icon set. Every function returns SVG text; `doc` wraps a body into a document of a given size.
Scene recipes combine these so the whole pack keeps one look."""
import math

P = {
    "outline": "#4A2C1A",
    "red": "#EE4B43", "red_dk": "#B8262A", "red_lt": "#FF8A7A",
    "orange": "#F7931E", "orange_dk": "#C76A06",
    "yellow": "#FFD23F", "gold": "#F5B700", "gold_dk": "#C98A00", "gold_lt": "#FFE98A",
    "cream": "#FFF4DC", "cream_dk": "#F3D9A8",
    "green": "#5CC46B", "green_dk": "#2F8F45", "green_lt": "#A6E89B",
    "blue": "#4FB3E8", "blue_dk": "#2472B8", "blue_lt": "#A9E0FF",
    "purple": "#8E5CC9", "purple_dk": "#5E3A96", "purple_lt": "#C8A6F0",
    "pink": "#FF8FB1", "pink_dk": "#E0577F",
    "brown": "#C98B54", "brown_dk": "#8A5A2E", "brown_lt": "#E8B886",
    "grey_fur": "#B9B2C8", "white": "#FFFFFF", "night": "#2B2350",
    # The one cel shadow of every shape (laid over the base at SHADE_OPACITY) and the soft
    # contact shadow under standing things: a warm purple-brown, never grey or black.
    "shade": "#6B3A5B",
    # Outlines of background art: lighter and thinner, so the play objects in front pop.
    "outline_bg": "#8C6650",
}
SHADE_OPACITY = 0.3
HIGHLIGHT_OPACITY = 0.55

FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def c(name):
    return P.get(name, name)


# ---------------------------------------------------------------- drawing rules
#
# One light from the top left. Every shape: a flat base colour, one cel shadow (the shape minus
# a copy moved towards the light, in "shade") and one highlight (a small white ellipse near
# the lit corner); no gradient faces. Outline weight by role (line()): "main" for characters
# and play objects, "detail" (half) for lines inside them, "background" (thinner, lighter
# colour) for scenery. Standing things get a soft contact shadow (contact_shadow()).

def line(size, role="main"):
    """Stroke width for a shape whose smaller side is `size`, by role."""
    main = max(3.0, size * 0.06)
    return {"main": main, "detail": max(1.5, main * 0.5), "background": max(2.0, main * 0.6)}[role]


def stroke_role(width, role="main"):
    colour = P["outline_bg"] if role == "background" else P["outline"]
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (colour, _n(width))


def _n(v):
    return ("%.2f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def num(v):
    """A number as SVG text, at most two decimals: num(3) == "3", num(0.125) == "0.12"."""
    return _n(float(v))


def registrar(default):
    """A decorator maker for a scene's recipe tables:

        art = D.registrar(ART)
        @art("game/x/y.png")          # ART["game/x/y.png"] = the function
        @art("game/x/bg.png", TILES)  # into another table
    """
    def register(name, table=default):
        def reg(fn):
            table[name] = fn
            return fn
        return reg
    return register


def _id(prefix, *args):
    """A stable id from the arguments: the same shape drawn twice shares identical defs."""
    import hashlib
    return prefix + hashlib.sha1(repr(args).encode()).hexdigest()[:10]


def cel(geom, box, fill, sw=0, role="main", shadow=True, highlight=True, extra=""):
    """One shape drawn by the rules. `geom` is the shape's element without paint and without
    its closing "/>" (e.g. '<circle cx="5" cy="5" r="4"'); `box` (x, y, w, h) its bounds in the
    same coordinates (before `extra`, a transform attribute for instance)."""
    x, y, w, h = box
    k = _id("cel", geom, box, extra)
    g = ['%s fill="%s" %s/>' % (geom, c(fill), extra)]
    inside = []
    if shadow:
        # The shape minus itself moved up-left: a crescent on the side away from the light.
        cx, cy = x + w * 0.5 - w * 0.1, y + h * 0.5 - h * 0.13
        rx, ry = w * 0.58, h * 0.56
        inside.append('<path d="M%s,%s h%s v%s h%s Z M%s,%s a%s,%s 0 1 0 %s,0 a%s,%s 0 1 0 %s,0 Z" fill-rule="evenodd" '
                      'fill="%s" opacity="%s"/>' % (_n(x - 2), _n(y - 2), _n(w + 4), _n(h + 4), _n(-w - 4),
                                                    _n(cx - rx), _n(cy), _n(rx), _n(ry), _n(2 * rx), _n(rx), _n(ry), _n(-2 * rx),
                                                    P["shade"], SHADE_OPACITY))
    if highlight:
        hx, hy = x + w * 0.3, y + h * 0.22
        inside.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="white" opacity="%s" transform="rotate(-30 %s %s)"/>'
                      % (_n(hx), _n(hy), _n(max(1.0, w * 0.13)), _n(max(0.8, h * 0.07)), HIGHLIGHT_OPACITY, _n(hx), _n(hy)))
    if inside:
        g.append('<clipPath id="%s">%s/></clipPath><g clip-path="url(#%s)"><g %s>%s</g></g>'
                 % (k, geom, k, extra, "".join(inside)) if not extra else
                 '<g %s><clipPath id="%s">%s/></clipPath><g clip-path="url(#%s)">%s</g></g>' % (extra, k, geom, k, "".join(inside)))
    if sw:
        g.append('%s fill="none" %s %s/>' % (geom, stroke_role(sw, role), extra))
    return "".join(g)


def cel_circle(cx, cy, r, fill, sw=0, role="main", **kw):
    return cel('<circle cx="%s" cy="%s" r="%s"' % (_n(cx), _n(cy), _n(r)), (cx - r, cy - r, 2 * r, 2 * r), fill, sw, role, **kw)


def cel_ellipse(cx, cy, rx, ry, fill, sw=0, role="main", **kw):
    return cel('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"' % (_n(cx), _n(cy), _n(rx), _n(ry)),
               (cx - rx, cy - ry, 2 * rx, 2 * ry), fill, sw, role, **kw)


def cel_rrect(x, y, w, h, r, fill, sw=0, role="main", **kw):
    return cel('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (_n(x), _n(y), _n(w), _n(h), _n(r)), (x, y, w, h),
               fill, sw, role, **kw)


def cel_path(d, box, fill, sw=0, role="main", **kw):
    return cel('<path d="%s"' % d, box, fill, sw, role, **kw)


def contact_shadow(cx, cy, rx, ry=None, opacity=0.4):
    """The soft shadow a standing thing casts on the ground right under it (the light is high)."""
    ry = ry if ry is not None else rx * 0.22
    k = _id("cs", cx, cy, rx, ry, opacity)
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/><stop offset="0.6" stop-color="%s" '
            'stop-opacity="%s"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%s)"/>'
            % (k, P["shade"], opacity, P["shade"], _n(opacity * 0.6), P["shade"], _n(cx), _n(cy), _n(rx), _n(ry), k))


def smooth(points, closed=True, tension=1.0):
    """An organic path through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    pts = list(points)
    d = ["M%s,%s" % (_n(float(pts[0][0])), _n(float(pts[0][1])))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        d.append("C%s,%s %s,%s %s,%s" % tuple(_n(float(v)) for v in (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])))
    return " ".join(d) + (" Z" if closed else "")


def blob(cx, cy, rx, ry, seed=0, wobble=0.1, n=8):
    """A closed organic outline around (cx, cy): an ellipse whose radius swells and dips a little
    (deterministic for a seed), for props, bushes, clouds and rocks."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(seed * 1.7 + i * 2.3) * math.cos(seed * 0.9 + i * 1.1)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth(pts)


def arrow(points, colour="white", width=14, head=None):
    """A fat outlined arrow along a smooth open curve; the head points along the last segment."""
    head = head if head is not None else width * 2.0
    (x1, y1), (x2, y2) = points[-2], points[-1]
    a = math.atan2(y2 - y1, x2 - x1)
    base = (x2 - head * 0.8 * math.cos(a), y2 - head * 0.8 * math.sin(a))
    body = smooth(list(points[:-1]) + [base], closed=False)
    tip = [(x2, y2), (base[0] + head * 0.7 * math.cos(a + math.pi / 2), base[1] + head * 0.7 * math.sin(a + math.pi / 2)),
           (base[0] + head * 0.7 * math.cos(a - math.pi / 2), base[1] + head * 0.7 * math.sin(a - math.pi / 2))]
    tri = "M%s Z" % " L".join("%s,%s" % (_n(float(x)), _n(float(y))) for x, y in tip)
    ow = width * 0.35
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (body, P["outline"], _n(width + 2 * ow)) +
            '<path d="%s" fill="%s" %s/>' % (tri, P["outline"], stroke_role(2 * ow)) +
            '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (body, c(colour), _n(width)) +
            '<path d="%s" fill="%s"/>' % (tri, c(colour)))


def hand(x, y, s, rot=0, fill="white"):
    """A cartoon hand pointing with its index finger; the fingertip is at (x, y), the finger
    points up before `rot` degrees of turn. `s` is the hand's height. A white glove reads on
    every background and for every animal."""
    sw = line(s * 0.6)
    u = s / 100.0
    # Palm and folded fingers as one organic shape, the index finger standing up from it.
    palm = smooth([(-22 * u, 40 * u), (-30 * u, 62 * u), (-20 * u, 92 * u), (12 * u, 100 * u), (32 * u, 82 * u),
                   (34 * u, 52 * u), (20 * u, 38 * u), (0, 36 * u)])
    finger = "M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s Z" % (_n(-9 * u), _n(50 * u), _n(-9 * u), _n(8 * u), _n(9 * u), _n(9 * u),
                                                           _n(9 * u), _n(8 * u), _n(9 * u), _n(50 * u))
    g = [cel_path(palm, (-30 * u, 36 * u, 64 * u, 64 * u), fill, sw),
         cel_path(finger, (-9 * u, -1 * u, 18 * u, 51 * u), fill, sw, shadow=False),
         path("M%s,%s Q%s,%s %s,%s" % (_n(10 * u), _n(52 * u), _n(20 * u), _n(56 * u), _n(24 * u), _n(66 * u)), "none", 0,
              stroke_role(sw * 0.5, "detail")),
         path("M%s,%s Q%s,%s %s,%s" % (_n(-4 * u), _n(70 * u), _n(8 * u), _n(74 * u), _n(14 * u), _n(84 * u)), "none", 0,
              stroke_role(sw * 0.5, "detail")),
         # a cuff, so the glove reads as a hand and not a blob
         cel_rrect(-22 * u, 88 * u, 50 * u, 18 * u, 8 * u, "cream_dk", sw, highlight=False)]
    return '<g transform="translate(%s,%s) rotate(%s)">%s</g>' % (_n(x), _n(y), _n(rot), "".join(g))


def tap_marks(x, y, r, colour="white"):
    """Three short strokes around a tapped point: the tap itself."""
    g = []
    for a in (-135, -90, -45):
        t = math.radians(a)
        x1, y1 = x + r * math.cos(t), y + r * math.sin(t)
        x2, y2 = x + r * 1.7 * math.cos(t), y + r * 1.7 * math.sin(t)
        d = "M%s,%s L%s,%s" % (_n(x1), _n(y1), _n(x2), _n(y2))
        g.append(path(d, "none", 0, stroke_role(r * 0.55)) + path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"'
                                                                   % (c(colour), _n(r * 0.28))))
    return "".join(g)


def pop_burst(cx, cy, r, colour="yellow", n=8, rot=0):
    """A short outlined burst: n rounded rays around (cx, cy), each from 0.55 r to r."""
    g = []
    for i in range(n):
        t = math.radians(rot + i * 360.0 / n)
        r0 = r * (0.55 if i % 2 == 0 else 0.62)
        r1 = r * (1.0 if i % 2 == 0 else 0.82)
        d = "M%s,%s L%s,%s" % (_n(cx + r0 * math.cos(t)), _n(cy + r0 * math.sin(t)), _n(cx + r1 * math.cos(t)), _n(cy + r1 * math.sin(t)))
        g.append(path(d, "none", 0, stroke_role(r * 0.2)) +
                 path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (c(colour), _n(r * 0.11))))
    return "".join(g)


def sparkle(cx, cy, r, colour="white"):
    """A four-pointed twinkle."""
    d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        _n(cx), _n(cy - r), _n(cx + r * .15), _n(cy - r * .15), _n(cx + r), _n(cy), _n(cx + r * .15), _n(cy + r * .15),
        _n(cx), _n(cy + r), _n(cx - r * .15), _n(cy + r * .15), _n(cx - r), _n(cy), _n(cx - r * .15), _n(cy - r * .15),
        _n(cx), _n(cy - r))
    return path(d, colour, max(1.5, r * 0.14))


def drop(cx, cy, r, fill="blue_lt", sw=None):
    """A water drop, round at the bottom, pointed at the top."""
    sw = sw if sw is not None else line(2 * r)
    d = "M%s,%s C%s,%s %s,%s %s,%s A%s,%s 0 1 1 %s,%s C%s,%s %s,%s %s,%s Z" % (
        _n(cx), _n(cy - r * 1.6), _n(cx + r * .3), _n(cy - r * 1.1), _n(cx + r), _n(cy - r * .6), _n(cx + r), _n(cy),
        _n(r), _n(r), _n(cx - r), _n(cy), _n(cx - r), _n(cy - r * .6), _n(cx - r * .3), _n(cy - r * 1.1), _n(cx), _n(cy - r * 1.6))
    return cel_path(d, (cx - r, cy - r * 1.6, 2 * r, 2.6 * r), fill, sw)


def confetti(w, h, fill, rot=0, cx=None, cy=None):
    """A paper strip of confetti, slightly bent."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    d = "M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        _n(cx - w / 2), _n(cy - h / 2), _n(cx), _n(cy - h), _n(cx + w / 2), _n(cy - h / 2),
        _n(cx + w / 2), _n(cy + h / 2), _n(cx), _n(cy), _n(cx - w / 2), _n(cy + h / 2))
    return '<g transform="rotate(%s %s %s)">%s</g>' % (_n(rot), _n(cx), _n(cy),
                                                     cel_path(d, (cx - w / 2, cy - h, w, h * 1.5), fill, max(1.5, min(w, h) * 0.18)))


_FONT_CACHE = {}


def text_width(s, size, bold=True):
    """Width of a line of text in the pack's font (DejaVu Sans), from the font's own advances."""
    from . import bmfont
    from .util import font_file
    key = "DejaVu Sans:style=Bold" if bold else "DejaVu Sans:style=Book"
    if key not in _FONT_CACHE:
        with open(font_file(key), "rb") as f:
            _FONT_CACHE[key] = bmfont.TrueType(f.read(), key)
    font = _FONT_CACHE[key]
    return sum(font.advance(ch) for ch in s) * size / font.upem


def fit_text(s, size, max_width, outline=None):
    """The largest size up to `size` at which the text with its outline fits `max_width`."""
    ow = outline if outline is not None else size * 0.16
    w = text_width(s, size) + ow
    return size if w <= max_width else size * max_width / w


def svg_inner(document):
    """The body of a document made by doc(), to draw it inside another picture."""
    return document[document.index(">", document.index("<svg")) + 1:document.rindex("</svg>")]


def doc(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>' % (w, h, w, h, d, body))


def vgrad(gid, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, c(top), c(bottom)))


def rgrad(gid, inner, outer, cx=0.38, cy=0.32):
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="0.75"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, cx, cy, c(inner), c(outer)))


def stroke(width):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (P["outline"], width)


def rrect(x, y, w, h, r, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s %s/>' % (x, y, w, h, r, c(fill), s, extra)


def circle(cx, cy, r, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s %s/>' % (cx, cy, r, c(fill), s, extra)


def ellipse(cx, cy, rx, ry, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s %s/>' % (cx, cy, rx, ry, c(fill), s, extra)


def path(d, fill="none", sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<path d="%s" fill="%s" %s %s/>' % (d, c(fill), s, extra)


def text(x, y, s, size, fill="white", outline_w=None, anchor="middle", extra=""):
    """Bold cartoon lettering with an outline drawn under the fill."""
    ow = outline_w if outline_w is not None else max(2, size * 0.16)
    return ('<text x="%s" y="%s" %s font-size="%s" text-anchor="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" paint-order="stroke" %s>%s</text>'
            % (x, y, FONT, size, anchor, c(fill), P["outline"], ow, extra, s))


def shine(cx, cy, rx, ry, opacity=0.45):
    return ellipse(cx, cy, rx, ry, "white", extra='opacity="%s"' % opacity)


def star_points(cx, cy, r, inner=0.5, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return " ".join(pts)


def star(cx, cy, r, fill="yellow", sw=None, gid=None):
    sw = sw if sw is not None else max(2, r * 0.12)
    f = "url(#%s)" % gid if gid else fill
    return cel('<polygon points="%s"' % star_points(cx, cy, r), (cx - r, cy - r, 2 * r, 2 * r), f, sw)


def coin(cx, cy, r):
    """A gold coin by the rules: flat gold with a cel shadow, a darker rim, a light star, one highlight."""
    sw = max(2, r * 0.12)
    return (cel_circle(cx, cy, r, "gold", sw, highlight=False) +
            circle(cx, cy, r * 0.72, "none", 0, 'stroke="%s" stroke-width="%s"' % (P["gold_dk"], max(1.5, r * 0.08))) +
            '<polygon points="%s" fill="%s"/>' % (star_points(cx, cy + r * 0.04, r * 0.45), P["gold_lt"]) +
            shine(cx - r * 0.38, cy - r * 0.45, r * 0.22, r * 0.12, HIGHLIGHT_OPACITY))


# ---------------------------------------------------------------- buttons

BUTTON_COLOURS = {
    "red": ("red_lt", "red", "red_dk"), "green": ("green_lt", "green", "green_dk"),
    "blue": ("blue_lt", "blue", "blue_dk"), "orange": ("yellow", "orange", "orange_dk"),
    "purple": ("purple_lt", "purple", "purple_dk"), "gold": ("gold_lt", "gold", "gold_dk"),
    "pink": ("#FFC2D4", "pink", "pink_dk"), "grey": ("#E4DEEE", "grey_fur", "#7D7490"),
}


def button(w, h, colour, icon="", pressed=False, round_=False, gid="b"):
    """A pressable button filling a w x h picture: outlined body over a darker lip. The pressed
    look sits lower on a thinner lip, so swapping pictures reads as a push. `icon` is SVG drawn in
    the face's own coordinates (centre of the face = (w/2, face centre))."""
    lt, mid, dk = BUTTON_COLOURS[colour]
    sw = max(3, min(w, h) * 0.06)
    lip = min(w, h) * (0.04 if pressed else 0.1)
    top = sw / 2 + 1 + (min(w, h) * 0.06 if pressed else 0)
    fh = h - sw - 2 - lip - (top - sw / 2 - 1)
    fw = w - sw - 2
    x = sw / 2 + 1
    r = fh / 2 if round_ else min(fw, fh) * 0.3
    # Flat face, one cel shadow along its lower edge, one highlight pill near the top.
    k = _id("bf", w, h, colour, pressed, round_)
    face = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (_n(x), _n(top), _n(fw), _n(fh), _n(r))
    body = (rrect(x, top + lip, fw, fh, r, dk, sw) +
            '%s fill="%s"/>' % (face, c(mid)) +
            '<clipPath id="%s">%s/></clipPath><g clip-path="url(#%s)"><rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" '
            'opacity="%s"/></g>' % (k, face, k, _n(x - fw * 0.1), _n(top + fh * 0.76), _n(fw * 1.2), _n(fh), _n(r), P["shade"], SHADE_OPACITY * 0.8) +
            rrect(x + fw * 0.12, top + fh * 0.1, fw * 0.76, fh * 0.2, fh * 0.1, lt, 0, 'opacity="0.9"') +
            '%s fill="none" %s/>' % (face, stroke(sw)))
    defs = ""
    cy = top + fh / 2
    return doc(w, h, body + '<g transform="translate(%s,%s)">%s</g>' % (w / 2, cy, icon), defs)


def icon(name, s):
    """Icons centred on (0, 0), about s wide, white with the outline colour around them."""
    sw = max(2.5, s * 0.09)
    W = "white"
    if name == "home":
        return path("M%s,%s L0,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
            -s * .42, -s * .02, -s * .44, s * .42, -s * .02, s * .3, -s * .02, s * .3, s * .4, -s * .3, s * .4
        ), W, sw) + path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (-s * .3, -s * .02, s * .3, -s * .02, s * .3, s * .4, -s * .3, s * .4), W) + \
            rrect(-s * .1, s * .1, s * .2, s * .3, s * .04, "orange", sw * .7)
    if name in ("music", "music_off"):
        g = (path("M%s,%s L%s,%s L%s,%s" % (-s * .1, s * .25, -s * .1, -s * .38, s * .3, -s * .45), "none", sw * 2.2) +
             path("M%s,%s L%s,%s L%s,%s" % (-s * .1, s * .25, -s * .1, -s * .38, s * .3, -s * .45), "none", 0,
                  'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 0.9)) +
             ellipse(-s * .24, s * .27, s * .17, s * .13, W, sw) + ellipse(s * .18, s * .17, s * .15, s * .12, W, sw) +
             path("M%s,%s L%s,%s" % (s * .3, -s * .45, s * .3, s * .15), "none", 0,
                  'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 0.9)))
        if name == "music_off":
            g += path("M%s,%s L%s,%s" % (-s * .45, -s * .45, s * .45, s * .45), "none", sw * 3.2)
            g += path("M%s,%s L%s,%s" % (-s * .45, -s * .45, s * .45, s * .45), "none", 0,
                      'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P["red"], sw * 1.6))
        return g
    if name == "camera":
        return (rrect(-s * .45, -s * .25, s * .9, s * .62, s * .12, W, sw) + rrect(-s * .18, -s * .38, s * .36, s * .16, s * .05, W, sw) +
                circle(0, s * .06, s * .2, "blue", sw) + circle(-s * .05, 0, s * .06, "white") + circle(s * .3, -s * .14, s * .05, "red"))
    if name == "menu":
        return "".join(rrect(-s * .38, y * s - s * .07, s * .76, s * .14, s * .07, W, sw) for y in (-.28, 0, .28))
    if name == "menu_opened":
        return (path("M%s,%s L0,%s L%s,%s" % (-s * .35, s * .2, -s * .2, s * .35, s * .2), "none", sw * 3) +
                path("M%s,%s L0,%s L%s,%s" % (-s * .35, s * .2, -s * .2, s * .35, s * .2), "none", 0,
                     'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 1.4)))
    if name == "more":
        return "".join(rrect(x * s - s * .17, y * s - s * .17, s * .34, s * .34, s * .08, col, sw)
                       for (x, y, col) in ((-.2, -.2, "yellow"), (.2, -.2, "pink"), (-.2, .2, "green_lt"), (.2, .2, "blue_lt")))
    if name in ("close", "no"):
        d = "M%s,%s L%s,%s M%s,%s L%s,%s" % (-s * .3, -s * .3, s * .3, s * .3, s * .3, -s * .3, -s * .3, s * .3)
        return path(d, "none", sw * 3.4) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 1.6))
    if name in ("check", "ok"):
        d = "M%s,%s L%s,%s L%s,%s" % (-s * .35, 0, -s * .1, s * .27, s * .38, -s * .3)
        return path(d, "none", sw * 3.4) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 1.6))
    if name == "share":
        return (path("M%s,%s L%s,%s L%s,%s" % (s * .25, -s * .28, -s * .22, 0, s * .25, s * .28), "none", sw * 2.4) +
                path("M%s,%s L%s,%s L%s,%s" % (s * .25, -s * .28, -s * .22, 0, s * .25, s * .28), "none", 0,
                     'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % sw) +
                circle(s * .25, -s * .28, s * .14, "pink", sw) + circle(-s * .22, 0, s * .14, "yellow", sw) + circle(s * .25, s * .28, s * .14, "green_lt", sw))
    if name == "mail":
        return (rrect(-s * .42, -s * .28, s * .84, s * .56, s * .08, W, sw) +
                path("M%s,%s L0,%s L%s,%s" % (-s * .38, -s * .22, s * .06, s * .38, -s * .22), "none", sw))
    if name == "photo":
        return (rrect(-s * .42, -s * .32, s * .84, s * .64, s * .08, W, sw) + rrect(-s * .32, -s * .22, s * .64, s * .44, s * .04, "blue_lt") +
                path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (-s * .32, s * .22, -s * .1, -s * .04, s * .04, s * .1, s * .16, 0, s * .32, s * .22), "green") +
                circle(s * .18, -s * .1, s * .06, "yellow"))
    if name == "help":
        return text(0, s * .32, "?", s * .95, "white", sw * 1.3)
    if name == "info":
        return text(0, s * .33, "i", s * .95, "white", sw * 1.3)
    if name == "play":
        return path("M%s,%s L%s,0 L%s,%s Z" % (-s * .25, -s * .35, s * .38, -s * .25, s * .35), W, sw)
    if name == "pause":
        return rrect(-s * .28, -s * .32, s * .2, s * .64, s * .06, W, sw) + rrect(s * .08, -s * .32, s * .2, s * .64, s * .06, W, sw)
    if name == "replay":
        d = "M%s,%s A%s,%s 0 1 1 %s,%s" % (s * .3, -s * .12, s * .32, s * .32, -s * .05, -s * .32)
        return (path(d, "none", sw * 3) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 1.4)) +
                path("M%s,%s L%s,%s L%s,%s Z" % (-s * .12, -s * .48, s * .12, -s * .32, -s * .12, -s * .16), W, sw))
    raise KeyError(name)


# ---------------------------------------------------------------- animals

ANIMALS = {
    # fur, inner ear / muzzle, ear shape
    "cat": ("orange", "cream", "pointy"), "dog": ("brown_lt", "cream", "floppy"),
    "bear": ("brown", "brown_lt", "round"), "rabbit": ("white", "pink", "long"),
    "panda": ("white", "white", "panda"), "fox": ("orange_dk", "white", "pointy"),
    "pig": ("pink", "#FFC2D4", "pig"), "frog": ("green", "green_lt", "frog"),
    "mouse": ("grey_fur", "white", "mouse"), "lion": ("gold", "cream", "lion"),
}


def animal(kind, cx, cy, r, mood="happy"):
    """A friendly round animal head of radius r centred on (cx, cy)."""
    fur, light, ears = ANIMALS[kind]
    sw = max(2.5, r * 0.09)
    g = []
    if ears == "lion":
        for i in range(12):
            a = math.radians(i * 30)
            g.append(circle(cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a), r * 0.38, "orange_dk", sw))
    if ears == "pointy":
        for s in (-1, 1):
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .25, cy - r * .8, cx + s * r * .85, cy - r * 1.15, cx + s * r * .85, cy - r * .35), fur, sw))
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .45, cy - r * .75, cx + s * r * .75, cy - r * .95, cx + s * r * .75, cy - r * .55), "pink"))
    elif ears in ("round", "panda", "mouse"):
        er = r * (0.5 if ears == "mouse" else 0.34)
        ec = "outline" if ears == "panda" else fur
        for s in (-1, 1):
            g.append(circle(cx + s * r * .72, cy - r * .72, er, ec, sw))
            if ears != "panda":
                g.append(circle(cx + s * r * .72, cy - r * .72, er * .55, "pink"))
    elif ears == "long":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .38, cy - r * 1.15, r * .22, r * .62, fur, sw, 'transform="rotate(%s %s %s)"' % (s * 12, cx + s * r * .38, cy - r * 1.15)))
            g.append(ellipse(cx + s * r * .38, cy - r * 1.12, r * .1, r * .45, light, 0, 'transform="rotate(%s %s %s)"' % (s * 12, cx + s * r * .38, cy - r * 1.15)))
    elif ears == "pig":
        for s in (-1, 1):
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .3, cy - r * .85, cx + s * r * .8, cy - r * 1.05, cx + s * r * .85, cy - r * .45), fur, sw))
    elif ears == "frog":
        for s in (-1, 1):
            g.append(circle(cx + s * r * .45, cy - r * .75, r * .32, fur, sw))
    # The face by the rules: flat fur, one cel shadow, one highlight (no white radial glow).
    g.append(cel_circle(cx, cy, r, fur, sw))
    if ears == "floppy":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .95, cy - r * .1, r * .26, r * .55, "brown_dk", sw, 'transform="rotate(%s %s %s)"' % (s * -15, cx + s * r * .95, cy - r * .1)))
    if kind == "panda":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .38, cy - r * .05, r * .22, r * .27, "outline", 0, 'transform="rotate(%s %s %s)"' % (s * 25, cx + s * r * .38, cy - r * .05)))
    # muzzle
    if kind not in ("frog",):
        g.append(cel_ellipse(cx, cy + r * .35, r * .45, r * .32, light, sw * .5, "detail", highlight=False))
    # eyes
    ey = cy - r * (0.45 if kind == "frog" else 0.08)
    ex = r * (0.45 if kind == "frog" else 0.36)
    for s in (-1, 1):
        if kind == "frog":
            g.append(circle(cx + s * ex, ey - r * .3, r * .2, "white", sw * .6))
            g.append(circle(cx + s * ex, ey - r * .3, r * .11, "outline"))
            continue
        if mood == "wink" and s == 1:
            g.append(path("M%s,%s Q%s,%s %s,%s" % (cx + ex - r * .12, ey, cx + ex, ey - r * .12, cx + ex + r * .12, ey), "none", sw))
            continue
        g.append(ellipse(cx + s * ex, ey, r * .12, r * .15, "outline"))
        g.append(circle(cx + s * ex - r * .04, ey - r * .06, r * .045, "white"))
    # nose and smile
    if kind == "pig":
        g.append(ellipse(cx, cy + r * .32, r * .28, r * .2, "pink_dk", sw * .6))
        g.append(ellipse(cx - r * .1, cy + r * .32, r * .05, r * .08, "outline"))
        g.append(ellipse(cx + r * .1, cy + r * .32, r * .05, r * .08, "outline"))
        smile_y = cy + r * .62
    elif kind == "frog":
        smile_y = cy + r * .25
    else:
        g.append(ellipse(cx, cy + r * .2, r * .12, r * .08, "pink_dk" if kind in ("rabbit", "mouse") else "outline"))
        smile_y = cy + r * .38
        if kind in ("cat", "fox", "mouse", "rabbit"):
            for sgn in (-1, 1):
                for k, dy in enumerate((-0.06, 0.06)):
                    g.append(path("M%s,%s L%s,%s" % (cx + sgn * r * .5, cy + r * (.3 + dy), cx + sgn * r * .95, cy + r * (.26 + dy * 2.2)),
                                  "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P["outline"], max(1.5, sw * .45))))
    if mood == "sad":
        # A frown and one tear: readable without a word.
        g.append(path("M%s,%s Q%s,%s %s,%s" % (cx - r * .22, smile_y + r * .16, cx, smile_y - r * .06, cx + r * .22, smile_y + r * .16),
                      "none", sw * .8))
        g.append(drop(cx - r * .42, ey + r * .3, r * .09, "blue_lt", sw * .5))
    else:
        g.append(path("M%s,%s Q%s,%s %s,%s" % (cx - r * .25, smile_y, cx, smile_y + r * .25, cx + r * .25, smile_y), "none", sw * .8))
    if mood in ("happy", "wink") and kind != "frog":
        g.append(path("M%s,%s Q%s,%s %s,%s Z" % (cx - r * .12, smile_y + r * .08, cx, smile_y + r * .3, cx + r * .12, smile_y + r * .08), "red", sw * .4))
    # blush
    for s in (-1, 1):
        g.append(ellipse(cx + s * r * .62, cy + r * .28, r * .14, r * .09, "pink", 0, 'opacity="0.7"'))
    return "".join(g)


HATS = ("none", "top", "cap", "boater", "bowler", "crown", "beanie", "cowboy")


def hat(kind, cx, y, r, colour):
    """A hat sitting on a head of radius r whose top is at y (hats are the hosts' costumes)."""
    lt, mid, dk = BUTTON_COLOURS.get(colour, (colour, colour, colour))
    sw = line(r * 1.2)
    if kind == "none":
        return ""
    if kind == "top":
        return (cel_ellipse(cx, y + r * .1, r * .75, r * .16, "night", sw) + cel_rrect(cx - r * .45, y - r * .75, r * .9, r * .85, r * .08, "night", sw) +
                rrect(cx - r * .45, y - r * .05, r * .9, r * .16, 0, mid, sw * .5))
    if kind == "cap":
        return (cel_path("M%s,%s A%s,%s 0 0 1 %s,%s Z" % (_n(cx - r * .78), _n(y + r * .25), _n(r * .78), _n(r * .7), _n(cx + r * .78), _n(y + r * .25)),
                         (cx - r * .78, y - r * .45, r * 1.56, r * .7), mid, sw) +
                cel_path("M%s,%s Q%s,%s %s,%s L%s,%s Z" % (_n(cx + r * .2), _n(y + r * .25), _n(cx + r * 1.2), _n(y + r * .15), _n(cx + r * 1.25), _n(y + r * .38),
                                                          _n(cx + r * .2), _n(y + r * .38)), (cx + r * .2, y + r * .15, r * 1.05, r * .23), dk, sw) +
                circle(cx, y - r * .45, r * .1, lt, sw * .6))
    if kind == "boater":
        return (cel_ellipse(cx, y + r * .1, r * .85, r * .16, "gold_lt", sw) + cel_rrect(cx - r * .5, y - r * .35, r, r * .45, r * .1, "gold_lt", sw) +
                rrect(cx - r * .5, y - r * .05, r, r * .14, 0, mid, sw * .5))
    if kind == "bowler":
        return (cel_ellipse(cx, y + r * .12, r * .78, r * .14, "brown_dk", sw) +
                cel_path("M%s,%s A%s,%s 0 0 1 %s,%s Z" % (_n(cx - r * .5), _n(y + r * .12), _n(r * .5), _n(r * .55), _n(cx + r * .5), _n(y + r * .12)),
                         (cx - r * .5, y - r * .43, r, r * .55), "brown_dk", sw) +
                rrect(cx - r * .5, y - r * .02, r, r * .1, 0, mid, sw * .5))
    if kind == "crown":
        pts = [(-.55, .2), (-.55, -.3), (-.28, -.05), (0, -.45), (.28, -.05), (.55, -.3), (.55, .2)]
        d = "M" + " L".join("%s,%s" % (_n(cx + x * r), _n(y + yy * r)) for x, yy in pts) + " Z"
        return cel_path(d, (cx - r * .55, y - r * .45, r * 1.1, r * .65), "gold", sw) + circle(cx, y - r * .05, r * .08, "red", sw * .5)
    if kind == "beanie":
        return (cel_path("M%s,%s A%s,%s 0 0 1 %s,%s Z" % (_n(cx - r * .8), _n(y + r * .3), _n(r * .8), _n(r * .75), _n(cx + r * .8), _n(y + r * .3)),
                         (cx - r * .8, y - r * .45, r * 1.6, r * .75), mid, sw) +
                rrect(cx - r * .82, y + r * .12, r * 1.64, r * .22, r * .1, lt, sw) + circle(cx, y - r * .5, r * .16, lt, sw))
    if kind == "cowboy":
        return (cel_path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (_n(cx - r * 1.05), _n(y), _n(cx), _n(y + r * .4), _n(cx + r * 1.05), _n(y),
                                                                _n(cx), _n(y + r * .15), _n(cx - r * 1.05), _n(y)), (cx - r * 1.05, y - r * .1, r * 2.1, r * .4), "brown", sw) +
                cel_path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (_n(cx - r * .5), _n(y + r * .08), _n(cx - r * .55), _n(y - r * .6), _n(cx - r * .15), _n(y - r * .45),
                                                                        _n(cx), _n(y - r * .35), _n(cx + r * .15), _n(y - r * .45), _n(cx + r * .55), _n(y - r * .6),
                                                                        _n(cx + r * .5), _n(y + r * .08)), (cx - r * .55, y - r * .6, r * 1.1, r * .68), "brown", sw) +
                rrect(cx - r * .5, y - r * .08, r, r * .12, 0, mid, sw * .5))
    raise KeyError(kind)


def torso(kind, cx, top, w, h, outfit, pattern="plain", neck="bow", arms=("down", "down")):
    """Shoulders and chest of a figure: a rounded, tapering shirt in `outfit`, a pattern
    ("plain", "stripes", "dots", "vest", "overalls"), neckwear ("bow", "scarf", "tie", "collar")
    and arms ("down", "wave", "point": the hand reaches up and out; a fist shows the paw)."""
    lt, mid, dk = BUTTON_COLOURS[outfit]
    fur = ANIMALS[kind][0]
    sw = line(w * 0.6)
    k = _id("torso", kind, cx, top, w, h, outfit, pattern)
    shirt = smooth([(cx - w * .5, top + h), (cx - w * .48, top + h * .35), (cx - w * .3, top + h * .05), (cx, top),
                    (cx + w * .3, top + h * .05), (cx + w * .48, top + h * .35), (cx + w * .5, top + h)], closed=False) + " Z"
    g = []
    # arms behind the body first
    for side, pose in zip((-1, 1), arms):
        sx = cx + side * w * .42
        if pose == "down":
            g.append(cel_ellipse(sx + side * w * .08, top + h * .55, w * .13, h * .36, mid, sw,
                                 extra='transform="rotate(%s %s %s)"' % (side * -10, _n(sx), _n(top + h * .55))))
        else:
            # The paw stays inside the figure's own width: a picture edge never cuts it.
            ex, ey = sx + side * w * (.12 if pose == "wave" else .2), top - h * (.22 if pose == "wave" else -.02)
            d = "M%s,%s Q%s,%s %s,%s" % (_n(sx), _n(top + h * .3), _n(sx + side * w * .25), _n(top + h * .35), _n(ex), _n(ey))
            g.append(path(d, "none", 0, stroke_role(w * .26 + 2 * sw)) +
                     path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (c(mid), _n(w * .26))))
            g.append(cel_circle(ex, ey, w * .13, fur, sw))
            if pose == "point":
                g.append(cel_rrect(ex + side * w * .04 - w * .04, ey - w * .25, w * .08, w * .2, w * .04, fur, sw * .8, shadow=False))
    g.append(cel_path(shirt, (cx - w * .5, top, w, h), mid, sw))
    clip = '<clipPath id="%s"><path d="%s"/></clipPath>' % (k, shirt)
    deco = []
    if pattern == "stripes":
        deco += [rrect(cx - w * .6 + i * w * .2, top - 5, w * .09, h + 10, 0, lt) for i in range(7)]
    elif pattern == "dots":
        deco += [circle(cx - w * .4 + (i % 4) * w * .27 + (i // 4 % 2) * w * .13, top + h * .3 + (i // 4) * h * .25, w * .05, lt) for i in range(12)]
    elif pattern == "vest":
        deco += [path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (_n(cx - w * .5), _n(top + h * .15), _n(cx - w * .06), _n(top + h * .2), _n(cx - w * .1), _n(top + h + 4),
                                                        _n(cx - w * .5), _n(top + h + 4)), dk, sw * .5),
                 path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (_n(cx + w * .5), _n(top + h * .15), _n(cx + w * .06), _n(top + h * .2), _n(cx + w * .1), _n(top + h + 4),
                                                        _n(cx + w * .5), _n(top + h + 4)), dk, sw * .5),
                 circle(cx - w * .18, top + h * .6, w * .03, "gold", sw * .3), circle(cx + w * .18, top + h * .6, w * .03, "gold", sw * .3)]
    elif pattern == "overalls":
        deco += [rrect(cx - w * .3, top + h * .45, w * .6, h * .6, w * .06, "blue", sw * .5),
                 rrect(cx - w * .34, top + h * .05, w * .09, h * .45, w * .04, "blue", sw * .5),
                 rrect(cx + w * .25, top + h * .05, w * .09, h * .45, w * .04, "blue", sw * .5),
                 circle(cx - w * .29, top + h * .45, w * .035, "gold", sw * .3), circle(cx + w * .29, top + h * .45, w * .035, "gold", sw * .3)]
    if deco:
        g.append(clip + '<g clip-path="url(#%s)">%s</g>' % (k, "".join(deco)) + path(shirt, "none", sw))
    ny = top + h * .06
    if neck == "bow":
        g.append(path("M%s,%s L%s,%s L%s,%s Z M%s,%s L%s,%s L%s,%s Z" % (_n(cx), _n(ny), _n(cx - w * .2), _n(ny - h * .08), _n(cx - w * .2), _n(ny + h * .1),
                                                                       _n(cx), _n(ny), _n(cx + w * .2), _n(ny - h * .08), _n(cx + w * .2), _n(ny + h * .1)), "yellow", sw * .7) +
                 circle(cx, ny, w * .05, "gold", sw * .6))
    elif neck == "scarf":
        g.append(cel_rrect(cx - w * .3, ny - h * .06, w * .6, h * .13, h * .06, "red", sw * .8, highlight=False) +
                 cel_path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (_n(cx + w * .08), _n(ny), _n(cx + w * .22), _n(ny), _n(cx + w * .26), _n(ny + h * .35),
                                                            _n(cx + w * .1), _n(ny + h * .33)), (cx + w * .08, ny, w * .18, h * .35), "red", sw * .8, highlight=False))
    elif neck == "tie":
        g.append(path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (_n(cx - w * .06), _n(ny), _n(cx + w * .06), _n(ny), _n(cx + w * .08), _n(ny + h * .45),
                                                              _n(cx), _n(ny + h * .55), _n(cx - w * .08), _n(ny + h * .45)), "red", sw * .7))
    elif neck == "collar":
        g.append(path("M%s,%s L%s,%s L%s,%s Z M%s,%s L%s,%s L%s,%s Z" % (_n(cx - w * .22), _n(ny - h * .04), _n(cx), _n(ny + h * .06), _n(cx - w * .12), _n(ny + h * .2),
                                                                       _n(cx + w * .22), _n(ny - h * .04), _n(cx), _n(ny + h * .06), _n(cx + w * .12), _n(ny + h * .2)),
                      "white", sw * .6))
    return "".join(g)


def host(kind, colour, w=200, h=260, outfit=None):
    """A fairground host behind a striped counter: the animal from the chest up in its own
    costume (outfit = dict(pattern, neck, hat, arms)), the counter finishing the picture so
    nothing is cut off by the picture's edge."""
    o = {"pattern": "plain", "neck": "bow", "hat": "none", "arms": ("down", "wave")}
    o.update(outfit or {})
    cx = w / 2
    counter_top = h - 58
    # Sized so that ears, hats and raised paws stay inside the picture on every side.
    r = w * 0.23
    head_y = counter_top - r * 2.4
    g = [torso(kind, cx, head_y + r * 0.72, w * 0.56, counter_top - head_y - r * 0.72 + 20, colour, o["pattern"], o["neck"], o["arms"]),
         animal(kind, cx, head_y, r, o.get("mood", "happy"))]
    if o["hat"] != "none":
        top_y = head_y - r * (1.0 if ANIMALS[kind][2] not in ("long",) else 0.95)
        g.append(hat(o["hat"], cx + r * 0.05, top_y + r * 0.22, r, colour))
    # the counter: a cream board with a red lip and tent stripes below
    k = _id("counter", w, h, colour)
    sw = line(w * 0.5)
    g.append('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s" rx="10"/></clipPath>' % (k, _n(sw), _n(counter_top + 10), _n(w - 2 * sw), _n(h - counter_top - 10 - sw)))
    g.append(rrect(sw, counter_top + 10, w - 2 * sw, h - counter_top - 10 - sw, 10, "cream"))
    g.append('<g clip-path="url(#%s)">%s</g>' % (k, "".join(rrect(sw + i * 28, counter_top + 10, 14, h, 0, "red") for i in range(int(w / 28) + 1))))
    g.append(rrect(sw, counter_top + 10, w - 2 * sw, h - counter_top - 10 - sw, 10, "none", sw))
    g.append(cel_rrect(sw * 0.5, counter_top, w - sw, 20, 10, "gold", sw))
    return doc(w, h, "".join(g))


def sitting(kind, cx, ground, r, mood="happy", hold=None):
    """An animal sitting on the ground at y = ground: head of radius r over a round body with
    a lighter belly, two feet in front and a contact shadow under it. `hold` = (x, y): one paw
    raised to that point (a balloon string, a flag)."""
    fur, light, _ears = ANIMALS[kind]
    sw = line(r * 1.6)
    body_h = r * 1.15
    by = ground - body_h * 0.5
    g = [contact_shadow(cx, ground, r * 1.25, r * 0.22)]
    g.append(cel_ellipse(cx, by, r * 0.82, body_h * 0.55, fur, sw))
    g.append(cel_ellipse(cx, by + r * 0.1, r * 0.48, body_h * 0.38, light if light != fur else "cream", sw * 0.5, "detail", highlight=False))
    for sgn in (-1, 1):
        g.append(cel_ellipse(cx + sgn * r * 0.45, ground - r * 0.1, r * 0.3, r * 0.17, fur, sw, highlight=False))
    if hold:
        hx, hy = hold
        # From the shoulder (its start hidden under the chin), bent at the elbow, up to the paw.
        d = "M%s,%s Q%s,%s %s,%s" % (_n(cx + r * 0.5), _n(by - body_h * 0.3), _n(cx + r * 1.05), _n(by - body_h * 0.05), _n(hx), _n(hy))
        g.append(path(d, "none", 0, stroke_role(r * 0.34 + 2 * sw)) + path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (c(fur), _n(r * 0.34))))
        g.append(cel_circle(hx, hy, r * 0.2, fur, sw, highlight=False))
    g.append(cel_ellipse(cx - r * 0.72, by + r * 0.05, r * 0.18, r * 0.32, fur, sw, highlight=False))
    g.append(animal(kind, cx, by - body_h * 0.55 - r * 0.55, r, mood))
    return "".join(g)


def ribbon(w, h, colour, label, size=34):
    """A title ribbon with its words baked in: white bold letters with a thick outline (a
    plain label on a ribbon does not read), sized to fit between the ribbon's stars."""
    lt, mid, dk = BUTTON_COLOURS[colour]
    sw = line(h)
    inset = h * 0.45
    body = "M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (_n(inset), _n(sw), _n(w - inset), _n(sw), _n(w - sw), _n(h * .5), _n(w - inset), _n(h - sw * 2),
                                                          _n(inset), _n(h - sw * 2), _n(sw), _n(h * .5))
    g = [path(body.replace("Z", "Z"), dk, sw, 'transform="translate(0,%s)"' % _n(sw * 0.8)),
         cel_path(body, (sw, sw, w - 2 * sw, h - 3 * sw), mid, sw, highlight=False),
         rrect(inset, sw * 2.2, w - 2 * inset, (h - 4 * sw) * 0.3, (h - 4 * sw) * 0.15, lt, 0, 'opacity="0.8"')]
    room = w - 2 * inset - h * 0.9
    fs = fit_text(label, size, room, size * 0.22)
    g.append(text(w / 2, h * 0.5 - sw * 0.5 + fs * 0.36, label, fs, "white", fs * 0.22))
    for k in (-1, 1):
        g.append(star(w / 2 + k * (w / 2 - inset - h * 0.2), h * 0.5 - sw * 0.5, h * 0.2, "yellow", max(2, sw * 0.6)))
    return doc(w, h, "".join(g))


def bunting(x0, x1, y, n, size):
    """A string of triangular flags across (x0, y)-(x1, y), sagging in the middle."""
    cols = ["red", "yellow", "blue", "green", "orange", "purple"]
    g = [path("M%s,%s Q%s,%s %s,%s" % (x0, y, (x0 + x1) / 2, y + size * .8, x1, y), "none", max(2, size * .1))]
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        yy = y + size * .8 * 4 * t * (1 - t) * 0.5
        g.append(path("M%s,%s L%s,%s L%s,%s Z" % (x - size * .4, yy, x + size * .4, yy, x, yy + size), cols[i % len(cols)], max(2, size * .08)))
    return "".join(g)


def stripes_bg(w, h, a, b, stripe=60):
    """Circus-tent stripes (vertical) filling the picture."""
    g = [rrect(0, 0, w, h, 0, a)]
    x = 0
    while x < w:
        g.append(rrect(x, 0, stripe / 2, h, 0, b))
        x += stripe
    return "".join(g)
