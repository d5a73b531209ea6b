"""The fairground hub: the painted map (tiles), the twelve facility skeletons and the star
display on two shared atlas pages (skelsets/stalls, skelsets/shows), and the "coming soon" card.

Map coordinates are the layout's (origin bottom-left, y up); SVG is y down, so pictures use
Y(y) = MAP_H - y. Every facility stands on a sand plaza linked by paths; all of them and the
door lie in the part of the map the first zoom shows, the rest is park."""
import math
import random

from tpassets import draw as d
from tpassets.draw import P, doc, line

MAP_W, MAP_H = 2800, 1600

# Facility centres (layout coordinates) and the door: three rows; the top row leaves the
# corners to the menu (left) and the coin counter (right).
SPOTS = {
    'door': (370, 1030),
    'facilities001': (690, 1030),
    'facilities002': (1000, 1030),
    'facilities006': (1300, 1030),
    'facilities003': (250, 660),
    'facilities004': (640, 660),
    'facilities005': (1030, 660),
    'facilities007': (1420, 660),
    'facilities008': (250, 290),
    'facilities009': (640, 290),
    'facilities010': (1030, 290),
    'facilities011': (1420, 290),
}


def Y(y):
    return MAP_H - y


# ------------------------------------------------------------------ the map
def _tree(x, y, r, seed):
    g = [d.contact_shadow(x, y + r * 0.15, r * 0.9, r * 0.28, 0.35)]
    g.append(d.rrect(x - r * 0.12, y - r * 0.5, r * 0.24, r * 0.62, r * 0.08, "brown_dk", line(r, "background"), ))
    g.append(d.cel_path(d.smooth([(x + r * math.cos(a) * (0.9 + 0.12 * ((i * 7 + seed) % 3)),
                                   y - r * 0.95 + r * 0.8 * math.sin(a)) for i, a in
                                  enumerate([k * math.pi / 4 for k in range(8)])]),
                        (x - r, y - 1.8 * r, 2 * r, 1.7 * r), "green_dk" if seed % 2 else "green", line(r, "background"),
                        "background"))
    if seed % 3 == 0:
        for k in range(3):
            g.append(d.circle(x - r * 0.4 + k * r * 0.4, y - r * 0.9 - (k % 2) * r * 0.3, r * 0.1, "red"))
    return "".join(g)


def _bush(x, y, r, seed):
    return (d.contact_shadow(x, y + r * 0.3, r * 1.1, r * 0.3, 0.3) +
            d.cel_path(d.blob(x, y - r * 0.3, r * 1.2, r * 0.75, seed=seed), (x - r * 1.2, y - r * 1.05, r * 2.4, r * 1.5),
                       "green", line(r, "background"), "background"))


def _fence(x0, x1, y):
    g = []
    sw = 3
    g.append(d.rrect(x0, y - 26, x1 - x0, 7, 3, "cream", sw))
    g.append(d.rrect(x0, y - 12, x1 - x0, 7, 3, "cream", sw))
    x = x0
    while x <= x1:
        g.append(d.rrect(x - 5, y - 36, 10, 40, 4, "cream", sw))
        x += 44
    return "".join(g)


def _lights(x0, y0, x1, y1, n):
    """A string of bulbs between two poles."""
    g = []
    for (px, py) in ((x0, y0), (x1, y1)):
        g.append(d.rrect(px - 5, py - 4, 10, 120, 4, "brown_dk", 3))
        g.append(d.circle(px, py - 6, 9, "gold", 3))
    mx, my = (x0 + x1) / 2, max(y0, y1) + 40
    g.append(d.path("M%s,%s Q%s,%s %s,%s" % (x0, y0, mx, my, x1, y1), "none", 3))
    cols = ["yellow", "red", "blue", "green", "orange", "pink"]
    for i in range(1, n):
        t = i / n
        bx = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        by = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1
        g.append(d.circle(bx, by + 8, 13, cols[i % len(cols)], 0, 'opacity="0.3"'))
        g.append(d.circle(bx, by + 8, 7, cols[i % len(cols)], 2.5))
    return "".join(g)


