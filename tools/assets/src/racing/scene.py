"""Animal race: a sunny race track in front of a grandstand full of cheering animals, the five
racers standing at the start (rabbit, tiger, deer, alpaca, horse) and as one running skeleton
(racers.py), the racer choice, and the rhythm bar with its tap zone, its boost symbols, the
speed gauge and the progress line.

Geometry the game relies on (design points, y up in the layout):
- five lanes between y = 200 and 580, narrower towards the stands (62 points at the back to
  90 at the front); animal k stands at x = 880 on its lane's ground line (racers.RACERS), the
  figure's position is the centre of its picture;
- the track is four rows ("track001" .. "track004"), each 1600 wide and drawn to repeat every
  1590 points: the game lays a copy of each row 1590 points to its left (they overlap by 10);
- the finish line stands at x = 200, where the player's animal crosses once the world has
  stopped scrolling (it runs its last 300 points on screen from x = 512);
- the bar is 1024 x 200: the symbols run along y = 93 from its right edge to the tap zone at
  x = 170; the speed gauge's 26 steps are 12.2 points apart around (760, 30); the progress line
  runs from x = 980 (start) to 640 (finish) at y = 170;
- "arrows.png" is 68 x 210 with the arrow 56 to 94 points over its middle and 20 points left
  of it: the game centres it on the standing figure and on the runner's arrow point, which is
  30 right of the figure's centre and 35 to 95 over it, so the tip sits on the standing
  racer's head (the heads reach 48 to 62 points over the centre) and a little over the
  runner's head once it runs (it rises and falls as it runs).
"""
import math

import racers
from tpassets import draw as D
from tpassets import svg

ART, TILES, SKELETONS = {}, {}, {}
W, H = 1024, 768
BLEED = 256
TRACK_W, PERIOD = 1600, 1590
LANES = [(518, 580), (448, 518), (372, 448), (290, 372), (200, 290)]   # layout y, top lane first
FINISH_X = 200
# The colour of each racer's buttons and badges.
COLOURS = {"rabbit": "pink", "tiger": "orange", "deer": "green", "alpaca": "purple", "horse": "blue"}
NAMES = {"rabbit": "Rabbit", "tiger": "Tiger", "deer": "Deer", "alpaca": "Alpaca", "horse": "Horse"}
SAND, SAND_LT = "brown_lt", "#F0CCA0"


art = D.registrar(ART)


n = D.num


def rgb(name):
    c = D.c(name).lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    return "#%02X%02X%02X" % tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb))


def pixels(fn):
    """A picture made once at the design size only (PNG bytes): the rows of the track are
    1600 points wide, more than a texture holds at 2x; they are scenery behind the racers."""
    cache = {}

    def made():
        if "png" not in cache:
            cache["png"] = svg.render(fn(), "racing track", 1)
        return cache["png"]
    return made


# ---------------------------------------------------------------- scenery

def sun(cx, cy, r):
    g = []
    for i in range(12):
        a = math.radians(i * 30 + 15)
        d = "M%s,%s L%s,%s" % (n(cx + r * 1.2 * math.cos(a)), n(cy + r * 1.2 * math.sin(a)), n(cx + r * 1.55 * math.cos(a)), n(cy + r * 1.55 * math.sin(a)))
        g.append(D.path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c("gold_lt"), n(r * 0.22))))
    g.append(D.cel_circle(cx, cy, r, "yellow", D.line(r * 2, "background"), "background"))
    return "".join(g)


def cloud(cx, cy, s, seed=0):
    d = D.blob(cx, cy, 70 * s, 26 * s, seed, 0.18, 9)
    return D.cel_path(d, (cx - 70 * s, cy - 26 * s, 140 * s, 52 * s), "white", D.line(60 * s, "background"), "background")


CROWD = ("cat", "dog", "bear", "rabbit", "panda", "fox", "pig", "frog", "mouse", "lion")
FLAG_COLOURS = ("red", "yellow", "blue", "green", "orange", "purple", "pink")


