"""Character rigs: cartoon animals built from parts on one shared skeleton, written as Spine JSON
(the generation of skeleton.py) plus atlas and packed page.

Every rig has the same bones, slots and animations, so a scene treats every animal alike:

    bones   root > shadow, hip > leg_l, leg_r, tail, torso > arm_l > arm_l_lo, arm_r > arm_r_lo,
            head > ear_l, ear_r
    slots   shadow, tail, leg_l, leg_r, torso, ear_l, ear_r (some kinds draw their ears in front
            of the head), head, eyes, mouth, arm_l_lo, arm_l, arm_l_jt, arm_r_lo, arm_r, arm_r_jt
            (the elbow covers), costume
    eyes    eyes_open, eyes_closed, eyes_happy        mouth   mouth_smile, mouth_open, mouth_sad
    skins   default (no costume), desert_hat, diving_mask, space_helmet, cap
    motions the shared ones of motions.py (idle, breathe, blink, wave, cheer, sad, hop, run)

The root sits on the ground between the feet; skeleton units are design points. The head bone
sits at the neck and its length is the height of the head. The parts are
drawn as SVG in points and rendered at `scale` pixels per point (2 for sharp pictures on large
screens): the atlas regions are `scale` times the attachment sizes, the skeleton file is the
same at any scale.

Drawing follows STYLE.md: palette colours, a thick warm-brown outline around every part, a flat
base with one cel shadow (warm purple-brown, lower right) and one highlight (upper left; the
light comes from the top left), a soft contact shadow on the ground."""
import math

from . import motions, pack
from .draw import P, star_points
from .skeleton import SPINE_VERSION, one_page_files
from .util import BuildError

OUT = P["outline"]
SW = 4.4            # outline width of the parts, points
SHADE = "#5B2E4F"   # warm purple-brown the cel shadows are mixed with
COSTUMES = ("desert_hat", "diving_mask", "space_helmet", "cap")


def col(name):
    return P.get(name, name)


def mix(a, b, t):
    a, b = col(a).lstrip("#"), col(b).lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#%02X%02X%02X" % tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb))


def shadow_of(c):
    return mix(c, SHADE, 0.3)


def f(v):
    r = round(v, 2)
    return str(int(r)) if r == int(r) else ("%.2f" % r).rstrip("0").rstrip(".")


# ---------------------------------------------------------------- geometry


def ell(cx, cy, rx, ry, rot=0.0):
    """An ellipse as a path (so it can be clipped, shaded and unioned like any other shape).
    Every closed shape here runs clockwise on the picture, so unions never leave holes."""
    a = math.radians(rot)
    dx, dy = rx * math.cos(a), rx * math.sin(a)
    return "M%s,%s A%s,%s %s 1 1 %s,%s A%s,%s %s 1 1 %s,%s Z" % (
        f(cx - dx), f(cy - dy), f(rx), f(ry), f(rot), f(cx + dx), f(cy + dy), f(rx), f(ry), f(rot), f(cx - dx), f(cy - dy))


def smooth(pts, closed=True):
    """A smooth curve through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(pts)
    d = ["M%s,%s" % (f(pts[0][0]), f(pts[0][1]))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C%s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return " ".join(d) + (" Z" if closed else "")


def blob(cx, cy, rx, ry, n=48, fn=None):
    """A closed smooth outline around (cx, cy): fn(t) -> radius factor at angle t (y down)."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        k = fn(t) if fn else 1.0
        pts.append((cx + rx * k * math.cos(t), cy + ry * k * math.sin(t)))
    return smooth(pts)


def capsule(x0, y0, x1, y1, r):
    """A rounded bar of radius r from (x0, y0) to (x1, y1)."""
    a = math.atan2(y1 - y0, x1 - x0)
    nx, ny = math.sin(a) * r, -math.cos(a) * r
    return ("M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z" % (
        f(x0 + nx), f(y0 + ny), f(x1 + nx), f(y1 + ny), f(r), f(r), f(x1 - nx), f(y1 - ny),
        f(x0 - nx), f(y0 - ny), f(r), f(r), f(x0 + nx), f(y0 + ny)))


class Pic:
    """One part picture under construction, in points, origin at the part's pivot (y down)."""

    def __init__(self, box):
        self.box = box          # x0, y0, x1, y1 around the pivot
        self.defs, self.body = [], []
        self.n = 0

    def uid(self):
        self.n += 1
        return "k%d" % self.n

    def add(self, s):
        self.body.append(s)

    def shape(self, ds, base, sw=SW, off=None, hi=None, inner=None, shade=True):
        """A filled shape (the union of the path list ds): outline outside the union, flat base, a
        cel shadow on the lower right, one highlight (cx, cy, rx, ry[, rot]) on the upper left.
        `inner` is extra SVG drawn inside the shape's clip (markings, patches)."""
        if isinstance(ds, str):
            ds = [ds]
        cid = self.uid()
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, "".join('<path d="%s"/>' % d for d in ds)))
        if sw:
            for d in ds:
                self.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, OUT, OUT, f(sw * 2)))
        g = []
        if shade:
            ox, oy = off if off else (-3.0, -3.5)
            for d in ds:
                g.append('<path d="%s" fill="%s"/>' % (d, shadow_of(base)))
            for d in ds:
                g.append('<path d="%s" fill="%s" transform="translate(%s,%s)"/>' % (d, col(base), f(ox), f(oy)))
        else:
            for d in ds:
                g.append('<path d="%s" fill="%s"/>' % (d, col(base)))
        if inner:
            g.append(inner)
        if hi:
            cx, cy, rx, ry = hi[:4]
            g.append('<path d="%s" fill="#FFFFFF" opacity="0.5"/>' % ell(cx, cy, rx, ry, hi[4] if len(hi) > 4 else -30))
        self.add('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(g)))

    def flat(self, d, fill, opacity=None):
        o = ' opacity="%s"' % opacity if opacity is not None else ""
        return '<path d="%s" fill="%s"%s/>' % (d, col(fill), o)

    def line(self, d, width, colour=OUT, opacity=None, extra=""):
        o = ' opacity="%s"' % opacity if opacity is not None else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"%s%s/>'
                 % (d, col(colour), f(width), o, extra))

    def tube(self, d, width, base, hi=True, extra=""):
        """A thick outlined stroke (tails, snorkels): outline, base, a shadow along the lower
        right and a thin highlight along the upper left."""
        self.line(d, width + 2 * SW)
        self.line(d, width, base)
        self.line(d, width * 0.4, shadow_of(base), extra=' transform="translate(%s,%s)"' % (f(width * 0.22), f(width * 0.22)))
        self.line(d, width * 0.62, base, extra=' transform="translate(%s,%s)"' % (f(-width * 0.1), f(-width * 0.1)))
        if extra:
            self.add(extra)
        if hi:
            self.line(d, width * 0.16, "#FFFFFF", 0.5, ' transform="translate(%s,%s)"' % (f(-width * 0.22), f(-width * 0.22)))

    def svg(self, scale):
        x0, y0, x1, y1 = self.box
        w, h = self.size()
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
                '<g transform="translate(%s,%s)">%s</g></svg>'
                % (round(w * scale), round(h * scale), w, h, defs, f(-x0), f(-y0), "".join(self.body)))

    def size(self):
        x0, y0, x1, y1 = self.box
        return int(math.ceil(x1 - x0)), int(math.ceil(y1 - y0))

    def centre(self):
        """The picture centre relative to the pivot, in skeleton space (y up)."""
        x0, y0, _x1, _y1 = self.box
        w, h = self.size()
        return x0 + w / 2.0, -(y0 + h / 2.0)


