"""The shooting gallery: three painted stages (a desert saloon range, an ocean with waves and
ships, outer space with planets), the rows of scenery the pop-up targets hide behind, the
targets themselves (painted cut-outs: cactus bandits, fish, little aliens, a flying saucer), the
cork bullet, the score plates, the break skeletons' halves and star burst, the toy cork gun's
parts, the Bezier paths of the travelling targets and the three game sounds.

Stage geometry the layouts rely on (layout points, y up): a target picture is 150 x 210 and
hides with its centre on its anchor; the scenery row in front of it has its top edge (the
hiding line) 105 points above the anchor, 40 points below the top of the row's picture, so a
row picture of height 260 has its centre 90 points below its hiding line."""
import importlib.util
import math
import os

from tpassets import draw as D
from tpassets import forms

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("shooting_shared_sfx", os.path.join(_here, "..", "shared", "sfx.py"))
sfx = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sfx)

ART = {}
REGIONS = {}
PLISTS = {}

TW, TH = 150, 210            # target picture
W, H = 1024, 768             # stage


def art(name):
    def reg(fn):
        ART[name] = fn
        return fn
    return reg


n = D.num


def bg_stroke(w):
    return D.stroke_role(w, "background")


def g_at(x, y, body, rot=0, s=1):
    return '<g transform="translate(%s,%s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


# ------------------------------------------------------------------ targets
#
# Every target is a painted cut-out on a wooden stick, the way a fairground gallery's targets
# are: the character, a thick cream border around it (the board's cut edge), and a red-and-white
# bullseye badge so a child knows at once what to hit.

def bullseye(cx, cy, r):
    sw = D.line(2 * r, "detail")
    return (D.circle(cx, cy, r, "white", sw) + D.circle(cx, cy, r * 0.68, "red", 0) +
            D.circle(cx, cy, r * 0.4, "white", 0) + D.circle(cx, cy, r * 0.18, "red", 0))


def eyes(cx, cy, r, gap, look=0.0):
    g = []
    for s in (-1, 1):
        g.append(D.ellipse(cx + s * gap, cy, r, r * 1.2, "white", D.line(2 * r, "detail")))
        g.append(D.ellipse(cx + s * gap + look * r * 0.3, cy + r * 0.15, r * 0.55, r * 0.7, "outline"))
        g.append(D.circle(cx + s * gap + look * r * 0.3 - r * 0.2, cy - r * 0.15, r * 0.2, "white"))
    return "".join(g)


def smile(cx, cy, w, sw, tongue=True):
    g = [D.path("M%s,%s Q%s,%s %s,%s" % (n(cx - w), n(cy), n(cx), n(cy + w * 0.9), n(cx + w), n(cy)), "none", sw)]
    if tongue:
        g.append(D.path("M%s,%s Q%s,%s %s,%s Z" % (n(cx - w * 0.45), n(cy + w * 0.3), n(cx), n(cy + w * 0.95), n(cx + w * 0.45),
                                                 n(cy + w * 0.3)), "red", sw * 0.5))
    return "".join(g)


def blush(cx, cy, gap, r):
    return "".join(D.ellipse(cx + s * gap, cy, r, r * 0.6, "pink", 0, 'opacity="0.75"') for s in (-1, 1))


def stick(cx, top, bottom):
    sw = D.line(30, "detail")
    return D.cel_rrect(cx - 9, top, 18, bottom - top, 6, "brown", sw, highlight=False)


class Parts:
    """A target drawn in named parts, in drawing order. The whole picture is every part in the
    order drawn; a part alone is what its skeleton slot shows (same 150 x 210 frame)."""
    SLOTS = ("stick", "arm_l", "arm_r", "back", "body", "top", "lids")

    def __init__(self):
        self.items = []
        self.part = "body"

    def append(self, svg):
        self.items.append((self.part, svg))

    def whole(self):
        return "".join(svg for part, svg in self.items if part != "lids")

    def only(self, part):
        return "".join(svg for p, svg in self.items if p == part)

    def names(self):
        return [k for k in self.SLOTS if any(p == k for p, _svg in self.items)]


def lids(g, spots, colour):
    """Closed eyelids (for the blink): a lid of the skin colour over each eye, a lash line."""
    g.part = "lids"
    for cx, cy, rx, ry in spots:
        g.append(D.ellipse(cx, cy, rx + 1.5, ry + 1.5, colour, D.line(2 * rx, "detail")))
        g.append(D.path("M%s,%s Q%s,%s %s,%s" % (n(cx - rx * 0.8), n(cy), n(cx), n(cy + ry * 0.6), n(cx + rx * 0.8), n(cy)),
                        "none", 0, D.stroke_role(D.line(2 * rx, "detail"), "detail")))
    g.part = "body"


def cactus_bandit(variant):
    """Desert targets. 1: a tall saguaro with arms up, a cowboy hat and a bandit's eye mask;
    2: a round barrel cactus in a sombrero with a moustache and a pink flower."""
    sw = D.line(TW)
    dt = D.line(TW, "detail")
    g = Parts()
    g.part = "stick"
    g.append(stick(75, 170, 210))
    g.part = "body"
    if variant == 1:
        body = D.smooth([(52, 70), (98, 70), (104, 120), (100, 178), (75, 184), (50, 178), (46, 120)])
        # arms raised ("hands up!"), drawn first so the body covers their roots
        for s in (-1, 1):
            g.part = "arm_l" if s < 0 else "arm_r"
            d = "M%s,132 H%s Q%s,132 %s,118 V84" % (n(75 + s * 20), n(75 + s * 36), n(75 + s * 48), n(75 + s * 48))
            g.append(D.path(d, "none", 0, D.stroke_role(20 + 2 * sw)) +
                     D.path(d, "none", 0, 'stroke="%s" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"' % D.P["green"]))
        g.part = "body"
        g.append(D.cel_path(body, (46, 70, 58, 114), "green", sw))
        for x in (62, 75, 88):
            g.append(D.path("M%s,128 L%s,176" % (x, x), "none", 0, 'stroke="%s" stroke-width="2" stroke-linecap="round" opacity="0.55"'
                            % D.P["green_dk"]))
        # bandit mask, eyes, blush, cheeky grin
        g.append(D.path("M46,92 Q75,80 104,92 L104,108 Q75,100 46,108 Z", "night", dt))
        g.append(eyes(75, 100, 7, 14))
        g.append(blush(75, 116, 20, 6))
        g.append(smile(75, 118, 11, dt))
        lids(g, [(61, 100, 7, 8.4), (89, 100, 7, 8.4)], "night")
        # cowboy hat
        g.part = "top"
        g.append(D.cel_ellipse(75, 66, 46, 10, "brown_dk", sw, highlight=False))
        g.append(D.cel_path("M52,66 Q50,30 66,32 Q75,40 84,32 Q100,30 98,66 Z", (50, 30, 48, 36), "brown", sw))
        g.append(D.rrect(51, 56, 48, 8, 2, "red", 0))
        g.append(D.star(75, 46, 7, "gold", 1.5))
        g.part = "body"
        g.append(bullseye(75, 158, 13))
    else:
        g.append(D.cel_ellipse(75, 140, 56, 48, "green", sw))
        for dx in (-30, -12, 12, 30):
            g.append(D.path("M%s,100 Q%s,140 %s,182" % (75 + dx * 0.8, 75 + dx, 75 + dx * 0.8), "none", 0,
                            'stroke="%s" stroke-width="2.2" stroke-linecap="round" opacity="0.5"' % D.P["green_dk"]))
        for x, y in ((30, 122), (120, 122), (40, 168), (110, 168)):
            g.append(D.path("M%s,%s l-6,-4 M%s,%s l6,-4" % (x, y, x, y), "none", 0, D.stroke_role(1.6, "detail")))
        g.append(eyes(75, 128, 8, 17, look=0.5))
        g.append(blush(75, 146, 30, 7))
        # moustache
        g.append(D.path("M75,148 Q62,140 48,152 Q58,160 75,152 Q92,160 102,152 Q88,140 75,148 Z", "brown_dk", dt))
        g.append(smile(75, 160, 9, dt, tongue=False))
        lids(g, [(58, 128, 8, 9.6), (92, 128, 8, 9.6)], "green")
        # sombrero with a pink flower
        g.part = "top"
        g.append(D.cel_ellipse(75, 92, 66, 15, "gold", sw, highlight=False))
        g.append(D.cel_path("M48,92 Q54,40 75,38 Q96,40 102,92 Z", (48, 38, 54, 54), "gold", sw))
        g.append(D.path("M50,82 Q75,76 100,82", "none", 0, 'stroke="%s" stroke-width="6" stroke-linecap="round"' % D.P["red"]))
        for a in range(5):
            t = math.radians(a * 72)
            g.append(D.circle(108 + 7 * math.cos(t), 70 + 7 * math.sin(t), 5, "pink", dt))
        g.append(D.circle(108, 70, 4, "yellow", 0))
        g.part = "body"
        g.append(bullseye(75, 196 - 20, 11))
    return g