def map_picture():
    rnd = random.Random(21)
    g = [d.rrect(0, 0, MAP_W, MAP_H, 0, "green")]
    # Lighter meadow patches.
    for i in range(26):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(0, MAP_H)
        g.append(d.path(d.blob(x, y, rnd.uniform(90, 220), rnd.uniform(50, 120), seed=i), "green_lt", 0, 'opacity="0.45"'))
    # Grass tufts.
    for i in range(260):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(0, MAP_H)
        g.append(d.path("M%.1f,%.1f l4,-12 l4,12 l4,-9 l3,9" % (x, y), "none", 0,
                        'stroke="%s" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"' % P["green_dk"]))
    # A pond in the park beyond the first view.
    g.append(d.path(d.blob(2250, Y(420), 330, 170, seed=3), "blue_dk", 0, 'transform="translate(0,10)"'))
    g.append(d.cel_path(d.blob(2250, Y(420), 320, 160, seed=3), (1930, Y(580), 640, 320), "blue", 5, "background"))
    for k in range(4):
        g.append(d.path("M%s,%s q18,-10 36,0" % (2100 + k * 90, Y(400 + (k % 2) * 60)), "none", 0,
                        'stroke="white" stroke-width="4" stroke-linecap="round" opacity="0.7"'))
    # Paths: a sand road along each row and between the columns, plazas under the facilities.
    road = 'stroke="%s" stroke-width="%d" stroke-linecap="round" stroke-linejoin="round" fill="none"'
    lanes = []
    for y in (1030, 660, 290):
        lanes.append("M120,%s C700,%s 1300,%s 2700,%s" % (Y(y - 120), Y(y - 150), Y(y - 100), Y(y - 140)))
    for x in (445, 835, 1225, 1650):
        lanes.append("M%s,%s C%s,%s %s,%s %s,%s" % (x, Y(1540), x - 30, Y(1100), x + 30, Y(600), x, Y(60)))
    lanes.append("M1650,%s C1900,%s 2100,%s 2650,%s" % (Y(900), Y(1050), Y(1200), Y(1250)))
    for ln in lanes:
        g.append('<path d="%s" %s/>' % (ln, road % (P["outline_bg"], 96)))
    for ln in lanes:
        g.append('<path d="%s" %s/>' % (ln, road % (P["cream_dk"], 86)))
    for ln in lanes:
        g.append('<path d="%s" %s stroke-dasharray="4 46" opacity="0.9"/>' % (ln, road % (P["brown_lt"], 14)))
    for key, (x, y) in SPOTS.items():
        g.append(d.ellipse(x, Y(y - 95), 190, 92, "outline_bg"))
        g.append(d.ellipse(x, Y(y - 100), 184, 86, "cream_dk"))
        g.append(d.ellipse(x - 40, Y(y - 80), 90, 28, "cream", 0, 'opacity="0.7"'))
    # A carousel tent and a balloon seller in the park.
    g.append(_park_tent(2250, Y(1150)))
    g.append(_balloons(1900, Y(700)))
    # Fences along the top edge and around the pond.
    g.append(_fence(80, 2720, Y(1540)))
    g.append(_fence(1960, 2560, Y(200)))
    # Trees and bushes between the plazas and round the edges.
    spots = [(120, 1430), (470, 1460), (860, 1450), (1230, 1470), (1640, 1440), (1800, 1200), (1850, 980), (1760, 520),
             (1880, 300), (2580, 1450), (2650, 800), (2600, 150), (2150, 1450), (2100, 820), (2450, 700), (2020, 1320),
             (1780, 80), (2300, 60)]
    for i, (x, y) in enumerate(spots):
        g.append(_tree(x, Y(y), 70 + (i % 3) * 14, i))
    for i, (x, y) in enumerate([(445, 900), (835, 520), (1225, 900), (445, 520), (1650, 1250), (2400, 1000), (2000, 560),
                                 (445, 60), (835, 60), (1225, 60), (60, 560), (60, 180)]):
        g.append(_bush(x, Y(y), 40, i))
    # Strings of lights over the roads.
    for y in (1030, 660, 290):
        g.append(_lights(330, Y(y - 210), 930, Y(y - 215), 9))
        g.append(_lights(1110, Y(y - 210), 1580, Y(y - 205), 7))
    g.append(_lights(1750, Y(1080), 2550, Y(1100), 11))
    return doc(MAP_W, MAP_H, "".join(g))