def box_around(rx, top, bottom, pad=SW + 2):
    return (-rx - pad, top - pad, rx + pad, bottom + pad)


# ---------------------------------------------------------------- the animals

# Measures are points; the head is hw wide and hh tall. Colours are palette names.
BASE = dict(
    hw=104, hh=90, hip=56, torso_h=100, torso_w=82, shoulder_w=54, neck=0,
    up_arm=30, lo_arm=28, arm_w=21, leg_w=30, leg_x=18, foot=(19, 10),
    eye_dx=0.215, eye_y=-0.05, eye_h=0.25, mouth_y=-0.31, mouth_w=0.1, nose_y=-0.2,
    muzzle=(0.24, 0.17, -0.27), blush=True, ears_front=False,
    fur="orange", light="cream", paw=None, nose="outline", inner="pink",
    head="round", ears="round", tail="pompom", mouth="u", marks=(), feet="paw",
)

SPECIES = {
    "cat": dict(fur="orange", light="cream", head="cheeky", ears="pointy", tail="curl", mouth="w",
                marks=("tabby", "whiskers", "belly"), nose="pink_dk", paw="cream"),
    "dog": dict(fur="cream_dk", light="cream", head="round", ears="floppy", ears_front=True, tail="wag",
                marks=("patch", "belly"), nose="outline", paw="cream", earc="brown", hw=106),
    "fox": dict(fur="orange_dk", light="white", head="cheeky", ears="big_pointy", tail="bushy", mouth="w",
                marks=("fox_cheeks", "bib"), nose="outline", paw="brown_dk", legc="brown_dk", muzzle=(0.2, 0.14, -0.28)),
    "bear": dict(fur="brown", light="brown_lt", head="round", ears="round", tail="pompom", marks=("belly",),
                 torso_w=80, shoulder_w=58, hw=108, muzzle=(0.25, 0.18, -0.26), paw="brown_lt"),
    "panda": dict(fur="white", light="white", head="round", ears="round", earc="outline", tail="pompom",
                  marks=("panda_eyes", "panda_vest"), limb="#5A4048", paw="#5A4048", muzzle=None, torso_w=78, hw=108),
    "mouse": dict(fur="grey_fur", light="white", head="round", ears="huge_round", tail="thin", mouth="w",
                  marks=("whiskers", "belly"), nose="pink_dk", paw="pink", hw=98, hh=86, torso_w=64, shoulder_w=46,
                  muzzle=(0.2, 0.14, -0.28)),
    "rabbit": dict(fur="white", light="cream", head="round", ears="long", tail="pompom", mouth="w",
                   marks=("whiskers", "teeth", "belly"), nose="pink_dk", paw="cream", hw=100, torso_w=66),
    "pig": dict(fur="pink", light="#FFC2D4", head="round", ears="pig", ears_front=True, tail="pig", marks=("snout", "belly"),
                muzzle=None, paw="pink_dk", feet="hoof", hoof="pink_dk", mouth_y=-0.36, hw=110, torso_w=80),
    "frog": dict(fur="green", light="green_lt", head="frog", ears=None, tail=None, marks=("belly",), muzzle=None,
                 eye_y=0.3, eye_dx=0.27, mouth_y=-0.12, mouth_w=0.2, nose=None, hw=124, hh=80, feet="frog",
                 paw="green", leg_x=20),
    "tiger": dict(fur="gold", light="white", head="cheeky", ears="round_small", tail="striped", mouth="w",
                  marks=("tiger", "whiskers", "belly"), nose="pink_dk", paw="white", inner="white",
                  hw=108, torso_w=76),
    "deer": dict(fur="gold_dk", light="cream", head="round", ears="leaf", tail="tuft", marks=("antlers", "spots", "belly"),
                 feet="hoof", hoof="brown_dk", paw="gold_dk", nose="outline", hw=100, hh=88, torso_w=64, shoulder_w=46,
                 leg_w=21, muzzle=(0.21, 0.15, -0.29)),
    "alpaca": dict(fur="cream", light="white", head="alpaca", ears="banana", tail="puff", marks=("fluff", "fleece"),
                   feet="hoof", hoof="brown_dk", paw="cream", nose="brown_dk", neck=30, hw=92, hh=88, torso_w=78, body="cream_dk",
                   muzzle=(0.25, 0.19, -0.27), mouth="w"),
    "horse": dict(fur="brown_dk", light="brown_lt", head="horse", ears="horse", tail="hair", marks=("mane", "blaze"),
                  feet="hoof", hoof="outline", paw="brown_dk", nose="brown_dk", hw=96, hh=94, torso_w=70,
                  muzzle=(0.32, 0.22, -0.3), mouth_y=-0.41, eye_y=0.0, leg_w=22),
    "mole": dict(fur="#7D7490", light="grey_fur", head="round", ears=None, tail="stub", marks=("mole_nose", "belly", "tuft"),
                 nose=None, paw="pink", feet="paw", hands="claws", mouth_y=-0.36, hw=108, hh=88, torso_w=82,
                 muzzle=None, eye_h=0.2),
}


def spec(species):
    if species not in SPECIES:
        raise BuildError("rig: unknown species %r" % species)
    s = dict(BASE)
    s.update(SPECIES[species])
    s.setdefault("limb", s["fur"])
    s.setdefault("legc", s["limb"])
    s.setdefault("earc", s["fur"])
    s.setdefault("hoof", "brown_dk")
    if s["paw"] is None:
        s["paw"] = s["limb"]
    s["species"] = species
    return s


def metrics(s):
    """Bone positions (skeleton space, y up) of a species."""
    hip = s["hip"]
    bottom = -14
    top = bottom + s["torso_h"] + s["neck"]
    head_y = top - 6                       # head bone (neck) in torso space
    head_c = s["hh"] * 0.42                # head centre above the neck
    return dict(hip=hip, torso_bottom=bottom, torso_top=top, head_y=head_y, head_c=head_c,
                shoulder=(s["shoulder_w"] / 2.0 + 1, s["torso_h"] + bottom - 22),
                height=hip + head_y + head_c + s["hh"] / 2.0, head_h=s["hh"], head_w=s["hw"],
                up_arm=s["up_arm"], lo_arm=s["lo_arm"], leg_x=s["leg_x"], ears=bool(s["ears"]), tail=bool(s["tail"]))


# ---- head


def head_outline(s, cy):
    rx, ry = s["hw"] / 2.0, s["hh"] / 2.0
    kind = s["head"]
    if kind == "cheeky":
        def fn(t):
            lower = max(0.0, math.sin(t))
            side = abs(math.cos(t))
            tuft = 0.07 * max(0.0, math.cos(3 * (t - math.pi / 2) * 2)) * lower * side * 3
            return 1.0 + 0.06 * lower * side + tuft
        return [blob(0, cy, rx, ry, 60, fn)]
    if kind == "frog":
        return [blob(0, cy, rx, ry * 0.92, 48, lambda t: 1.0 + 0.05 * max(0.0, math.sin(t))),
                ell(-rx * 0.54, cy - ry * 0.62, rx * 0.3, ry * 0.42), ell(rx * 0.54, cy - ry * 0.62, rx * 0.3, ry * 0.42)]
    if kind == "horse":
        return [blob(0, cy, rx * 0.92, ry, 48, lambda t: 1.0 - 0.08 * max(0.0, math.sin(t)) ** 2)]
    return [blob(0, cy, rx, ry, 48, lambda t: 1.0 + 0.05 * max(0.0, math.sin(t)) * abs(math.cos(t)))]