def fish(variant):
    """Ocean targets, round and bright, facing right. 1: an orange clownfish with white bands;
    2: a blue puffer with spots and a curly fin."""
    sw = D.line(TW)
    dt = D.line(TW, "detail")
    g = Parts()
    g.part = "stick"
    g.append(stick(75, 170, 210))
    body_c, fin_c = ("orange", "orange_dk") if variant == 1 else ("blue", "blue_dk")
    # tail (left), fins
    g.part = "arm_l"
    g.append(D.cel_path("M44,100 L10,70 Q22,112 10,154 L44,126 Z", (10, 70, 34, 84), fin_c, sw, highlight=False))
    g.part = "back"
    g.append(D.cel_path("M60,62 Q80,24 108,44 Q98,58 100,70 Z", (60, 28, 48, 42), fin_c, sw, highlight=False))
    g.part = "body"
    g.append(D.cel_ellipse(80, 112, 56, 54, body_c, sw))
    if variant == 1:
        for x, rx in ((60, 10), (94, 9)):
            g.append(D.path("M%s,%s Q%s,112 %s,%s Q%s,112 %s,%s Z" % (x - rx, 62, x - rx - 8, x - rx, 162, x + rx - 8, x + rx, 62),
                            "white", dt, 'opacity="0.95"'))
    else:
        for x, y in ((52, 96), (62, 136), (96, 146), (48, 118), (84, 78)):
            g.append(D.circle(x, y, 5, "blue_lt", 0))
        g.append(D.path("M62,150 q6,14 -4,20 q-10,-4 -2,-10", "none", 0, D.stroke_role(dt, "detail")))
    # one big eye each side of the nose, a happy "o" mouth with bubbles
    g.append(D.ellipse(106, 98, 13, 15, "white", dt))
    g.append(D.ellipse(110, 101, 7, 9, "outline"))
    g.append(D.circle(107, 97, 3, "white"))
    g.append(D.ellipse(84, 98, 10, 12, "white", dt))
    g.append(D.ellipse(87, 101, 5.5, 7, "outline"))
    g.append(D.circle(85, 97, 2.4, "white"))
    g.append(D.ellipse(122, 124, 7, 8, "red", dt))
    g.append(D.ellipse(98, 122, 7, 4.5, "pink", 0, 'opacity="0.8"'))
    g.append(bullseye(66, 128, 11))
    lids(g, [(106, 98, 13, 15), (84, 98, 10, 12)], body_c)
    g.part = "top"
    for x, y, r in ((138, 96, 6), (140, 72, 4.5), (132, 54, 3.5)):
        g.append(D.circle(x, y, r, "blue_lt", 1.6, 'fill-opacity="0.6"'))
    return g