def _park_tent(x, y):
    g = [d.contact_shadow(x, y + 10, 230, 40, 0.4)]
    g.append(d.rrect(x - 200, y - 170, 400, 170, 12, "cream", 5))
    for k in range(5):
        g.append(d.rrect(x - 200 + k * 80 + 40, y - 170, 40, 170, 0, "red", 0))
    g.append(d.rrect(x - 200, y - 170, 400, 170, 12, "none", 5))
    g.append(d.cel_path("M%s,%s L%s,%s L%s,%s Z" % (x - 230, y - 170, x, y - 330, x + 230, y - 170),
                        (x - 230, y - 330, 460, 160), "red", 5))
    g.append(d.path("M%s,%s L%s,%s" % (x, y - 330, x, y - 380), "none", 5))
    g.append(d.path("M%s,%s l50,15 l-50,15 Z" % (x, y - 380), "yellow", 4))
    g.append(d.bunting(x - 230, x + 230, y - 170, 10, 26))
    g.append(d.rrect(x - 45, y - 110, 90, 110, 40, "night", 5))
    return "".join(g)


def _balloons(x, y):
    g = [d.contact_shadow(x, y + 4, 40, 12, 0.4)]
    cols = ["red", "yellow", "blue", "green", "pink"]
    for i, col in enumerate(cols):
        bx, by = x - 80 + i * 40, y - 200 - (i % 2) * 40
        g.append(d.path("M%s,%s Q%s,%s %s,%s" % (x, y - 60, bx + 10, by + 60, bx, by + 44), "none", 2.5))
        g.append(d.cel_ellipse(bx, by, 30, 38, col, 4))
    g.append(d.rrect(x - 30, y - 60, 60, 60, 12, "orange", 4))
    return "".join(g)


TILES = {"game/map/bg.png": map_picture}


# ------------------------------------------------------------------ facility parts
# Each region is drawn on a canvas centred on its bone (the pivot); the atlas trims the
# empty margins. Base pictures are 300 x 300 around the facility's centre, ground at +125.
def part(w, h, body):
    return lambda: doc(w, h, '<g transform="translate(%s,%s)">%s</g>' % (w / 2, h / 2, body()))


def awning(x0, x1, y, colour, n=6, depth=34):
    """A striped, scalloped booth roof from x0 to x1 whose lower edge is at y."""
    w = (x1 - x0) / n
    g = [d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (x0 + 10, y - depth - 30, x1 - 10, y - depth - 30, x1, y - 8, x0, y - 8),
                "cream", 5)]
    for i in range(n):
        if i % 2 == 0:
            a, b = x0 + i * w, x0 + (i + 1) * w
            g.append(d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (x0 + 10 + i * (x1 - x0 - 20) / n, y - depth - 30,
                                                              x0 + 10 + (i + 1) * (x1 - x0 - 20) / n, y - depth - 30, b, y - 8, a, y - 8),
                            colour, 0))
    g.append(d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (x0 + 10, y - depth - 30, x1 - 10, y - depth - 30, x1, y - 8, x0, y - 8),
                    "none", 5))
    for i in range(n):
        cx = x0 + (i + 0.5) * w
        g.append(d.path("M%s,%s a%s,%s 0 0 0 %s,0 Z" % (cx - w / 2, y - 9, w / 2, w / 2.4, w), colour if i % 2 == 0 else "cream", 4))
    return "".join(g)


def booth_frame():
    """The counter booth every stall shares: posts, a dark window, a cream counter with bulbs."""
    top = -95
    g = [d.contact_shadow(0, 125, 135, 22)]
    g.append(d.rrect(-120, top, 16, 220 - top - 95, 6, "brown", 4))
    g.append(d.rrect(104, top, 16, 220 - top - 95, 6, "brown", 4))
    g.append(d.rrect(-110, top + 10, 220, 120, 10, "night", 0, 'opacity="0.85"'))
    g.append(d.cel_rrect(-135, 35, 270, 90, 14, "cream", 5))
    g.append(d.rrect(-135, 35, 270, 90, 14, "none", 5))
    for k in range(5):
        g.append(d.circle(-108 + k * 54, 48, 6, "gold", 2.5))
    return "".join(g)


def booth_roof(colour, sign_icon):
    """A stall's own colours: the striped awning and a round sign with its icon.
    Drawn in the booth's coordinates (the two pictures share one origin)."""
    top = -95
    g = [awning(-150, 150, top + 14, colour)]
    g.append(d.cel_circle(0, top - 58, 34, "yellow", 5))
    g.append('<g transform="translate(0,%s)">%s</g>' % (top - 58, sign_icon))
    return "".join(g)


def mini_star(r):
    return d.star(0, 0, r, "yellow", 3)


