"""Mole attack: a garden lawn with rows of holes, the round friendly mole (plain, with a silly
party hat, and the look of each after a hit), the hole's mask, the big cartoon hammer in its
two poses, the score sign and the three sounds.

Geometry the game relies on (all in design points, y up in the layouts):
- a mole picture is 160 x 200 and its layout position is its "up" position; the game hides it
  230 points lower and raises it by 220;
- the mask ("cover.png", 200 x 200) is centred on the mole's layout position; it is opaque
  above the front lip of the hole opening, whose lowest point is 20 points above the mask's
  bottom edge, that is at the mole's layout y - 80 (below that line a touch does not hit);
- the lawn paints each hole opening so that its lower edge is exactly that lip: an ellipse of
  82 x 22 half-axes centred 58 points below the mole's layout position.
"""
import importlib.util
import math
import os

from tpassets import draw as D
from tpassets import sound, voice


def _shared_sfx():
    """The shared sound recipes (src/shared/sfx.py), under a name of their own."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared", "sfx.py")
    spec = importlib.util.spec_from_file_location("mole_shared_sfx", path)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


SFX = _shared_sfx()

ART = {}

W, H = 1024, 768
MOLE_W, MOLE_H = 160, 200
COVER = 200
# The hole opening relative to the mask's top-left corner (svg coordinates, y down).
OPEN_CX, OPEN_CY, OPEN_RX, OPEN_RY = 100, 158, 82, 22

# The holes of the three layouts: mole "up" positions in layout coordinates (y up), back rows
# first. Rows lower on the screen are nearer and drawn over the rows behind them.
GRIDS = {
    "01": [(x, y) for y in (450, 300, 150) for x in (262, 512, 762)],
    "02": [(x, y) for y in (450, 300, 150) for x in (197, 397, 627, 827)],
    "03": [(x, y) for y in (455, 345, 235, 125) for x in (197, 397, 627, 827)],
}
FUR, FUR_DK, BELLY = "#9A6B4A", "#6E4A33", "brown_lt"


def art(name):
    def reg(fn):
        ART[name] = fn
        return fn
    return reg


# ---------------------------------------------------------------- the mole

def _eyes(cx, ey, r, kind):
    sw = D.line(r * 2)
    g = []
    for s in (-1, 1):
        x = cx + s * r * 0.42
        if kind == "open":
            g.append(D.ellipse(x, ey, r * 0.11, r * 0.14, "outline"))
            g.append(D.circle(_f(x - r * 0.035), _f(ey - r * 0.05), _f(r * 0.045), "white"))
        elif kind == "dizzy":
            # a little spiral: the mole sees stars
            pts = []
            for i in range(22):
                a = i * 0.62 + (0 if s < 0 else math.pi)
                rr = r * 0.015 + i * r * 0.0075
                pts.append("%s,%s" % (D._n(x + rr * math.cos(a)), D._n(ey + rr * math.sin(a))))
            g.append('<polyline points="%s" fill="none" %s/>' % (" ".join(pts), D.stroke_role(sw * 0.5)))
        else:  # "laugh": squeezed shut, curved like ^ ^
            g.append(D.path("M%s,%s Q%s,%s %s,%s" % (D._n(x - r * 0.14), D._n(ey + r * 0.05), D._n(x), D._n(ey - r * 0.16),
                                                   D._n(x + r * 0.14), D._n(ey + r * 0.05)), "none", sw * 0.55))
    return "".join(g)


def _f(v):
    return D._n(float(v))


def mole_body(cx, top, r, mood="happy", squash=1.0):
    """A round mole rising out of the ground: a bean of a body whose head is its top, a light
    belly and muzzle, a big pink nose, two buck teeth and two pink digging paws in front.
    `top` is the top of the head, `r` the head's half width; `squash` < 1 flattens it (a hit)."""
    sw = D.line(r * 2)
    h = r * 3.2
    g = []
    body = D.smooth([(cx - r, top + h), (cx - r * 1.02, top + r * 1.1), (cx - r * 0.72, top + r * 0.22), (cx, top),
                     (cx + r * 0.72, top + r * 0.22), (cx + r * 1.02, top + r * 1.1), (cx + r, top + h)], closed=False) + " Z"
    inner = []
    inner.append(D.cel_path(body, (cx - r, top, 2 * r, h), FUR, sw, highlight=False))
    inner.append(D.shine(cx - r * 0.45, top + r * 0.3, r * 0.2, r * 0.1, D.HIGHLIGHT_OPACITY))
    # belly patch, then the muzzle
    inner.append(D.ellipse(_f(cx), _f(top + r * 2.35), _f(r * 0.62), _f(r * 0.8), D.c(BELLY), 0, 'opacity="0.9"'))
    my = top + r * 1.18
    inner.append(D.cel_ellipse(cx, my, r * 0.56, r * 0.36, BELLY, D.line(r, "detail"), "detail", highlight=False))
    # blush
    for s in (-1, 1):
        inner.append(D.ellipse(_f(cx + s * r * 0.68), _f(top + r * 1.02), _f(r * 0.15), _f(r * 0.09), "pink", 0, 'opacity="0.75"'))
    inner.append(_eyes(cx, top + r * 0.72, r, {"happy": "open", "dizzy": "dizzy", "laugh": "laugh"}[mood]))
    # the mouth under the nose
    mt = my + r * 0.12
    if mood == "laugh":
        d = "M%s,%s Q%s,%s %s,%s Z" % (_f(cx - r * 0.34), _f(mt), _f(cx), _f(mt + r * 0.7), _f(cx + r * 0.34), _f(mt))
        inner.append(D.path(d, "red_dk", sw * 0.6))
        inner.append(D.ellipse(_f(cx), _f(mt + r * 0.36), _f(r * 0.16), _f(r * 0.09), "pink"))
        inner.append(D.rrect(_f(cx - r * 0.15), _f(mt), _f(r * 0.14), _f(r * 0.16), 2, "white", sw * 0.35))
        inner.append(D.rrect(_f(cx + r * 0.01), _f(mt), _f(r * 0.14), _f(r * 0.16), 2, "white", sw * 0.35))
    elif mood == "dizzy":
        inner.append(D.ellipse(_f(cx), _f(mt + r * 0.2), _f(r * 0.12), _f(r * 0.14), "red_dk", sw * 0.5))
    else:
        d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s" % (_f(cx - r * 0.28), _f(mt), _f(cx - r * 0.14), _f(mt + r * 0.16), _f(cx), _f(mt),
                                                  _f(cx + r * 0.14), _f(mt + r * 0.16), _f(cx + r * 0.28), _f(mt))
        inner.append(D.path(d, "none", sw * 0.5))
        inner.append(D.rrect(_f(cx - r * 0.13), _f(mt + r * 0.04), _f(r * 0.12), _f(r * 0.15), 2, "white", sw * 0.35))
        inner.append(D.rrect(_f(cx + r * 0.01), _f(mt + r * 0.04), _f(r * 0.12), _f(r * 0.15), 2, "white", sw * 0.35))
    # the big pink nose, a little ball with its own shine
    inner.append(D.cel_ellipse(cx, my - r * 0.1, r * 0.25, r * 0.19, "pink", sw * 0.6))
    # whiskers
    for s in (-1, 1):
        for dy in (-0.05, 0.08):
            inner.append(D.path("M%s,%s L%s,%s" % (_f(cx + s * r * 0.42), _f(my + r * dy), _f(cx + s * r * 0.92), _f(my + r * (dy * 2.2 - 0.02))),
                                "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.P["outline"], _f(max(1.5, sw * 0.4)))))
    # the digging paws: wide and pink with three claws, resting on the rim
    py = top + r * 2.45
    for s in (-1, 1):
        px = cx + s * r * 0.62
        inner.append(D.cel_ellipse(px, py, r * 0.42, r * 0.3, "pink", sw * 0.8, highlight=False))
        for k in (-1, 0, 1):
            x = px + k * r * 0.2
            inner.append(D.path("M%s,%s L%s,%s" % (_f(x), _f(py + r * 0.12), _f(x), _f(py + r * 0.3)), "none", 0,
                                'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c("cream"), _f(max(2.0, sw * 0.7)))))
    base = top + h
    if squash != 1.0:
        return '<g transform="translate(%s,%s) scale(%s,%s) translate(%s,%s)">%s</g>' % (
            _f(cx), _f(base), _f(1 + (1 - squash) * 0.6), _f(squash), _f(-cx), _f(-base), "".join(inner))
    return "".join(inner)


def party_hat(cx, y, r, tilt=-12, knocked=False):
    """A silly striped party cone with a pom-pom and an elastic, sitting on the head top at y."""
    sw = D.line(r * 1.4)
    hh = r * 1.15
    left, right, tip = (cx - r * 0.5, y + r * 0.08), (cx + r * 0.5, y + r * 0.08), (cx + r * 0.05, y - hh)
    d = "M%s,%s L%s,%s Q%s,%s %s,%s Z" % (_f(left[0]), _f(left[1]), _f(tip[0]), _f(tip[1]), _f(cx), _f(y + r * 0.25),
                                          _f(right[0]), _f(right[1]))
    d = "M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s Z" % (_f(left[0]), _f(left[1]), _f(tip[0]), _f(tip[1]), _f(right[0]), _f(right[1]),
                                                 _f(cx), _f(y + r * 0.28), _f(left[0]), _f(left[1]))
    k = D._id("hat", cx, y, r)
    g = [D.cel_path(d, (left[0], tip[1], r, hh), "purple", 0)]
    # stripes clipped to the cone
    stripes = []
    for i in range(4):
        yy = y - hh * (0.15 + i * 0.24)
        stripes.append(D.path("M%s,%s L%s,%s" % (_f(cx - r), _f(yy + r * 0.2), _f(cx + r), _f(yy - r * 0.1)), "none", 0,
                              'stroke="%s" stroke-width="%s"' % (D.c("yellow"), _f(r * 0.13))))
    g.append('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s</g>' % (k, d, k, "".join(stripes)))
    # polka dots between the stripes
    for fx, fy in ((-0.18, 0.28), (0.16, 0.46), (-0.02, 0.66)):
        g.append(D.circle(_f(cx + fx * r), _f(y - hh * fy), _f(r * 0.06), "pink"))
    g.append(D.path(d, "none", sw))
    g.append(D.cel_circle(tip[0], tip[1], r * 0.17, "orange", sw * 0.8))
    # a party curl flying off the tip
    g.append(D.path("M%s,%s q%s,%s %s,%s t%s,%s" % (_f(tip[0] + r * 0.12), _f(tip[1] - r * 0.05), _f(r * 0.2), _f(-r * 0.3), _f(r * 0.38), _f(-r * 0.12),
                                                    _f(r * 0.3), _f(-r * 0.1)), "none", 0,
                    'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c("yellow"), _f(max(2, r * 0.06)))))
    body = "".join(g)
    rot = tilt + (22 if knocked else 0)
    return '<g transform="rotate(%s %s %s)">%s</g>' % (_f(rot), _f(cx), _f(y), body)


def stars_around(cx, cy, r, n=3):
    """Little stars circling the head after a bonk."""
    g = [D.path("M%s,%s A%s,%s 0 1 0 %s,%s" % (_f(cx - r), _f(cy), _f(r), _f(r * 0.3), _f(cx + r), _f(cy)), "none", 0,
                'stroke="%s" stroke-width="2" stroke-dasharray="5 6" stroke-linecap="round" opacity="0.8"' % D.c("white"))]
    for i in range(n):
        a = math.radians(200 + i * 70)
        g.append(D.star(cx + r * math.cos(a), cy + r * 0.3 * math.sin(a), r * 0.2, "yellow", 2))
    return "".join(g)


HEAD_R = 52
HEAD_TOP = 50


def mole_picture(mood, hat, hit):
    cx = MOLE_W / 2
    top = HEAD_TOP + (10 if hit else 0)
    g = [mole_body(cx, top, HEAD_R, mood, squash=0.93 if hit else 1.0)]
    head_top = top + (HEAD_R * 3.2 * 0.07 if hit else 0)
    if hat:
        g.append(party_hat(cx + 6, head_top + 12, HEAD_R * 0.95, knocked=hit))
    if hit and not hat:
        g.append(stars_around(cx, head_top + 6, 62))
        # a bump on the head
        g.append(D.cel_circle(cx + 18, head_top + 4, 9, FUR, D.line(18, "detail")))
    if hit and hat:
        # tears of laughter and laugh marks
        for s in (-1, 1):
            g.append(D.drop(cx + s * HEAD_R * 0.78, head_top + HEAD_R * 0.95, 5, "blue_lt", 2))
            for k in range(2):
                a = math.radians(-150 + 40 * k) if s < 0 else math.radians(-30 - 40 * k)
                x0, y0 = cx + s * HEAD_R * 1.05, head_top + HEAD_R * 0.55
                g.append(D.path("M%s,%s L%s,%s" % (_f(x0 + 6 * math.cos(a)), _f(y0 + 6 * math.sin(a)), _f(x0 + 16 * math.cos(a)), _f(y0 + 16 * math.sin(a))),
                                "none", 0, 'stroke="%s" stroke-width="3.5" stroke-linecap="round"' % D.P["outline"]))
    return D.doc(MOLE_W, MOLE_H, "".join(g))


ART["game/moleAttack/susliks.png"] = lambda: mole_picture("happy", False, False)
ART["game/moleAttack/susliks_hit.png"] = lambda: mole_picture("dizzy", False, True)
ART["game/moleAttack/hat.png"] = lambda: mole_picture("happy", True, False)
ART["game/moleAttack/hat_hit.png"] = lambda: mole_picture("laugh", True, True)


# ---------------------------------------------------------------- the mask of a hole

@art("game/moleAttack/cover.png")
def _cover():
    """Opaque where a mole may be seen: everything above the opening's front lip."""
    d = "M0,0 H%d V%d H%d A%d,%d 0 0 1 %d,%d H0 Z" % (COVER, OPEN_CY, OPEN_CX + OPEN_RX, OPEN_RX, OPEN_RY, OPEN_CX - OPEN_RX, OPEN_CY)
    return D.doc(COVER, COVER, D.path(d, "white"))


# ---------------------------------------------------------------- the hammer

def mallet(hx, hy, angle, scale=1.0):
    """A big squeaky cartoon mallet: a red barrel head with cream faces and a gold band on a
    wooden handle with a blue grip. (hx, hy) is the centre of the head; the handle leaves the
    head at `angle` degrees (0 = to the right)."""
    s = scale
    hw, hh = 74 * s, 46 * s
    sw = D.line(hh)
    handle = ('<g transform="translate(%s,%s) rotate(%s)">%s%s%s</g>'
              % (_f(hx), _f(hy), _f(angle),
                 D.cel_rrect(0, -6 * s, 96 * s, 12 * s, 6 * s, "brown_lt", sw * 0.8),
                 D.cel_rrect(62 * s, -8 * s, 36 * s, 16 * s, 7 * s, "blue", sw * 0.8, highlight=False),
                 "".join(D.path("M%s,%s L%s,%s" % (_f((68 + 8 * i) * s), _f(-7 * s), _f((64 + 8 * i) * s), _f(7 * s)), "none", 0,
                                'stroke="%s" stroke-width="2"' % D.P["blue_dk"]) for i in range(4))))
    head = ('<g transform="translate(%s,%s) rotate(%s)">%s%s%s%s%s</g>'
            % (_f(hx), _f(hy), _f(angle + 90),
               D.cel_rrect(-hw / 2, -hh / 2, hw, hh, 12 * s, "red", sw),
               D.rrect(_f(-hw / 2 - 5 * s), _f(-hh / 2 - 3 * s), _f(12 * s), _f(hh + 6 * s), _f(5 * s), "cream", sw * 0.8),
               D.rrect(_f(hw / 2 - 7 * s), _f(-hh / 2 - 3 * s), _f(12 * s), _f(hh + 6 * s), _f(5 * s), "cream", sw * 0.8),
               D.rrect(_f(-5 * s), _f(-hh / 2), _f(10 * s), _f(hh), 0, "gold", sw * 0.5),
               D.shine(-hw * 0.2, -hh * 0.22, hw * 0.14, hh * 0.09, 0.6)))
    return handle + head


@art("game/moleAttack/hammer002.png")
def _hammer_up():
    """Raised: the head up and back, ready to come down on the touch (at (20, 90) here)."""
    return D.doc(140, 140, mallet(50, 44, 48, 0.8) +
                 # a swish of speed lines where it will swing
                 "".join(D.path("M%s,%s Q%s,%s %s,%s" % (14 + 8 * i, 74 + 10 * i, 18 + 8 * i, 98 + 8 * i, 34 + 8 * i, 112 + 6 * i), "none", 0,
                                'stroke="white" stroke-width="3" stroke-linecap="round" opacity="0.8"') for i in range(2)))


@art("game/moleAttack/hammer001.png")
def _hammer_down():
    """Struck: the head down on the touch point (20, 90 in this picture), with a bonk of stars
    and a puff of dust round the blow."""
    g = [D.pop_burst(22, 104, 26, "yellow", 8, 10)]
    # dust puffs
    for x, y, r in ((6, 124, 8), (20, 130, 9), (38, 127, 7), (52, 120, 5)):
        g.append(D.circle(x, y, r, "cream_dk", 2, 'opacity="0.95"'))
    g.append(mallet(44, 78, -35, 0.78))
    g.append(D.star(66, 112, 9, "yellow", 2))
    g.append(D.star(8, 74, 7, "yellow", 2))
    g.append(D.sparkle(48, 66, 7, "white"))
    return D.doc(140, 140, "".join(g))


# ---------------------------------------------------------------- the lawn

def hole(cx, cy):
    """A hole in the lawn, centred on its opening (svg coordinates): a ring of soft dug earth,
    the dark opening whose front edge is the mask's lip, and tufts of grass round the rim."""
    g = [D.contact_shadow(cx, cy + 14, OPEN_RX + 26, OPEN_RY + 20, 0.35),
         D.cel_ellipse(cx, cy + 4, OPEN_RX + 16, OPEN_RY + 14, "brown", D.line(40, "background"), "background"),
         D.ellipse(cx, cy - 2, OPEN_RX + 6, OPEN_RY + 5, "brown_lt", 0, 'opacity="0.7"'),
         D.ellipse(cx, cy, OPEN_RX, OPEN_RY, "#3A2314", 2.5),
         D.ellipse(cx, cy - OPEN_RY * 0.35, OPEN_RX * 0.8, OPEN_RY * 0.5, "#2A180D")]
    # crumbs of earth on the mound
    for dx, dy in ((-OPEN_RX - 6, 14), (OPEN_RX + 2, 18), (-30, OPEN_RY + 12), (34, OPEN_RY + 14)):
        g.append(D.ellipse(cx + dx, cy + dy, 6, 4, "brown_dk", 0, 'opacity="0.6"'))
    # soft grass rims: blades leaning over the mound at the sides and back
    for i, (dx, dy, lean) in enumerate(((-OPEN_RX - 22, 8, -1), (-OPEN_RX - 10, -12, -1), (OPEN_RX + 12, -10, 1),
                                        (OPEN_RX + 24, 10, 1), (-48, -OPEN_RY - 14, -1), (44, -OPEN_RY - 14, 1),
                                        (-6, -OPEN_RY - 18, 1), (-70, OPEN_RY + 10, -1), (70, OPEN_RY + 12, 1))):
        g.append(tuft(cx + dx, cy + dy, 14 + (i % 3) * 3, lean))
    return "".join(g)


def tuft(x, y, h, lean=1):
    blades = []
    for k, (dx, hh) in enumerate(((-6, 0.8), (0, 1.0), (6, 0.75))):
        tipx = x + dx + lean * h * 0.35 * (k - 0.5)
        d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (_f(x + dx - 4), _f(y), _f(x + dx - 1), _f(y - h * hh * 0.6), _f(tipx), _f(y - h * hh),
                                                     _f(x + dx + 2), _f(y - h * hh * 0.5), _f(x + dx + 4), _f(y))
        blades.append(D.path(d, "green_lt" if k == 1 else "green", 0, 'stroke="%s" stroke-width="1.5" stroke-linejoin="round"' % D.P["green_dk"]))
    return "".join(blades)


def flower(x, y, r, colour):
    g = [D.path("M%s,%s L%s,%s" % (x, y, x, y + r * 2.2), "none", 0, 'stroke="%s" stroke-width="2.5" stroke-linecap="round"' % D.P["green_dk"])]
    for i in range(5):
        a = math.radians(i * 72 - 90)
        g.append(D.circle(_f(x + r * 0.8 * math.cos(a)), _f(y + r * 0.8 * math.sin(a)), _f(r * 0.55), colour, 1.5))
    g.append(D.circle(x, y, _f(r * 0.45), "yellow", 1.5))
    return "".join(g)


def lawn(grid):
    g = [D.rrect(0, 0, W, H, 0, "green")]
    # a hedge at the back and a blue sky strip above it
    g.append(D.rrect(0, 0, W, 120, 0, "blue_lt"))
    for i in range(-1, 15):
        g.append(D.circle(i * 76 + 38, 130, 58, "green_dk", D.line(80, "background")))
    for i in range(-1, 15):
        g.append(D.circle(i * 76 + 10, 150, 44, "#47A85A", 0))
    # mowed stripes
    for i in range(0, 10):
        if i % 2 == 0:
            g.append(D.rrect(i * 110 - 40, 170, 110, H - 170, 0, "green_lt", 0, 'opacity="0.22"'))
    # flowers and clover dots between the holes
    for k, (x, y) in enumerate(((60, 640), (968, 660), (40, 320), (990, 360), (130, 735), (900, 740), (505, 740), (990, 520), (30, 520))):
        g.append(flower(x, y, 9, ("pink", "white", "yellow", "purple_lt")[k % 4]))
    for x, y in ((320, 230), (700, 215), (150, 260), (880, 250)):
        g.append(tuft(x, y, 14))
    for x, y in grid:
        g.append(hole(x, H - y + 58))
    return D.doc(W, H, "".join(g))


for _name, _grid in GRIDS.items():
    ART["game/moleAttack/bg_%s.png" % _name] = (lambda grid: lambda: lawn(grid))(_grid)


@art("game/moleAttack/sign.png")
def _sign():
    """The score board at the top: a wooden plank on two posts with three windows (level,
    hits needed with a target mark, hits with a mallet mark)."""
    sw = D.line(70)
    g = [D.rrect(70, 60, 14, 40, 4, "brown_dk", sw * 0.7), D.rrect(396, 60, 14, 40, 4, "brown_dk", sw * 0.7),
         D.cel_rrect(6, 6, 468, 76, 20, "brown", sw)]
    for i in range(3):
        g.append(D.path("M20,%d H460" % (26 + i * 20), "none", 0, 'stroke="%s" stroke-width="2" opacity="0.5"' % D.P["brown_dk"]))
    for x in (20, 172, 324):
        g.append(D.rrect(x, 16, 136, 56, 16, "cream", D.line(56, "detail")))
    g.append(D.text(60, 54, "LV", 24, "green_dk", 0))
    # target: a bullseye
    g.append(D.circle(204, 44, 15, "red", 2.5) + D.circle(204, 44, 9, "white", 0) + D.circle(204, 44, 4, "red", 0))
    # hits: a tiny mallet
    g.append('<g transform="translate(352,44) scale(0.32)">%s</g>' % mallet(0, 0, 40, 1.0))
    return D.doc(480, 100, "".join(g))


# ---------------------------------------------------------------- sounds

class Giggle(SFX.Recipe):
    """A mole's cheeky laugh: short rising-falling "ha" syllables, quicker and higher at first."""

    def __init__(self, seed, level=sound.EFFECT_LEVEL):
        self.seed, self.level = seed, level

    def samples(self, what):
        out = [0.0] * int(1.3 * voice.RATE)
        at = 0.0
        for i, (d, p) in enumerate(((0.16, 620), (0.15, 660), (0.15, 600), (0.16, 560), (0.24, 500))):
            x = voice.voice(d, [(0, p * 1.05), (0.4, p * 1.15), (1, p * 0.85)],
                            [[(0, 500), (0.3, 950), (1, 800)], [(0, 1500), (0.3, 1700), (1, 1400)],
                             [(0, 2900), (1, 2800)], [(0, 4000), (1, 3900)]],
                            [(0, 0), (0.15, 1.0), (0.55, 0.8), (1, 0)], self.seed + i, breath=0.35, vibrato=(9.0, 0.03))
            voice.add(out, x, int(at * voice.RATE), 1.0 - i * 0.08)
            at += d + 0.05
        return sound.trim_tail(out)


SOUNDS = {
    # a mole pops up: a springy upward "boing" on a slide whistle and a tiny squeak on top
    "sound/hamster.mp3": SFX.Layers((SFX.Fx("synth 0.22 sine 260-760 fade q 0.01 0.22 0.06 tremolo 18 40"), 0, 0.7),
                                    (SFX.Notes(SFX.XYLOPHONE, "G5 D6", step=0.2, hold=0.3, velocity=90), 0.06, 0.8)),
    # bonk! a hollow wooden knock, a low thump and a little falling squeak from the mole
    "sound/hamster2.mp3": SFX.Layers((SFX.Notes("drum", "76 77", step=0.08, hold=0.2, velocity=120), 0, 1.0),
                                     (SFX.Fx("synth 0.12 sine 180-60 fade q 0.002 0.12 0.09"), 0, 0.9),
                                     (SFX.Fx("synth 0.18 sine 1500-700 fade q 0.01 0.18 0.08"), 0.09, 0.35)),
    # the hatted mole laughs at you
    "sound/laugh.mp3": Giggle(24),
}