def alien(variant):
    """Space targets. 2: a green alien with one big eye and springy antennae; 3: a purple
    alien with two eyes on stalks and a tiny bubble helmet reflection."""
    sw = D.line(TW)
    dt = D.line(TW, "detail")
    g = Parts()
    g.part = "stick"
    g.append(stick(75, 172, 210))
    g.part = "body"
    skin, dark = ("green", "green_dk") if variant == 2 else ("purple_lt", "purple")
    # body and little arms waving
    g.append(D.cel_path(D.smooth([(50, 130), (100, 130), (108, 176), (75, 184), (42, 176)]), (42, 130, 66, 54), dark, sw))
    for s in (-1, 1):
        g.part = "arm_l" if s < 0 else "arm_r"
        g.append(D.path("M%s,150 Q%s,132 %s,118" % (75 + s * 28, 75 + s * 48, 75 + s * 54), "none", 0, D.stroke_role(sw * 2.4)))
        g.append(D.path("M%s,150 Q%s,132 %s,118" % (75 + s * 28, 75 + s * 48, 75 + s * 54), "none", 0,
                        'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c(dark), n(sw * 1.3))))
        g.append(D.circle(75 + s * 55, 115, 7, skin, dt))
    g.part = "body"
    if variant == 2:
        g.part = "back"
        for s in (-1, 1):
            g.append(D.path("M%s,62 Q%s,38 %s,26" % (75 + s * 14, 75 + s * 30, 75 + s * 22), "none", 0, D.stroke_role(dt * 1.5)))
            g.append(D.star(75 + s * 22, 24, 8, "yellow", 1.6))
        g.part = "body"
        g.append(D.cel_ellipse(75, 98, 44, 42, skin, sw))
        g.append(D.ellipse(75, 92, 20, 22, "white", dt))
        g.append(D.ellipse(78, 96, 11, 13, "outline"))
        g.append(D.circle(73, 89, 4.5, "white"))
        g.append(blush(75, 112, 28, 6))
        g.append(smile(75, 118, 10, dt))
        lids(g, [(75, 92, 20, 22)], skin)
    else:
        g.part = "back"
        for s in (-1, 1):
            g.append(D.path("M%s,70 L%s,42" % (75 + s * 16, 75 + s * 22), "none", 0, D.stroke_role(dt * 1.6)))
            g.append(D.circle(75 + s * 22, 36, 13, "white", dt))
            g.append(D.circle(75 + s * 22 + 2, 38, 7, "outline"))
            g.append(D.circle(75 + s * 22 - 1, 34, 2.6, "white"))
        lids(g, [(53, 36, 13, 13), (97, 36, 13, 13)], skin)
        g.part = "body"
        g.append(D.cel_ellipse(75, 102, 44, 38, skin, sw))
        g.append(blush(75, 106, 26, 6))
        g.append(D.path("M60,112 Q75,128 90,112 Z", "night", dt))
        g.append(D.path("M66,118 Q75,124 84,118", "none", 0, 'stroke="%s" stroke-width="3" stroke-linecap="round"' % D.P["pink"]))
        g.append(D.circle(60, 88, 3, dark, 0) + D.circle(92, 90, 2.5, dark, 0))
    g.append(bullseye(75, 160, 11))
    return g


SAUCER_W, SAUCER_H = 180, 100


def saucer_parts():
    """The flying saucer in three parts (dome with its pilot, disc halves) sharing one frame
    of 180 x 100, so the break skeleton can take it apart."""
    sw = D.line(SAUCER_H)
    dt = D.line(SAUCER_H, "detail")
    dome = [D.cel_path("M52,58 Q52,10 90,10 Q128,10 128,58 Z", (52, 10, 76, 48), "blue_lt", sw),
            D.ellipse(90, 40, 14, 13, "green", dt), D.ellipse(85, 38, 5, 6, "white", 1.2), D.ellipse(95, 38, 5, 6, "white", 1.2),
            D.circle(86, 39, 2.6, "outline"), D.circle(96, 39, 2.6, "outline"),
            D.path("M84,46 Q90,51 96,46", "none", 1.6),
            D.path("M80,28 L76,18 M100,28 L104,18", "none", 1.8), D.circle(76, 17, 3, "yellow", 1.2), D.circle(104, 17, 3, "yellow", 1.2),
            D.shine(72, 26, 8, 4, 0.55)]

    def disc(lo, hi):
        clip = 'clip-path="url(#half%d)"' % lo
        body = [D.cel_ellipse(90, 64, 84, 24, "red", sw, highlight=False),
                D.ellipse(90, 58, 70, 10, "red_lt", 0)]
        for k in range(7):
            x = 30 + k * 20
            body.append(D.circle(x, 70 - abs(3 - k) * 1.5, 5, "yellow", dt))
        body.append(D.cel_ellipse(90, 88, 30, 7, "gold_dk", dt, highlight=False))
        return ('<clipPath id="half%d"><path d="M%s,0 L%s,0 L%s,42 L%s,56 L%s,70 L%s,100 L%s,100 Z"/></clipPath><g %s>%s</g>'
                % (lo, lo, hi if lo == 0 else 180, 95 if lo == 0 else 95, 84 if lo == 0 else 84, 98 if lo == 0 else 98,
                   92 if lo == 0 else 92, lo, clip, "".join(body)))
    return "".join(dome), disc(0, 95), disc(180, 95)


def saucer():
    dome, left, right = saucer_parts()
    return D.doc(SAUCER_W, SAUCER_H, left + right + dome)


LOOKS = {  # picture -> its parts
    "game/shooting/desert/monster001.png": lambda: cactus_bandit(1),
    "game/shooting/desert/monster002.png": lambda: cactus_bandit(2),
    "game/shooting/ocean/monster01.png": lambda: fish(1),
    "game/shooting/ocean/monster02.png": lambda: fish(2),
    "game/shooting/outerSpace/monster0002.png": lambda: alien(2),
    "game/shooting/outerSpace/monster0003.png": lambda: alien(3),
}
TARGETS = {path: (lambda fn=fn: D.doc(TW, TH, fn().whole())) for path, fn in LOOKS.items()}
ART.update(TARGETS)


def look_name(path):
    """The skeleton of a target's look: "look_" and the picture's file name ("look_monster001")."""
    return "look_" + path.rsplit("/", 1)[-1][:-4]


# The living targets: each picture's parts as regions of its look skeleton (skeletons/look_*.skel).
for _path, _fn in LOOKS.items():
    REGIONS[look_name(_path)] = {part: (lambda fn=_fn, part=part: D.doc(TW, TH, fn().only(part)))
                                 for part in Parts.SLOTS}
ART["game/shooting/outerSpace/monster0001.png"] = saucer


@art("game/shooting/bullet.png")
def _bullet():
    """A cork flying nose first (pointing up), with two speed lines."""
    g = [D.path("M8,40 L8,30 M30,40 L30,30", "none", 0, 'stroke="white" stroke-width="2.5" stroke-linecap="round" opacity="0.8"'),
         D.cel_path("M11,8 Q19,2 27,8 L29,30 Q19,35 9,30 Z", (9, 2, 20, 33), "brown_lt", 3),
         D.path("M11,14 Q19,18 27,14", "none", 0, D.stroke_role(1.6, "detail"))]
    for x, y in ((16, 22), (22, 26), (20, 12)):
        g.append(D.circle(x, y, 1.3, "brown_dk", 0))
    return D.doc(38, 42, "".join(g))


ART["game/shooting/gunMarker.png"] = lambda: D.doc(60, 160, "")


@art("game/shooting/hud_level.png")
def _hud_level():
    """170 x 70: a wooden sign with a flag; the level number sits at (118, 35)."""
    sw = D.line(56)
    g = [D.rrect(6, 12, 158, 52, 22, "brown_dk", sw), D.cel_rrect(6, 6, 158, 52, 22, "brown", sw, highlight=False),
         D.rrect(78, 12, 78, 40, 16, "cream", D.line(40, "detail")),
         D.path("M26,52 L26,14", "none", 0, D.stroke_role(4)),
         D.cel_path("M28,14 Q44,8 58,16 Q46,22 58,32 Q44,26 28,32 Z", (28, 8, 30, 24), "red", 2.5, highlight=False),
         D.shine(40, 12, 16, 3, 0.45)]
    return D.doc(170, 70, "".join(g))


@art("game/shooting/hud_hits.png")
def _hud_hits():
    """250 x 70: a red gallery sign with a bullseye and bulbs; hits at (124, 35), a slash at
    (168, 35), hits needed at (206, 35)."""
    sw = D.line(56)
    g = [D.rrect(6, 12, 238, 52, 24, "red_dk", sw), D.cel_rrect(6, 6, 238, 52, 24, "red", sw, highlight=False),
         D.rrect(11, 11, 228, 42, 19, "none", 0, 'stroke="%s" stroke-width="3"' % D.P["gold"]),
         D.rrect(90, 13, 144, 38, 16, "cream", D.line(38, "detail")),
         bullseye(46, 32, 21),
         D.text(166, 45, "/", 34, "white", 5)]
    for x in (30, 60, 100, 130, 160, 190, 220):
        g.append(D.circle(x, 59.5, 2.4, "yellow", 0))
    return D.doc(250, 70, "".join(g))


# ------------------------------------------------------------------ stages and scenery
#
# Backgrounds fill the stage (1024 x 768, svg y down). Scenery rows are 1024 x 260 with their
# hiding line 40 points below their top.

ROW_W, ROW_H, ROW_LINE = 1024, 260, 40


def sun(cx, cy, r):
    g = []
    for i in range(12):
        t = math.radians(i * 30)
        g.append(D.path("M%s,%s L%s,%s" % (n(cx + r * 1.25 * math.cos(t)), n(cy + r * 1.25 * math.sin(t)),
                                          n(cx + r * 1.6 * math.cos(t)), n(cy + r * 1.6 * math.sin(t))),
                        "none", 0, 'stroke="%s" stroke-width="8" stroke-linecap="round"' % D.P["yellow"]))
    g.append(D.cel_circle(cx, cy, r, "yellow", D.line(2 * r, "background"), "background"))
    return "".join(g)


def cloud(cx, cy, s, seed=0):
    return D.cel_path(D.blob(cx, cy, 60 * s, 26 * s, seed, 0.25, 10), (cx - 60 * s, cy - 26 * s, 120 * s, 52 * s), "white",
                      D.line(50 * s, "background"), "background", shadow=False)


def bunting_row(y, count, w=W):
    g = [D.path("M0,%s Q%s,%s %s,%s" % (y, w / 2, y + 40, w, y), "none", 0, bg_stroke(3))]
    cols = ("red", "yellow", "blue", "green", "orange", "purple")
    for i in range(count):
        t = (i + 0.5) / count
        x = t * w
        yy = y + 40 * 4 * t * (1 - t) * 0.5 * 2 / 2 + 2
        yy = y + 80 * t * (1 - t)
        g.append(D.path("M%s,%s L%s,%s L%s,%s Z" % (n(x - 16), n(yy), n(x + 16), n(yy), n(x), n(yy + 34)), cols[i % len(cols)],
                        0, bg_stroke(2.5)))
    return "".join(g)


# The gallery booth around every stage, in front of the scenery and the targets (so a
# target that travels off the stage goes behind the booth, and no row of scenery paints over
# it): red-and-cream striped posts at the sides, a scalloped valance with bulbs along the top,
# and the booth's counter along the bottom edge, where the gun is mounted.
BOOTH_POST_W = 46
BOOTH_VALANCE_H = 64
BOOTH_COUNTER_H = 36


@art("game/shooting/booth_post.png")
def _booth_post():
    g = [D.rrect(0, 0, BOOTH_POST_W, H, 0, "red")]
    for y in range(-20, H, 70):
        g.append(D.path("M0,%s l46,-30 v35 l-46,30 Z" % (y + 30), "cream", 0))
    g.append(D.rrect(0, 0, BOOTH_POST_W, H, 0, "none", 0, bg_stroke(4)))
    return D.doc(BOOTH_POST_W, H, "".join(g))


@art("game/shooting/booth_valance.png")
def _booth_valance():
    g = [D.rrect(0, 0, W, 40, 0, "red_dk")]
    g.append(D.path("M0,0 H%s V38 %s V0 Z" % (W, " ".join("L%s,38 q32,44 64,0" % (i * 64) for i in range(16))),
                    "red", 0, bg_stroke(4)))
    for i in range(16):
        g.append(D.path("M%s,38 q32,44 64,0" % (i * 64), "none", 0, 'stroke="%s" stroke-width="5"' % D.P["gold"]))
        g.append(D.circle(i * 64 + 32, 52, 6, "yellow", 2))
    g.append(D.rrect(0, 0, W, 12, 0, "gold"))
    return D.doc(W, BOOTH_VALANCE_H, "".join(g))


@art("game/shooting/booth_counter.png")
def _booth_counter():
    """The front of the counter: a gold rail over red-and-cream boards, bulbs along it."""
    h = BOOTH_COUNTER_H
    g = [D.rrect(-6, 8, W + 12, h, 0, "red", 0, bg_stroke(4))]
    for x in range(0, W, 64):
        g.append(D.rrect(x, 10, 32, h, 0, "cream", 0))
    g.append(D.rrect(-6, 2, W + 12, 12, 5, "gold", 0, bg_stroke(3)))
    for x in range(96, W - 64, 128):
        g.append(D.circle(x, 8, 4, "yellow", 2))
    return D.doc(W, h, "".join(g))


@art("game/shooting/desert_bg.png")
def _desert_bg():
    g = [D.rrect(0, 0, W, H, 0, "blue_lt")]
    g.append(sun(840, 170, 52))
    g.append(cloud(250, 150, 1.0, 1) + cloud(560, 110, 0.8, 2))
    # distant mesas
    g.append(D.path("M0,380 L40,300 L180,290 L220,380 Z", "orange", 0, bg_stroke(3)))
    g.append(D.path("M640,380 L690,270 L850,262 L900,380 Z", "orange", 0, bg_stroke(3)))
    g.append(D.path("M860,380 L900,320 L1024,316 L1024,380 Z", "orange_dk", 0, bg_stroke(3)))
    g.append(D.path("M40,300 L180,290 L186,306 L34,314 Z", "orange_dk", 0, 'opacity="0.5"'))
    # sand
    g.append(D.rrect(0, 370, W, H - 370, 0, "cream_dk"))
    g.append(D.path("M0,380 Q260,350 520,384 T1024,372 V420 H0 Z", "gold_lt", 0))
    # the saloon: a false front with a sign, a balcony, swing doors and windows
    x0, top, w = 340, 160, 340
    g.append(D.cel_path("M%s,%s H%s V%s H%s Z" % (x0, 400, x0 + w, top + 40, x0), (x0, top + 40, w, 400 - top - 40), "brown",
                        D.line(200, "background"), "background", highlight=False))
    g.append(D.cel_path("M%s,%s h%s v-70 q-%s,-40 -%s,0 Z" % (x0 + 30, top + 40, w - 60, (w - 60) / 2, (w - 60) / 2),
                        (x0 + 30, top - 30, w - 60, 70), "brown", D.line(200, "background"), "background", highlight=False))
    for x in range(x0 + 8, x0 + w, 24):
        g.append(D.path("M%s,%s V400" % (x, top + 44), "none", 0, 'stroke="%s" stroke-width="2" opacity="0.45"' % D.P["brown_dk"]))
    g.append(D.rrect(x0 + 60, top - 6, w - 120, 48, 14, "cream", 0, bg_stroke(3)))
    g.append(D.text(x0 + w / 2, top + 30, "SALOON", 34, "red", 5))
    g.append(D.rrect(x0 - 10, top + 110, w + 20, 14, 5, "brown_dk", 0, bg_stroke(3)))
    for x in range(x0, x0 + w + 1, 34):
        g.append(D.rrect(x - 3, top + 124, 6, 30, 2, "brown_dk", 0))
    for wx in (x0 + 40, x0 + w - 100):
        g.append(D.rrect(wx, top + 170, 60, 60, 8, "blue_dk", 0, bg_stroke(3)))
        g.append(D.path("M%s,%s v60 M%s,%s h60" % (wx + 30, top + 170, wx, top + 200), "none", 0, bg_stroke(3)))
        g.append(D.shine(wx + 16, top + 180, 8, 4, 0.5))
    g.append(D.rrect(x0 + w / 2 - 50, top + 170, 100, 70, 4, "night", 0))
    for s in (-1, 1):
        g.append(D.cel_path("M%s,%s h%s v60 q%s,8 %s,0 Z" % (n(x0 + w / 2), top + 178, 46 * s, -23 * s, -46 * s),
                            (x0 + w / 2 + min(0, 46 * s), top + 178, 46, 66), "gold_dk", D.line(60, "background"), "background",
                            highlight=False))
    # water tower and a windmill at the side, a hanging lantern string
    g.append(D.rrect(170, 230, 110, 80, 20, "brown_lt", 0, bg_stroke(3)))
    g.append(D.path("M180,310 L170,380 M270,310 L280,380 M200,310 L250,380 M250,310 L200,380", "none", 0, bg_stroke(4)))
    g.append(D.path("M160,232 Q225,190 290,232 Z", "red", 0, bg_stroke(3)))
    g.append(D.path("M770,380 L790,250 L810,380", "none", 0, bg_stroke(5)))
    for a in range(0, 360, 45):
        t = math.radians(a + 10)
        g.append(D.path("M790,250 L%s,%s" % (n(790 + 44 * math.cos(t)), n(250 + 44 * math.sin(t))), "none", 0,
                        'stroke="%s" stroke-width="7" stroke-linecap="round"' % D.P["cream"]))
    g.append(D.circle(790, 250, 7, "red", 2))
    g.append(bunting_row(96, 16))
    return D.doc(W, H, "".join(g))


def plank_fence(kind):
    """A desert scenery row: a fence of pointed planks with a rail, cacti and barrels
    between the two hiding places of the row. The fence top runs level at ROW_LINE."""
    g = []
    colours = {"back": ("brown_lt", "brown"), "mid": ("brown", "brown_dk"), "front": ("brown_dk", "brown")}[kind]
    sw = D.line(120, "background")
    x = -6
    k = 0
    while x < ROW_W:
        pw = 38
        g.append(D.cel_path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (x, ROW_H, x, ROW_LINE + 6, x + pw / 2, ROW_LINE - 2, x + pw,
                                                                   ROW_LINE + 6, x + pw, ROW_H), (x, ROW_LINE - 2, pw, ROW_H),
                            colours[0] if k % 2 == 0 else colours[0], sw, "background", highlight=False))
        g.append(D.circle(x + pw / 2, ROW_LINE + 40, 2.2, "outline_bg", 0) + D.circle(x + pw / 2, ROW_LINE + 160, 2.2, "outline_bg", 0))
        x += pw
        k += 1
    for y in (ROW_LINE + 34, ROW_LINE + 150):
        g.append(D.cel_rrect(-10, y, ROW_W + 20, 18, 6, colours[1], sw, "background", highlight=False))
    return g


def cactus(cx, base, h, s=1.0):
    sw = D.line(40 * s, "background")
    w = 26 * s
    g = [D.cel_path("M%s,%s V%s Q%s,%s %s,%s V%s Z" % (n(cx - w / 2), base, n(base - h + w / 2), n(cx), n(base - h - w / 2),
                                                        n(cx + w / 2), n(base - h + w / 2), base),
                    (cx - w / 2, base - h - w / 2, w, h + w / 2), "green", sw, "background")]
    for sg, ay, al in ((-1, 0.55, 0.3), (1, 0.4, 0.35)):
        x0, y0 = cx + sg * w * 0.3, base - h * ay
        d = "M%s,%s H%s Q%s,%s %s,%s V%s" % (n(x0), n(y0), n(x0 + sg * 18 * s), n(x0 + sg * 26 * s), n(y0), n(x0 + sg * 26 * s),
                                           n(y0 - 8 * s), n(y0 - h * al))
        g.insert(0, D.path(d, "none", 0, D.stroke_role(16 * s + 2 * sw, "background")) +
                 D.path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (D.P["green"], n(16 * s))))
    return "".join(g)


