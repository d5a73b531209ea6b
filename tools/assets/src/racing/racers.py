"""The five racers: the rigs of tpassets/rig.py (rabbit, tiger, deer, alpaca, horse) put into
one skeleton, each under a bone of its own that places and scales it, each with a running
gait of its own, and a dust puff or two kicked up behind its feet.

What the race relies on:
- one looped animation per animal, "rabbitRun", "tigerRun", "deerRun", "aplacaRun",
  "horesRun" (the code's spellings); the setup pose draws nothing, and an animation switches
  on its own animal's slots at time 0, so after a reset to the setup pose only that animal
  shows;
- the skeleton node sits at the standing figure's position plus the animal's run offset, so
  animal k is drawn with the centre of its standing box at (0, -offset) of skeleton space: it
  covers its standing figure exactly when it starts to run;
- the gaits are timed for 160 points per second (the animations play at speed / 160): during
  a stance a foot sweeps back under the body at about that speed, so at any speed the feet
  keep pace with the scrolling ground.

The standing figures of the layout are the same rigs in their setup pose, drawn at the same
scale by pose.py, so the runner that replaces a figure is the figure, part for part."""
import math

import pose
from tpassets import draw as D
from tpassets import pack, rig, svg
from tpassets.motions import Motion
from tpassets.skeleton import SPINE_VERSION, one_page_files

# index, species, animation, run offset y (code), scale, lane ground line (layout y)
RACERS = [
    (1, "rabbit", "rabbitRun", -210, 0.46, 530),
    (2, "tiger", "tigerRun", -160, 0.5, 454),
    (3, "deer", "deerRun", -25, 0.5, 378),
    (4, "alpaca", "aplacaRun", 90, 0.5, 302),
    (5, "horse", "horesRun", 170, 0.54, 226),
]
FIGURE_X = 880
# Pixels per skeleton unit of the part pictures: twice the placed scale of the largest animal,
# so the runners are as sharp as the @2x pictures on large screens.
PART_SCALE = 1.12
SPEED = 160.0


def rig_doc(species):
    r = rig.Rig(species, scale=1)
    every = r.parts()
    doc = r.document(every)
    parts = [(n, p) for n, p in every if n not in rig.COSTUMES]
    doc["slots"] = [s for s in doc["slots"] if s["name"] != "costume"]
    doc["skins"] = {"default": doc["skins"]["default"]}
    return doc, dict(parts), rig.metrics(rig.spec(species))


def standing(species):
    """(placements, box) of the rig's setup pose, in rig units."""
    doc, _pics, _m = rig_doc(species)
    placed = pose.placements(doc)
    return placed, pose.bounds(placed)


def figure_svg(species, scale):
    """The standing figure: the rig's setup pose drawn at `scale`, cut to its box."""
    doc, pics, _m = rig_doc(species)
    placed = pose.placements(doc)
    box = pose.bounds(placed)
    w = int(math.ceil((box[2] - box[0]) * scale))
    h = int(math.ceil((box[3] - box[1]) * scale))
    return D.doc(w, h, pose.picture(placed, pics, box, scale))


def figure_size(species, scale):
    _p, box = standing(species)
    return int(math.ceil((box[2] - box[0]) * scale)), int(math.ceil((box[3] - box[1]) * scale))


def figure_centre_y(species, scale, ground):
    """Layout y of a figure's centre whose feet (the rig's root) stand on `ground`."""
    _p, box = standing(species)
    h = figure_size(species, scale)[1]
    return ground + box[1] * scale + h / 2.0


def head_svg(species, size, ring=None):
    """The rig's head (head, ears, eyes, mouth) fitted into a square of `size` points."""
    doc, pics, _m = rig_doc(species)
    placed = pose.placements(doc, slots={"head", "ear_l", "ear_r", "eyes", "mouth"})
    x0, y0, x1, y1 = pose.bounds(placed)
    s = size / max(x1 - x0, y1 - y0)
    w, h = (x1 - x0) * s, (y1 - y0) * s
    body = pose.picture(placed, pics, (x0, y0, x1, y1), s)
    return '<g transform="translate(%s,%s)">%s</g>' % (D._n((size - w) / 2), D._n((size - h) / 2), body)


