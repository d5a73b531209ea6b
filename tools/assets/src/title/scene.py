"""Title scene: the fairground at dusk behind a marquee sign with the game's name, the glossy
play button, the information dialog, and the five looping skeletons of the home page: the
marquee's chasing bulbs, fluttering bunting, a bunch of floating balloons, the waving cat and
two animal friends (both made from the character rigs, so they move like every animal of the
game).

Layout points are y-up with the origin bottom-left (the layout root is 1024 x 768); SVG
pictures are y-down, so `sy()` turns a layout height into a picture row."""
import math

from tpassets import draw as D
from tpassets import forms, pack, rig, skeleton
from tpassets.util import SCALES

ART = {}
TILES = {}
PLISTS = {}
SKELETONS = {}

W, H = 1024, 768
BLEED = 256                       # the background reaches 256 points past each side
GROUND = 112                      # where the animals stand (layout y)
SIGN = (512, 590, 600, 190)       # marquee sign: centre x, centre y, width, height (layout)
BULB_N = 22                       # bulbs around the sign

P = D.P
OUT = P["outline"]
BG_OUT = P["outline_bg"]


art = D.registrar(ART)


n = D.num


# ------------------------------------------------------------------ the background

def _sky(w, h, horizon):
    """Dusk in flat bands, each with a gently waving lower edge (no gradients)."""
    bands = [("night", 0), ("purple_dk", 120), ("purple", 215), ("#B86BC0", 300), ("pink", 370), ("#FFA38A", 430),
             ("orange", 478), ("gold_lt", 520)]
    g = []
    for i, (colour, top) in enumerate(bands):
        bottom = bands[i + 1][1] if i + 1 < len(bands) else horizon + 40
        pts = [(-20, top - 10)]
        for k in range(0, 14):
            x = k * w / 12.0
            pts.append((x, top + 9 * math.sin(k * 1.3 + i)))
        d = "M-20,%s " % n(top) + " ".join("L%s,%s" % (n(x), n(y)) for x, y in pts[1:])
        d += " L%s,%s L-20,%s Z" % (n(w + 20), n(h), n(h))
        g.append('<path d="%s" fill="%s"/>' % (d, D.c(colour)))
    return "".join(g)


def _sun(cx, cy, r):
    """The setting sun with two soft rings of evening light around it."""
    return (D.circle(cx, cy, r * 1.45, "gold_lt", 0, 'opacity="0.25"') +
            D.circle(cx, cy, r * 1.18, "gold_lt", 0, 'opacity="0.55"') +
            D.cel_circle(cx, cy, r, "yellow", 0, highlight=False))


def _stars(w, top, bottom, seed):
    g = []
    for i in range(26):
        x = (i * 389 + seed * 97) % w
        y = top + ((i * 173 + seed * 31) % int(bottom - top))
        r = 4 + (i * 7) % 6
        g.append(D.sparkle(x, y, r, "white"))
    for i in range(40):
        x = (i * 211 + 57) % w
        y = top + ((i * 131 + 19) % int(bottom - top))
        g.append(D.circle(n(x), n(y), 1.6 + (i % 3) * 0.5, "white", 0, 'opacity="0.8"'))
    return "".join(g)


def _cloud(cx, cy, s, colour="cream", opacity=0.9):
    parts = [(0, 0, 1.0), (-0.9, 0.25, 0.7), (0.9, 0.2, 0.75), (0.35, -0.45, 0.7), (-0.4, -0.35, 0.6)]
    body = "".join(D.ellipse(n(cx + dx * s), n(cy + dy * s), n(r * s), n(r * s * 0.8), colour) for dx, dy, r in parts)
    flat = D.rrect(n(cx - 1.5 * s), n(cy + 0.1 * s), n(3 * s), n(0.7 * s), n(0.35 * s), colour)
    return '<g opacity="%s">%s%s</g>' % (opacity, body, flat)


def _hills(w, h, base, colour, amp, seed, sw):
    pts = [(-40, h + 40), (-40, base)]
    for k in range(0, 9):
        x = k * w / 8.0
        pts.append((x, base - amp * (0.6 + 0.4 * math.sin(seed + k * 1.7))))
    pts += [(w + 40, base), (w + 40, h + 40)]
    d = D.smooth(pts[1:-1], closed=False)
    d += " L%s,%s L-40,%s Z" % (n(w + 40), n(h + 40), n(h + 40))
    return D.path(d, colour, 0) + D.path(D.smooth(pts[1:-1], closed=False), "none", 0, D.stroke_role(sw, "background"))