def barrel(cx, base, s=1.0):
    sw = D.line(50 * s, "background")
    return (D.cel_rrect(cx - 26 * s, base - 64 * s, 52 * s, 64 * s, 14 * s, "brown", sw, "background") +
            D.path("M%s,%s h%s M%s,%s h%s" % (n(cx - 26 * s), n(base - 46 * s), n(52 * s), n(cx - 26 * s), n(base - 18 * s), n(52 * s)),
                   "none", 0, 'stroke="%s" stroke-width="%s"' % (D.P["gold_dk"], n(5 * s))))


DESERT_ROWS = {  # row: (hiding line in layout y, anchor xs, z of its targets)
    "back": (486, (300, 680), 10),
    "mid": (372, (176, 590), 20),
    "front": (250, (404, 842), 30),
}


def desert_row(kind):
    def fn():
        g = plank_fence(kind)
        _line, xs, _z = DESERT_ROWS[kind]
        free = [x for x in range(60, ROW_W - 40, 130) if all(abs(x - a) > 130 for a in xs)]
        for i, x in enumerate(free):
            if i % 2 == 0:
                g.append(cactus(x, ROW_LINE + 30, 70 + (i * 17) % 30))
            else:
                g.append(barrel(x, ROW_LINE + 26, 0.9))
        return D.doc(ROW_W, ROW_H, "".join(g))
    return fn