# ---------------------------------------------------------------- gaits

class Gait(Motion):
    """A loop of T seconds: every timeline ends on its first value at T."""

    def loop(self, kind, bone, *keys):
        keys = sorted(keys, key=lambda k: k[0])
        first = keys[0]
        end = (self.duration,) + tuple(v for v in first[1:] if not isinstance(v, str))
        getattr(self, kind)(bone, *(list(keys) + [end]))
        return self

    def lagged(self, kind, bone, lag, *keys):
        """The keys moved later by `lag`, wrapped round the loop (the value at the loop's
        start found by linear interpolation)."""
        T = self.duration
        vals = [(k[0], tuple(v for v in k[1:] if not isinstance(v, str))) for k in sorted(keys, key=lambda k: k[0])]
        vals.append((T, vals[0][1]))
        shifted = sorted(((t + lag) % T, v) for t, v in vals[:-1])
        # value at time 0 after the shift = original value at T - lag
        at = (T - lag) % T
        for (t0, v0), (t1, v1) in zip(vals, vals[1:]):
            if t0 <= at <= t1:
                u = 0 if t1 == t0 else (at - t0) / (t1 - t0)
                start = tuple(a + (b - a) * u for a, b in zip(v0, v1))
                break
        pts = [(0.0, start)] + [p for p in shifted if p[0] > 1e-6]
        return self.loop(kind, bone, *[(t,) + v for t, v in pts])