def _ferris(cx, cy, r):
    """The big wheel: a white rim with bulbs, spokes, eight coloured gondolas and its A-frame."""
    sw = D.line(60, "background")
    g = []
    foot = cy + r + 95
    for sgn in (-1, 1):
        d = "M%s,%s L%s,%s" % (n(cx), n(cy), n(cx + sgn * r * 0.55), n(foot))
        g.append(D.path(d, "none", 0, 'stroke="%s" stroke-width="22" stroke-linecap="round"' % BG_OUT))
        g.append(D.path(d, "none", 0, 'stroke="%s" stroke-width="14" stroke-linecap="round"' % P["blue_dk"]))
    spokes = " ".join("M%s,%s L%s,%s" % (n(cx), n(cy), n(cx + r * math.cos(math.radians(a))), n(cy + r * math.sin(math.radians(a))))
                      for a in range(0, 360, 30))
    g.append(D.path(spokes, "none", 0, 'stroke="%s" stroke-width="5"' % P["cream"]))
    g.append(D.circle(cx, cy, r, "none", 0, 'stroke="%s" stroke-width="20"' % BG_OUT))
    g.append(D.circle(cx, cy, r, "none", 0, 'stroke="%s" stroke-width="13"' % P["cream"]))
    g.append(D.circle(cx, cy, r * 0.62, "none", 0, 'stroke="%s" stroke-width="6"' % P["cream_dk"]))
    for i in range(24):
        a = math.radians(i * 15)
        g.append(D.circle(n(cx + r * math.cos(a)), n(cy + r * math.sin(a)), 4.5, ["yellow", "white"][i % 2]))
    cols = ["red", "yellow", "green", "blue", "orange", "purple", "pink", "green_lt"]
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        gx, gy = cx + r * math.cos(a), cy + r * math.sin(a)
        g.append(D.path("M%s,%s L%s,%s" % (n(gx), n(gy), n(gx), n(gy + 16)), "none", 0, 'stroke="%s" stroke-width="4"' % BG_OUT))
        g.append(D.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
            n(gx - 22), n(gy + 14), n(gx), n(gy + 4), n(gx + 22), n(gy + 14), n(gx + 18), n(gy + 40), n(gx), n(gy + 48),
            n(gx - 18), n(gy + 40)), cols[i]) + D.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
                n(gx - 22), n(gy + 14), n(gx), n(gy + 4), n(gx + 22), n(gy + 14), n(gx + 18), n(gy + 40), n(gx), n(gy + 48),
                n(gx - 18), n(gy + 40)), "none", 0, D.stroke_role(sw, "background")))
        g.append(D.rrect(n(gx - 14), n(gy + 20), 28, 9, 4, "cream", 0, 'opacity="0.9"'))
    g.append(D.cel_circle(cx, cy, 20, "gold", sw, "background"))
    return "".join(g)


def _stripes_clip(cid, d, a, b, x0, x1, stripe, skew=0.0):
    body = []
    x = x0
    k = 0
    while x < x1:
        if k % 2 == 0:
            body.append(D.path("M%s,-50 L%s,-50 L%s,900 L%s,900 Z" % (n(x), n(x + stripe), n(x + stripe + skew), n(x + skew)), b))
        x += stripe
        k += 1
    return ('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s%s</g>'
            % (cid, d, cid, D.path(d, a), "".join(body)))


def _big_top(cx, base, w, h, sw):
    """The circus big top: a red and cream striped tent with a scalloped valance, an open
    door and a flag on the king pole."""
    top = base - h
    eave = base - h * 0.42
    g = []
    roof = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (n(cx - w * 0.56), n(eave), n(cx - w * 0.16), n(top + h * 0.22), n(cx), n(top),
                                                  n(cx + w * 0.16), n(top + h * 0.22), n(cx + w * 0.56), n(eave))
    wall = "M%s,%s L%s,%s L%s,%s L%s,%s Z" % (n(cx - w * 0.48), n(eave), n(cx + w * 0.48), n(eave), n(cx + w * 0.5), n(base), n(cx - w * 0.5), n(base))
    g.append(_stripes_clip(D._id("wall", cx, base), wall, P["red"], P["cream"], cx - w * 0.6, cx + w * 0.6, w / 12.0))
    g.append(D.path(wall, "none", 0, D.stroke_role(sw, "background")))
    door = "M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z" % (n(cx - w * 0.1), n(base), n(cx - w * 0.1), n(eave + h * 0.14), n(cx), n(eave + h * 0.02),
                                                    n(cx + w * 0.1), n(eave + h * 0.14), n(cx + w * 0.1), n(base))
    g.append(D.path(door, "night", 0) + D.path(door, "none", 0, D.stroke_role(sw, "background")))
    g.append(D.path("M%s,%s Q%s,%s %s,%s" % (n(cx - w * 0.1), n(eave + h * 0.14), n(cx - w * 0.03), n(eave + h * 0.3), n(cx - w * 0.14), n(base)),
                    "red_dk", 0))
    g.append(D.path("M%s,%s Q%s,%s %s,%s" % (n(cx + w * 0.1), n(eave + h * 0.14), n(cx + w * 0.03), n(eave + h * 0.3), n(cx + w * 0.14), n(base)),
                    "red_dk", 0))
    # roof panels fan out from the pole
    cid = D._id("roof", cx, base)
    panels = []
    for i in range(-6, 7, 2):
        panels.append(D.path("M%s,%s L%s,%s L%s,%s Z" % (n(cx), n(top), n(cx + (i - 0.5) * w * 0.1), n(eave + 10), n(cx + (i + 0.5) * w * 0.1),
                                                        n(eave + 10)), "cream"))
    g.append('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s%s</g>' % (cid, roof, cid, D.path(roof, "red"), "".join(panels)))
    g.append(D.path(roof, "none", 0, D.stroke_role(sw, "background")))
    # valance
    k = 10
    sc = []
    for i in range(k):
        x0 = cx - w * 0.56 + i * (w * 1.12 / k)
        x1 = x0 + w * 1.12 / k
        sc.append("Q%s,%s %s,%s" % (n((x0 + x1) / 2), n(eave + 34), n(x1), n(eave)))
    val = "M%s,%s %s L%s,%s L%s,%s Z" % (n(cx - w * 0.56), n(eave), " ".join(sc), n(cx + w * 0.56), n(eave - 8), n(cx - w * 0.56), n(eave - 8))
    g.append(D.path(val, "gold", 0) + D.path(val, "none", 0, D.stroke_role(sw, "background")))
    for i in range(k):
        x = cx - w * 0.56 + (i + 0.5) * (w * 1.12 / k)
        g.append(D.circle(n(x), n(eave + 8), 5, "yellow" if i % 2 else "white"))
    # pole and flag
    g.append(D.path("M%s,%s L%s,%s" % (n(cx), n(top), n(cx), n(top - 46)), "none", 0, 'stroke="%s" stroke-width="6" stroke-linecap="round"' % BG_OUT))
    g.append(D.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (n(cx + 2), n(top - 46), n(cx + 24), n(top - 52), n(cx + 46), n(top - 38),
                                                          n(cx + 24), n(top - 30), n(cx + 2), n(top - 26)), "yellow", 3))
    g.append(D.cel_circle(cx, top - 48, 6, "gold", 2.5, highlight=False))
    return "".join(g)