def fan(kind, cx, cy, r, i):
    """One fan in the stands: a round head, a body in a team colour and, for many, both arms
    up, a little pennant or a balloon."""
    sw = D.line(r * 2)
    shirt = FLAG_COLOURS[(i * 3) % len(FLAG_COLOURS)]
    fur = D.ANIMALS[kind][0]
    g = [D.cel_ellipse(cx, cy + r * 1.25, r * 0.95, r * 0.75, shirt, sw, highlight=False)]
    pose = i % 4
    if pose in (0, 2):
        for s in (-1, 1):
            x1, y1 = cx + s * r * 1.05, cy - r * (0.9 if pose == 0 else 0.6)
            d = "M%s,%s Q%s,%s %s,%s" % (n(cx + s * r * 0.6), n(cy + r * 1.0), n(cx + s * r * 1.2), n(cy + r * 0.5), n(x1), n(y1))
            g.append(D.path(d, "none", 0, D.stroke_role(r * 0.34 + sw * 2)) +
                     D.path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c(fur), n(r * 0.34))))
            g.append(D.circle(n(x1), n(y1), n(r * 0.2), fur, sw * 0.7))
    elif pose == 1:
        # a pennant on a stick
        x1, y1 = cx + r * 1.0, cy - r * 1.5
        g.append(D.path("M%s,%s L%s,%s" % (n(cx + r * 0.8), n(cy + r * 0.6), n(x1), n(y1)), "none", 0, D.stroke_role(sw * 0.8)))
        col = FLAG_COLOURS[(i * 5 + 1) % len(FLAG_COLOURS)]
        g.append(D.path("M%s,%s L%s,%s L%s,%s Z" % (n(x1), n(y1), n(x1 + r * 1.4), n(y1 + r * 0.35), n(x1), n(y1 + r * 0.7)), col, sw * 0.6))
        g.append(D.circle(n(cx + r * 0.8), n(cy + r * 0.6), n(r * 0.2), fur, sw * 0.7))
    g.append(D.animal(kind, cx, cy, r, "happy"))
    return "".join(g)


def stands(x0, x1, base):
    """The grandstand, svg coordinates: two rows of fans behind planked benches, a front board
    in tent stripes, poles with flags and bunting strung between them against the sky. `base`
    is the stand's front edge."""
    g = []
    sw = D.line(60, "background")
    top = base - 100
    # the back wall of the stand, a gold rail along its top
    g.append(D.rrect(x0, top, x1 - x0, base - top, 0, "cream_dk", sw))
    g.append(D.rrect(x0, top + 8, x1 - x0, 10, 0, "cream", 0, 'opacity="0.6"'))
    # poles with bunting between them, then the flags on top
    poles = list(range(int(x0) + 40, int(x1), 192))
    for x in poles:
        g.append(D.cel_rrect(x - 4, top - 64, 8, 66, 3, "white", D.line(40, "background"), "background", highlight=False))
    for xa, xb in zip(poles, poles[1:]):
        g.append(D.bunting(xa, xb, top - 52, 6, 16))
    for i, x in enumerate(poles):
        col = FLAG_COLOURS[i % len(FLAG_COLOURS)]
        fy = top - 64
        g.append(D.cel_path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (x, fy, x + 20, fy - 8, x + 40, fy + 4, x + 31, fy + 12, x + 36, fy + 22,
                                                                               x + 18, fy + 14, x, fy + 22),
                            (x, fy - 8, 40, 30), col, D.line(40, "background"), "background"))
        g.append(D.cel_circle(x, fy - 2, 4.5, "gold", 2, highlight=False))
    g.append(D.rrect(x0, top - 4, x1 - x0, 8, 3, "gold", sw))
    rows = [(base - 70, 14), (base - 42, 15)]
    for ri, (y, r) in enumerate(rows):
        step = r * 2.45
        count = int((x1 - x0) / step) + 2
        for j in range(count):
            cx = x0 + j * step + (step / 2 if ri % 2 else 0)
            kind = CROWD[(j * 7 + ri * 3) % len(CROWD)]
            g.append(fan(kind, cx, y, r, j * 3 + ri))
        # the bench in front of this row
        g.append(D.rrect(x0, y + r * 1.25, x1 - x0, 12, 4, "brown", D.line(40, "background")) +
                 D.rrect(x0, y + r * 1.25, x1 - x0, 4, 2, "brown_lt"))
    # front boarding with tent stripes
    k = D._id("stb", x0, x1, base)
    g.append('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>' % (k, x0, base - 18, x1 - x0, 22))
    g.append('<g clip-path="url(#%s)">%s%s</g>' % (k, D.rrect(x0, base - 18, x1 - x0, 22, 0, "cream"),
                                                   "".join(D.rrect(x0 + i * 40, base - 18, 20, 22, 0, "red") for i in range(int((x1 - x0) / 40) + 1))))
    g.append(D.rrect(x0, base - 20, x1 - x0, 5, 2, "gold", D.line(30, "background")))
    return "".join(g)