# 1 photo booth: purple booth with a curtain, a camera that bobs, a flash.
def camera_base():
    g = [d.contact_shadow(0, 125, 120, 22)]
    g.append(d.cel_rrect(-105, -90, 210, 215, 26, "purple", 5))
    g.append(d.rrect(-80, -60, 160, 165, 16, "night", 4))
    # curtain
    g.append(d.cel_path("M-78,-58 L10,-58 C0,0 20,50 -5,103 L-78,103 Z", (-78, -58, 88, 161), "red", 4))
    for k in range(3):
        g.append(d.path("M%s,-50 C%s,0 %s,50 %s,100" % (-62 + k * 22, -66 + k * 22, -58 + k * 22, -62 + k * 22), "none", 0,
                        'stroke="%s" stroke-width="4" stroke-linecap="round"' % P["red_dk"]))
    g.append(d.rrect(-118, -112, 236, 38, 14, "yellow", 5))
    g.append(d.text(0, -84, "PHOTO", 26, "white", 5))
    for k in range(6):
        g.append(d.circle(-92 + k * 37, 118, 0, "none"))
    return "".join(g)


def camera_cam():
    g = [d.cel_rrect(-50, -30, 100, 66, 14, "blue", 5),
         d.rrect(-30, -44, 34, 18, 6, "blue_dk", 4),
         d.cel_circle(0, 4, 24, "cream", 5), d.circle(0, 4, 13, "night", 3), d.circle(-5, -1, 4, "white"),
         d.circle(34, -16, 6, "yellow", 3)]
    return "".join(g)


def camera_flash():
    return d.pop_burst(0, 0, 40, "yellow", 8) + d.sparkle(0, 0, 16, "white")


# 2 lucky wheel: a stand, a wheel of colour slices that turns, a pointer that ticks.
def wheel_stand():
    g = [d.contact_shadow(0, 125, 120, 20)]
    g.append(d.path("M-70,122 L0,-10 L70,122", "none", 0,
                    'stroke="%s" stroke-width="26" stroke-linecap="round" stroke-linejoin="round"' % P["outline"]))
    g.append(d.path("M-70,122 L0,-10 L70,122", "none", 0,
                    'stroke="%s" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"' % P["red"]))
    g.append(d.cel_rrect(-95, 105, 190, 26, 10, "gold", 4))
    return "".join(g)


def wheel_disc():
    cols = ["red", "yellow", "blue", "green", "orange", "purple", "pink", "cream"]
    r = 112
    g = [d.circle(0, 0, r + 12, "gold", 6)]
    for i, col in enumerate(cols):
        a0, a1 = math.radians(i * 45), math.radians((i + 1) * 45)
        g.append(d.path("M0,0 L%.1f,%.1f A%s,%s 0 0 1 %.1f,%.1f Z" % (r * math.cos(a0), r * math.sin(a0), r, r,
                                                                      r * math.cos(a1), r * math.sin(a1)), col, 4))
    for i in range(16):
        a = math.radians(i * 22.5)
        g.append(d.circle((r + 6) * math.cos(a), (r + 6) * math.sin(a), 4.5, "white", 2))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        g.append(d.star(r * 0.66 * math.cos(a), r * 0.66 * math.sin(a), 13, "white", 3))
    g.append(d.cel_circle(0, 0, 22, "gold", 5))
    g.append(d.ellipse(-24, -40, 30, 14, "white", 0, 'opacity="0.35" transform="rotate(-30 -24 -40)"'))
    return "".join(g)


def wheel_pointer():
    return d.cel_path("M-18,-26 L18,-26 L0,24 Z", (-18, -26, 36, 50), "red", 5) + d.circle(0, -18, 6, "gold", 3)


# 3 water race: a blue booth, a water gun that sways, a squirt, a duck target.
def water_base():
    return booth_roof("blue", d.drop(0, 2, 18, "blue"))


def water_gun():
    return (d.cel_rrect(-50, -14, 86, 28, 12, "green", 5) + d.cel_rrect(-30, 6, 22, 38, 8, "green_dk", 4) +
            d.rrect(30, -8, 26, 16, 6, "orange", 4))


def water_squirt():
    return "".join(d.drop(-40 + k * 28, (k % 2) * 6, 9 + k, "blue_lt", 3) for k in range(4))


def duck():
    return (d.cel_ellipse(0, 8, 30, 20, "yellow", 4) + d.cel_circle(16, -14, 15, "yellow", 4) +
            d.path("M29,-14 L44,-10 L29,-6 Z", "orange", 3) + d.circle(19, -18, 3.5, "outline"))


