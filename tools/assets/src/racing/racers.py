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
import json
import math

import pose
from tpassets import draw as D
from tpassets import pack, rig, svg
from tpassets.motions import Motion
from tpassets.skeleton import SPINE_VERSION, one_page_files

# index, species, animation, run offset y (code), scale, lane ground line (layout y)
# The far lanes are narrower and their racers drawn smaller, as seen from the stands, so the
# five standing in a line at the start each show their whole face over the one in front.
RACERS = [
    (1, "rabbit", "rabbitRun", -210, 0.34, 538),
    (2, "tiger", "tigerRun", -160, 0.38, 470),
    (3, "deer", "deerRun", -25, 0.40, 396),
    (4, "alpaca", "aplacaRun", 90, 0.41, 316),
    (5, "horse", "horesRun", 170, 0.46, 228),
]
FIGURE_X = 880
# Pixels per skeleton unit of the part pictures: twice the placed scale of the largest animal,
# so the runners are as sharp as the @2x pictures on large screens.
PART_SCALE = 0.92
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


class Stride:
    """Where the feet go. The hip's height is a function of time; each leg is on the ground
    from `start` for as long as its foot takes to pass under the body from `reach` points in
    front to `reach` behind at the ground's speed (160 points per second on screen, so
    160 / scale in rig units), its angle and length solved so the foot stays on the ground;
    in the air it follows the `air` keys (fraction of the air time, angle, length)."""

    def __init__(self, mo, m, scale, hip):
        self.mo, self.L, self.T = mo, float(m["hip"]), mo.duration
        self.v = SPEED / scale
        self.hip = hip
        n = 24
        mo.loop("move", "hip", *[(self.T * i / n, 0, hip(self.T * i / n), "linear") for i in range(n)])

    def leg(self, name, start, reach, air):
        T, L = self.T, self.L
        ground = 2.0 * reach / self.v

        def solve(t, dx):
            height = L + self.hip(t % T)
            return math.degrees(math.atan2(dx, height)), math.hypot(dx, height) / L

        a0 = solve(start, -reach)
        a1 = solve(start + ground, reach)
        pts = [(0.0,) + a1] + [tuple(k) for k in air] + [(1.0,) + a0]

        def state(t):
            tau = (t - start) % T
            if tau <= ground:
                return solve(t, -reach + self.v * tau)
            u = (tau - ground) / (T - ground)
            for (u0, r0, s0), (u1, r1, s1) in zip(pts, pts[1:]):
                if u0 <= u <= u1:
                    w = 0 if u1 == u0 else (u - u0) / (u1 - u0)
                    w = w * w * (3 - 2 * w)
                    return r0 + (r1 - r0) * w, s0 + (s1 - s0) * w
            return pts[-1][1:]

        times = {round(T * i / 32, 4) for i in range(32)}
        times |= {round((start + ground * i / 6) % T, 4) for i in range(7)}
        times = sorted(t for t in times if t < T - 1e-6)
        keys = [(t,) + state(t) for t in times]
        self.mo.loop("rotate", name, *[(t, r, "linear") for t, r, _s in keys])
        self.mo.loop("scale", name, *[(t, 1, sc, "linear") for t, _r, sc in keys])
        return ground


def _bump(t, t0, t1, height):
    """A smooth rise and fall between t0 and t1 (a jump: up = height at the middle)."""
    if not t0 <= t <= t1:
        return 0.0
    u = (t - t0) / (t1 - t0)
    return height * 4 * u * (1 - u)