def band(x0, x1, y0, y1):
    """The board under the racer choice and the bar: tent stripes under a gold rail."""
    k = D._id("band", x0, x1, y0, y1)
    g = ['<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>' % (k, x0, y0, x1 - x0, y1 - y0),
         '<g clip-path="url(#%s)">%s%s</g>' % (k, D.rrect(x0, y0, x1 - x0, y1 - y0, 0, "red"),
                                             "".join(D.rrect(x0 + i * 64, y0, 32, y1 - y0, 0, "red_dk", 0, 'opacity="0.35"')
                                                     for i in range(int((x1 - x0) / 64) + 1))),
         D.rrect(x0, y0, x1 - x0, 12, 0, "gold", D.line(40)),
         D.rrect(x0, y0 + 2, x1 - x0, 3, 1, "gold_lt")]
    return "".join(g)


@art("game/racing/bg.png", TILES)
def _bg():
    """Sky, sun, clouds, the grandstand and the grass under the track; the board along the
    bottom. 1536 wide: it bleeds 256 points past both sides of the layout."""
    w = W + 2 * BLEED
    g = [D.rrect(0, 0, w, H, 0, "blue_lt")]
    # distant hills
    g.append(D.path(D.smooth([(-40, 200), (200, 120), (480, 170), (760, 110), (1060, 160), (1340, 115), (1600, 170), (1600, 260), (-40, 260)]),
                    "green_lt", 0, D.stroke_role(D.line(60, "background"), "background")))
    g.append(sun(BLEED + 150, 50, 30))
    for x, y, s, seed in ((120, 60, 0.7, 1), (BLEED + 380, 34, 0.55, 2), (BLEED + 700, 58, 0.75, 3), (BLEED + 980, 30, 0.5, 4), (1440, 64, 0.7, 5)):
        g.append(cloud(x, y, s, seed))
    # grass under the track (only seen through gaps) and the stand
    g.append(D.rrect(0, H - 590, w, 590, 0, "green"))
    g.append(stands(-20, w + 20, H - 585))
    g.append(band(-10, w + 10, H - 200, H + 10))
    return D.doc(w, H, "".join(g))


# ---------------------------------------------------------------- the track rows

def _periodic(body_at, width=TRACK_W):
    """Draw `body_at(x_offset)` once per period so the row repeats every PERIOD points."""
    return "".join(body_at(k * PERIOD) for k in (-1, 0, 1) if k * PERIOD < width)


def tuft(x, y, h, lean=1):
    blades = []
    for k, (dx, hh) in enumerate(((-5, 0.75), (0, 1.0), (5, 0.7))):
        tipx = x + dx + lean * h * 0.3 * (k - 0.5)
        d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (n(x + dx - 3.5), n(y), n(x + dx - 1), n(y - h * hh * 0.6), n(tipx), n(y - h * hh),
                                                     n(x + dx + 2), n(y - h * hh * 0.5), n(x + dx + 3.5), n(y))
        blades.append(D.path(d, "green_lt" if k == 1 else "green", 0, 'stroke="%s" stroke-width="1.5" stroke-linejoin="round"' % D.P["green_dk"]))
    return "".join(blades)


def flower(x, y, r, colour):
    g = [D.path("M%s,%s L%s,%s" % (n(x), n(y), n(x), n(y + r * 2)), "none", 0, 'stroke="%s" stroke-width="2" stroke-linecap="round"' % D.P["green_dk"])]
    for i in range(5):
        a = math.radians(i * 72 - 90)
        g.append(D.circle(n(x + r * 0.8 * math.cos(a)), n(y + r * 0.8 * math.sin(a)), n(r * 0.55), colour, 1.5))
    g.append(D.circle(n(x), n(y), n(r * 0.45), "yellow", 1.5))
    return "".join(g)


def sand(y0, y1, lane_index):
    """One lane of sand, svg coordinates, with pebbles and footprints that repeat every period."""
    colour = SAND if lane_index % 2 == 0 else SAND_LT
    g = [D.rrect(-20, y0, TRACK_W + 40, y1 - y0, 0, colour)]

    def bits(ox):
        out = []
        for j in range(18):
            x = ox + (j * 89.0 + lane_index * 37) % PERIOD
            y = y0 + 10 + ((j * 23 + lane_index * 11) % int(y1 - y0 - 20))
            if j % 3 == 0:
                out.append(D.ellipse(n(x), n(y), 4, 2.5, "brown", 0, 'opacity="0.55"'))
            elif j % 3 == 1:
                out.append(D.ellipse(n(x), n(y), 2.5, 1.6, "cream", 0, 'opacity="0.8"'))
            else:
                # a streak raked into the sand
                out.append(D.path("M%s,%s q12,-2 26,0" % (n(x), n(y)), "none", 0, 'stroke="%s" stroke-width="2" stroke-linecap="round" opacity="0.45"' % D.c("brown")))
        # distance marks along the lane: a short white dash every 159 points
        for j in range(10):
            x = ox + j * 159.0
            out.append(D.rrect(n(x), n((y0 + y1) / 2 - 1.5), 26, 3, 1.5, "white", 0, 'opacity="0.55"'))
        return "".join(out)
    g.append(_periodic(bits))
    return "".join(g)