def _booth(cx, base, w, h, colour, sw):
    """A small striped stall with a scalloped awning."""
    top = base - h
    g = [D.cel_rrect(cx - w / 2, top + h * 0.35, w, h * 0.65, 8, "cream", sw, "background", highlight=False)]
    g.append(D.rrect(n(cx - w * 0.32), n(top + h * 0.5), n(w * 0.64), n(h * 0.28), 6, "night", 0, 'opacity="0.85"'))
    aw = "M%s,%s L%s,%s L%s,%s L%s,%s Z" % (n(cx - w * 0.3), n(top), n(cx + w * 0.3), n(top), n(cx + w * 0.6), n(top + h * 0.35),
                                            n(cx - w * 0.6), n(top + h * 0.35))
    g.append(_stripes_clip(D._id("aw", cx, base, colour), aw, D.c(colour), P["white"], cx - w, cx + w, w / 5.0, w * 0.1))
    g.append(D.path(aw, "none", 0, D.stroke_role(sw, "background")))
    sc = []
    k = 5
    for i in range(k):
        x0 = cx - w * 0.6 + i * (w * 1.2 / k)
        sc.append("Q%s,%s %s,%s" % (n(x0 + w * 0.6 / k), n(top + h * 0.35 + 18), n(x0 + w * 1.2 / k), n(top + h * 0.35)))
    g.append(D.path("M%s,%s %s Z" % (n(cx - w * 0.6), n(top + h * 0.35), " ".join(sc)), colour, 0) +
             D.path("M%s,%s %s" % (n(cx - w * 0.6), n(top + h * 0.35), " ".join(sc)), "none", 0, D.stroke_role(sw, "background")))
    g.append(D.star(cx, top - 10, 13, "yellow", 2.5))
    return "".join(g)


def _carousel(cx, base, r, sw):
    top = base - r * 1.7
    g = []
    for i in range(-3, 4):
        x = cx + i * r * 0.28
        g.append(D.path("M%s,%s L%s,%s" % (n(x), n(top + r * 0.5), n(x), n(base - 14)), "none", 0, 'stroke="%s" stroke-width="5"' % P["gold"]))
    horses = ["white", "pink", "blue_lt"]
    for i, col in enumerate(horses):
        x = cx + (i - 1) * r * 0.56
        y = base - r * 0.55 - (i % 2) * 14
        g.append(D.cel_ellipse(x, y, r * 0.2, r * 0.11, col, sw, "background", highlight=False))
        g.append(D.cel_circle(x + r * 0.2, y - r * 0.1, r * 0.08, col, sw, "background", highlight=False))
    g.append(D.cel_rrect(cx - r, base - 18, 2 * r, 18, 8, "red", sw, "background", highlight=False))
    roof = "M%s,%s L%s,%s L%s,%s Z" % (n(cx - r * 1.05), n(top + r * 0.5), n(cx), n(top), n(cx + r * 1.05), n(top + r * 0.5))
    g.append(_stripes_clip(D._id("car", cx), roof, P["purple"], P["yellow"], cx - r * 1.2, cx + r * 1.2, r * 0.25, -r * 0.1))
    g.append(D.path(roof, "none", 0, D.stroke_role(sw, "background")))
    for i in range(7):
        g.append(D.circle(n(cx - r + i * r / 3), n(top + r * 0.5 + 4), 4.5, "yellow" if i % 2 else "white"))
    g.append(D.star(cx, top - 8, 12, "yellow", 2.5))
    return "".join(g)


def _fence(w, y, sw):
    g = [D.rrect(-20, n(y - 40), w + 40, 9, 4, "cream_dk", 0), D.rrect(-20, n(y - 18), w + 40, 9, 4, "cream_dk", 0)]
    x = 10
    while x < w:
        g.append(D.path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (n(x - 8), n(y), n(x - 8), n(y - 52), n(x), n(y - 62), n(x + 8), n(y - 52),
                                                                n(x + 8), n(y)), "cream", 0) +
                 D.path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s" % (n(x - 8), n(y), n(x - 8), n(y - 52), n(x), n(y - 62), n(x + 8), n(y - 52),
                                                              n(x + 8), n(y)), "none", 0, D.stroke_role(sw * 0.8, "background")))
        x += 38
    return "".join(g)


def _tufts(w, h, seed):
    g = []
    for i in range(34):
        x = (i * 149 + seed * 53) % w
        y = h - 10 - ((i * 67 + seed * 11) % 120)
        s = 9 + (i % 4) * 2
        g.append(D.path("M%s,%s q%s,%s %s,%s q%s,%s %s,%s" % (n(x - s), n(y), n(s * 0.3), n(-s * 1.2), n(s * 0.7), n(-s * 0.2),
                                                           n(s * 0.2), n(-s * 1.3), n(s * 0.8), n(s * 0.1)), "none", 0,
                        'stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"' % P["green_dk"]))
    flowers = ["yellow", "pink", "white", "red_lt", "purple_lt"]
    for i in range(22):
        x = (i * 233 + 91) % w
        y = h - 14 - ((i * 41 + 7) % 104)
        col = flowers[i % len(flowers)]
        for k in range(5):
            a = math.radians(k * 72)
            g.append(D.circle(n(x + 5 * math.cos(a)), n(y + 5 * math.sin(a)), 4, col))
        g.append(D.circle(x, y, 3, "gold"))
    return "".join(g)