def rabbit_run(m, scale):
    """Hops: both feet on the ground together, a crouch as it lands, a high arc with the paws
    held out front; the long ears stream back on the way up and flop forward as it lands."""
    T = 0.5
    mo = Gait(T)
    up, dip = m["height"] * 0.15, m["hip"] * 0.16
    reach = 20
    ground = 2.0 * reach / (SPEED / scale)
    st = Stride(mo, m, scale, lambda t: -_bump(t, 0, ground, dip) + _bump(t, ground, T, up))
    for leg, lag in (("leg_l", 0.0), ("leg_r", 0.012)):
        st.leg(leg, lag, reach, [(0.15, 36, 1.0), (0.5, 4, 0.8), (0.85, -26, 0.92)])
    g = ground
    mo.loop("scale", "torso", (0, 1, 1), (g * 0.5, 1.08, 0.9), (g, 0.93, 1.1), (g + 0.1, 1, 1.02), (T - 0.06, 0.98, 1.04))
    mo.loop("rotate", "torso", (0, 6), (g * 0.5, 10), (g, 14), (g + 0.14, 6), (T - 0.06, 3))
    mo.loop("rotate", "arm_l", (0, -40), (g, -22), (g + 0.13, -70), (T - 0.06, -58))
    mo.lagged("rotate", "arm_r", 0.03, (0, -36), (g, -18), (g + 0.13, -64), (T - 0.06, -52))
    mo.loop("rotate", "arm_l_lo", (0, 30), (g, 10), (g + 0.13, 40), (T - 0.06, 36))
    mo.lagged("rotate", "arm_r_lo", 0.03, (0, 28), (g, 8), (g + 0.13, 38), (T - 0.06, 34))
    mo.loop("rotate", "head", (0, -4), (g, -12), (g + 0.14, -3), (T - 0.06, -2))
    mo.loop("move", "head", (0, 0, -3), (g, 0, 2), (g + 0.18, 0, 0), (T - 0.04, 0, -1))
    mo.loop("rotate", "ear_l", (0, 6), (g + 0.04, -34, "out"), (g + 0.2, -14), (T - 0.04, 8))
    mo.lagged("rotate", "ear_r", 0.04, (0, 6), (g + 0.04, -30, "out"), (g + 0.2, -12), (T - 0.04, 10))
    mo.loop("rotate", "tail", (0, 0), (g, -18), (g + 0.2, 16))
    mo.loop("scale", "shadow", (0, 1.05, 1.05), (g, 1, 1), ((g + T) / 2, 0.62, 0.62), (T - 0.02, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (g + 0.06, "eyes_happy"), (T - 0.08, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.0, 34, 0.3, 1.0), (0.04, 12, 0.26, 0.7)]


def tiger_run(m, scale):
    """Bounds: long and low, leaning far forward; the hind legs drive together, the front paws
    reach out like a pounce, the striped tail streams behind."""
    T = 0.45
    mo = Gait(T)
    up, dip = m["height"] * 0.1, m["hip"] * 0.12
    reach = 26
    g = 2.0 * reach / (SPEED / scale)
    st = Stride(mo, m, scale, lambda t: -_bump(t, 0, g + 0.03, dip) + _bump(t, g + 0.03, T, up))
    for leg, lag in (("leg_l", 0.0), ("leg_r", 0.03)):
        st.leg(leg, lag, reach, [(0.2, 44, 0.95), (0.55, 20, 0.76), (0.85, -30, 0.9)])
    mo.loop("move", "hip", *[(k["time"], -6 * math.sin(math.pi * k["time"] / T), k["y"], "linear") for k in mo.bones["hip"]["translate"][:-1]])
    mo.loop("rotate", "torso", (0, 30), (g, 18), (g + 0.1, 22), (T - 0.06, 34))
    mo.loop("scale", "torso", (0, 1.06, 0.9), (g, 0.94, 1.1), (g + 0.1, 1, 1.04), (T - 0.06, 1.04, 0.94))
    mo.loop("rotate", "head", (0, -22), (g, -14), (g + 0.1, -18), (T - 0.06, -27))
    mo.loop("rotate", "arm_l", (0, 10), (g * 0.7, -30), (g + 0.1, -112), (T - 0.06, -62))
    mo.lagged("rotate", "arm_r", 0.025, (0, 14), (g * 0.7, -24), (g + 0.1, -104), (T - 0.06, -56))
    mo.loop("rotate", "arm_l_lo", (0, 0), (g + 0.1, -12), (T - 0.06, 22))
    mo.lagged("rotate", "arm_r_lo", 0.025, (0, 0), (g + 0.1, -10), (T - 0.06, 24))
    mo.loop("rotate", "ear_l", (0, -24), (g, -34), (g + 0.14, -18))
    mo.lagged("rotate", "ear_r", 0.03, (0, -22), (g, -32), (g + 0.14, -16))
    mo.loop("rotate", "tail", (0, -34), (g, -12), (g + 0.12, -40), (T - 0.06, -24))
    mo.loop("scale", "shadow", (0, 1.05, 1.05), (g, 1, 1), ((g + T) / 2, 0.78, 0.78), (T - 0.03, 1, 1))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.0, 30, 0.3, 1.0), (0.03, 6, 0.26, 0.8)]