def chalk(y):
    return D.rrect(-20, y - 3, TRACK_W + 40, 6, 3, "white") + D.rrect(-20, y + 2, TRACK_W + 40, 2, 1, "cream_dk", 0, 'opacity="0.7"')


def row(top, bottom, lanes, lines, extra=""):
    """A row of the track from layout y `bottom` to `top`: the lanes (index, y0, y1 in layout
    y) and white lines at the layout heights `lines`."""
    h = top - bottom
    g = []
    for i, ly0, ly1 in lanes:
        g.append(sand(top - ly1, top - ly0, i))
    for y in lines:
        g.append(chalk(top - y))
    g.append(extra)
    return D.doc(TRACK_W, h, "".join(g))


def fence_row():
    """track001: the grass verge at the far side with a white rail fence and its posts."""
    h = 70
    g = [D.rrect(-20, 0, TRACK_W + 40, h, 0, "green")]

    def posts(ox):
        out = []
        for j in range(15):
            x = ox + j * 106.0
            out.append(D.cel_rrect(x - 5, 6, 10, 50, 3, "white", D.line(40, "background"), "background", highlight=False))
            out.append(D.circle(n(x), 8, 5, "red", 1.5))
            out.append(tuft(x + 40, h - 4, 12, 1 if j % 2 else -1))
            if j % 3 == 0:
                out.append(flower(x + 70, h - 18, 5, ("pink", "yellow", "white", "purple_lt", "red")[j // 3 % 5]))
        return "".join(out)
    body = _periodic(posts)
    rails = (D.rrect(-20, 14, TRACK_W + 40, 9, 4, "white", D.line(40, "background")) +
             D.rrect(-20, 34, TRACK_W + 40, 9, 4, "white", D.line(40, "background")))
    edge = D.rrect(-20, h - 6, TRACK_W + 40, 6, 0, "green_dk", 0, 'opacity="0.5"')
    return D.doc(TRACK_W, h, body + rails + _periodic(lambda ox: "".join(D.cel_rrect(ox + j * 106.0 - 5, 6, 10, 8, 3, "white", D.line(40, "background"), "background", highlight=False) for j in range(15))) + edge)


ROWS = {
    # name: (layout y of the top, bottom) ; the game copies each row 1590 points to its left
    "track001": (640, 570),
    "track002": (580, 428),
    "track003": (428, 276),
    "track004": (276, 170),
}


def _near_verge():
    """Under the nearest lane: a curb, then grass with flowers (mostly under the bar)."""
    top = 276
    y = top - 200        # svg y of the near edge of the sand

    def bits(ox):
        out = []
        for j in range(10):
            x = ox + j * 159.0
            out.append(tuft(x + 30, y + 22, 12, 1 if j % 2 else -1))
            out.append(flower(x + 100, y + 14, 5, ("yellow", "white", "pink", "purple_lt", "red")[j % 5]))
        return "".join(out)
    return (D.rrect(-20, y, TRACK_W + 40, 40, 0, "green") + D.rrect(-20, y, TRACK_W + 40, 5, 0, "green_dk", 0, 'opacity="0.5"') + _periodic(bits))


ART["game/racing/track/track001.png"] = pixels(fence_row)
def lane_row(name, extra=lambda: ""):
    """A row of the track: every lane and white line that reaches into it (a lane may run
    across two rows; each row draws its share, cut at its edges)."""
    top, bottom = ROWS[name]
    lanes = [(i, y0, y1) for i, (y0, y1) in enumerate(LANES) if y0 < top and y1 > bottom]
    lines = [y for y in [577] + [y1 for _y0, y1 in LANES[1:]] + [203] if bottom - 6 < y < top + 6]
    return row(top, bottom, lanes, lines, extra())


ART["game/racing/track/track002.png"] = pixels(lambda: lane_row("track002"))
ART["game/racing/track/track003.png"] = pixels(lambda: lane_row("track003"))
ART["game/racing/track/track004.png"] = pixels(lambda: lane_row("track004", _near_verge))


@art("game/racing/finish.png")
def _finish():
    """The finish: a chequered line across the five lanes, a post at each end and a chequered
    flag on the far post. Layout: centred on (200, 430); the line runs from y = 200 to 580."""
    w, h = 120, 560
    cx = 60
    top = 10            # svg y of layout 760
    ly0, ly1 = 760 - 580, 760 - 200     # the line, svg y
    g = []
    k = D._id("fin", w, h)
    sq = 10
    cells = []
    for r in range(int((ly1 - ly0) / sq)):
        for c in range(2):
            if (r + c) % 2 == 0:
                cells.append(D.rrect(cx - sq + c * sq, ly0 + r * sq, sq, sq, 0, "outline"))
    g.append(D.rrect(cx - sq, ly0, 2 * sq, ly1 - ly0, 0, "white", 0, 'opacity="0.95"'))
    g.append("".join(cells))
    g.append(D.rrect(cx - sq, ly0, 2 * sq, ly1 - ly0, 0, "none", 2))
    # the far post (over the fence) with its flag, the near post at the front curb
    sw = D.line(60)
    g.append(D.contact_shadow(cx, ly0 + 2, 16, 4))
    g.append(D.cel_rrect(cx - 5, top + 20, 10, ly0 - top - 18, 4, "white", sw * 0.8, highlight=False))
    flag = "M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (cx + 4, top + 22, cx + 28, top + 14, cx + 52, top + 24, cx + 52, top + 60, cx + 28, top + 50, cx + 4, top + 58)
    g.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (k, flag))
    g.append(D.path(flag, "white"))
    fl = []
    for r in range(4):
        for c in range(5):
            if (r + c) % 2 == 0:
                fl.append(D.rrect(cx + 4 + c * 10, top + 12 + r * 12 + (c * 2), 10, 12, 0, "outline"))
    g.append('<g clip-path="url(#%s)">%s</g>' % (k, "".join(fl)))
    g.append(D.path(flag, "none", sw * 0.7))
    g.append(D.cel_circle(cx, top + 18, 7, "gold", sw * 0.6))
    g.append(D.contact_shadow(cx, ly1 + 6, 16, 4))
    g.append(D.cel_rrect(cx - 5, ly1 - 40, 10, 46, 4, "white", sw * 0.8, highlight=False))
    g.append(D.cel_circle(cx, ly1 - 42, 7, "red", sw * 0.6))
    return D.doc(w, h, "".join(g))


# ---------------------------------------------------------------- the racers

for _i, _species, _anim, _offset, _scale, _ground in racers.RACERS:
    ART["game/racing/participant%03d.png" % _i] = (lambda sp=_species, sc=_scale: racers.figure_svg(sp, sc))

SKELETONS["game/racing/skeleton/racing"] = racers.RaceSkeleton()


def _badge(species, size, ring="white"):
    """A racer's round badge: its head on a disc of its colour."""
    r = size / 2.0
    sw = D.line(size)
    lt, mid, dk = D.BUTTON_COLOURS[COLOURS[species]]
    head = racers.head_svg(species, size * 0.86)
    return (D.circle(n(r), n(r), n(r - sw * 0.6), mid, sw) + D.shine(r * 0.62, r * 0.5, r * 0.3, r * 0.14) +
            '<g transform="translate(%s,%s)">%s</g>' % (n(size * 0.07), n(size * 0.1), head) +
            D.circle(n(r), n(r), n(r - sw * 0.6), "none", sw))


for _i, _species, *_rest in racers.RACERS:
    ART["game/racing/UI/barIcon_%02d.png" % _i] = (lambda sp=_species: D.doc(44, 44, _badge(sp, 44)))


def choose_button(species, pressed):
    """A racer's choice button: the head on a face of its colour, its name underneath."""
    w = h = 160
    colour = COLOURS[species]
    label = NAMES[species]
    fs = D.fit_text(label, 26, 130)
    icon = ('<g transform="translate(-54,-66)">%s</g>' % racers.head_svg(species, 108) +
            D.text(0, 58, label, n(fs), "white", fs * 0.2))
    return D.button(w, h, colour, icon, pressed=pressed)


for _i, _species, *_rest in racers.RACERS:
    ART["game/racing/UI/choose_%02d.png" % _i] = (lambda sp=_species: choose_button(sp, False))
    ART["game/racing/UI/choose_%02d_pressed.png" % _i] = (lambda sp=_species: choose_button(sp, True))


@art("game/racing/UI/choose.png")
def _choose():
    return D.ribbon(500, 90, "orange", "Choose your racer!", 36)


@art("game/racing/arrows.png")
def _arrows():
    """A fat gold arrow pointing down at the player's animal, up and to the left in a clear
    picture (see the module's text)."""
    w, h = 68, 210
    cx, tip = w / 2 - 20, h / 2 - 56
    sw = D.line(40)
    d = "M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
        n(cx), n(tip), n(cx - 17), n(tip - 19), n(cx - 8), n(tip - 19), n(cx - 8), n(tip - 38),
        n(cx + 8), n(tip - 38), n(cx + 8), n(tip - 19), n(cx + 17), n(tip - 19))
    return D.doc(w, h, D.cel_path(d, (cx - 17, tip - 38, 34, 38), "yellow", sw))


# ---------------------------------------------------------------- the bar

BAR_W, BAR_H = 1024, 200
LANE_Y = BAR_H / 2 - 7          # the symbols' height in the bar (layout y)
ZONE_X = 170


def bulbs(x0, x1, y, step, r):
    return "".join(D.circle(n(x), n(y), n(r), "gold_lt" if i % 2 else "yellow", 1.5) for i, x in enumerate(range(int(x0), int(x1), step)))


@art("game/racing/UI/bar_bg.png")
def _bar_bg():
    """The bar: a cream board on the striped base, the rhythm lane where the symbols come in
    from the right, the speed gauge's place and the progress line's place."""
    w, h = BAR_W, BAR_H
    g = [band(-10, w + 10, 0, h + 10)]
    sw = D.line(80)
    # the board
    g.append(D.cel_rrect(12, 22, w - 24, h - 30, 28, "cream", sw, highlight=False))
    # the rhythm lane: a dark marquee groove with light bulbs along its edges
    ly = h - LANE_Y                  # svg y of the lane's middle
    g.append(D.rrect(96, ly - 34, w - 84, 68, 34, "night", sw * 0.9))
    g.append(D.rrect(110, ly - 26, w - 100, 52, 26, "purple_dk", 0, 'opacity="0.55"'))
    g.append(bulbs(130, w - 20, int(ly - 40), 28, 3.5))
    g.append(bulbs(130, w - 20, int(ly + 40), 28, 3.5))
    # chevrons in the lane pointing at the tap zone
    for x in range(300, w - 30, 90):
        g.append(D.path("M%s,%s l-14,-12 M%s,%s l-14,12" % (x, ly, x, ly), "none", 0,
                        'stroke="%s" stroke-width="5" stroke-linecap="round" opacity="0.35"' % D.c("purple_lt")))
    # the speed gauge's label: a little speedometer left of the gauge
    gx, gy = 568, h - 30
    g.append(D.cel_circle(gx, gy, 17, "white", D.line(34)))
    g.append(D.path("M%s,%s A12,12 0 0 1 %s,%s" % (gx - 12, gy + 3, gx + 12, gy + 3), "none", 0, 'stroke="%s" stroke-width="4" stroke-linecap="round"' % D.c("green")))
    g.append(D.path("M%s,%s A12,12 0 0 1 %s,%s" % (gx + 6, gy - 8, gx + 12, gy + 3), "none", 0, 'stroke="%s" stroke-width="4" stroke-linecap="round"' % D.c("red")))
    g.append(D.path("M%s,%s L%s,%s" % (gx, gy + 2, gx + 8, gy - 8), "none", 0, D.stroke_role(3)))
    g.append(D.circle(gx, gy + 2, 3, "outline"))
    return D.doc(w, h, "".join(g))


@art("game/racing/UI/line.png")
def _line():
    """The progress line, 360 x 30, its ends at x = 10 (finish, a chequered flag) and x = 350
    (start, a green flag); the game moves the badges along it."""
    w, h = 360, 40
    y = 24
    g = [D.rrect(10, y - 5, 340, 10, 5, "brown_lt", D.line(40)),
         D.rrect(16, y - 3, 328, 3, 1.5, "white", 0, 'opacity="0.7"')]
    for x in range(44, 340, 34):
        g.append(D.rrect(x - 1, y - 4, 2, 8, 1, "brown", 0, 'opacity="0.7"'))
    # finish flag (left)
    k = D._id("lf", w)
    flag = "M12,%s L32,%s L32,%s L12,%s Z" % (y - 22, y - 20, y - 8, y - 10)
    g.append(D.path("M12,%s L12,%s" % (y + 4, y - 24), "none", 0, D.stroke_role(3)))
    g.append('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s%s</g>'
             % (k, flag, k, D.path(flag, "white"), "".join(D.rrect(12 + c * 5, y - 24 + r * 5, 5, 5, 0, "outline") for r in range(4) for c in range(4) if (r + c) % 2 == 0)))
    g.append(D.path(flag, "none", 2))
    # start flag (right)
    g.append(D.path("M348,%s L348,%s" % (y + 4, y - 24), "none", 0, D.stroke_role(3)))
    g.append(D.path("M348,%s L330,%s L348,%s Z" % (y - 24, y - 19, y - 12), "green", 2))
    return D.doc(w, h, "".join(g))


@art("game/racing/UI/grooveS_01.png")
def _zone():
    """The tap zone: a big gold button with a window the symbols slide through, a pointing
    hand and tap marks on it: tap here."""
    w, h = 120, 110
    icon = (D.circle(0, -4, 30, "night", 3) + D.circle(0, -4, 24, "purple_dk", 0, 'opacity="0.6"') +
            D.circle(0, -4, 30, "none", 0, 'stroke="%s" stroke-width="3" stroke-dasharray="6 5"' % D.c("gold_lt")) +
            D.hand(34, 10, 26, -28) + D.tap_marks(36, 4, 5))
    return D.button(w, h, "gold", icon)


@art("game/racing/UI/grooveS_01_glow.png")
def _zone_glow():
    """A soft ring of light around the tap zone (140 x 130, drawn behind it) for the moment a
    tap would take a symbol."""
    w, h = 140, 130
    k = D._id("glow", w, h)
    grad = ('<radialGradient id="%s"><stop offset="0.55" stop-color="%s" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (k, D.c("yellow"), D.c("yellow")))
    return D.doc(w, h, grad + '<rect x="0" y="0" width="%d" height="%d" rx="44" fill="url(#%s)"/>' % (w, h, k))


def speed_up(size, taken=False):
    """The speed-up symbol: a green disc with a white double chevron pointing the way the
    racers run (left): go faster."""
    r = size / 2.0
    sw = D.line(size)
    cx = cy = r
    g = [D.cel_circle(cx, cy, r - sw * 0.6, "green", sw)]
    for dx in (-r * 0.22, r * 0.22):
        d = "M%s,%s L%s,%s L%s,%s" % (n(cx + dx + r * 0.2), n(cy - r * 0.36), n(cx + dx - r * 0.18), n(cy), n(cx + dx + r * 0.2), n(cy + r * 0.36))
        g.append(D.path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (D.P["outline"], n(r * 0.34))))
        g.append(D.path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % n(r * 0.2)))
    return "".join(g)


