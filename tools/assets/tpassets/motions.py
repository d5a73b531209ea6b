"""The shared motions of the character rigs (rig.py), applied to any rig by name.

Every motion keys the bones of the common skeleton only, with amounts taken from the rig's
measures (a hop lifts a fifth of the body's height, whatever the animal), so one name means the
same movement on every animal. The motions follow the old animation rules: a short
anticipation in the opposite direction before the main move, squash on landing and stretch on
take-off, overshoot that settles, and follow-through (ears and tail arrive a little late).

    idle     3.6 s loop   breathing twice, a blink at 3.3 s, an ear twitch, a tail sway
    breathe  1.8 s loop   the breathing alone (for a blink layered on another track)
    blink    3.6 s loop   the eyes only: one blink every 3.6 s; meant for track 1 over any motion
    wave     2.0 s loop   the right arm (screen right) waves twice, happy face
    cheer    1.3 s loop   crouch, jump with both arms up, land with a squash
    sad      2.6 s once   a sigh in, then a slump: head, ears, arms and tail droop; ends slumped
    hop      0.9 s loop   crouch, hop a fifth of the height, squash, settle
    run      0.5 s loop   running on the spot: legs lift in turn, arms pump, the body bobs

Every motion except blink keys every bone and face slot that any of them moves (at least once,
at time 0, with the setup value), so switching from one motion to another never leaves a part
where the previous one put it."""
from .util import BuildError

CURVES = {
    "linear": None,
    "ease": [0.42, 0, 0.58, 1],
    "in": [0.5, 0, 1, 1],            # accelerating (falling, winding up)
    "out": [0, 0, 0.4, 1],           # decelerating (rising, settling)
    "snap": [0.2, 0.8, 0.4, 1],      # a quick start that eases into the pose (overshoot keys follow)
    "stepped": "stepped",
}

NAMES = ("idle", "breathe", "blink", "wave", "cheer", "sad", "hop", "run")
LAYERS = ("blink",)          # motions that key only what they are about
LOOPING = {"idle": True, "breathe": True, "blink": True, "wave": True, "cheer": True, "sad": False, "hop": True, "run": True}


def _n(v):
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


class Motion:
    def __init__(self, duration):
        self.duration = duration
        self.bones, self.slots = {}, {}

    def _put(self, bone, kind, keys, make):
        lst = []
        for k in sorted(keys, key=lambda k: k[0]):
            t = k[0]
            if t < 0 or t > self.duration + 1e-9:
                raise BuildError("motion key at %s outside 0..%s" % (t, self.duration))
            curve = k[-1] if isinstance(k[-1], str) else "ease"
            vals = k[1:-1] if isinstance(k[-1], str) else k[1:]
            key = {"time": _n(t)}
            key.update(make(*vals))
            if CURVES[curve] is not None:
                key["curve"] = CURVES[curve]
            lst.append(key)
        if lst:
            lst[-1].pop("curve", None)
        self.bones.setdefault(bone, {})[kind] = lst
        return self

    def rotate(self, bone, *keys):
        return self._put(bone, "rotate", keys, lambda a: {"angle": _n(a)})

    def move(self, bone, *keys):
        return self._put(bone, "translate", keys, lambda x, y: {"x": _n(x), "y": _n(y)})

    def scale(self, bone, *keys):
        return self._put(bone, "scale", keys, lambda x, y: {"x": _n(x), "y": _n(y)})

    def face(self, slot, *keys):
        self.slots.setdefault(slot, {})["attachment"] = [{"time": _n(t), "name": name} for t, name in sorted(keys)]
        return self

    def mirror(self, left, right, *keys):
        """The same rotation keys on a left and a right part, mirrored."""
        self.rotate(left, *[(k[0], -k[1]) + tuple(k[2:]) for k in keys])
        return self.rotate(right, *keys)