@art("game/homePage/bg.png", TILES)
def _background():
    w, h = W + 2 * BLEED, H
    ox = BLEED                                    # layout x 0 is picture x 256

    def sy(y):
        return h - y
    horizon = sy(250)
    sw = D.line(60, "background")
    g = [_sky(w, h, horizon), _stars(w, 20, 230, 3)]
    g.append(_sun(ox + 512, sy(215), 130))
    for cx, cy, s in ((ox + 120, 360, 38), (ox + 930, 330, 44), (ox - 150, 300, 34), (ox + 1180, 390, 30), (ox + 640, 410, 26)):
        g.append(_cloud(cx, cy, s, "cream", 0.85))
    g.append(_hills(w, h, sy(210), "#7FB35A", 60, 1.0, sw))
    g.append(_ferris(ox + 150, sy(470), 190))
    g.append(_booth(ox - 150, sy(205), 150, 150, "blue", sw))
    g.append(_carousel(ox + 1170, sy(200), 120, sw))
    g.append(_big_top(ox + 850, sy(196), 360, 330, sw))
    g.append(_booth(ox + 360, sy(200), 120, 118, "green", sw))
    g.append(_booth(ox + 640, sy(200), 110, 106, "orange", sw))
    g.append(_hills(w, h, sy(175), "green", 26, 3.0, sw))
    g.append(_fence(w, sy(160), sw))
    # the meadow in front, with a sandy path to the middle
    g.append(D.path("M-20,%s Q%s,%s %s,%s L%s,%s L-20,%s Z" % (n(sy(150)), n(w / 2), n(sy(175)), n(w + 20), n(sy(150)), n(w + 20), n(h + 20),
                                                           n(h + 20)), "green_lt", 0))
    g.append(D.path("M-20,%s Q%s,%s %s,%s" % (n(sy(150)), n(w / 2), n(sy(175)), n(w + 20), n(sy(150))), "none", 0,
                    D.stroke_role(sw, "background")))
    path_d = "M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (n(ox + 470), n(sy(160)), n(ox + 420), n(sy(70)), n(ox + 330), n(h + 10),
                                                            n(ox + 700), n(h + 10), n(ox + 610), n(sy(70)), n(ox + 556), n(sy(160)))
    g.append(D.path(path_d, "cream_dk", 0) + D.path(path_d, "none", 0, D.stroke_role(sw, "background")))
    g.append(_tufts(w, h, 5))
    return D.doc(w, h, "".join(g))


# ------------------------------------------------------------------ the marquee sign with the name

def _sign_outline(w, h):
    """The sign's shape (centred on 0, 0, y down): a board with a crown-like arched top."""
    return D.smooth([(-w / 2, h / 2 - 10), (-w / 2, -h * 0.1), (-w * 0.36, -h * 0.4), (-w * 0.18, -h * 0.5), (0, -h * 0.58),
                     (w * 0.18, -h * 0.5), (w * 0.36, -h * 0.4), (w / 2, -h * 0.1), (w / 2, h / 2 - 10), (w * 0.3, h / 2),
                     (0, h / 2 + 4), (-w * 0.3, h / 2)])


def bulb_points(w, h, count):
    """Bulbs spread evenly round the sign's rim, in sign coordinates (y down)."""
    rx, ry = w / 2 - 18, h / 2 - 14
    pts = []
    for i in range(count):
        a = 2 * math.pi * i / count - math.pi / 2
        x, y = rx * math.cos(a), ry * math.sin(a)
        if y < 0:
            y *= 1.1 + 0.08 * math.cos(a) ** 2
        pts.append((x, y))
    return pts


@art("game/homePage/logo.png")
def _logo():
    _cx, _cy, sw_, sh_ = SIGN
    w, h = sw_ + 40, sh_ + 60
    ox, oy = w / 2, h / 2 + 8
    shape = _sign_outline(sw_, sh_)
    g = ['<g transform="translate(%s,%s)">' % (n(ox), n(oy + 10))]
    g.append(D.path(shape, "purple_dk", 7))                  # the lip under the board
    g.append('</g><g transform="translate(%s,%s)">' % (n(ox), n(oy)))
    g.append(D.cel_path(shape, (-sw_ / 2, -sh_ * 0.58, sw_, sh_ * 1.08), "red", 7, highlight=False))
    inner = _sign_outline(sw_ - 56, sh_ - 50)
    g.append(D.path(inner, "night", 0, 'transform="translate(0,4)"'))
    g.append(D.path(inner, "none", 0, 'transform="translate(0,4)" stroke="%s" stroke-width="5"' % P["gold"]))
    # bulb sockets (the lights skeleton draws the bulbs themselves over these)
    for x, y in bulb_points(sw_, sh_, BULB_N):
        g.append(D.circle(n(x), n(y), 9, "red_dk", 2.5))
    # the name: each letter its own colour, on a gentle arc, thick white rim then the outline
    word = "Tumblepaw"
    cols = ["yellow", "orange", "pink", "green_lt", "blue_lt", "yellow", "orange", "pink", "green_lt"]
    size = 80
    widths = [D.text_width(ch, size) for ch in word]
    total = sum(widths) - 6 * (len(word) - 1)
    x = -total / 2
    letters_back, letters_front = [], []
    for i, ch in enumerate(word):
        cx = x + widths[i] / 2
        t = cx / (total / 2)
        y = 26 + 18 * t * t
        rot = t * 9
        tr = 'transform="rotate(%s %s %s)"' % (n(rot), n(cx), n(y))
        letters_back.append('<text x="%s" y="%s" %s font-size="%s" text-anchor="middle" fill="white" stroke="%s" stroke-width="26" '
                            'stroke-linejoin="round" %s>%s</text>' % (n(cx), n(y + 5), D.FONT, size, OUT, tr, ch))
        letters_back.append('<text x="%s" y="%s" %s font-size="%s" text-anchor="middle" fill="white" stroke="white" stroke-width="16" '
                            'stroke-linejoin="round" %s>%s</text>' % (n(cx), n(y), D.FONT, size, tr, ch))
        letters_front.append('<text x="%s" y="%s" %s font-size="%s" text-anchor="middle" fill="%s" stroke="%s" stroke-width="4" '
                             'stroke-linejoin="round" paint-order="stroke" %s>%s</text>' % (n(cx), n(y), D.FONT, size, D.c(cols[i]), OUT, tr, ch))
        x += widths[i] - 6
    g += letters_back + letters_front
    g.append('</g>')
    return D.doc(int(w), int(h), "".join(g))