def draw_head(s):
    m = metrics(s)
    hw, hh = s["hw"], s["hh"]
    cy = -m["head_c"]
    rx, ry = hw / 2.0, hh / 2.0
    top = cy - ry * (1.45 if s["head"] == "frog" else 1.0)
    extra_top = {"antlers": 44, "fluff": 22, "mane": 10, "tuft": 12}
    up = max([extra_top[k] for k in s["marks"] if k in extra_top] + [0])
    wide = rx * (1.2 if s["head"] == "cheeky" else 1.08)
    if "whiskers" in s["marks"]:
        wide = max(wide, rx + 14)
    bottom = cy + ry * 1.05
    if s["muzzle"] and s["head"] == "horse":
        bottom = max(bottom, cy - s["muzzle"][2] * hh + s["muzzle"][1] * hh)
    pic = Pic((-wide - SW - 2, top - up - SW - 2, wide + SW + 2, bottom + SW + 2))
    fur, light = s["fur"], s["light"]

    # back details: antlers, alpaca fleece, mane
    if "antlers" in s["marks"]:
        for sg in (-1, 1):
            d = "M%s,%s Q%s,%s %s,%s" % (f(sg * rx * 0.3), f(top + 8), f(sg * rx * 0.42), f(top - 22), f(sg * rx * 0.72), f(top - 38))
            pic.tube(d, 7, "brown_dk", hi=False)
            d2 = "M%s,%s Q%s,%s %s,%s" % (f(sg * rx * 0.44), f(top - 18), f(sg * rx * 0.28), f(top - 30), f(sg * rx * 0.3), f(top - 40))
            pic.tube(d2, 6, "brown_dk", hi=False)
    if "mane" in s["marks"]:
        pic.shape([blob(rx * 0.08, top + 10, rx * 0.5, 16, 24, lambda t: 1 + 0.12 * math.cos(5 * t))], "outline",
                  hi=(-rx * 0.1, top + 2, 8, 4), shade=False)

    def inner():
        g = []
        if "fox_cheeks" in s["marks"]:
            g.append(pic.flat(blob(0, cy + ry * 0.55, rx * 1.1, ry * 0.62, 40, lambda t: 1 + 0.1 * math.cos(2 * t)), light))
        if "tabby" in s["marks"]:
            for dx, h in ((-10, 16), (0, 20), (10, 16)):
                g.append(pic.flat(capsule(dx, top + 2, dx * 1.15, top + h, 2.6), "orange_dk"))
        if "tiger" in s["marks"]:
            for dx, h in ((-12, 16), (0, 22), (12, 16)):
                g.append(pic.flat(capsule(dx, top - 2, dx * 1.1, top + h, 3.4), OUT))
            for sg in (-1, 1):
                for k, dy in enumerate((-0.02, 0.16)):
                    x0 = sg * rx * 1.05
                    g.append(pic.flat("M%s,%s L%s,%s L%s,%s Z" % (f(x0), f(cy + ry * dy - 4), f(sg * rx * 0.6), f(cy + ry * dy + 1),
                                                             f(x0), f(cy + ry * dy + 5)), OUT))
            g.append(pic.flat(blob(0, cy + ry * 0.5, rx * 0.9, ry * 0.52, 40, lambda t: 1 + 0.08 * math.cos(2 * t)), light))
        if "patch" in s["marks"]:
            g.append(pic.flat(ell(-hw * 0.21, cy + hh * 0.02, hw * 0.17, hh * 0.2, 15), "brown"))
        if "panda_eyes" in s["marks"]:
            for sg in (-1, 1):
                g.append(pic.flat(ell(sg * hw * 0.2, cy + hh * 0.07, hw * 0.13, hh * 0.18, -sg * 30), s["limb"]))
        if "blaze" in s["marks"]:
            g.append(pic.flat(smooth([(0, top + 4), (2.5, cy - ry * 0.6), (5, cy - ry * 0.3), (2.2, cy + ry * 0.15), (0, cy + ry * 0.3),
                                     (-2.2, cy + ry * 0.15), (-5, cy - ry * 0.3), (-2.5, cy - ry * 0.6)]), "white"))
        if s["head"] == "frog":
            g.append(pic.flat(blob(0, cy + ry * 0.45, rx * 0.8, ry * 0.4, 40), light))
        return "".join(g)

    pic.shape(head_outline(s, cy), fur, off=(-4, -5), hi=(-rx * 0.45, cy - ry * 0.55, rx * 0.22, ry * 0.12), inner=inner())

    if "tuft" in s["marks"]:
        for dx, bend in ((-4, -5), (0, 1), (4, 6)):
            pic.line("M%s,%s Q%s,%s %s,%s" % (f(dx * 0.6), f(top + 3), f(dx), f(top - 6), f(dx + bend), f(top - 10)), 2.6)
    if "fluff" in s["marks"]:
        pic.shape([blob(0, top - 4, rx * 0.7, 20, 40, lambda t: 1 + 0.14 * math.cos(7 * t))], "white",
                  hi=(-rx * 0.3, top - 14, 9, 5))
    if "mane" in s["marks"]:
        pic.shape([blob(-rx * 0.12, top + 4, 13, 12, 24, lambda t: 1 + 0.15 * math.cos(4 * t))], "outline",
                  hi=(-rx * 0.22, top, 4, 3), shade=False)
    # muzzle
    if s["muzzle"]:
        mw, mh, my = s["muzzle"]
        mcy = cy - my * hh
        if s["head"] == "horse":
            pic.shape(blob(0, mcy, mw * hw, mh * hh, 40, lambda t: 1 + 0.05 * math.sin(t)), light, off=(-2, -3),
                      hi=(-mw * hw * 0.45, mcy - mh * hh * 0.45, 6, 3))
            for sg in (-1, 1):
                pic.add(pic.flat(ell(sg * mw * hw * 0.45, mcy + 1, 3.2, 4.5, sg * 20), "brown_dk"))
        else:
            pic.shape(blob(0, mcy, mw * hw, mh * hh, 40), light, sw=SW * 0.5, off=(-2, -2.5))
    if "snout" in s["marks"]:
        sy = cy + hh * 0.2
        pic.shape(ell(0, sy, hw * 0.17, hh * 0.12), "pink_dk", sw=SW * 0.7, off=(-2, -2.5), hi=(-hw * 0.08, sy - hh * 0.06, 4, 2.4))
        for sg in (-1, 1):
            pic.add(pic.flat(ell(sg * hw * 0.06, sy, 2.6, 4.2), "outline"))
    if "mole_nose" in s["marks"]:
        sy = cy + hh * 0.17
        pic.shape(ell(0, sy, hw * 0.15, hh * 0.11), "pink", sw=SW * 0.7, off=(-2, -2.5), hi=(-hw * 0.06, sy - hh * 0.05, 5, 3))
    # nose
    if s["nose"] and s["head"] != "horse":
        ny = cy - s["nose_y"] * hh
        nw = hw * 0.075
        d = smooth([(-nw, ny - nw * 0.5), (0, ny - nw * 0.62), (nw, ny - nw * 0.5), (nw * 0.35, ny + nw * 0.45), (0, ny + nw * 0.6),
                    (-nw * 0.35, ny + nw * 0.45)])
        pic.shape(d, s["nose"], sw=SW * 0.45, off=(-1, -1), hi=(-nw * 0.3, ny - nw * 0.2, nw * 0.35, nw * 0.2))
    if "teeth" in s["marks"]:
        ty = cy - s["mouth_y"] * hh + 3
        pic.shape("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(-5), f(ty), f(5), f(ty), f(5), f(ty + 8), f(-5), f(ty + 8)), "white",
                  sw=SW * 0.4, shade=False)
        pic.line("M0,%s L0,%s" % (f(ty + 1), f(ty + 7)), 1.2)
    # whiskers
    if "whiskers" in s["marks"]:
        wy = cy - s["mouth_y"] * hh - 4
        for sg in (-1, 1):
            for dy, ang in ((-3, -6), (3, 8)):
                x0 = sg * hw * 0.2
                x1 = sg * (rx + 11)
                pic.line("M%s,%s Q%s,%s %s,%s" % (f(x0), f(wy + dy), f((x0 + x1) / 2), f(wy + dy - 2), f(x1), f(wy + dy + ang * 0.5)), 1.8)
    # rosy cheeks
    if s["blush"]:
        by = cy - (s["eye_y"] - 0.17) * hh
        for sg in (-1, 1):
            pic.add(pic.flat(ell(sg * hw * 0.33, by, hw * 0.085, hh * 0.05), "pink", 0.75))
            pic.add('<path d="%s" fill="#FFFFFF" opacity="0.6"/>' % ell(sg * hw * 0.33 - 3, by - 1.5, 2.2, 1.4))
    return pic