for _k in DESERT_ROWS:
    ART["game/shooting/desert/row_%s.png" % _k] = desert_row(_k)


def wave_band(y, colour, amp=14, period=128, w=W, h=None, phase=0):
    h = h if h is not None else 400
    d = ["M-10,%s" % n(y)]
    x = -10 + phase
    d = ["M%s,%s" % (n(x), n(y))]
    while x < w + period:
        d.append("q%s,-%s %s,0 q%s,%s %s,0" % (n(period / 4), n(amp * 2), n(period / 2), n(period / 4), n(amp * 2), n(period / 2)))
        x += period
    d.append("V%s H%s Z" % (n(y + h), n(-10 + phase)))
    return D.path(" ".join(d), colour, 0, bg_stroke(3))


def sailboat(cx, base, s, sail="white", hull="red"):
    sw = D.line(60 * s, "background")
    return (D.path("M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z" % (n(cx - 60 * s), n(base - 20 * s), n(cx + 60 * s), n(base - 20 * s),
                                                          n(cx + 46 * s), n(base + 6 * s), n(cx), n(base + 6 * s), n(cx - 46 * s),
                                                          n(base + 6 * s)), hull, 0, bg_stroke(sw)) +
            D.path("M%s,%s V%s" % (n(cx), n(base - 20 * s), n(base - 130 * s)), "none", 0, bg_stroke(sw)) +
            D.path("M%s,%s L%s,%s Q%s,%s %s,%s Z" % (n(cx + 4 * s), n(base - 126 * s), n(cx + 4 * s), n(base - 28 * s),
                                                   n(cx + 60 * s), n(base - 40 * s), n(cx + 60 * s), n(base - 40 * s)), sail, 0,
                   bg_stroke(sw)) +
            D.path("M%s,%s L%s,%s L%s,%s Z" % (n(cx - 4 * s), n(base - 110 * s), n(cx - 4 * s), n(base - 30 * s), n(cx - 50 * s),
                                             n(base - 34 * s)), sail, 0, bg_stroke(sw)) +
            D.path("M%s,%s l24,8 l-24,8 Z" % (n(cx), n(base - 150 * s)), "yellow", 0, bg_stroke(sw * 0.6)))