# ------------------------------------------------------------------ the play button

@art("game/homePage/play.png")
def _play():
    """A big round play button: a gold ring studded with bulbs around a glossy red face with a
    fat white triangle."""
    s = 300
    c = s / 2
    g = [D.circle(c, c + 10, 138, "red_dk", 8),                       # the lip
         D.cel_circle(c, c, 138, "gold", 8, highlight=False)]
    for i in range(16):
        a = math.radians(i * 22.5)
        g.append(D.circle(n(c + 121 * math.cos(a)), n(c + 121 * math.sin(a)), 7.5, "white" if i % 2 else "yellow", 2.5))
    g.append(D.circle(c, c + 6, 104, "red_dk", 0))
    g.append(D.cel_circle(c, c, 104, "red", 7, highlight=False))
    g.append(D.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (n(c - 74), n(c - 30), 80, 80, n(c + 10), n(c - 86)), "none", 0,
                    'stroke="white" stroke-width="14" stroke-linecap="round" opacity="0.6"'))
    g.append(D.ellipse(n(c + 30), n(c - 80), 9, 6, "white", 0, 'opacity="0.7"'))
    tri = "M%s,%s L%s,%s L%s,%s Z" % (n(c - 34), n(c - 58), n(c + 62), n(c), n(c - 34), n(c + 58))
    g.append('<path d="%s" fill="%s" transform="translate(0,6)"/>' % (tri, P["red_dk"]))
    g.append(D.path(tri, "white", 9))
    return D.doc(s, s, "".join(g))


# ------------------------------------------------------------------ the information dialog

DIALOG_W, DIALOG_H = 600, 450


@art("infoDialog/bg.png")
def _dialog_bg():
    w, h = DIALOG_W, DIALOG_H
    g = [D.rrect(8, 18, w - 16, h - 22, 36, "cream_dk", 6),
         D.rrect(8, 8, w - 16, h - 24, 36, "cream", 6)]
    g.append('<clipPath id="top"><rect x="8" y="8" width="%d" height="%d" rx="36"/></clipPath>' % (w - 16, h - 24))
    g.append('<g clip-path="url(#top)">%s</g>' % "".join(
        D.rrect(8 + i * 48, 8, 24, 70, 0, "red") for i in range(13)))
    g.append(D.rrect(8, 8, w - 16, 70, 0, "none", 0, 'opacity="0"'))
    g.append(D.path("M8,78 L%d,78" % (w - 8), "none", 6))
    g.append(D.rrect(8, 8, w - 16, h - 24, 36, "none", 6))
    g.append(D.text(w / 2 - 20, 62, "Tumblepaw", 44, "yellow", 8))
    return D.doc(w, h, "".join(g))


def _wide_button(label, colour, icon, pressed=False):
    w, h = 360, 80
    ic = '<g transform="translate(%s,0)">%s</g>' % (-w * 0.34, D.icon(icon, 44))
    lab = D.text(w * 0.07, 13, label, 34, "white", 7)
    return lambda: D.button(w, h, colour, ic + lab, pressed)


def _heart(s):
    d = "M0,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s 0,%s Z" % (n(s * 0.38), n(-s * 0.7), n(-s * 0.1), n(-s * 0.3), n(-s * 0.6), n(-s * 0.16),
                                                         n(s * 0.3), n(-s * 0.6), n(s * 0.7), n(-s * 0.1), n(s * 0.38))
    return D.path(d, "pink", max(2.5, s * 0.09))


for _suffix, _pressed in (("", False), ("_selected", True)):
    ART["infoDialog/btnClose%s.png" % _suffix] = (lambda p=_pressed: D.button(80, 80, "red", D.icon("close", 40), p, True))
    ART["infoDialog/btnLikeUs%s.png" % _suffix] = (
        lambda p=_pressed: D.button(360, 80, "blue", '<g transform="translate(-122,0)">%s</g>' % _heart(46) +
                                    D.text(26, 13, "Like us", 34, "white", 7), p))
    ART["infoDialog/btnContactUs%s.png" % _suffix] = (
        lambda p=_pressed: D.button(360, 80, "orange", '<g transform="translate(-122,0)">%s</g>' % D.icon("mail", 48) +
                                    D.text(26, 13, "Contact us", 34, "white", 7), p))
    ART["infoDialog/btnRateForUs%s.png" % _suffix] = (
        lambda p=_pressed: D.button(360, 80, "green", D.star(-122, 0, 26, "yellow", 3) +
                                    D.text(26, 13, "Rate us", 34, "white", 7), p))