def rabbit_run(m):
    """Hops: both feet push off together, a high arc with the paws held out front, a squash on
    landing; the long ears stream back on the way up and flop forward as it lands."""
    T = 0.5
    mo = Gait(T)
    up, dip = m["height"] * 0.15, m["hip"] * 0.18
    mo.loop("move", "hip", (0, 0, -dip), (0.08, 0, 0, "out"), (0.25, 0, up, "in"), (0.42, 0, 0))
    for leg, lag in (("leg_l", 0.0), ("leg_r", 0.015)):
        mo.lagged("rotate", leg, lag, (0, 2), (0.08, 30), (0.25, -4), (0.42, -28))
        mo.lagged("scale", leg, lag, (0, 1, 1), (0.08, 1, 1.05), (0.2, 1, 0.8), (0.36, 1, 0.96), (0.42, 1, 1))
    mo.loop("scale", "torso", (0, 1.08, 0.9), (0.08, 0.93, 1.1), (0.22, 1, 1), (0.42, 0.98, 1.04))
    mo.loop("rotate", "torso", (0, 8), (0.08, 14), (0.25, 6), (0.42, 3))
    mo.loop("rotate", "arm_l", (0, -40), (0.1, -22), (0.25, -70), (0.42, -58))
    mo.lagged("rotate", "arm_r", 0.03, (0, -36), (0.1, -18), (0.25, -64), (0.42, -52))
    mo.loop("rotate", "arm_l_lo", (0, 30), (0.1, 10), (0.25, 40), (0.42, 36))
    mo.lagged("rotate", "arm_r_lo", 0.03, (0, 28), (0.1, 8), (0.25, 38), (0.42, 34))
    mo.loop("rotate", "head", (0, -6), (0.08, -12), (0.25, -3), (0.42, -2))
    mo.loop("move", "head", (0, 0, -3), (0.1, 0, 2), (0.3, 0, 0), (0.44, 0, -1))
    mo.loop("rotate", "ear_l", (0, 2), (0.12, -34, "out"), (0.3, -14), (0.44, 8))
    mo.lagged("rotate", "ear_r", 0.04, (0, 2), (0.12, -30, "out"), (0.3, -12), (0.44, 10))
    mo.loop("rotate", "tail", (0, 0), (0.1, -18), (0.3, 16))
    mo.loop("scale", "shadow", (0, 1.05, 1.05), (0.08, 1, 1), (0.25, 0.62, 0.62), (0.42, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (0.16, "eyes_happy"), (0.38, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.42, 34, 0.3, 1.0), (0.47, 12, 0.26, 0.7)]


def tiger_run(m):
    """Bounds: long and low, leaning far forward; the hind legs drive together, the front paws
    reach out like a pounce, the striped tail streams behind."""
    T = 0.45
    mo = Gait(T)
    up, dip = m["height"] * 0.1, m["hip"] * 0.12
    mo.loop("move", "hip", (0, 0, -dip), (0.12, -4, 0, "out"), (0.24, -6, up, "in"), (0.38, -2, 0))
    mo.loop("rotate", "torso", (0, 28), (0.12, 18), (0.24, 22), (0.38, 34))
    mo.loop("scale", "torso", (0, 1.06, 0.9), (0.12, 0.94, 1.1), (0.24, 1, 1.04), (0.38, 1.04, 0.94))
    mo.loop("rotate", "head", (0, -20), (0.12, -14), (0.24, -18), (0.38, -27))
    for leg, lag in (("leg_l", 0.0), ("leg_r", 0.03)):
        mo.lagged("rotate", leg, lag, (0, -30), (0.12, 38), (0.24, 30), (0.38, -20))
        mo.lagged("scale", leg, lag, (0, 1, 1), (0.12, 1, 1.04), (0.3, 1, 0.78), (0.38, 1, 0.95))
    mo.loop("rotate", "arm_l", (0, 10), (0.12, -30), (0.24, -112), (0.38, -62))
    mo.lagged("rotate", "arm_r", 0.025, (0, 14), (0.12, -24), (0.24, -104), (0.38, -56))
    mo.loop("rotate", "arm_l_lo", (0, 0), (0.24, -12), (0.38, 22))
    mo.lagged("rotate", "arm_r_lo", 0.025, (0, 0), (0.24, -10), (0.38, 24))
    mo.loop("rotate", "ear_l", (0, -24), (0.14, -34), (0.3, -18))
    mo.lagged("rotate", "ear_r", 0.03, (0, -22), (0.14, -32), (0.3, -16))
    mo.loop("rotate", "tail", (0, -34), (0.12, -12), (0.26, -40), (0.38, -24))
    mo.loop("scale", "shadow", (0, 1.05, 1.05), (0.12, 1, 1), (0.24, 0.78, 0.78), (0.38, 1, 1))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.38, 30, 0.3, 1.0), (0.08, 6, 0.26, 0.8)]