def deer_run(m, scale):
    """Leaps lightly: a quick push from one foot, a high floating split leap with the front
    hooves tucked, a soft landing on the other foot that steps straight into the next leap;
    the white tail flicks up."""
    T = 0.6
    mo = Gait(T)
    up, dip = m["height"] * 0.22, m["hip"] * 0.1
    reach = 22
    g = 2.0 * reach / (SPEED / scale)
    land = T - g                     # the right foot lands, the left takes over at the loop's end
    st = Stride(mo, m, scale, lambda t: -_bump(t, 0, g, dip * 0.6) + _bump(t, g, land, up) - _bump(t, land, T, dip))
    st.leg("leg_l", 0.0, reach, [(0.2, 44, 0.9), (0.45, 40, 0.74), (0.75, 10, 0.78), (0.9, -16, 0.84)])
    st.leg("leg_r", land, reach, [(0.1, 34, 0.9), (0.3, -8, 0.78), (0.6, -48, 0.86), (0.85, -30, 0.96)])
    mo.loop("rotate", "torso", (0, 8), (g, 13), (g + 0.16, 4), (land, 1))
    mo.loop("scale", "torso", (0, 1, 1), (g * 0.5, 0.97, 1.05), (g, 0.95, 1.08), (g + 0.16, 1, 1), (land, 1.05, 0.93), (land + g * 0.5, 1.02, 0.97))
    mo.loop("rotate", "arm_l", (0, -10), (g, -50), (g + 0.16, -82), (land, -22))
    mo.lagged("rotate", "arm_r", 0.03, (0, -6), (g, -44), (g + 0.16, -74), (land, -18))
    mo.loop("rotate", "arm_l_lo", (0, 0), (g, 60), (g + 0.16, 88), (land, 12))
    mo.lagged("rotate", "arm_r_lo", 0.03, (0, 0), (g, 56), (g + 0.16, 84), (land, 10))
    mo.loop("rotate", "head", (0, 0), (g, -8), (g + 0.16, 3), (land, -5))
    mo.loop("rotate", "ear_l", (0, 0), (g + 0.02, -24), (g + 0.2, -8), (land + 0.02, 8))
    mo.lagged("rotate", "ear_r", 0.04, (0, 0), (g + 0.02, -22), (g + 0.2, -6), (land + 0.02, 10))
    mo.loop("rotate", "tail", (0, 0), (g, 26), (g + 0.16, 8), (land, 32))
    mo.loop("scale", "shadow", (0, 1, 1), (g, 1, 1), ((g + land) / 2, 0.6, 0.6), (land, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (g + 0.05, "eyes_happy"), (land - 0.04, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"))
    return mo, [(land, 30, 0.3, 0.8), (0.0, 2, 0.22, 0.55)]


def alpaca_run(m, scale):
    """Trots: short bouncy diagonal steps with high prancing knees, the fluffy body wobbling and
    the head bobbing on its long neck a moment behind."""
    T = 0.4
    mo = Gait(T)
    up = m["height"] * 0.035
    half = T / 2
    reach = 0.5 * (SPEED / scale) * half * 0.92
    st = Stride(mo, m, scale, lambda t: up * math.sin(math.pi * ((t % half) / half)) ** 2)
    air = [(0.22, 16, 0.8), (0.5, 0, 0.7), (0.78, -16, 0.8)]
    st.leg("leg_l", 0.0, reach, air)
    st.leg("leg_r", half, reach, air)
    mo.loop("rotate", "torso", (0, 5), (0.1, 8), (0.2, 5), (0.3, 8))
    mo.loop("scale", "torso", (0, 1.04, 0.96), (0.1, 0.98, 1.03), (0.2, 1.04, 0.96), (0.3, 0.98, 1.03))
    mo.loop("rotate", "arm_r", (0, -40), (0.2, -4), (0.3, -30))
    mo.loop("rotate", "arm_r_lo", (0, 66), (0.2, 18), (0.3, 50))
    mo.loop("rotate", "arm_l", (0, -4), (0.1, -30), (0.2, -40))
    mo.loop("rotate", "arm_l_lo", (0, 18), (0.1, 50), (0.2, 66))
    mo.loop("move", "head", (0, 0, 0), (0.08, 0, -4), (0.2, 0, 0), (0.28, 0, -4))
    mo.loop("rotate", "head", (0, -3), (0.12, 3), (0.2, -3), (0.32, 3))
    mo.loop("rotate", "ear_l", (0, 0), (0.12, -16), (0.2, 0), (0.32, -16))
    mo.lagged("rotate", "ear_r", 0.03, (0, 0), (0.12, -14), (0.2, 0), (0.32, -14))
    mo.loop("rotate", "tail", (0, 0), (0.1, 16), (0.2, 0), (0.3, 16))
    mo.loop("scale", "shadow", (0, 1, 1), (0.1, 0.94, 0.94), (0.2, 1, 1), (0.3, 0.94, 0.94))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"))
    return mo, [(0.0, 20, 0.24, 0.7), (half, 20, 0.24, 0.7)]


def horse_run(m, scale):
    """Gallops: the body rocks front-down and back-down, the hind hooves land one just after
    the other, the front hooves fold and reach far forward, the head nods and the tail flies."""
    T = 0.42
    mo = Gait(T)
    up, dip = m["height"] * 0.1, m["hip"] * 0.08
    reach = 24
    g = 2.0 * reach / (SPEED / scale)
    lag = 0.05
    st = Stride(mo, m, scale, lambda t: -_bump(t, 0, g + lag, dip) + _bump(t, g + lag, T, up))
    st.leg("leg_l", 0.0, reach, [(0.25, 42, 0.88), (0.6, 10, 0.72), (0.85, -26, 0.9)])
    st.leg("leg_r", lag, reach, [(0.25, 40, 0.88), (0.6, 8, 0.72), (0.85, -28, 0.9)])
    mo.loop("rotate", "torso", (0, 16), (0.1, 24), (0.21, 10), (0.32, 2))
    mo.loop("scale", "torso", (0, 1.02, 0.97), (0.16, 0.97, 1.04), (0.3, 1.04, 0.95))
    mo.loop("rotate", "head", (0, -14), (0.1, -24), (0.21, -8), (0.32, -2))
    mo.loop("rotate", "arm_l", (0, -20), (0.1, 10), (0.2, -40), (0.3, -96))
    mo.lagged("rotate", "arm_r", 0.04, (0, -16), (0.1, 14), (0.2, -34), (0.3, -88))
    mo.loop("rotate", "arm_l_lo", (0, 0), (0.1, 0), (0.2, 62), (0.3, 48))
    mo.lagged("rotate", "arm_r_lo", 0.04, (0, 0), (0.1, 0), (0.2, 58), (0.3, 44))
    mo.loop("rotate", "ear_l", (0, -10), (0.12, -20), (0.26, -4))
    mo.lagged("rotate", "ear_r", 0.03, (0, -10), (0.12, -20), (0.26, -4))
    mo.loop("rotate", "tail", (0, -22), (0.14, -6), (0.28, -32))
    mo.loop("scale", "shadow", (0, 1, 1), (g + lag, 1, 1), ((g + lag + T) / 2, 0.8, 0.8), (T - 0.02, 1, 1))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo, [(0.0, 26, 0.3, 1.0), (lag, 4, 0.26, 0.8)]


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
        # The stamp is what the build would write: any change to a gait or a part shows.
        doc, items = self.document()
        return json.dumps([doc, items], sort_keys=True)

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
            mo, puffs = GAITS[species](m, scale)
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