# ---- ears

def ear_parts(s, side):
    """(picture, bone x, y in head space (y up), attachment rotation) for one ear, or None."""
    kind = s["ears"]
    if not kind:
        return None
    m = metrics(s)
    hw, hh = s["hw"], s["hh"]
    c = m["head_c"]
    sg = -1 if side == "l" else 1
    fur, inner, ec = s["fur"], s["inner"], s["earc"]
    if kind in ("pointy", "big_pointy"):
        big = kind == "big_pointy"
        w, h = (34, 44) if big else (30, 34)
        pic = Pic(box_around(w / 2.0 + 2, -h - 2, 6))
        outer = smooth([(-w / 2.0, 4), (-w * 0.3, -h * 0.5), (-2, -h), (2, -h), (w * 0.3, -h * 0.5), (w / 2.0, 4), (0, 8)])
        tip = ""
        if big:
            tip = pic.flat(ell(0, -h + 2, w * 0.5, h * 0.3), "outline")
        pic.shape(outer, ec, off=(-2.5, -2), hi=(-w * 0.2, -h * 0.45, 3.2, 6, 20), inner=tip)
        pic.add(pic.flat(smooth([(-w * 0.24, 0), (-1.5, -h * 0.7), (1.5, -h * 0.7), (w * 0.24, 0), (0, 3)]), inner))
        return pic, sg * hw * 0.3, c + hh * 0.36, -sg * 18
    if kind in ("round", "round_small", "huge_round"):
        r = {"round": 15, "round_small": 13, "huge_round": 29}[kind]
        pic = Pic(box_around(r, -r * 2, 2))
        pic.shape(ell(0, -r, r, r), ec, off=(-2.5, -3), hi=(-r * 0.4, -r * 1.45, r * 0.26, r * 0.16))
        if ec != "outline":
            pic.add(pic.flat(ell(sg * 1.5, -r * 0.9, r * 0.55, r * 0.55), inner if kind != "round_small" else "white"))
        if kind == "huge_round":
            return pic, sg * hw * 0.38, c + hh * 0.22, -sg * 25
        return pic, sg * hw * 0.35, c + hh * 0.3, -sg * 35
    if kind == "long":
        w, h = 24, 64
        pic = Pic(box_around(w / 2.0, -h - 2, 6))
        pic.shape(blob(0, -h / 2.0 + 2, w / 2.0, h / 2.0 + 2, 40, lambda t: 1 - 0.18 * max(0.0, math.sin(t))), fur,
                  off=(-2.5, -3), hi=(-w * 0.2, -h * 0.72, 2.6, 7, 5))
        pic.add(pic.flat(blob(0, -h / 2.0 + 4, w * 0.22, h * 0.36, 30), inner))
        return pic, sg * hw * 0.17, c + hh * 0.4, -sg * 10
    if kind == "floppy":
        w, h = 28, 58
        pic = Pic(box_around(w / 2.0 + 4, -6, h + 2))
        d = smooth([(-w * 0.2, -4), (w * 0.3, -2), (w * 0.5, h * 0.5), (w * 0.22, h), (-w * 0.3, h * 0.92), (-w * 0.5, h * 0.35)])
        pic.shape(d, ec, off=(-3, -3.5), hi=(-w * 0.12, h * 0.25, 3.5, 9, 10))
        return pic, sg * hw * 0.4, c + hh * 0.26, sg * 12
    if kind == "pig":
        # Floppy: the ear grows outward from the top of the head and its tip falls forward.
        w, h = 34, 30
        pic = Pic(box_around(w / 2.0 + 2, -h - 2, 6))
        d = smooth([(-w / 2.0, 3), (-w * 0.42, -h * 0.6), (-w * 0.05, -h), (w * 0.3, -h * 0.9), (w / 2.0, -h * 0.35), (w * 0.4, 3), (0, 6)])
        pic.shape(d, fur, off=(-2.5, -2.5), hi=(-w * 0.2, -h * 0.5, 3, 6, 20))
        pic.add(pic.flat(smooth([(-w * 0.26, 0), (-w * 0.2, -h * 0.55), (0, -h * 0.75), (w * 0.2, -h * 0.6), (w * 0.24, 0)]), "pink_dk"))
        return pic, sg * hw * 0.36, c + hh * 0.3, -sg * 112
    if kind == "leaf":
        w, h = 20, 40
        pic = Pic(box_around(w / 2.0 + 2, -h - 2, 4))
        pic.shape(blob(0, -h / 2.0, w / 2.0, h / 2.0, 40, lambda t: 1 - 0.25 * max(0.0, math.sin(t))), fur,
                  off=(-2, -3), hi=(-w * 0.2, -h * 0.7, 2.4, 5))
        pic.add(pic.flat(blob(0, -h / 2.0 + 2, w * 0.22, h * 0.32, 30), inner))
        return pic, sg * hw * 0.44, c + hh * 0.12, -sg * 72
    if kind == "banana":
        w, h = 18, 44
        pic = Pic(box_around(w / 2.0 + 4, -h - 2, 4))
        d = smooth([(-w / 2.0, 2), (-w * 0.55, -h * 0.55), (-w * 0.1, -h), (w * 0.35, -h * 0.85), (w / 2.0, -h * 0.3), (w * 0.4, 2)])
        pic.shape(d, fur, off=(-2, -3), hi=(-w * 0.2, -h * 0.65, 2.4, 6))
        pic.add(pic.flat(blob(0, -h * 0.45, w * 0.18, h * 0.28, 30), "cream_dk"))
        return pic, sg * hw * 0.3, c + hh * 0.38, -sg * 22
    if kind == "horse":
        w, h = 20, 34
        pic = Pic(box_around(w / 2.0 + 2, -h - 2, 5))
        d = smooth([(-w / 2.0, 3), (-w * 0.3, -h * 0.6), (0, -h), (w * 0.3, -h * 0.6), (w / 2.0, 3), (0, 6)])
        pic.shape(d, fur, off=(-2, -2.5), hi=(-w * 0.18, -h * 0.5, 2.4, 5))
        pic.add(pic.flat(smooth([(-w * 0.2, 0), (0, -h * 0.7), (w * 0.2, 0), (0, 3)]), "brown"))
        return pic, sg * hw * 0.28, c + hh * 0.4, -sg * 16
    raise BuildError("rig: unknown ear kind %r" % kind)


# ---- face


def eye_geometry(s):
    hw, hh = s["hw"], s["hh"]
    ry = hh * s["eye_h"] / 2.0
    rx = ry * 0.74
    return hw * s["eye_dx"], rx, ry