# 4 basketball: a backboard on a pole, a hoop with a net, a ball that bounces.
def hoop_base():
    g = [d.contact_shadow(0, 125, 110, 20)]
    g.append(d.cel_rrect(-90, 60, 180, 66, 16, "orange", 5))
    g.append(d.rrect(-90, 80, 180, 16, 0, "cream"))
    g.append(d.rrect(-90, 60, 180, 66, 16, "none", 5))
    g.append(d.rrect(-10, -60, 20, 124, 6, "blue_dk", 4))
    g.append(d.cel_rrect(-86, -128, 172, 104, 14, "white", 5))
    g.append(d.rrect(-36, -98, 72, 50, 6, "none", 0, 'stroke="%s" stroke-width="5"' % P["red"]))
    g.append(d.path("M-38,-28 L38,-28 L28,10 L-28,10 Z", "none", 0,
                    'stroke="white" stroke-width="4" stroke-linejoin="round"'))
    g.append(d.path("M-38,-28 L-28,10 M-13,-28 L-9,10 M13,-28 L9,10 M38,-28 L28,10 M-33,-10 L33,-10", "none", 0,
                    'stroke="%s" stroke-width="3"' % P["outline"]))
    g.append(d.rrect(-46, -34, 92, 12, 6, "red", 4))
    return "".join(g)


def ball():
    return (d.cel_circle(0, 0, 26, "orange", 4) +
            d.path("M-26,0 L26,0 M0,-26 L0,26 M-18,-18 C-6,-6 -6,6 -18,18 M18,-18 C6,-6 6,6 18,18", "none", 0,
                   'stroke="%s" stroke-width="3" stroke-linecap="round"' % P["outline"]))


# 5 shooting gallery: a red booth, ducks and targets sliding past, a popgun.
def shooting_base():
    return booth_roof("red", d.circle(0, 0, 20, "white", 3) + d.circle(0, 0, 12, "red", 3) + d.circle(0, 0, 4, "white"))


def target():
    return (d.cel_circle(0, 0, 26, "white", 4) + d.circle(0, 0, 18, "red", 0) + d.circle(0, 0, 10, "white") +
            d.circle(0, 0, 4, "red") + d.rrect(-4, 26, 8, 24, 3, "brown", 3))


def popgun():
    return (d.cel_rrect(-60, -10, 100, 20, 8, "brown", 4) + d.cel_rrect(-70, -4, 40, 36, 10, "brown_dk", 4) +
            d.rrect(38, -7, 18, 14, 4, "gold", 3))


# 6 ring the bell: a tall tower with a scale, a puck that shoots up, a bell that rings, a mallet.
def bell_base():
    g = [d.contact_shadow(0, 125, 100, 18)]
    g.append(d.cel_rrect(-60, 90, 120, 36, 12, "red", 5))
    g.append(d.cel_rrect(-22, -110, 44, 204, 14, "cream", 5))
    cols = ["green", "green", "yellow", "yellow", "orange", "red"]
    for k, col in enumerate(cols):
        g.append(d.rrect(-12, 60 - k * 30, 24, 18, 5, col, 3))
    g.append(d.cel_rrect(40, 70, 56, 22, 8, "brown", 4))
    g.append(d.rrect(62, 30, 12, 56, 5, "brown_dk", 3))
    return "".join(g)


def bell():
    return (d.cel_path("M-30,20 C-30,-30 -20,-40 0,-40 C20,-40 30,-30 30,20 Z", (-30, -40, 60, 60), "gold", 5) +
            d.cel_rrect(-38, 16, 76, 14, 7, "gold_dk", 4) + d.circle(0, 34, 8, "gold", 4) + d.circle(0, -44, 7, "gold", 4))


def puck():
    return d.cel_rrect(-18, -10, 36, 20, 8, "blue", 4)


def ring_lights():
    return "".join(d.circle(-60 + k * 40, 0, 8, c, 3) for k, c in enumerate(["yellow", "red", "blue", "green"]))


# 7 animal race: a start arch, a chequered flag that waves, a horse on a pole bobbing.
def race_base():
    g = [d.contact_shadow(0, 125, 140, 20)]
    g.append(d.cel_rrect(-140, 90, 280, 36, 12, "green_dk", 5))
    for k in range(7):
        g.append(d.rrect(-128 + k * 38, 100, 20, 16, 4, "cream"))
    g.append(d.rrect(-120, -100, 18, 196, 6, "blue", 4))
    g.append(d.rrect(102, -100, 18, 196, 6, "blue", 4))
    g.append(d.cel_rrect(-140, -132, 280, 48, 20, "yellow", 5))
    g.append(d.text(0, -98, "RACE", 30, "white", 5))
    return "".join(g)