def pirate_ship(cx, base, s):
    sw = D.line(80 * s, "background")
    g = [D.path("M%s,%s H%s L%s,%s Q%s,%s %s,%s Z" % (n(cx - 110 * s), n(base - 40 * s), n(cx + 120 * s), n(cx + 90 * s),
                                                    n(base + 6 * s), n(cx), n(base + 14 * s), n(cx - 90 * s), n(base + 6 * s)),
                 "brown", 0, bg_stroke(sw)),
         D.rrect(cx - 96 * s, base - 34 * s, 190 * s, 8 * s, 3 * s, "gold", 0)]
    for k in range(4):
        g.append(D.circle(cx - 60 * s + k * 40 * s, base - 16 * s, 5 * s, "night", 0))
    for mx, mh in ((-40, 170), (40, 140)):
        g.append(D.path("M%s,%s V%s" % (n(cx + mx * s), n(base - 40 * s), n(base - (40 + mh) * s)), "none", 0, bg_stroke(sw)))
        for k, (sy, sw2) in enumerate(((mh * 0.35, 44), (mh * 0.75, 56))):
            yy = base - 40 * s - sy * s
            g.append(D.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
                n(cx + (mx - sw2 / 2) * s), n(yy - 26 * s), n(cx + mx * s), n(yy - 34 * s), n(cx + (mx + sw2 / 2) * s), n(yy - 26 * s),
                n(cx + (mx + sw2 / 2) * s), n(yy + 10 * s), n(cx + mx * s), n(yy + 20 * s), n(cx + (mx - sw2 / 2) * s), n(yy + 10 * s)),
                "cream" if k else "red_lt", 0, bg_stroke(sw * 0.8)))
    g.append(D.path("M%s,%s l30,10 l-30,10 Z" % (n(cx - 40 * s), n(base - 222 * s)), "night", 0, bg_stroke(sw * 0.6)))
    return "".join(g)


def gull(x, y, s):
    return D.path("M%s,%s q%s,-%s %s,0 q%s,-%s %s,0" % (n(x - 14 * s), n(y), n(7 * s), n(9 * s), n(14 * s), n(7 * s), n(9 * s),
                                                   n(14 * s)), "none", 0, bg_stroke(3))


@art("game/shooting/ocean_bg.png")
def _ocean_bg():
    g = [D.rrect(0, 0, W, H, 0, "blue_lt")]
    g.append(sun(880, 150, 40))
    g.append(cloud(200, 150, 0.8, 3) + cloud(560, 130, 0.7, 4))
    g.append(gull(400, 170, 1.0) + gull(440, 155, 0.8) + gull(720, 175, 0.9))
    # the horizon, the ships on it, then bands of waves towards the front
    g.append(D.rrect(0, 200, W, H - 200, 0, "blue"))
    g.append(sailboat(230, 204, 0.7) + pirate_ship(680, 208, 0.62) + sailboat(930, 204, 0.5, "yellow", "green"))
    g.append(wave_band(208, "blue", 7, 96))
    g.append(wave_band(300, "blue", 10, 150, phase=-40))
    g.append(wave_band(420, "blue_dk", 14, 170, phase=-80))
    for x, y in ((120, 250), (480, 270), (860, 240), (300, 360), (700, 350), (150, 480), (900, 470)):
        g.append(D.path("M%s,%s q12,-10 24,0 q12,-10 24,0" % (x, y), "none", 0, 'stroke="white" stroke-width="3" stroke-linecap="round" opacity="0.7"'))
    g.append(bunting_row(96, 16))
    return D.doc(W, H, "".join(g))


def rock(cx, base, w, h, seed, colour="purple_lt"):
    """A rock whose top runs level over the target's width (the hiding line is its top)."""
    sw = D.line(60, "background")
    top = base - h
    d = D.smooth([(cx - w / 2, base), (cx - w / 2 + 6, top + 50 + seed * 3), (cx - 84, top + 6), (cx - 30, top), (cx + 30, top),
                  (cx + 84, top + 4), (cx + w / 2 - 4, top + 44), (cx + w / 2, base)])
    return D.cel_path(d, (cx - w / 2, top, w, h), colour, sw, "background")