def draw_eyes(s, mood):
    dx, rx, ry = eye_geometry(s)
    pic = Pic((-dx - rx - SW - 3, -ry - SW - 3, dx + rx + SW + 3, ry + SW + 3))
    for sg in (-1, 1):
        x = sg * dx
        if mood == "open":
            inner = (pic.flat(ell(x + rx * 0.1, ry * 0.55, rx * 0.75, ry * 0.45), "brown_dk") +
                     '<path d="%s" fill="#FFFFFF"/>' % ell(x - rx * 0.32, -ry * 0.38, rx * 0.42, ry * 0.36) +
                     '<path d="%s" fill="#FFFFFF"/>' % ell(x + rx * 0.36, ry * 0.3, rx * 0.17, rx * 0.17))
            pic.shape(ell(x, 0, rx, ry), "outline", sw=1.2, shade=False, inner=inner)
        elif mood == "closed":
            pic.line("M%s,%s Q%s,%s %s,%s" % (f(x - rx * 1.05), f(0), f(x), f(ry * 0.6), f(x + rx * 1.05), f(0)), SW * 0.85)
        elif mood == "happy":
            pic.line("M%s,%s Q%s,%s %s,%s" % (f(x - rx * 1.05), f(ry * 0.3), f(x), f(-ry * 0.75), f(x + rx * 1.05), f(ry * 0.3)), SW * 0.85)
    return pic


def draw_mouth(s, mood):
    w = max(9.0, s["hw"] * s["mouth_w"])
    pic = Pic((-w - SW - 3, -5 - SW, w + SW + 3, w * 1.1 + SW + 3))
    lw = SW * 0.7
    if mood == "smile":
        if s["mouth"] == "w":
            pic.line("M%s,0 Q%s,%s 0,%s Q%s,%s %s,0" % (f(-w), f(-w * 0.5), f(w * 0.55), f(w * 0.05), f(w * 0.5), f(w * 0.55), f(w)), lw)
        else:
            pic.line("M%s,0 Q0,%s %s,0" % (f(-w), f(w * 0.9), f(w)), lw)
    elif mood == "open":
        d = "M%s,%s Q0,%s %s,%s Q%s,%s 0,%s Q%s,%s %s,%s Z" % (
            f(-w * 0.8), f(-1), f(1), f(w * 0.8), f(-1), f(w * 0.8), f(w * 1.05), f(w * 1.05), f(-w * 0.8), f(w * 1.05), f(-w * 0.8), f(-1))
        tongue = pic.flat(ell(0, w * 0.95, w * 0.5, w * 0.36), "red_lt")
        pic.shape(d, "red_dk", sw=lw / 2, shade=False, inner=tongue)
    elif mood == "sad":
        pic.line("M%s,%s Q0,%s %s,%s" % (f(-w * 0.7), f(w * 0.55), f(-w * 0.1), f(w * 0.7), f(w * 0.55)), lw)
    return pic


def face_offsets(s):
    """Eye and mouth centres in head-bone space (y up)."""
    m = metrics(s)
    c = m["head_c"]
    return (0.0, c + s["eye_y"] * s["hh"]), (0.0, c + s["mouth_y"] * s["hh"])


# ---- body


def draw_torso(s):
    m = metrics(s)
    bottom, top = -m["torso_bottom"], -m["torso_top"]      # picture y (down)
    bw, tw = s["torso_w"] / 2.0, s["shoulder_w"] / 2.0
    h = bottom - top
    pic = Pic(box_around(bw + 3, top - 2, bottom + 2))
    if s["neck"]:
        pts = [(0, top), (tw * 0.55, top + 2), (tw * 0.6, top + s["neck"]), (tw, top + s["neck"] + 16),
               (bw, bottom - h * 0.3), (bw * 0.84, bottom - 4), (0, bottom), (-bw * 0.84, bottom - 4),
               (-bw, bottom - h * 0.3), (-tw, top + s["neck"] + 16), (-tw * 0.6, top + s["neck"]), (-tw * 0.55, top + 2)]
    else:
        pts = [(0, top), (tw, top + 8), (bw, bottom - h * 0.32), (bw * 0.86, bottom - 4), (0, bottom),
               (-bw * 0.86, bottom - 4), (-bw, bottom - h * 0.32), (-tw, top + 8)]
    body = smooth(pts)
    if "fleece" in s["marks"]:
        ny = top + s["neck"] + 6
        body = blob(0, (ny + bottom) / 2.0, bw * 1.02, (bottom - ny) / 2.0, 48, lambda t: 1 + 0.045 * math.cos(9 * t))
        neckd = capsule(0, top + 4, 0, ny + 12, tw * 0.6)
        pic.shape(neckd, s["fur"], off=(-3, -3), hi=(-tw * 0.3, top + 14, 2.5, 8))
    g = []
    if "belly" in s["marks"]:
        g.append(pic.flat(ell(0, bottom - h * 0.36, bw * 0.62, h * 0.33), s["light"]))
    if "bib" in s["marks"]:
        g.append(pic.flat(smooth([(-tw * 0.9, top + 2), (tw * 0.9, top + 2), (tw * 0.3, top + h * 0.55), (0, top + h * 0.7),
                                  (-tw * 0.3, top + h * 0.55)]), "white"))
    if "panda_vest" in s["marks"]:
        g.append(pic.flat(ell(0, top + 6, bw * 1.2, h * 0.22), s["limb"]))
    if "tiger" in s["marks"]:
        for sg in (-1, 1):
            for k in range(3):
                y = top + h * (0.3 + 0.2 * k)
                g.append(pic.flat("M%s,%s L%s,%s L%s,%s Z" % (f(sg * bw * 1.1), f(y - 4), f(sg * bw * 0.55), f(y + 1), f(sg * bw * 1.1), f(y + 5)), OUT))
        g.append(pic.flat(ell(0, bottom - h * 0.36, bw * 0.55, h * 0.3), s["light"]))
    if "spots" in s["marks"]:
        for x, y, r in ((-0.62, 0.3, 4), (-0.75, 0.5, 3.4), (-0.55, 0.66, 3), (0.66, 0.34, 3.6), (0.74, 0.55, 3), (0.5, 0.7, 3.4)):
            g.append(pic.flat(ell(bw * x, top + h * y, r, r * 0.85), "cream"))
    if "mane" in s["marks"]:
        g.append(pic.flat(ell(0, bottom - h * 0.38, bw * 0.55, h * 0.3), s["light"]))
    pic.shape(body, s.get("body", s["fur"]), off=(-5, -5), hi=(-bw * 0.45, top + h * 0.3, bw * 0.13, h * 0.16, 15), inner="".join(g))
    return pic


def stripes(pic, s, ys, half):
    """Tiger stripes across a limb at the given heights (picture y)."""
    if "tiger" not in s["marks"]:
        return ""
    return "".join(pic.flat("M%s,%s L%s,%s L%s,%s Z" % (f(-half - 2), f(y - 3), f(half * 0.1), f(y + 0.5), f(-half - 2), f(y + 3)), OUT) +
                   pic.flat("M%s,%s L%s,%s L%s,%s Z" % (f(half + 2), f(y - 2), f(-half * 0.1), f(y + 1.5), f(half + 2), f(y + 4)), OUT)
                   for y in ys)


def draw_upper_arm(s, side):
    L, r = s["up_arm"], s["arm_w"] / 2.0
    pic = Pic(box_around(r, -r, L + r))
    pic.shape(capsule(0, 0, 0, L, r), s["limb"], off=(-2.5, -2), hi=(-r * 0.4, L * 0.25, r * 0.2, L * 0.2, 0),
              inner=stripes(pic, s, (L * 0.45,), r))
    return pic