def flag():
    g = [d.rrect(-4, -10, 8, 110, 3, "brown_dk", 3)]
    cells = []
    for r in range(3):
        for c in range(4):
            if (r + c) % 2 == 0:
                cells.append(d.rrect(4 + c * 16, -6 + r * 16, 16, 16, 0, "night"))
    g.append(d.rrect(4, -6, 64, 48, 4, "white", 4))
    g.extend(cells)
    g.append(d.rrect(4, -6, 64, 48, 4, "none", 4))
    return '<g transform="translate(-34,-40)">%s</g>' % "".join(g)


def racer():
    g = [d.cel_ellipse(0, 0, 46, 26, "brown_lt", 5),
         d.cel_ellipse(40, -30, 20, 26, "brown_lt", 5),
         d.path("M44,-50 L50,-66 L56,-48 Z", "brown_lt", 4),
         d.circle(48, -34, 4, "outline"), d.circle(56, -20, 4, "outline"),
         d.path("M-46,-6 C-70,-10 -70,20 -58,24", "none", 0, 'stroke="%s" stroke-width="8" stroke-linecap="round"' % P["brown_dk"]),
         d.path("M20,-40 C0,-46 -10,-30 -6,-22", "none", 0, 'stroke="%s" stroke-width="9" stroke-linecap="round"' % P["red"]),
         d.cel_ellipse(-6, -12, 16, 10, "red", 3)]
    for x in (-28, -10, 14, 30):
        g.insert(0, d.rrect(x - 5, 14, 10, 34, 5, "brown_dk", 3))
    g.append(d.rrect(-4, -64, 8, 140, 4, "gold", 3))
    return "".join(g)


# 8 skeet: a launcher on grass, clay discs flying.
def skeet_base():
    g = [booth_roof("green", d.path("M-18,-4 a18,9 0 1 0 36,0 a18,9 0 1 0 -36,0", "orange", 3))]
    return "".join(g)


def launcher():
    return (d.cel_rrect(-34, -12, 68, 30, 10, "purple", 4) + d.cel_rrect(-12, -40, 70, 22, 8, "purple_dk", 4) +
            d.circle(-16, 22, 10, "night", 3) + d.circle(16, 22, 10, "night", 3))


def clay():
    return (d.cel_ellipse(0, 0, 24, 11, "orange", 4) + d.ellipse(0, -2, 12, 4, "orange_dk"))


# 9 mole attack: a wooden box with holes, a mole that pops out, a mallet that taps.
def mole_back():
    g = [d.contact_shadow(0, 125, 140, 20)]
    g.append(d.cel_rrect(-140, -20, 280, 146, 20, "brown", 5))
    g.append(d.rrect(-140, 30, 280, 18, 0, "brown_dk", 0, 'opacity="0.5"'))
    for x in (-80, 0, 80):
        g.append(d.ellipse(x, -2, 34, 14, "night", 4))
    g.append(d.cel_rrect(-120, -110, 240, 56, 20, "green", 5))
    g.append(d.text(0, -72, "WHACK!", 30, "white", 5))
    return "".join(g)


def mole():
    g = [d.cel_path("M-30,50 L-30,0 C-30,-32 30,-32 30,0 L30,50 Z", (-30, -30, 60, 80), "brown_lt", 5),
         d.circle(-11, -8, 5, "outline"), d.circle(11, -8, 5, "outline"),
         d.circle(-9, -10, 1.8, "white"), d.circle(13, -10, 1.8, "white"),
         d.cel_ellipse(0, 6, 14, 10, "pink_dk", 3), d.ellipse(-20, 6, 6, 4, "pink", 0, 'opacity="0.7"'),
         d.ellipse(20, 6, 6, 4, "pink", 0, 'opacity="0.7"'),
         d.rrect(-6, 14, 12, 9, 2, "white", 2)]
    return "".join(g)


def mole_lip():
    # The front rim of the middle hole, drawn over the mole so it seems to come out of it.
    return (d.path("M-40,0 A40,18 0 0 0 40,0 L40,40 L-40,40 Z", "brown", 0) +
            d.path("M-36,0 A36,15 0 0 0 36,0", "none", 4))