def coral(cx, base, s, colour="pink"):
    sw = D.line(40 * s, "background")
    g = []
    for dx, hh, lean in ((-16, 70, -14), (0, 96, 0), (18, 64, 16)):
        x0 = cx + dx * s
        d = "M%s,%s Q%s,%s %s,%s" % (n(x0), n(base), n(x0 + lean * s * 0.3), n(base - hh * s * 0.6), n(x0 + lean * s), n(base - hh * s))
        g.append(D.path(d, "none", 0, D.stroke_role(sw * 2 + 12 * s, "background")))
        g.append(D.path(d, "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (D.c(colour), n(12 * s))))
        g.append(D.circle(x0 + lean * s, base - hh * s, 7 * s, colour, sw))
    return "".join(g)


OCEAN_ROWS = {"back": (430, (262, 760), 10), "front": (268, (150, 868), 30)}


def ocean_row(kind):
    def fn():
        _line, xs, _z = OCEAN_ROWS[kind]
        g = []
        if kind == "back":
            g.append(wave_band(ROW_LINE, "blue", 0.01, 200, ROW_W, ROW_H))
            for x in xs:
                g.append(rock(x, ROW_H + 10, 230, ROW_H + 10 - ROW_LINE + 2, x % 7))
                # the rock's flat top is the hiding line
            g.append(wave_band(ROW_LINE + 80, "blue", 12, 140, ROW_W, ROW_H, phase=-30))
            for x in (60, 480, 560, 980):
                g.append(coral(x, ROW_LINE + 86, 1.0, "orange" if x % 3 else "pink"))
        else:
            g.append(wave_band(ROW_LINE + 40, "blue_dk", 16, 180, ROW_W, ROW_H))
            for x in xs:
                g.append(rock(x, ROW_H + 10, 240, ROW_H + 10 - ROW_LINE + 2, x % 5 + 2, "brown_lt"))
                g.append(coral(x + 70, ROW_LINE + 60, 0.8, "pink"))
            g.append(D.rrect(-6, 150, ROW_W + 12, 116, 0, "blue_dk", 0))
            g.append(wave_band(150, "blue_dk", 14, 120, ROW_W, ROW_H, phase=-20))
            for x in range(30, ROW_W, 90):
                g.append(D.path("M%s,170 q14,-12 28,0" % x, "none", 0, 'stroke="white" stroke-width="4" stroke-linecap="round" opacity="0.75"'))
        return D.doc(ROW_W, ROW_H, "".join(g))
    return fn


for _k in OCEAN_ROWS:
    ART["game/shooting/ocean/row_%s.png" % _k] = ocean_row(_k)


def planet(cx, cy, r, colour, ring=None, bands=None):
    sw = D.line(2 * r, "background")
    g = []
    if ring:
        g.append(D.ellipse(cx, cy, r * 1.8, r * 0.45, "none", 0, 'stroke="%s" stroke-width="%s" transform="rotate(-14 %s %s)"'
                           % (D.c(ring), n(r * 0.18), n(cx), n(cy))))
    g.append(D.cel_circle(cx, cy, r, colour, sw, "background"))
    for dy, c in (bands or []):
        g.append(D.path("M%s,%s Q%s,%s %s,%s" % (n(cx - r * 0.92), n(cy + dy * r), n(cx), n(cy + dy * r + r * 0.15), n(cx + r * 0.92),
                                                 n(cy + dy * r)), "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="0.7"'
                        % (D.c(c), n(r * 0.12))))
    if ring:
        # the front half of the ring over the planet
        g.append('<path d="M%s,%s A%s,%s 0 0 0 %s,%s" fill="none" stroke="%s" stroke-width="%s" transform="rotate(-14 %s %s)"/>'
                 % (n(cx - r * 1.8), n(cy), n(r * 1.8), n(r * 0.45), n(cx + r * 1.8), n(cy), D.c(ring), n(r * 0.18), n(cx), n(cy)))
    return "".join(g)


@art("game/shooting/space_bg.png")
def _space_bg():
    g = [D.rrect(0, 0, W, H, 0, "night")]
    import random
    rnd = random.Random(5)
    for _ in range(90):
        x, y, r = rnd.uniform(50, 980), rnd.uniform(60, 720), rnd.choice((1.2, 1.6, 2.2))
        g.append(D.circle(n(x), n(y), r, "white", 0, 'opacity="%s"' % rnd.choice(("0.5", "0.8", "1"))))
    for x, y, r in ((140, 170, 12), (600, 120, 10), (900, 420, 11), (420, 300, 8)):
        g.append(D.sparkle(x, y, r, "gold_lt"))
    g.append(planet(820, 200, 70, "orange", "gold_lt", [(-0.3, "orange_dk"), (0.25, "gold_lt")]))
    g.append(planet(210, 330, 42, "blue", None, [(-0.2, "blue_lt"), (0.35, "blue_dk")]))
    g.append(planet(560, 250, 22, "pink", None, [(0.1, "pink_dk")]))
    # a shooting star and a little rocket on its way
    g.append(D.path("M330,110 L430,150", "none", 0, 'stroke="%s" stroke-width="5" stroke-linecap="round" opacity="0.6"' % D.P["gold_lt"]))
    g.append(D.star(436, 152, 10, "yellow", 2))
    rk = (D.cel_path("M0,-34 Q14,-20 12,14 H-12 Q-14,-20 0,-34 Z", (-14, -34, 28, 48), "cream", 3, "background") +
          D.circle(0, -10, 6, "blue", 2.5) + D.path("M-12,4 L-22,20 L-12,16 Z M12,4 L22,20 L12,16 Z", "red", 2.5) +
          D.path("M-7,16 Q0,36 7,16 Z", "orange", 0))
    g.append(g_at(700, 420, rk, 35, 1.2))
    # the moon ground at the bottom
    g.append(D.path("M0,560 Q200,520 420,548 T1024,536 V768 H0 Z", "purple", 0, bg_stroke(3)))
    g.append(bunting_row(96, 16))
    return D.doc(W, H, "".join(g))


SPACE_ROWS = {"back": (440, (300, 720), 10), "front": (278, (160, 860), 30)}


def crater_row(kind):
    def fn():
        _line, xs, _z = SPACE_ROWS[kind]
        base = "purple_lt" if kind == "back" else "purple"
        dark = "purple" if kind == "back" else "purple_dk"
        sw = D.line(120, "background")
        g = [D.path("M-10,%s Q%s,%s %s,%s V%s H-10 Z" % (ROW_LINE + 70, ROW_W / 2, ROW_LINE + 40, ROW_W + 10, ROW_LINE + 70, ROW_H + 10),
                    base, 0, bg_stroke(sw))]
        for x in xs:
            # a crater rim: a raised ring whose top is the hiding line, its hollow behind
            g.append(D.cel_path("M%s,%s Q%s,%s %s,%s H%s Q%s,%s %s,%s Z" % (x - 150, ROW_LINE + 110, x - 136, ROW_LINE, x - 86, ROW_LINE,
                                                                          x + 86, x + 136, ROW_LINE, x + 150, ROW_LINE + 110),
                                (x - 150, ROW_LINE, 300, 110), base, sw, "background"))
            g.append(D.ellipse(x, ROW_LINE + 24, 84, 12, dark, 0, 'opacity="0.6"'))
        for x in range(40, ROW_W, 150):
            if all(abs(x - a) > 150 for a in xs):
                g.append(D.ellipse(x, ROW_LINE + 130, 34, 10, dark, 0))
                g.append(D.circle(x + 30, ROW_LINE + 100, 6, "yellow", 2))
        for x in range(20, ROW_W, 110):
            g.append(D.ellipse(x + (x % 40), ROW_LINE + 180, 22, 7, dark, 0, 'opacity="0.7"'))
        return D.doc(ROW_W, ROW_H, "".join(g))
    return fn


for _k in SPACE_ROWS:
    ART["game/shooting/outerSpace/row_%s.png" % _k] = crater_row(_k)


# ------------------------------------------------------------------ skeleton regions

def half(svg_doc, w, h, left, name):
    """One half of a target picture split along a jagged line, cut to its own box (the
    left half spans x 0 .. 95, the right 55 .. 150 of a 150-wide target)."""
    body = D.svg_inner(svg_doc)
    xs = [0.63, 0.5, 0.6, 0.45, 0.58, 0.5]
    cut = ["%s,%s" % (n(w * xs[i]), n(h * i / (len(xs) - 1))) for i in range(len(xs))]
    if left:
        clip = "M0,0 L%s L0,%s Z" % (" L".join(cut), h)
        x0, ww = 0, int(w * 0.64)
    else:
        clip = "M%s,0 L%s L%s,%s Z" % (w, " L".join(cut), w, h)
        x0, ww = int(w * 0.36), w - int(w * 0.36)
    # the cut edge: raw wood
    edge = D.path("M%s" % " L".join(cut), "none", 0, 'stroke="%s" stroke-width="5" stroke-linejoin="round"' % D.P["cream_dk"])
    edge += D.path("M%s" % " L".join(cut), "none", 0, D.stroke_role(1.8, "detail"))
    k = "cut%s%s" % (name, "l" if left else "r")
    return D.doc(ww, h, '<g transform="translate(%s,0)"><clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s%s</g></g>'
                 % (-x0, k, clip, k, body, edge))


def burst():
    """The hit: a star in a burst of rays, 160 x 160 around its centre."""
    return D.doc(160, 160, D.pop_burst(80, 80, 74, "yellow", 12) + D.star(80, 80, 34, "gold", 4))


def spark():
    return D.doc(40, 40, D.star(20, 20, 15, "yellow", 2.5))


def cork():
    return D.doc(30, 30, D.cel_path("M7,6 Q15,2 23,6 L25,24 Q15,28 5,24 Z", (5, 2, 20, 26), "brown_lt", 3) +
                 D.circle(12, 16, 1.3, "brown_dk", 0) + D.circle(18, 20, 1.3, "brown_dk", 0))


BOARD_SKINS = {"1": TARGETS["game/shooting/desert/monster001.png"], "2": TARGETS["game/shooting/desert/monster002.png"],
               "4": TARGETS["game/shooting/ocean/monster01.png"], "3": TARGETS["game/shooting/ocean/monster02.png"]}
SPACE_SKINS = {"2": TARGETS["game/shooting/outerSpace/monster0002.png"], "3": TARGETS["game/shooting/outerSpace/monster0003.png"]}


def board_regions(skins):
    out = {"burst": burst, "spark": spark}
    for skin, fn in skins.items():
        out["left%s" % skin] = (lambda fn=fn, skin=skin: half(fn(), TW, TH, True, skin))
        out["right%s" % skin] = (lambda fn=fn, skin=skin: half(fn(), TW, TH, False, skin))
    return out


REGIONS["banzi"] = board_regions(BOARD_SKINS)
REGIONS["banzitaikong"] = board_regions(SPACE_SKINS)


def saucer_region(part):
    def fn():
        dome, left, right = saucer_parts()
        return D.doc(SAUCER_W, SAUCER_H, {"dome": dome, "left": left, "right": right}[part])
    return fn


REGIONS["feidie"] = {"dome": saucer_region("dome"), "disc_l": saucer_region("left"), "disc_r": saucer_region("right"),
                     "burst": burst, "spark": spark}


# The toy cork gun, barrel up, origin at the middle of the barrel; 90 x 180 overall.
def gun_barrel():
    """56 x 120: a red toy barrel with gold bands and a cream muzzle ring."""
    sw = D.line(56)
    g = [D.cel_rrect(10, 14, 36, 104, 12, "red", sw),
         D.rrect(8, 6, 40, 18, 8, "gold", sw),
         D.ellipse(28, 10, 12, 4, "brown_dk", 0),
         D.rrect(10, 56, 36, 10, 3, "gold", 0), D.rrect(10, 90, 36, 10, 3, "gold", 0),
         D.star(28, 78, 7, "cream", 1.5)]
    return D.doc(56, 120, "".join(g))


def gun_body():
    """90 x 90: the wooden stock with the handle and a big friendly trigger."""
    sw = D.line(90)
    g = [D.cel_path("M14,20 Q14,6 30,6 H60 Q76,6 76,20 V52 Q76,64 64,64 H26 Q14,64 14,52 Z", (14, 6, 62, 58), "brown", sw),
         D.cel_rrect(30, 54, 30, 32, 10, "brown_dk", sw, highlight=False),
         D.path("M24,46 Q45,40 66,46", "none", 0, D.stroke_role(D.line(90, "detail"), "detail")),
         D.circle(45, 28, 10, "gold", D.line(90, "detail"))]
    return D.doc(90, 90, "".join(g))


def muzzle_puff():
    return D.doc(90, 70, D.cel_path(D.blob(45, 38, 36, 24, 3, 0.25, 9), (9, 14, 72, 48), "white", 3, shadow=False) +
                 D.pop_burst(45, 38, 34, "yellow", 8))


REGIONS["sheji"] = {"barrel": gun_barrel, "body": gun_body, "cork": cork, "puff": muzzle_puff}


# ------------------------------------------------------------------ paths

def path_points(pts):
    """Anchors with Catmull-Rom handles, for forms.bezier_path: a smooth travel through pts."""
    out = []
    m = len(pts)
    for i, p in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(m - 1, i + 1)]
        tx, ty = (b[0] - a[0]) / 6.0, (b[1] - a[1]) / 6.0
        out.append(((p[0], p[1]), (round(p[0] - tx, 1), round(p[1] - ty, 1)), (round(p[0] + tx, 1), round(p[1] + ty, 1))))
    return out


OCEAN_PATHS = {  # layout points: fish enter off stage, swim and leap across, leave off stage
    1: [(-100, 500), (260, 590), (620, 490), (1124, 560)],
    2: [(1124, 470), (760, 580), (400, 480), (-100, 560)],
    3: [(-100, 450), (300, 590), (560, 460), (1124, 520)],
    4: [(1124, 590), (700, 500), (330, 590), (-100, 540)],
    5: [(-100, 480), (512, 600), (1124, 480)],
}
SPACE_PATHS = {  # little aliens drifting along wavy paths
    1: [(-100, 480), (300, 590), (640, 470), (1124, 580)],
    2: [(1124, 500), (720, 600), (360, 480), (-100, 590)],
    3: [(-100, 590), (400, 460), (760, 590), (1124, 480)],
}
for _k, _pts in OCEAN_PATHS.items():
    PLISTS["game/shooting/ocean0%d.plist" % _k] = forms.bezier_path(path_points(_pts), what="ocean0%d" % _k)
for _k, _pts in SPACE_PATHS.items():
    PLISTS["game/shooting/space0%d.plist" % _k] = forms.bezier_path(path_points(_pts), what="space0%d" % _k)


# ------------------------------------------------------------------ sounds
# "gun": the toy gun's cork pop; "cork1": a hit (a wooden crack, the pop of the cork and a
# twinkle of bells); "enemy": a target coming up (a rising slide whistle with a wood tick).
SOUNDS = {
    "sound/gun.mp3": sfx.Layers(
        (sfx.Fx("synth 0.09 sine 1400-260 fade q 0.002 0.09 0.06"), 0, 1.0),
        (sfx.Fx("synth 0.05 pinknoise fade q 0.001 0.05 0.045", post="highpass 600 lowpass 5000"), 0, 0.6),
        (sfx.Notes("drum", "75", hold=0.2, velocity=90), 0.01, 0.5)),
    "sound/cork1.mp3": sfx.Layers(
        (sfx.Notes("drum", "76", hold=0.2, velocity=110), 0, 1.0),
        (sfx.Fx("synth 0.12 brownnoise fade q 0.002 0.12 0.1", post="lowpass 2500"), 0, 0.8),
        (sfx.Fx("synth 0.07 sine 500-1600 fade q 0.002 0.07 0.05"), 0.05, 0.5),
        (sfx.Notes(sfx.GLOCKENSPIEL, "E6 B6", step=0.2, hold=0.4, velocity=90, most=0.6), 0.1, 0.7)),
    "sound/enemy.mp3": sfx.Layers(
        (sfx.Fx("synth 0.32 sine 520-1250 fade q 0.03 0.32 0.1 tremolo 18 30"), 0, 0.7),
        (sfx.Notes("drum", "77", hold=0.2, velocity=80), 0, 0.6)),
}