def deer_run(m):
    """Leaps lightly: a quick crouch, a high floating split leap with the front hooves tucked,
    a soft landing on the other foot; the white tail flicks up."""
    T = 0.6
    mo = Gait(T)
    up, dip = m["height"] * 0.22, m["hip"] * 0.12
    mo.loop("move", "hip", (0, 0, 0), (0.06, 0, -dip), (0.14, 0, 0, "out"), (0.32, 0, up, "in"), (0.5, 0, 0),
            (0.55, 0, -dip * 0.6))
    mo.loop("rotate", "torso", (0, 6), (0.14, 13), (0.32, 4), (0.5, 1))
    mo.loop("scale", "torso", (0, 1, 1), (0.06, 1.06, 0.92), (0.14, 0.95, 1.08), (0.32, 1, 1), (0.5, 0.98, 1.03), (0.55, 1.05, 0.93))
    mo.loop("rotate", "leg_l", (0, -6), (0.06, 8), (0.14, 38), (0.32, 46), (0.46, 28))
    mo.loop("scale", "leg_l", (0, 1, 1), (0.14, 1, 1.04), (0.32, 1, 0.76), (0.46, 1, 0.86))
    mo.loop("rotate", "leg_r", (0, 26), (0.06, 30), (0.14, -10), (0.32, -50), (0.5, -20))
    mo.loop("scale", "leg_r", (0, 1, 1), (0.2, 1, 0.8), (0.34, 1, 0.92), (0.46, 1, 1))
    mo.loop("rotate", "arm_l", (0, -10), (0.14, -50), (0.32, -82), (0.5, -22))
    mo.lagged("rotate", "arm_r", 0.03, (0, -6), (0.14, -44), (0.32, -74), (0.5, -18))
    mo.loop("rotate", "arm_l_lo", (0, 0), (0.14, 60), (0.32, 88), (0.5, 12))
    mo.lagged("rotate", "arm_r_lo", 0.03, (0, 0), (0.14, 56), (0.32, 84), (0.5, 10))
    mo.loop("rotate", "head", (0, 0), (0.14, -8), (0.32, 3), (0.5, -5))
    mo.loop("rotate", "ear_l", (0, 0), (0.16, -24), (0.34, -8), (0.52, 8))
    mo.lagged("rotate", "ear_r", 0.04, (0, 0), (0.16, -22), (0.34, -6), (0.52, 10))
    mo.loop("rotate", "tail", (0, 0), (0.14, 26), (0.32, 8), (0.5, 32))
    mo.loop("scale", "shadow", (0, 1, 1), (0.14, 1, 1), (0.32, 0.6, 0.6), (0.5, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (0.2, "eyes_happy"), (0.44, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"))
    return mo, [(0.5, 30, 0.3, 0.8), (0.1, 2, 0.22, 0.55)]


def alpaca_run(m):
    """Trots: short bouncy diagonal steps with high prancing knees, the fluffy body wobbling and
    the head bobbing on its long neck a moment behind."""
    T = 0.4
    mo = Gait(T)
    up = m["height"] * 0.045
    mo.loop("move", "hip", (0, 0, 0, "out"), (0.1, 0, up, "in"), (0.2, 0, 0, "out"), (0.3, 0, up, "in"))
    mo.loop("rotate", "torso", (0, 5), (0.1, 8), (0.2, 5), (0.3, 8))
    mo.loop("scale", "torso", (0, 1.04, 0.96), (0.1, 0.98, 1.03), (0.2, 1.04, 0.96), (0.3, 0.98, 1.03))
    mo.loop("rotate", "leg_l", (0, -28), (0.2, 28, "in"), (0.3, 0, "out"))
    mo.loop("scale", "leg_l", (0, 1, 1), (0.2, 1, 1), (0.3, 1, 0.72))
    mo.loop("rotate", "leg_r", (0, 28, "in"), (0.1, 0, "out"), (0.2, -28))
    mo.loop("scale", "leg_r", (0, 1, 1), (0.1, 1, 0.72), (0.2, 1, 1))
    mo.loop("rotate", "arm_r", (0, -40), (0.2, -4), (0.3, -30))
    mo.loop("rotate", "arm_r_lo", (0, 66), (0.2, 18), (0.3, 50))
    mo.loop("rotate", "arm_l", (0, -4), (0.1, -30), (0.2, -40))
    mo.loop("rotate", "arm_l_lo", (0, 18), (0.1, 50), (0.2, 66))
    mo.loop("move", "head", (0, 0, 0), (0.08, 0, -4), (0.2, 0, 0), (0.28, 0, -4))
    mo.loop("rotate", "head", (0, -3), (0.12, 3), (0.2, -3), (0.32, 3))
    mo.loop("rotate", "ear_l", (0, 0), (0.12, -16), (0.2, 0), (0.32, -16))
    mo.lagged("rotate", "ear_r", 0.03, (0, 0), (0.12, -14), (0.2, 0), (0.32, -14))
    mo.loop("rotate", "tail", (0, 0), (0.1, 16), (0.2, 0), (0.3, 16))
    mo.loop("scale", "shadow", (0, 1, 1), (0.1, 0.92, 0.92), (0.2, 1, 1), (0.3, 0.92, 0.92))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"))
    return mo, [(0.2, 20, 0.24, 0.7), (0.0, 20, 0.24, 0.7)]


def horse_run(m):
    """Gallops: the body rocks front-down and back-down, the hind legs land one just after the
    other, the front hooves fold and reach far forward, the head nods and the tail flies."""
    T = 0.42
    mo = Gait(T)
    up, dip = m["height"] * 0.1, m["hip"] * 0.08
    mo.loop("move", "hip", (0, 0, 0, "out"), (0.16, 0, up, "in"), (0.3, 0, 0), (0.36, 0, -dip))
    mo.loop("rotate", "torso", (0, 18), (0.1, 24), (0.21, 10), (0.32, 2))
    mo.loop("scale", "torso", (0, 1.02, 0.97), (0.16, 0.97, 1.04), (0.3, 1.04, 0.95))
    mo.loop("rotate", "head", (0, -16), (0.1, -24), (0.21, -8), (0.32, -2))
    for leg, lag in (("leg_l", 0.0), ("leg_r", 0.05)):
        mo.lagged("rotate", leg, lag, (0, -30), (0.16, 32), (0.28, 40))
        mo.lagged("scale", leg, lag, (0, 1, 1), (0.16, 1, 1.03), (0.3, 1, 0.74))
    mo.loop("rotate", "arm_l", (0, -20), (0.1, 10), (0.2, -40), (0.3, -96))
    mo.lagged("rotate", "arm_r", 0.04, (0, -16), (0.1, 14), (0.2, -34), (0.3, -88))
    mo.loop("rotate", "arm_l_lo", (0, 0), (0.1, 0), (0.2, 62), (0.3, 48))
    mo.lagged("rotate", "arm_r_lo", 0.04, (0, 0), (0.1, 0), (0.2, 58), (0.3, 44))
    mo.loop("rotate", "ear_l", (0, -10), (0.12, -20), (0.26, -4))
    mo.lagged("rotate", "ear_r", 0.03, (0, -10), (0.12, -20), (0.26, -4))
    mo.loop("rotate", "tail", (0, -22), (0.14, -6), (0.28, -32))
    mo.loop("scale", "shadow", (0, 1, 1), (0.16, 0.8, 0.8), (0.3, 1, 1))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.02, 26, 0.3, 1.0), (0.3, 4, 0.26, 0.8)]


GAITS = {"rabbit": rabbit_run, "tiger": tiger_run, "deer": deer_run, "alpaca": alpaca_run, "horse": horse_run}


def dust_picture():
    """A puff of dust from the track: three soft round clouds in cream, outlined lightly."""
    w, h = 46, 32
    sw = D.line(30, "background") * 0.8
    g = [D.cel_circle(14, 19, 10, "white", sw, "background", highlight=False),
         D.cel_circle(31, 20, 11, "white", sw, "background", highlight=False),
         D.cel_circle(22, 13, 10, "white", sw, "background")]
    return D.doc(w, h, "".join(g))


def dust_timelines(T, start, x0, life, alpha):
    """Keys of one puff that appears at the foot (x0 behind the root) at `start`, drifts back
    and up while it grows and fades in `life` seconds, then stays hidden for the rest of the
    loop (wrapped round the loop's end)."""
    times = sorted({0.0, T, round(start % T, 4), round((start + life) % T, 4)})
    move, grow, colour = [], [], []
    for t in times:
        u = ((t - start) % T) / life if abs(t - start) > 1e-6 else 0.0
        hidden = u >= 1.0 - 1e-6
        u = min(u, 1.0)
        x, y, s, a = x0 + 40 * u, 6 + 16 * u, 0.8 + 1.1 * u, 0.0 if hidden else alpha * (1 - u * u)
        curve = {"curve": "stepped"} if hidden else {}
        move.append(dict({"time": _n(t), "x": _n(x), "y": _n(y)}, **curve))
        grow.append(dict({"time": _n(t), "x": _n(s), "y": _n(s)}, **curve))
        colour.append(dict({"time": _n(t), "color": "FFFFFF%02X" % int(round(a * 255))}, **curve))
    for lst in (move, grow, colour):
        lst[-1].pop("curve", None)
    return move, grow, colour


def _n(v):
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


class RaceSkeleton:
    """The one skeleton of the five runners (see the module's text)."""

    def describe(self):
        return repr((RACERS, PART_SCALE, SPEED, "gaits v3", [rig.Rig(s).describe() for _i, s, *_r in RACERS]))

    def document(self):
        bones = [{"name": "root"}]
        slots, default, anims, items = [], {}, {}, []
        seen_dust = False
        for index, species, anim, offset, scale, _ground in RACERS:
            p = species + "_"
            doc, pics, m = rig_doc(species)
            placed = pose.placements(doc)
            x0, y0, x1, y1 = pose.bounds(placed)
            # The standing box's centre on (0, -offset).
            bones.append({"name": p + "place", "parent": "root", "x": _n(-scale * (x0 + x1) / 2),
                          "y": _n(-offset - scale * (y0 + y1) / 2), "scaleX": scale, "scaleY": scale})
            for b in doc["bones"]:
                nb = dict(b, name=p + b["name"], parent=p + b["parent"] if "parent" in b else p + "place")
                bones.append(nb)
            mo, puffs = GAITS[species](m)
            dust_slots = []
            for k in range(len(puffs)):
                bones.append({"name": p + "dust%d" % k, "parent": p + "place"})
                dust_slots.append({"name": p + "dust%d" % k, "bone": p + "dust%d" % k})
            rig_slots = [dict(s, name=p + s["name"], bone=p + s["bone"]) for s in doc["slots"]]
            setup = {s["name"]: s.get("attachment") for s in rig_slots}
            for s in rig_slots:
                s.pop("attachment", None)       # the setup pose draws no animal
            slots += dust_slots + rig_slots
            for slot, atts in doc["skins"]["default"].items():
                default[p + slot] = {k: dict(v, path=p + k) for k, v in atts.items()}
            for s in dust_slots:
                default[s["name"]] = {"dust": {"path": "dust", "width": 46, "height": 32}}
            items += [(p + name, pic.svg(PART_SCALE)) for name, pic in sorted(pics.items())]
            if not seen_dust:
                items.append(("dust", _scaled(dust_picture(), PART_SCALE)))
                seen_dust = True
            # The animation: this animal's bones and slots only.
            bt = {p + b: {k: tl[k] for k in sorted(tl)} for b, tl in mo.bones.items()}
            st = {}
            for s in rig_slots:
                short = s["name"][len(p):]
                if short in mo.slots:
                    st[s["name"]] = mo.slots[short]
                elif setup[s["name"]]:
                    st[s["name"]] = {"attachment": [{"time": 0, "name": setup[s["name"]]}]}
            for k, (start, x0d, life, alpha) in enumerate(puffs):
                move, grow, colour = dust_timelines(mo.duration, start, x0d, life, alpha)
                bt[p + "dust%d" % k] = {"scale": grow, "translate": move}
                st[p + "dust%d" % k] = {"attachment": [{"time": 0, "name": "dust"}], "color": colour}
            anims[anim] = {"bones": {b: bt[b] for b in sorted(bt)}, "slots": {s: st[s] for s in sorted(st)}}
        doc = {"skeleton": {"hash": "", "spine": SPINE_VERSION, "width": 200, "height": 200, "images": ""},
               "bones": bones, "slots": slots, "skins": {"default": default}, "animations": anims}
        return doc, items

    def build(self, out):
        doc, items = self.document()
        w, h, placed = pack.pack(items, 2048, out)
        return one_page_files(out, doc, w, h, placed)


def _scaled(document, k):
    """A picture drawn in units, rendered at k pixels per unit."""
    w, h = svg.dimensions(document)
    return document.replace('width="%d" height="%d"' % (w, h), 'width="%d" height="%d"' % (round(w * k), round(h * k)), 1)