def mallet():
    return (d.rrect(-6, -10, 12, 80, 5, "brown_lt", 3) + d.cel_rrect(-36, -40, 72, 36, 14, "red", 5))


# 10 baseball: a batting booth, a bat that swings, a ball.
def baseball_base():
    return booth_roof("purple", d.circle(0, 0, 18, "white", 3) + d.path("M-12,-10 C-4,-4 -4,4 -12,10 M12,-10 C4,-4 4,4 12,10",
                                                              "none", 0, 'stroke="%s" stroke-width="2.5"' % P["red"]))


def bat():
    return d.cel_path("M-8,60 L-6,-10 C-14,-40 -14,-66 0,-70 C14,-66 14,-40 6,-10 L8,60 Z", (-14, -70, 28, 130), "brown_lt", 5) + \
        d.rrect(-9, 40, 18, 22, 5, "red", 3)


def baseball_ball():
    return d.cel_circle(0, 0, 16, "white", 4) + d.path("M-10,-10 C-4,-4 -4,4 -10,10 M10,-10 C4,-4 4,4 10,10", "none", 0,
                                                       'stroke="%s" stroke-width="2.5"' % P["red"])


# 11 magic hats: a starry table, a top hat that hops, a rabbit peeking, sparkles.
def magic_base():
    g = [d.contact_shadow(0, 125, 120, 20)]
    g.append(d.rrect(-70, 40, 16, 86, 5, "gold_dk", 4))
    g.append(d.rrect(54, 40, 16, 86, 5, "gold_dk", 4))
    g.append(d.cel_path("M-120,0 L120,0 L105,60 L-105,60 Z", (-120, 0, 240, 60), "purple", 5))
    for x in (-70, 0, 70):
        g.append(d.star(x, 30, 11, "yellow", 3))
    g.append(d.cel_rrect(-128, -14, 256, 20, 8, "purple_dk", 5))
    return "".join(g)


def top_hat():
    return (d.cel_rrect(-44, -70, 88, 84, 12, "night", 5) + d.rrect(-44, -14, 88, 16, 0, "red", 4) +
            d.cel_rrect(-66, 8, 132, 20, 10, "night", 5))


def bunny():
    return (d.cel_ellipse(-12, -30, 9, 30, "white", 4) + d.cel_ellipse(12, -30, 9, 30, "white", 4) +
            d.ellipse(-12, -30, 4, 20, "pink") + d.ellipse(12, -30, 4, 20, "pink") +
            d.cel_circle(0, 10, 24, "white", 4) + d.circle(-8, 6, 4, "outline") + d.circle(8, 6, 4, "outline") +
            d.ellipse(0, 16, 4, 3, "pink_dk"))


def sparkle():
    return d.sparkle(0, 0, 18, "yellow") + d.sparkle(30, -20, 10, "white")


# door: the gate back to the title, an arch with bulbs and two swinging doors.
def door_base():
    g = [d.contact_shadow(0, 125, 130, 20)]
    g.append(d.cel_rrect(-120, -60, 36, 186, 10, "red", 5))
    g.append(d.cel_rrect(84, -60, 36, 186, 10, "red", 5))
    g.append(d.cel_path("M-130,-40 C-130,-150 130,-150 130,-40 L100,-40 C100,-118 -100,-118 -100,-40 Z",
                        (-130, -150, 260, 110), "gold", 5))
    g.append(d.rrect(-84, -44, 168, 168, 8, "night", 4, 'opacity="0.9"'))
    g.append(d.cel_rrect(-90, -158, 180, 44, 18, "blue", 5))
    g.append('<g transform="translate(-62,-138)">%s</g>' % d.icon("home", 30))
    g.append(d.text(14, -126, "HOME", 26, "white", 5))
    return "".join(g)


def door_leaf():
    return (d.cel_rrect(-40, -80, 80, 160, 8, "brown", 5) + d.rrect(-28, -66, 56, 54, 6, "brown_lt", 3) +
            d.rrect(-28, 0, 56, 66, 6, "brown_lt", 3) + d.circle(28, 6, 6, "gold", 3))


def bulb():
    return d.circle(0, 0, 12, "yellow", 0, 'opacity="0.35"') + d.circle(0, 0, 7, "yellow", 3)


# star display
def star_plate():
    return d.cel_rrect(-75, -25, 150, 50, 25, "night", 4)