PLISTS["infoDialog/dialog.plist"] = forms.node_layout(
    filename="infoDialog/bg.png",
    sub={
        "btnClose": {"index": 0, "filename": "infoDialog/btnClose.png", "position": (560, 410)},
        "btnLikeUs": {"index": 1, "filename": "infoDialog/btnLikeUs.png", "position": (300, 290)},
        "btnContactUs": {"index": 2, "filename": "infoDialog/btnContactUs.png", "position": (300, 190)},
        "btnRateForUs": {"index": 3, "filename": "infoDialog/btnRateForUs.png", "position": (300, 90)},
    },
    what="infoDialog/dialog.plist")


# ------------------------------------------------------------------ skeletons written in code

class Skel:
    """A .skel text and its region pictures, compiled at both scales."""

    def __init__(self, text, regions):
        self.text, self.regions = text, regions

    def describe(self):
        return self.text + "".join(k + self.regions[k]() for k in sorted(self.regions))

    def build(self, out):
        return skeleton.compile_skeleton(self.text, out, lambda r: self.regions[r](), SCALES)


def _region(w, h, body):
    return lambda: D.doc(w, h, body)


def _lights():
    """The marquee bulbs: three groups light in turn (a chase round the sign), each bulb with a
    glow that swells while it is lit."""
    _cx, _cy, sw_, sh_ = SIGN
    lines = ["out game/homePage/skeleton/lightFlash", "bone root"]
    regions = {
        "bulb": _region(26, 26, D.circle(13, 13, 10, "yellow", 2.5) + D.ellipse(9, 9, 3.5, 2.5, "white", 0, 'opacity="0.8"')),
        "bulb_off": _region(26, 26, D.circle(13, 13, 10, "#E0A040", 2.5)),
        "glow": _region(64, 64, D.circle(32, 32, 30, "gold_lt", 0, 'opacity="0.35"') + D.circle(32, 32, 20, "yellow", 0, 'opacity="0.45"')),
    }
    lines += ["region bulb", "region bulb_off", "region glow"]
    pts = bulb_points(sw_, sh_, BULB_N)
    for i, (x, y) in enumerate(pts):
        lines.append("bone b%d parent=root x=%s y=%s" % (i, n(x), n(-y)))
    for i in range(BULB_N):
        lines.append("slot g%d bone=b%d attachment=glow" % (i, i))
    for i in range(BULB_N):
        lines.append("slot s%d bone=b%d attachment=bulb" % (i, i))
    for i in range(BULB_N):
        lines.append("attach default g%d glow" % i)
        lines.append("attach default s%d bulb" % i)
        lines.append("attach default s%d bulb_off" % i)
    step = 0.25
    lines.append("anim animation")
    for i in range(BULB_N):
        keys = []
        glow = []
        for k in range(13):
            t = k * step
            lit = (k - i) % 3 == 0
            keys.append("%s=%s" % (n(t), "bulb" if lit else "bulb_off"))
            glow.append("%s=%s" % (n(t), "FFFFFFFF" if lit else "FFFFFF00"))
        lines.append("  attachment s%d %s" % (i, " ".join(keys)))
        lines.append("  color g%d %s" % (i, " ".join(g_ + ":stepped" for g_ in glow)))
        lines.append("  scale b%d 0=1,1 %s=1.12,1.12:ease %s=1,1" % (i, n(step * 6), n(step * 12)))
    return Skel("\n".join(lines) + "\n", regions)


SKELETONS["game/homePage/skeleton/lightFlash"] = _lights()


def _bunting():
    """Three swags of pennants along the top of the page (and over its side bleed); every pennant hangs from its own bone
    and swings a little behind its neighbour, so a breeze runs along the string."""
    lines = ["out game/homePage/skeleton/piaodong", "bone root"]
    cols = ["red", "yellow", "blue", "green", "orange", "purple", "pink"]
    regions = {}
    for col in cols:
        regions["flag_" + col] = _region(50, 64, D.cel_path("M5,4 L45,4 L25,60 Z", (5, 4, 40, 56), col, 3.5, highlight=False) +
                                         D.path("M10,8 L40,8", "none", 0, 'stroke="white" stroke-width="3" opacity="0.5" stroke-linecap="round"'))
    regions["rope"] = _region(560, 60, D.path("M6,8 Q280,70 554,8", "none", 0, 'stroke="%s" stroke-width="6" stroke-linecap="round"' % OUT) +
                              D.path("M6,8 Q280,70 554,8", "none", 0, 'stroke="%s" stroke-width="2.5" stroke-linecap="round"' % P["cream"]))
    for r in sorted(regions):
        lines.append("region " + r)
    swags = [(-830, -277), (-277, 277), (277, 830)]   # across the page and its side bleed      # from the page's centre, where the skeleton stands
    top = 0
    per = 11
    k = 0
    flags = []
    for si, (x0, x1) in enumerate(swags):
        lines.append("bone rope%d parent=root x=%s y=%s" % (si, n((x0 + x1) / 2), n(top)))
        for i in range(per):
            t = (i + 0.5) / per
            x = x0 + (x1 - x0) * t
            y = top - 60 * 4 * t * (1 - t) * 0.82 - 2
            lines.append("bone f%d parent=root x=%s y=%s" % (k, n(x), n(y)))
            flags.append((k, cols[k % len(cols)], math.degrees(math.atan2(-60 * 4 * (1 - 2 * t) * 0.82, (x1 - x0)))))
            k += 1
    for si in range(len(swags)):
        lines.append("slot rope%d bone=rope%d attachment=rope" % (si, si))
    for k, col, _a in flags:
        lines.append("slot f%d bone=f%d attachment=flag_%s" % (k, k, col))
    for si in range(len(swags)):
        lines.append("attach default rope%d rope y=-27 sx=%s" % (si, n((swags[si][1] - swags[si][0]) / 548.0)))
    for k, col, _a in flags:
        lines.append("attach default f%d flag_%s y=-28" % (k, col))
    lines.append("anim animation")
    period = 2.4
    for k, _col, a in flags:
        ph = (k % per) * 0.22
        keys = []
        for j in range(5):
            t = j * period / 4
            ang = a + 7 * math.sin(2 * math.pi * (t / period) - ph)
            keys.append("%s=%s:ease" % (n(t), n(ang)))
        lines.append("  rotate f%d %s" % (k, " ".join(keys)))
        sk = []
        for j in range(5):
            t = j * period / 4
            sx = 1 + 0.06 * math.cos(2 * math.pi * (t / period) - ph)
            sk.append("%s=%s,1:ease" % (n(t), n(sx)))
        lines.append("  scale f%d %s" % (k, " ".join(sk)))
    return Skel("\n".join(lines) + "\n", regions)