def _lower_arm_shape(pic, s, sw):
    L, r = s["lo_arm"], s["arm_w"] / 2.0
    pr = r * 1.3
    paw = ell(0, L, pr, pr * 0.95)
    g = pic.flat(paw, s["paw"]) if s["paw"] != s["limb"] else ""
    if s["feet"] == "hoof":
        g = pic.flat("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(-pr - 1), f(L + 2), f(pr + 1), f(L + 2), f(pr + 1), f(L + pr + 2), f(-pr - 1), f(L + pr + 2)), s["hoof"])
    pic.shape([capsule(0, 0, 0, L - r * 0.4, r), paw], s["limb"], sw=sw, off=(-2.5, -2), hi=(-r * 0.4, L * 0.35, r * 0.2, L * 0.2, 0),
              inner=stripes(pic, s, (L * 0.3,), r) + g)
    return L, r, pr


def draw_elbow(s, side):
    """The top of the lower arm once more, without its outline, drawn over the upper arm: it
    hides the upper arm's rim where it crosses the lower arm, so the arm reads as one piece
    (straight or bent) while the outer outline stays."""
    r = s["arm_w"] / 2.0
    pic = Pic((-r - 1, -r - 1, r + 1, r + SW + 2))
    cid = pic.uid()
    pic.defs.append('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>' % (
        cid, f(-r - 1), f(-r - 1), f(2 * r + 2), f(2 * r + SW + 3)))
    pic.add('<g clip-path="url(#%s)">' % cid)
    _lower_arm_shape(pic, s, 0)
    pic.add("</g>")
    return pic


def draw_lower_arm(s, side):
    L, r = s["lo_arm"], s["arm_w"] / 2.0
    pr = r * 1.3
    pad = 6 if s.get("hands") == "claws" else 0
    pic = Pic(box_around(pr + 1, -r, L + pr + pad))
    _lower_arm_shape(pic, s, SW)
    if s.get("hands") == "claws":
        for dx in (-pr * 0.55, 0, pr * 0.55):
            pic.shape("M%s,%s L%s,%s L%s,%s Z" % (f(dx - 2.6), f(L + pr * 0.7), f(dx + 2.6), f(L + pr * 0.7), f(dx), f(L + pr + 6)), "cream",
                      sw=1.4, shade=False)
    elif s["feet"] == "frog":
        for dx in (-pr * 0.7, 0, pr * 0.7):
            pic.shape(ell(dx, L + pr * 0.75, 3.4, 3.4), s["paw"], sw=1.6, shade=False)
    return pic


def draw_leg(s, side):
    L = s["hip"]
    r = s["leg_w"] / 2.0
    sg = -1 if side == "l" else 1
    fx, fy = s["foot"]
    if s["feet"] == "frog":
        fx, fy = 24, 9
    pic = Pic(box_around(max(r, fx + 4), -4, L + 1))
    foot = ell(sg * 4, L - fy, fx, fy)
    leg = capsule(0, 0, sg * 1.5, L - fy, r)
    g = ""
    if s["feet"] == "hoof":
        foot = ell(sg * 1.5, L - fy * 0.9, r * 1.08, fy * 0.9)
        g = pic.flat("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(-r * 2), f(L - fy * 1.2), f(r * 2), f(L - fy * 1.2), f(r * 2), f(L + 2), f(-r * 2), f(L + 2)), s["hoof"])
    elif s["paw"] != s["legc"] and s["species"] != "panda":
        g = pic.flat(ell(sg * 4, L - fy * 0.8, fx * 0.8, fy * 0.6), s["paw"])
    pic.shape([leg, foot], s["legc"], off=(-3, -2.5), hi=(-r * 0.4, L * 0.3, r * 0.2, L * 0.16, 0),
              inner=stripes(pic, s, (L * 0.35, L * 0.6), r) + g)
    if s["feet"] == "frog":
        for k in (-1, 0, 1):
            pic.shape(ell(sg * 4 + k * fx * 0.65, L - fy * 0.55, 4, 4), s["legc"], sw=1.6, shade=False)
    return pic


def draw_tail(s):
    kind = s["tail"]
    if not kind:
        return None
    fur = s["fur"]
    if kind == "curl":
        pic = Pic((-6, -70, 52, 10))
        pic.tube("M0,0 C20,-4 34,-10 34,-30 C34,-48 18,-52 18,-40", 11, fur)
        return pic
    if kind == "striped":
        pic = Pic((-6, -72, 54, 10))
        d = "M0,0 C22,-4 36,-12 36,-32 C36,-50 20,-54 20,-42"
        pic.tube(d, 11, fur, extra='<path d="%s" fill="none" stroke="%s" stroke-width="11" stroke-dasharray="5 9" stroke-dashoffset="-6"/>' % (d, OUT))
        return pic
    if kind == "thin":
        pic = Pic((-4, -46, 62, 8))
        pic.tube("M0,0 C24,4 40,-2 46,-18 C50,-30 44,-38 38,-34", 5, "pink", hi=False)
        return pic
    if kind == "wag":
        pic = Pic((-6, -42, 36, 8))
        pic.tube("M0,0 C12,-4 22,-14 24,-32", 10, s["earc"])
        return pic
    if kind == "bushy":
        pic = Pic((-8, -72, 62, 12))
        d = smooth([(0, -6), (26, -10), (48, -36), (46, -62), (30, -60), (22, -38), (4, 6)])
        tip = pic.flat(ell(44, -58, 16, 14), "white")
        pic.shape(d, fur, off=(-4, -4), hi=(28, -40, 3.5, 9, 30), inner=tip)
        return pic
    if kind == "pompom":
        pic = Pic((-4 - SW, -22 - SW, 26 + SW, 6 + SW))
        colour = "white" if s["species"] in ("rabbit", "panda") else fur
        pic.shape(blob(12, -8, 13, 12, 30, lambda t: 1 + 0.08 * math.cos(6 * t)), colour, off=(-2, -2.5), hi=(8, -13, 3, 2))
        return pic
    if kind == "pig":
        pic = Pic((-4, -34, 36, 8))
        pic.tube("M0,0 C10,0 20,-6 20,-16 C20,-24 10,-24 10,-17 C10,-10 22,-10 28,-20", 5, fur, hi=False)
        return pic
    if kind == "tuft":
        pic = Pic((-6, -34, 26, 8))
        d = smooth([(0, -2), (14, -10), (16, -26), (8, -26), (2, 4)])
        pic.shape(d, fur, off=(-2, -2), hi=(9, -18, 2, 4), inner=pic.flat(ell(12, -24, 7, 6), "white"))
        return pic
    if kind == "puff":
        pic = Pic((-4 - SW, -26 - SW, 28 + SW, 6 + SW))
        pic.shape(blob(13, -10, 14, 14, 36, lambda t: 1 + 0.1 * math.cos(7 * t)), "white", off=(-2, -2.5), hi=(9, -15, 3, 2))
        return pic
    if kind == "hair":
        pic = Pic((-6, -30, 50, 58))
        d = smooth([(0, -6), (22, -20), (36, -8), (40, 20), (34, 48), (24, 34), (14, 12), (0, 6)])
        pic.shape(d, "outline", off=(-3, -3), shade=False, hi=(26, 0, 3, 10, 10))
        pic.line("M20,-6 Q32,12 30,36", 1.6, "brown_dk")
        return pic
    if kind == "stub":
        pic = Pic((-4 - SW, -14 - SW, 20 + SW, 4 + SW))
        pic.tube("M0,0 L12,-6", 7, "pink", hi=False)
        return pic
    raise BuildError("rig: unknown tail kind %r" % kind)


def draw_shadow(s):
    rx = max(s["torso_w"], s["hw"]) * 0.52
    pic = Pic((-rx, -10, rx, 10))
    gid = pic.uid()
    pic.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="%s" stop-opacity="0.42"/>'
                    '<stop offset="0.6" stop-color="%s" stop-opacity="0.3"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
                    '</radialGradient>' % (gid, SHADE, SHADE, SHADE))
    pic.add('<ellipse cx="0" cy="0" rx="%s" ry="9.5" fill="url(#%s)"/>' % (f(rx), gid))
    return pic


# ---- costumes (drawn in head-bone space: pivot at the neck)


def draw_costume(s, name):
    m = metrics(s)
    hw, hh = s["hw"], s["hh"]
    c = -m["head_c"]                     # head centre, picture y
    top = c - hh / 2.0
    if name == "desert_hat":
        bw = hw * 0.68
        by = top + hh * 0.2
        ch = hh * 0.42
        pic = Pic((-bw - SW - 2, by - ch - SW - 4, bw + SW + 2, by + 14 + SW))
        brim = smooth([(-bw, by - 8), (-bw * 0.6, by + 4), (0, by + 8), (bw * 0.6, by + 4), (bw, by - 8), (bw * 0.7, by - 2),
                       (0, by - 3), (-bw * 0.7, by - 2)])
        crown = smooth([(-hw * 0.34, by), (-hw * 0.32, by - ch * 0.8), (-hw * 0.12, by - ch), (0, by - ch * 0.86),
                        (hw * 0.12, by - ch), (hw * 0.32, by - ch * 0.8), (hw * 0.34, by)])
        band = pic.flat("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(-hw * 0.4), f(by - 12), f(hw * 0.4), f(by - 12), f(hw * 0.4), f(by), f(-hw * 0.4), f(by)), "red")
        pic.shape(crown, "brown", off=(-4, -4), hi=(-hw * 0.18, by - ch * 0.65, 4, 7, 15), inner=band)
        pic.shape(brim, "brown", off=(-3, -3), hi=(-bw * 0.6, by - 4, 8, 2, 10))
        pic.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>'
                % (star_points(0, by - 6, 7.5), P["gold"], OUT))
        return pic
    if name == "diving_mask":
        (_ex, ey), _ = face_offsets(s)
        y = -ey
        dx, rx, ry = eye_geometry(s)
        mw, mh = dx + rx + 9, ry + 9
        pic = Pic((-hw / 2.0 - SW - 4, y - mh - 60, hw / 2.0 + 30, y + mh + SW + 4))
        # strap across the head, then the snorkel behind the frame
        pic.add('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
            f(-hw / 2.0 - 2), f(y - 2), f(hw / 2.0 + 2), f(y - 2), OUT, f(12 + 2 * SW * 0.5)))
        pic.add('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % (
            f(-hw / 2.0 - 1), f(y - 2), f(hw / 2.0 + 1), f(y - 2), P["blue_dk"]))
        sx = hw / 2.0 + 12
        pic.tube("M%s,%s Q%s,%s %s,%s" % (f(mw - 4), f(y + mh * 0.6), f(sx), f(y + mh * 0.8), f(sx), f(y)), 8, "yellow")
        pic.tube("M%s,%s L%s,%s" % (f(sx), f(y), f(sx), f(y - mh - 44)), 8, "yellow",
                 extra='<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="8" stroke-dasharray="6 7"/>' % (
                     f(sx), f(y - mh - 10), f(sx), f(y - mh - 44), P["orange"]))
        frame = smooth([(-mw, y - mh * 0.4), (-mw * 0.7, y - mh), (0, y - mh * 0.85), (mw * 0.7, y - mh), (mw, y - mh * 0.4),
                        (mw * 0.85, y + mh * 0.7), (mw * 0.3, y + mh * 0.8), (0, y + mh * 0.5), (-mw * 0.3, y + mh * 0.8),
                        (-mw * 0.85, y + mh * 0.7)])
        glass = smooth([(-mw + 6, y - mh * 0.35), (-mw * 0.65, y - mh + 6), (0, y - mh * 0.85 + 6), (mw * 0.65, y - mh + 6),
                        (mw - 6, y - mh * 0.35), (mw * 0.8 - 5, y + mh * 0.6 - 4), (mw * 0.3, y + mh * 0.8 - 6), (0, y + mh * 0.5 - 5),
                        (-mw * 0.3, y + mh * 0.8 - 6), (-mw * 0.8 + 5, y + mh * 0.6 - 4)])
        mid = pic.uid()
        pic.defs.append('<mask id="%s"><rect x="-500" y="-500" width="1000" height="1000" fill="white"/><path d="%s" fill="black"/></mask>'
                        % (mid, glass))
        pic.add('<g mask="url(#%s)">' % mid)
        pic.shape(frame, "orange", off=(-3, -3), hi=(-mw * 0.6, y - mh * 0.75, 6, 2.5, -10))
        pic.add('</g>')
        pic.add('<path d="%s" fill="%s" opacity="0.28" stroke="%s" stroke-width="2"/>' % (glass, P["blue"], OUT))
        pic.add('<path d="M%s,%s L%s,%s" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.7"/>' % (
            f(-mw * 0.55), f(y + mh * 0.25), f(-mw * 0.25), f(y - mh * 0.6)))
        return pic
    if name == "space_helmet":
        r = max(hw, hh) * 0.66
        cy = c - 2
        pic = Pic((-r - SW - 4, cy - r - 22, r + SW + 4, cy + r + 14))
        pic.line("M0,%s L0,%s" % (f(cy - r), f(cy - r - 12)), 3.2)
        pic.shape(ell(0, cy - r - 14, 5.5, 5.5), "red", sw=2, off=(-1.5, -1.5), hi=(-1.8, cy - r - 16, 1.6, 1.2))
        pic.add('<path d="%s" fill="%s" opacity="0.25"/>' % (ell(0, cy, r, r), P["blue_lt"]))
        pic.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (ell(0, cy, r, r), OUT, f(SW)))
        pic.add('<path d="M%s,%s A%s,%s 0 0 1 %s,%s" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.75"/>'
                % (f(-r * 0.72), f(cy - r * 0.2), f(r * 0.78), f(r * 0.78), f(-r * 0.3), f(cy - r * 0.68)))
        pic.add('<path d="%s" fill="#FFFFFF" opacity="0.75"/>' % ell(-r * 0.12, cy - r * 0.75, 3, 2.4))
        ry = 9
        pic.shape([capsule(-r * 0.7, cy + r * 0.86, r * 0.7, cy + r * 0.86, ry)], "grey_fur", off=(-2, -3), hi=(-r * 0.4, cy + r * 0.86 - 4, 8, 2, 0))
        return pic
    if name == "cap":
        cw = hw * 0.5
        by = top + hh * 0.26
        ch = hh * 0.36
        pic = Pic((-cw - SW - 4, by - ch - SW - 8, cw + SW + 4, by + 16 + SW))
        dome = smooth([(-cw, by), (-cw * 0.9, by - ch * 0.6), (-cw * 0.45, by - ch * 0.98), (0, by - ch * 1.02), (cw * 0.45, by - ch * 0.98),
                       (cw * 0.9, by - ch * 0.6), (cw, by), (0, by + 3)])
        panel = pic.flat(ell(0, by - ch * 0.45, cw * 0.42, ch * 0.5), "white")
        pic.shape(dome, "red", off=(-4, -4), hi=(-cw * 0.55, by - ch * 0.6, 4, 7, 20), inner=panel)
        pic.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>'
                % (star_points(0, by - ch * 0.45, 8), P["gold"], OUT))
        pic.shape(ell(0, by - ch - 1, 4.5, 3.2), "red_dk", sw=1.8, shade=False)
        visor = smooth([(-cw * 0.95, by - 2), (0, by - 6), (cw * 0.95, by - 2), (cw * 0.7, by + 10), (0, by + 13), (-cw * 0.7, by + 10)])
        pic.shape(visor, "red_dk", off=(-2, -3), hi=(-cw * 0.5, by + 2, 7, 1.8, 5))
        return pic
    raise BuildError("rig: unknown costume %r" % name)