def _squat_legs(mo, m):
    """Legs that stay on the ground while the hip dips below its setup height: their length
    follows the hip's keys (same times, same curves), so the feet neither sink nor float."""
    keys = []
    for k in mo.bones["hip"]["translate"]:
        sy = min(1.0, (m["hip"] + k["y"]) / m["hip"])
        key = {"time": k["time"], "x": 1, "y": _n(sy)}
        if "curve" in k:
            key["curve"] = k["curve"]
        keys.append(key)
    for leg in ("leg_l", "leg_r"):
        mo.bones.setdefault(leg, {})["scale"] = [dict(k) for k in keys]


def idle(m):
    mo = Motion(3.6)
    b = m["head_h"] * 0.018
    mo.scale("torso", (0, 1, 1), (0.9, 0.99, 1.03), (1.8, 1, 1), (2.7, 0.99, 1.03), (3.6, 1, 1))
    mo.move("head", (0, 0, 0), (1.0, 0, b), (1.9, 0, 0), (2.8, 0, b), (3.6, 0, 0))
    mo.mirror("arm_l", "arm_r", (0, 0), (0.9, 3), (1.8, 0), (2.7, 3), (3.6, 0))
    mo.rotate("tail", (0, 0), (1.2, 10), (2.4, -5), (3.6, 0))
    mo.rotate("ear_r", (0, 0), (2.1, 0), (2.18, -14, "snap"), (2.3, 5), (2.42, -2), (2.55, 0))
    mo.face("eyes", (0, "eyes_open"), (3.3, "eyes_closed"), (3.42, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"))
    return mo


def breathe(m):
    mo = Motion(1.8)
    b = m["head_h"] * 0.018
    mo.scale("torso", (0, 1, 1), (0.9, 0.99, 1.03), (1.8, 1, 1))
    mo.move("head", (0, 0, 0), (1.0, 0, b), (1.8, 0, 0))
    mo.mirror("arm_l", "arm_r", (0, 0), (0.9, 3), (1.8, 0))
    mo.rotate("tail", (0, 0), (0.9, 6), (1.8, 0))
    return mo


def blink(m):
    mo = Motion(3.6)
    mo.face("eyes", (0, "eyes_open"), (3.3, "eyes_closed"), (3.42, "eyes_open"))
    return mo


def wave(m):
    mo = Motion(2.0)
    mo.rotate("arm_r", (0, 0), (0.16, -12), (0.42, 140, "snap"), (0.54, 122), (0.64, 128), (1.5, 126), (1.76, -7, "in"),
              (1.88, 2), (2.0, 0))
    mo.rotate("arm_r_lo", (0, 0), (0.42, 0), (0.6, 32), (0.8, -22), (1.0, 32), (1.2, -22), (1.4, 10), (1.55, 0), (2.0, 0))
    mo.rotate("arm_l", (0, 0), (0.3, -4), (1.6, -4), (2.0, 0))
    mo.rotate("torso", (0, 0), (0.16, 1.5), (0.45, -4), (0.6, -3), (1.6, -3), (1.9, 0.8), (2.0, 0))
    mo.rotate("head", (0, 0), (0.2, -2), (0.55, 8, "snap"), (0.7, 6), (1.6, 6), (1.9, -1), (2.0, 0))
    mo.move("hip", (0, 0, 0), (0.16, 0, -3), (0.45, 0, 2), (0.6, 0, 0), (2.0, 0, 0))
    _squat_legs(mo, m)
    mo.mirror("ear_l", "ear_r", (0, 0), (0.45, 0), (0.55, -10), (0.7, 4), (0.85, 0), (2.0, 0))
    mo.rotate("tail", (0, 0), (0.5, 14), (0.8, -6), (1.1, 14), (1.4, -6), (1.7, 0), (2.0, 0))
    mo.face("eyes", (0, "eyes_open"), (0.4, "eyes_happy"), (1.62, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"), (0.42, "mouth_open"), (1.6, "mouth_smile"))
    return mo


def cheer(m):
    mo = Motion(1.3)
    up = m["height"] * 0.15
    dip = m["hip"] * 0.18
    mo.move("hip", (0, 0, 0), (0.22, 0, -dip), (0.42, 0, up, "out"), (0.5, 0, up * 1.04, "in"), (0.7, 0, 0, "out"),
            (0.76, 0, -dip * 0.7), (0.9, 0, dip * 0.15), (1.02, 0, 0), (1.3, 0, 0))
    _squat_legs(mo, m)
    mo.scale("torso", (0, 1, 1), (0.22, 1.08, 0.88), (0.3, 0.93, 1.1, "out"), (0.46, 1, 1), (0.7, 1, 1), (0.76, 1.12, 0.85),
             (0.9, 0.97, 1.04), (1.02, 1, 1), (1.3, 1, 1))
    mo.mirror("arm_l", "arm_r", (0, 0), (0.22, -14), (0.38, 136, "snap"), (0.5, 118), (0.62, 126), (0.76, 120), (1.02, -8, "in"),
              (1.14, 3), (1.3, 0))
    mo.mirror("arm_l_lo", "arm_r_lo", (0, 0), (0.22, 10), (0.38, -14), (0.5, 18), (0.62, -10), (0.76, 12), (1.02, 0), (1.3, 0))
    mo.rotate("head", (0, 0), (0.22, -3), (0.38, 4), (0.55, -3), (0.76, 2), (1.0, 0), (1.3, 0))
    mo.move("head", (0, 0, 0), (0.22, 0, -3), (0.36, 0, 3), (0.76, 0, -4), (0.9, 0, 1), (1.02, 0, 0), (1.3, 0, 0))
    mo.mirror("ear_l", "ear_r", (0, 0), (0.22, -8), (0.34, 22), (0.5, -10), (0.72, 26), (0.86, -7), (1.0, 2), (1.1, 0), (1.3, 0))
    mo.rotate("tail", (0, 0), (0.22, -10), (0.38, 24), (0.55, -4), (0.76, 18), (0.95, -6), (1.1, 0), (1.3, 0))
    mo.scale("shadow", (0, 1, 1), (0.22, 1.06, 1.06), (0.46, 0.68, 0.68, "ease"), (0.7, 1, 1), (1.3, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (0.12, "eyes_closed"), (0.24, "eyes_happy"), (1.18, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"), (0.22, "mouth_open"), (1.18, "mouth_smile"))
    return mo


def sad(m):
    mo = Motion(2.6)
    dy = m["head_h"] * 0.07
    mo.move("head", (0, 0, 0), (0.22, 0, dy * 0.3), (0.62, 0, -dy * 1.15, "in"), (0.8, 0, -dy), (1.5, 0, -dy * 0.85),
            (1.9, 0, -dy * 1.2), (2.6, 0, -dy))
    mo.rotate("head", (0, 0), (0.22, 3), (0.62, -11, "in"), (0.8, -8), (2.6, -8))
    mo.scale("torso", (0, 1, 1), (0.22, 0.98, 1.04), (0.62, 1.04, 0.93, "in"), (0.8, 1.03, 0.95), (1.5, 1.02, 0.97),
             (1.9, 1.04, 0.93), (2.6, 1.03, 0.95))
    mo.mirror("arm_l", "arm_r", (0, 0), (0.22, 4), (0.62, -10), (0.8, -8), (2.6, -8))
    mo.mirror("arm_l_lo", "arm_r_lo", (0, 0), (0.62, -8), (2.6, -8))
    mo.mirror("ear_l", "ear_r", (0, 0), (0.22, -4), (0.7, 40, "in"), (0.86, 33), (1.0, 36), (2.6, 36))
    mo.rotate("tail", (0, 0), (0.22, 6), (0.7, -34, "in"), (0.9, -28), (2.6, -30))
    mo.move("hip", (0, 0, 0), (0.22, 0, 1.5), (0.62, 0, -2), (0.8, 0, -1.5), (2.6, 0, -1.5))
    _squat_legs(mo, m)
    mo.face("eyes", (0, "eyes_open"), (0.3, "eyes_closed"), (1.1, "eyes_open"), (1.9, "eyes_closed"), (2.1, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"), (0.28, "mouth_sad"))
    return mo


def hop(m):
    mo = Motion(0.9)
    up = m["height"] * 0.2
    dip = m["hip"] * 0.17
    mo.move("hip", (0, 0, 0), (0.16, 0, -dip), (0.24, 0, 0, "out"), (0.42, 0, up, "in"), (0.6, 0, 0, "out"),
            (0.66, 0, -dip * 0.9), (0.78, 0, dip * 0.15), (0.9, 0, 0))
    _squat_legs(mo, m)
    mo.scale("torso", (0, 1, 1), (0.16, 1.1, 0.86), (0.26, 0.92, 1.12, "out"), (0.42, 1, 1), (0.58, 0.96, 1.06), (0.66, 1.12, 0.85),
             (0.78, 0.98, 1.03), (0.9, 1, 1))
    mo.mirror("leg_l", "leg_r", (0, 0), (0.24, 0), (0.4, 8), (0.58, 0), (0.9, 0))
    mo.mirror("arm_l", "arm_r", (0, 0), (0.16, -10), (0.3, 62, "snap"), (0.5, 40), (0.64, 18), (0.74, -6), (0.84, 2), (0.9, 0))
    mo.mirror("arm_l_lo", "arm_r_lo", (0, 0), (0.3, -12), (0.5, 10), (0.7, -4), (0.9, 0))
    mo.move("head", (0, 0, 0), (0.16, 0, -3), (0.3, 0, 3), (0.5, 0, 0), (0.66, 0, -4), (0.8, 0, 1), (0.9, 0, 0))
    mo.rotate("head", (0, 0), (0.3, 3), (0.6, -2), (0.8, 0), (0.9, 0))
    mo.mirror("ear_l", "ear_r", (0, 0), (0.16, -6), (0.34, 20), (0.52, -10), (0.68, 24), (0.8, -6), (0.9, 0))
    mo.rotate("tail", (0, 0), (0.16, -8), (0.34, 22), (0.6, -6), (0.7, 14), (0.9, 0))
    mo.scale("shadow", (0, 1, 1), (0.16, 1.08, 1.08), (0.42, 0.62, 0.62, "ease"), (0.6, 1, 1), (0.66, 1.1, 1.1), (0.9, 1, 1))
    mo.face("eyes", (0, "eyes_open"), (0.22, "eyes_happy"), (0.62, "eyes_closed"), (0.74, "eyes_open"))
    mo.face("mouth", (0, "mouth_smile"), (0.22, "mouth_open"), (0.66, "mouth_smile"))
    return mo


def run(m):
    mo = Motion(0.5)
    bob = m["hip"] * 0.09
    lift = 0.7
    stretch = (m["hip"] + bob) / m["hip"]
    mo.move("hip", (0, 0, 0, "out"), (0.125, 0, bob, "in"), (0.25, 0, 0, "out"), (0.375, 0, bob, "in"), (0.5, 0, 0))
    mo.scale("leg_l", (0, 1, 1), (0.125, 1, lift), (0.25, 1, 1), (0.375, 1, stretch), (0.5, 1, 1))
    mo.scale("leg_r", (0, 1, 1), (0.125, 1, stretch), (0.25, 1, 1), (0.375, 1, lift), (0.5, 1, 1))
    mo.mirror("leg_l", "leg_r", (0, 0), (0.125, -6), (0.25, 0), (0.375, 4), (0.5, 0))
    mo.scale("torso", (0, 1.04, 0.96), (0.125, 0.98, 1.03), (0.25, 1.04, 0.96), (0.375, 0.98, 1.03), (0.5, 1.04, 0.96))
    mo.rotate("torso", (0, 0), (0.125, 3), (0.25, 0), (0.375, -3), (0.5, 0))
    mo.rotate("arm_l", (0, -30), (0.25, -4), (0.5, -30))
    mo.rotate("arm_r", (0, 4), (0.25, 30), (0.5, 4))
    mo.rotate("arm_l_lo", (0, 58), (0.25, 34), (0.5, 58))
    mo.rotate("arm_r_lo", (0, -34), (0.25, -58), (0.5, -34))
    mo.rotate("head", (0, 0), (0.125, -2.5), (0.25, 0), (0.375, 2.5), (0.5, 0))
    mo.move("head", (0, 0, 0), (0.16, 0, -2), (0.25, 0, 0), (0.41, 0, -2), (0.5, 0, 0))
    mo.mirror("ear_l", "ear_r", (0, 0), (0.16, 14), (0.25, 2), (0.41, 14), (0.5, 0))
    mo.rotate("tail", (0, -12), (0.25, 16), (0.5, -12))
    mo.scale("shadow", (0, 1, 1), (0.125, 0.92, 0.92), (0.25, 1, 1), (0.375, 0.92, 0.92), (0.5, 1, 1))
    mo.face("eyes", (0, "eyes_open"))
    mo.face("mouth", (0, "mouth_open"))
    return mo


MAKERS = {"idle": idle, "breathe": breathe, "blink": blink, "wave": wave, "cheer": cheer, "sad": sad, "hop": hop, "run": run}
SETUP = {"rotate": {"angle": 0}, "translate": {"x": 0, "y": 0}, "scale": {"x": 1, "y": 1}}
FACE_SETUP = {"eyes": "eyes_open", "mouth": "mouth_smile"}


def build(names, m):
    """The "animations" section of a rig: {name: animation} in the order asked for."""
    unknown = [n for n in names if n not in MAKERS]
    if unknown:
        raise BuildError("rig: unknown motion %s (known: %s)" % (", ".join(unknown), ", ".join(NAMES)))
    made = {n: MAKERS[n](m) for n in names}
    used = sorted({(b, kind) for n, mo in made.items() if n not in LAYERS for b, tl in mo.bones.items() for kind in tl})
    faces = sorted({s for n, mo in made.items() if n not in LAYERS for s in mo.slots})
    out = {}
    for n in names:
        mo = made[n]
        if n not in LAYERS:
            for b, kind in used:
                if kind not in mo.bones.get(b, {}):
                    key = {"time": 0}
                    key.update(SETUP[kind])
                    mo.bones.setdefault(b, {})[kind] = [key]
            for s in faces:
                if s not in mo.slots:
                    mo.slots[s] = {"attachment": [{"time": 0, "name": FACE_SETUP[s]}]}
        entry = {}
        if mo.bones:
            entry["bones"] = {b: {k: mo.bones[b][k] for k in sorted(mo.bones[b])} for b in sorted(mo.bones)}
        if mo.slots:
            entry["slots"] = {s: mo.slots[s] for s in sorted(mo.slots)}
        # The last key sits at the motion's length, so the runtime's duration is the length.
        ends = [tl[-1]["time"] for tls in mo.bones.values() for tl in tls.values()] + \
               [tl["attachment"][-1]["time"] for tl in mo.slots.values()]
        if max(ends) < mo.duration:
            pad = {"time": _n(mo.duration), "name": None}
            slot = sorted(mo.slots)[0] if mo.slots else None
            if slot is None:
                raise BuildError("rig: motion %s ends before its length" % n)
            last = entry["slots"][slot]["attachment"][-1]["name"]
            pad["name"] = last
            entry["slots"][slot]["attachment"].append(pad)
        out[n] = entry
    return out