SKELETONS["game/homePage/skeleton/piaodong"] = _bunting()


def _balloon(col):
    lt = {"red": "red_lt", "yellow": "gold_lt", "blue": "blue_lt", "green": "green_lt", "purple": "purple_lt", "pink": "#FFC2D4"}[col]
    body = D.smooth([(40, 6), (68, 20), (74, 52), (58, 86), (40, 98), (22, 86), (6, 52), (12, 20)])
    return (D.cel_path(body, (6, 6, 68, 92), col, 4.5, highlight=False) +
            D.ellipse(26, 32, 8, 13, lt, 0, 'opacity="0.9" transform="rotate(25 26 32)"') +
            D.ellipse(24, 24, 3.5, 5, "white", 0, 'opacity="0.85"') +
            D.path("M34,98 L46,98 L43,106 L37,106 Z", col, 3))


def _balloons():
    """A bunch of balloons tied to one post: each balloon floats on a two-bone string, so the
    string bends as the balloon bobs and leans, every balloon a little out of step."""
    lines = ["out game/homePage/skeleton/qiqiu", "bone root"]
    cols = ["red", "yellow", "blue", "green", "purple", "pink"]
    regions = {"balloon_" + c_: _region(80, 110, _balloon(c_)) for c_ in cols}
    regions["string"] = _region(10, 100, D.path("M5,2 Q8,50 5,98", "none", 0, 'stroke="%s" stroke-width="2.5" stroke-linecap="round"' % OUT))
    regions["knot"] = _region(40, 110, D.rrect(13, 6, 14, 100, 6, "cream_dk", 4) + D.cel_circle(20, 10, 9, "red", 3, highlight=False))
    for r in sorted(regions):
        lines.append("region " + r)
    tops = [(-52, 330), (0, 365), (50, 318), (-38, 262), (22, 276), (74, 250)]
    lines.append("bone post parent=root")
    for i, (x, y) in enumerate(tops):
        ang = math.degrees(math.atan2(y, x)) - 90
        L = math.hypot(x, y) - 50
        lines.append("bone s%d parent=root x=0 y=100 rot=%s length=%s" % (i, n(ang), n(L / 2)))
        lines.append("bone t%d parent=s%d y=%s length=%s" % (i, i, n(L / 2), n(L / 2)))
        lines.append("bone b%d parent=t%d y=%s" % (i, i, n(L / 2)))
    lines.append("slot post bone=post attachment=knot")
    for i in range(len(tops)):
        lines.append("slot sa%d bone=s%d attachment=string" % (i, i))
        lines.append("slot sb%d bone=t%d attachment=string" % (i, i))
    for i in range(len(tops)):
        lines.append("slot bl%d bone=b%d attachment=balloon_%s" % (i, i, cols[i]))
    lines.append("attach default post knot y=55")
    for i, (x, y) in enumerate(tops):
        L = math.hypot(x, y) - 50
        lines.append("attach default sa%d string y=%s sy=%s" % (i, n(L / 4), n(L / 2 / 100.0)))
        lines.append("attach default sb%d string y=%s sy=%s" % (i, n(L / 4), n(L / 2 / 100.0)))
        lines.append("attach default bl%d balloon_%s y=46" % (i, cols[i]))
    lines.append("anim animation")
    period = 3.0
    for i in range(len(tops)):
        ph = i * 1.1
        sway, bend, lean, bob = [], [], [], []
        for j in range(7):
            t = j * period / 6
            w_ = 2 * math.pi * t / period
            sway.append("%s=%s:ease" % (n(t), n(3.5 * math.sin(w_ + ph))))
            bend.append("%s=%s:ease" % (n(t), n(-5 * math.sin(w_ + ph - 0.8))))
            lean.append("%s=%s:ease" % (n(t), n(6 * math.sin(w_ + ph - 1.4))))
            bob.append("%s=%s,%s:ease" % (n(t), n(1 + 0.03 * math.cos(w_ * 2 + ph)), n(1 - 0.03 * math.cos(w_ * 2 + ph))))
        lines.append("  rotate s%d %s" % (i, " ".join(sway)))
        lines.append("  rotate t%d %s" % (i, " ".join(bend)))
        lines.append("  rotate b%d %s" % (i, " ".join(lean)))
        lines.append("  scale b%d %s" % (i, " ".join(bob)))
    return Skel("\n".join(lines) + "\n", regions)