# ---------------------------------------------------------------- the skeleton


class Rig:
    """A recipe: one animal kind, its costumes and the shared motions, rendered at `scale`."""

    def __init__(self, species, scale=2, motion_names=None):
        spec(species)
        self.species, self.scale = species, scale
        self.motions = list(motion_names or motions.NAMES)

    def describe(self):
        return repr((self.species, self.scale, self.motions))

    def parts(self):
        """[(region, Pic)] in a stable order."""
        s = spec(self.species)
        out = [("shadow", draw_shadow(s)), ("head", draw_head(s)), ("torso", draw_torso(s))]
        for side in ("l", "r"):
            out += [("arm_up_" + side, draw_upper_arm(s, side)), ("arm_lo_" + side, draw_lower_arm(s, side)),
                    ("arm_jt_" + side, draw_elbow(s, side)),
                    ("leg_" + side, draw_leg(s, side))]
            e = ear_parts(s, side)
            if e:
                out.append(("ear_" + side, e[0]))
        t = draw_tail(s)
        if t:
            out.append(("tail", t))
        for mood in ("open", "closed", "happy"):
            out.append(("eyes_" + mood, draw_eyes(s, mood)))
        for mood in ("smile", "open", "sad"):
            out.append(("mouth_" + mood, draw_mouth(s, mood)))
        for name in COSTUMES:
            out.append((name, draw_costume(s, name)))
        return out

    def document(self, parts):
        s = spec(self.species)
        m = metrics(s)
        pics = dict(parts)
        sx, sy = m["shoulder"]
        bones = [
            {"name": "root"},
            {"name": "shadow", "parent": "root"},
            {"name": "hip", "parent": "root", "y": m["hip"]},
            {"name": "leg_l", "parent": "hip", "x": -m["leg_x"], "length": m["hip"], "rotation": 0},
            {"name": "leg_r", "parent": "hip", "x": m["leg_x"], "length": m["hip"]},
            {"name": "tail", "parent": "hip", "x": round(s["torso_w"] * 0.3, 2), "y": 4},
            {"name": "torso", "parent": "hip", "length": m["torso_top"]},
            {"name": "arm_l", "parent": "torso", "x": -sx, "y": sy, "length": s["up_arm"], "rotation": -9},
            {"name": "arm_l_lo", "parent": "arm_l", "y": -s["up_arm"], "length": s["lo_arm"]},
            {"name": "arm_r", "parent": "torso", "x": sx, "y": sy, "length": s["up_arm"], "rotation": 9},
            {"name": "arm_r_lo", "parent": "arm_r", "y": -s["up_arm"], "length": s["lo_arm"]},
            {"name": "head", "parent": "torso", "y": m["head_y"], "length": s["hh"]},
        ]
        ears = {}
        for side in ("l", "r"):
            e = ear_parts(s, side)
            if e:
                ears[side] = e
                bones.append({"name": "ear_" + side, "parent": "head", "x": round(e[1], 2), "y": round(e[2], 2)})
            else:
                bones.append({"name": "ear_" + side, "parent": "head", "x": (-1 if side == "l" else 1) * round(s["hw"] * 0.3, 2),
                              "y": round(m["head_c"] + s["hh"] * 0.35, 2)})
        for b in bones:
            for k in ("x", "y", "length", "rotation"):
                if k in b:
                    b[k] = _num(b[k])
                    if b[k] == 0:
                        del b[k]
        (ex, ey), (mx, my) = face_offsets(s)
        slot_order = ["shadow", "tail", "leg_l", "leg_r", "torso"]
        ear_slots = ["ear_l", "ear_r"]
        face = ["head", "eyes", "mouth"]
        slot_order += face + ear_slots if s["ears_front"] else ear_slots + face
        # Arms in front of the head: raised paws (wave, cheer) stay visible beside it.
        slot_order += ["arm_l_lo", "arm_l", "arm_l_jt", "arm_r_lo", "arm_r", "arm_r_jt", "costume"]
        slot_bone = {"shadow": "shadow", "eyes": "head", "mouth": "head", "costume": "head", "arm_l_jt": "arm_l_lo", "arm_r_jt": "arm_r_lo"}
        setup = {"shadow": "shadow", "tail": "tail" if "tail" in pics else None, "leg_l": "leg_l", "leg_r": "leg_r",
                 "torso": "torso", "arm_l": "arm_up_l", "arm_l_lo": "arm_lo_l", "arm_r": "arm_up_r", "arm_r_lo": "arm_lo_r",
                 "arm_l_jt": "arm_jt_l", "arm_r_jt": "arm_jt_r",
                 "ear_l": "ear_l" if "l" in ears else None, "ear_r": "ear_r" if "r" in ears else None,
                 "head": "head", "eyes": "eyes_open", "mouth": "mouth_smile", "costume": "costume"}
        slots = []
        for name in slot_order:
            sl = {"name": name, "bone": slot_bone.get(name, name)}
            if setup[name]:
                sl["attachment"] = setup[name]
            slots.append(sl)

        def att(region, dx=0.0, dy=0.0, rot=0.0):
            pic = pics[region]
            cx, cy = pic.centre()
            if rot:
                a = math.radians(rot)
                cx, cy = cx * math.cos(a) - cy * math.sin(a), cx * math.sin(a) + cy * math.cos(a)
            w, h = pic.size()
            a = {"x": _num(cx + dx), "y": _num(cy + dy)}
            if rot:
                a["rotation"] = _num(rot)
            a["width"], a["height"] = w, h
            return a

        default = {
            "shadow": {"shadow": att("shadow")},
            "leg_l": {"leg_l": att("leg_l")}, "leg_r": {"leg_r": att("leg_r")},
            "torso": {"torso": att("torso")},
            "arm_l": {"arm_up_l": att("arm_up_l")}, "arm_l_lo": {"arm_lo_l": att("arm_lo_l")},
            "arm_r": {"arm_up_r": att("arm_up_r")}, "arm_r_lo": {"arm_lo_r": att("arm_lo_r")},
            "arm_l_jt": {"arm_jt_l": att("arm_jt_l")}, "arm_r_jt": {"arm_jt_r": att("arm_jt_r")},
            "head": {"head": att("head")},
            "eyes": {k: att(k, ex, ey) for k in ("eyes_open", "eyes_closed", "eyes_happy")},
            "mouth": {k: att(k, mx, my) for k in ("mouth_smile", "mouth_open", "mouth_sad")},
        }
        if "tail" in pics:
            default["tail"] = {"tail": att("tail")}
        for side, e in ears.items():
            default["ear_" + side] = {"ear_" + side: att("ear_" + side, 0, 0, e[3])}
        skins = {"default": default}
        for name in COSTUMES:
            a = {"path": name}
            a.update(att(name))
            skins[name] = {"costume": {"costume": a}}
        anims = motions.build(self.motions, m)
        return {"skeleton": {"hash": "", "spine": SPINE_VERSION, "width": _num(m["height"]), "height": _num(m["height"]), "images": ""},
                "bones": bones, "slots": slots, "skins": skins, "animations": anims}

    def build(self, out):
        """{relative output path: bytes} for out.json, out.atlas and out.png."""
        parts = self.parts()
        items = [(name, pic.svg(self.scale)) for name, pic in parts]
        w, h, placed = pack.pack(items, 2048, out)
        doc = self.document(parts)
        return one_page_files(out, doc, w, h, placed)


def _num(v):
    r = round(float(v), 2)
    return int(r) if r == int(r) else r