def octagon(cx, cy, r):
    pts = [(cx + r * math.cos(math.radians(22.5 + 45 * i)), cy + r * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    return "M" + " L".join("%s,%s" % (n(x), n(y)) for x, y in pts) + " Z"


def turtle(cx, cy, s):
    """A little green turtle plodding left: slow. `s` is its width; (cx, cy) the middle of
    its shell's base."""
    sw = max(1.5, s * 0.06)
    u = s / 30.0
    g = []
    # legs and tail behind the shell
    for lx in (-7, 6):
        g.append(D.rrect(n(cx + lx * u - 2.6 * u), n(cy - 1 * u), n(5.2 * u), n(6.5 * u), n(2.4 * u), "green_lt", sw))
    g.append(D.path("M%s,%s L%s,%s L%s,%s Z" % (n(cx + 11 * u), n(cy - 2 * u), n(cx + 16 * u), n(cy + 1 * u), n(cx + 11 * u), n(cy + 2 * u)), "green_lt", sw))
    # the head, looking ahead
    g.append(D.cel_circle(cx - 14 * u, cy - 3.5 * u, 4.6 * u, "green_lt", sw, highlight=False))
    g.append(D.circle(n(cx - 15.6 * u), n(cy - 4.6 * u), n(1.3 * u), "outline"))
    # the shell: a dome with a rim and a pattern
    dome = "M%s,%s A%s,%s 0 0 1 %s,%s Z" % (n(cx - 12 * u), n(cy + 1 * u), n(12 * u), n(12 * u), n(cx + 12 * u), n(cy + 1 * u))
    g.append(D.cel_path(dome, (cx - 12 * u, cy - 11 * u, 24 * u, 12 * u), "green", sw))
    g.append(D.path("M%s,%s L%s,%s L%s,%s L%s,%s M%s,%s L%s,%s M%s,%s L%s,%s" % (
        n(cx - 5 * u), n(cy + 0.5 * u), n(cx - 3.5 * u), n(cy - 6 * u), n(cx + 3.5 * u), n(cy - 6 * u), n(cx + 5 * u), n(cy + 0.5 * u),
        n(cx - 3.5 * u), n(cy - 6 * u), n(cx - 1.5 * u), n(cy - 10.5 * u), n(cx + 3.5 * u), n(cy - 6 * u), n(cx + 1.5 * u), n(cy - 10.5 * u)),
        "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (D.c("green_dk"), n(sw * 0.8))))
    g.append(D.rrect(n(cx - 13 * u), n(cy - 0.5 * u), n(26 * u), n(3.5 * u), n(1.7 * u), "gold_lt", sw))
    return "".join(g)


def slow_down(size):
    """The slow-down symbol: a red stop octagon with a white turtle on it."""
    r = size / 2.0
    sw = D.line(size)
    g = [D.cel_path(octagon(r, r, r - sw * 0.6), (sw * 0.6, sw * 0.6, size - sw * 1.2, size - sw * 1.2), "red", sw)]
    g.append(turtle(r + size * 0.02, r + size * 0.14, size * 0.62))
    return "".join(g)


@art("game/racing/UI/grooveS_02.png")
def _up():
    return D.doc(48, 48, speed_up(48))


@art("game/racing/UI/grooveS_03.png")
def _down():
    return D.doc(48, 48, slow_down(48))


@art("game/racing/UI/grooveS_02_hit.png")
def _up_hit():
    """Taken: the symbol in a gold burst with a star: yes, faster!"""
    g = [D.pop_burst(30, 30, 26, "yellow", 10), '<g transform="translate(7,7) scale(0.958)">%s</g>' % speed_up(48),
         D.sparkle(50, 10, 6), D.star(10, 50, 6, "yellow", 1.5)]
    return D.doc(60, 60, "".join(g))


@art("game/racing/UI/grooveS_03_hit.png")
def _down_hit():
    """Taken: the slow-down symbol in an orange burst, tilted, with a puff: oops, slower."""
    g = [D.pop_burst(30, 30, 26, "orange", 10, 18), '<g transform="rotate(-12 30 30) translate(7,7) scale(0.958)">%s</g>' % slow_down(48)]
    for x, y, r in ((8, 50, 6), (16, 54, 5), (50, 52, 5)):
        g.append(D.circle(x, y, r, "cream", 1.5))
    return D.doc(60, 60, "".join(g))


@art("game/racing/UI/speed/groove_01.png")
def _gauge():
    """The speed gauge: a dark groove in a gold frame holding the 26 steps."""
    w, h = 330, 40
    sw = D.line(40)
    return D.doc(w, h, D.cel_rrect(sw / 2 + 1, sw / 2 + 1, w - sw - 2, h - sw - 2, (h - sw) / 2, "gold", sw, highlight=False) +
                 D.rrect(7, 6, w - 14, h - 12, (h - 12) / 2, "night"))


RAMP = ["green", "green", "yellow", "orange", "red"]


def ramp(t):
    """Green (slow) through yellow and orange to red (flat out), t from 0 to 1."""
    x = t * (len(RAMP) - 1)
    i = min(int(x), len(RAMP) - 2)
    return mix(RAMP[i], RAMP[i + 1], x - i)


for _k in range(1, 27):
    ART["game/racing/UI/speed/speed%03d.png" % _k] = (lambda k=_k: D.doc(12, 30, D.rrect(1.5, 3, 9, 24, 3, ramp((k - 1) / 25.0), 1.5) +
                                                                     D.rrect(3.5, 5.5, 3, 8, 1.5, "white", 0, 'opacity="0.5"')))


@art("game/racing/UI/level.png")
def _level():
    """The level plaque at the top: a flag and "LEVEL", the number set by the game beside it."""
    w, h = 190, 64
    sw = D.line(64)
    g = [D.cel_rrect(sw / 2 + 1, sw / 2 + 6, w - sw - 2, h - sw - 8, 22, "gold_dk", sw, highlight=False),
         D.cel_rrect(sw / 2 + 1, sw / 2 + 1, w - sw - 2, h - sw - 8, 22, "cream", sw)]
    g.append(D.text(72, 39, "LEVEL", 24, "orange", 3.5))
    g.append(D.cel_circle(150, 29, 20, "white", sw * 0.7, highlight=False))
    return D.doc(w, h, "".join(g))