SKELETONS["game/homePage/skeleton/qiqiu"] = _balloons()


# ------------------------------------------------------------------ the animals, from the rigs

class TitleRig(rig.Rig):
    """A rig whose motions come out under the names the title asks for, without the costumes
    (the title shows none), so its page stays small."""

    def __init__(self, species, names):
        super().__init__(species, scale=2, motion_names=sorted(set(names.values())))
        self.names = dict(names)

    def describe(self):
        return super().describe() + repr(sorted(self.names.items())) + " without costumes"

    def document(self, parts):
        doc = super().document(parts)
        anims = doc["animations"]
        doc["animations"] = {new: anims[old] for new, old in sorted(self.names.items())}
        doc["skins"] = {"default": doc["skins"]["default"]}
        doc["slots"] = [sl for sl in doc["slots"] if sl["name"] != "costume"]
        return doc

    def build(self, out):
        parts = self.parts()
        doc = self.document(parts)
        items = [(name, pic.svg(self.scale)) for name, pic in parts if name not in rig.COSTUMES]
        w, h, placed = pack.pack(items, 2048, out)
        return skeleton.one_page_files(out, doc, w, h, placed)


SKELETONS["game/homePage/skeleton/catWave"] = TitleRig("cat", {"catWave": "wave"})


def _stretch(anim, factor):
    """The motion with every key time multiplied by factor."""
    out = {}
    for part in ("bones", "slots"):
        out[part] = {name: {kind: [dict(k, time=round(k["time"] * factor, 3)) for k in keys] for kind, keys in tl.items()}
                     for name, tl in anim.get(part, {}).items()}
    return out


def _repeat(timelines, duration, times):
    """Timelines of one motion repeated `times` times back to back."""
    out = {}
    for name, kinds in timelines.items():
        out[name] = {}
        for kind, keys in kinds.items():
            lst = []
            for r in range(times):
                for k in keys:
                    if r > 0 and k["time"] == 0:
                        continue
                    k2 = dict(k)
                    k2["time"] = round(k["time"] + r * duration, 3)
                    if lst and k2["time"] <= lst[-1]["time"]:
                        continue
                    lst.append(k2)
            out[name][kind] = lst
    return out


class Friends:
    """Several rigs in one skeleton, each under its own bone (placed and scaled), each playing
    one of its motions as part of the one looping "animation": names are prefixed per animal,
    and shorter motions repeat to fill the loop."""

    def __init__(self, cast, loop):
        self.cast, self.loop = cast, loop    # cast: [(prefix, species, motion, x, y, scale, flip)]

    def describe(self):
        return repr((self.cast, self.loop, rig.Rig("cat").describe()))

    def build(self, out):
        bones = [{"name": "root"}]
        slots, default, items, anims_b, anims_s = [], {}, [], {}, {}
        for prefix, species, motion, x, y, scale, flip in self.cast:
            r = rig.Rig(species, scale=2)
            parts = r.parts()
            doc = r.document(parts)
            items += [(prefix + name, pic.svg(2)) for name, pic in parts if name not in rig.COSTUMES]
            place = {"name": prefix + "place", "parent": "root", "x": x, "y": y, "scaleX": scale * (-1 if flip else 1), "scaleY": scale}
            bones.append(place)
            for b in doc["bones"]:
                nb = dict(b)
                nb["name"] = prefix + b["name"]
                nb["parent"] = prefix + b["parent"] if "parent" in b else prefix + "place"
                bones.append(nb)
            for sl in doc["slots"]:
                if sl["name"] == "costume":
                    continue
                ns = dict(sl)
                ns["name"] = prefix + sl["name"]
                ns["bone"] = prefix + sl["bone"]
                if "attachment" in sl:
                    ns["attachment"] = prefix + sl["attachment"]
                slots.append(ns)
            for slot, atts in doc["skins"]["default"].items():
                default[prefix + slot] = {prefix + k: dict(v) for k, v in atts.items()}
            a = doc["animations"][motion]
            dur = max(k["time"] for tl in list(a.get("bones", {}).values()) + list(a.get("slots", {}).values())
                      for keys in tl.values() for k in keys)
            times = max(1, int(round(self.loop / dur)))
            # Stretched a little so that whole repeats fill the loop exactly.
            a = _stretch(a, self.loop / (times * dur))
            dur = self.loop / times
            for bone, tl in _repeat(a.get("bones", {}), dur, times).items():
                anims_b[prefix + bone] = tl
            for slot, tl in _repeat(a.get("slots", {}), dur, times).items():
                for kind, keys in tl.items():
                    if kind == "attachment":
                        for k in keys:
                            if k.get("name"):
                                k["name"] = prefix + k["name"]
                anims_s[prefix + slot] = tl
        w, h, placed = pack.pack(items, 2048, out)
        doc = {"skeleton": {"hash": "", "spine": skeleton.SPINE_VERSION, "width": 400, "height": 300, "images": ""},
               "bones": bones, "slots": slots, "skins": {"default": default},
               "animations": {"animation": {"bones": anims_b, "slots": anims_s}}}
        return skeleton.one_page_files(out, doc, w, h, placed)


SKELETONS["game/homePage/skeleton/player"] = Friends(
    [("rabbit_", "rabbit", "hop", -75, 0, 0.78, False), ("panda_", "panda", "cheer", 75, 0, 0.86, False)], 3.9)