def star_off():
    return d.star(0, 0, 19, "grey_fur", 3)


def star_on():
    return d.star(0, 0, 21, "yellow", 3) + d.ellipse(-6, -8, 5, 3, "white", 0, 'opacity="0.6"')


PARTS = {
    "booth": part(320, 340, booth_frame), "duck": part(100, 80, duck), "mallet": part(80, 130, mallet),
    "cam_base": part(300, 300, camera_base), "cam_cam": part(130, 110, camera_cam), "cam_flash": part(100, 100, camera_flash),
    "whl_stand": part(300, 300, wheel_stand), "whl_disc": part(260, 260, wheel_disc), "whl_pointer": part(50, 70, wheel_pointer),
    "wat_roof": part(320, 340, water_base), "wat_gun": part(130, 80, water_gun), "wat_squirt": part(130, 50, water_squirt),
    "bsk_base": part(300, 300, hoop_base), "bsk_ball": part(60, 60, ball),
    "sht_roof": part(320, 340, shooting_base), "sht_target": part(60, 110, target), "sht_gun": part(150, 60, popgun),
    "bel_base": part(300, 300, bell_base), "bel_bell": part(90, 100, bell), "bel_puck": part(44, 28, puck),
    "bel_lights": part(150, 24, ring_lights), "rac_base": part(300, 300, race_base), "rac_flag": part(100, 130, flag), "rac_racer": part(150, 180, racer),
    "skt_roof": part(320, 340, skeet_base), "skt_launcher": part(110, 90, launcher), "skt_clay": part(56, 30, clay),
    "mol_back": part(300, 300, mole_back), "mol_mole": part(70, 180, lambda: '<g transform="translate(0,-50)">%s</g>' % mole()), "mol_lip": part(90, 50, mole_lip),
    "bb_roof": part(320, 340, baseball_base), "bb_bat": part(40, 150, bat), "bb_ball": part(40, 40, baseball_ball),
    "mag_base": part(300, 300, magic_base), "mag_hat": part(140, 110, top_hat), "mag_bunny": part(60, 100, bunny),
    "mag_sparkle": part(80, 60, sparkle),
    "dor_base": part(300, 330, door_base), "dor_leaf": part(90, 170, door_leaf), "dor_bulb": part(30, 30, bulb),
    "str_plate": part(160, 56, star_plate), "str_off": part(48, 48, star_off), "str_on": part(48, 48, star_on),
}
# Two sets of one atlas page each: the stalls (with the star display) and the shows. The map
# draws all of one set, then all of the other, so the skeletons cost two texture binds.
REGIONS = {"stalls": PARTS, "shows": PARTS}


# ------------------------------------------------------------------ the "coming soon" card
def coming_soon_picture():
    """A builder's fence with a hard-hat bear behind it and a sign: this ride is still being
    built. Understood without reading: cones, fence, a spanner and a clock."""
    w, h = 420, 230
    g = [d.contact_shadow(210, 214, 190, 16)]
    g.append(d.sitting("bear", 210, 196, 46))
    for k in range(6):
        x = 40 + k * 68
        g.append(d.rrect(x - 7, 120, 14, 96, 5, "cream", 4))
    g.append(d.cel_rrect(20, 130, 380, 34, 8, "orange", 5))
    g.append(d.cel_rrect(20, 176, 380, 30, 8, "orange", 5))
    for k in range(8):
        g.append(d.path("M%d,130 l24,0 l-20,34 l-24,0 Z" % (34 + k * 48), "cream", 0))
        g.append(d.path("M%d,176 l24,0 l-18,30 l-24,0 Z" % (30 + k * 48), "cream", 0))
    g.append(d.rrect(20, 130, 380, 34, 8, "none", 5))
    g.append(d.rrect(20, 176, 380, 30, 8, "none", 5))
    for x in (28, 392):
        g.append(d.cel_path("M%d,214 L%d,150 L%d,150 L%d,214 Z" % (x - 22, x - 6, x + 6, x + 22), (x - 22, 150, 44, 64), "orange", 4))
        g.append(d.rrect(x - 14, 176, 28, 9, 3, "white"))
        g.append(d.rrect(x - 28, 210, 56, 10, 4, "orange_dk", 3))
    return doc(w, h, "".join(g))


ART = {"game/common/coming_soon.png": coming_soon_picture,
       "game/common/title/soon.png": lambda: d.ribbon(380, 84, "orange", "SOON!", 40)}
