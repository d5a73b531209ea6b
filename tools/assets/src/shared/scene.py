"""Shared assets: framework pictures, toolbar and menu buttons, the curtain and loading
pictures, the coin display, the pop-ups of the mini-game frame, the clock, the countdown
skeleton, fonts, the shared sound effects, the nine music loops and the level tables."""
import math

from tpassets import draw as D
from tpassets import png
from tpassets.sound import Tune
from tpassets.plist import Real
from sfx import SOUNDS as _FX
from widget_art import ART as _WIDGET_ART

ART = dict(_WIDGET_ART)  # the snapshot frame (widget_art.py)
REGIONS = {}


def art(name):
    def reg(fn):
        ART[name] = fn
        return fn
    return reg


# ------------------------------------------------------------------ framework pictures

ART["base/none.png"] = lambda: png.encode_rgba(4, 4, (0, 0, 0, 0))
ART["snapshotEffect.png"] = lambda: png.encode_rgba(256, 256, (255, 255, 255, 255))
ART["game/common/mask002.png"] = lambda: png.encode_rgba(64, 64, (0, 0, 0, 150))


@art("base/frameleft.png")
def _frameleft():
    d = "M4,20 L4,6 Q4,4 6,4 L20,4"
    return D.doc(24, 24, D.path(d, "none", 7) + D.path(d, "none", 0, 'stroke="%s" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"' % D.P["yellow"]))


@art("appIcon.png")
def _app_icon():
    body = ('<clipPath id="c"><rect x="3" y="3" width="90" height="90" rx="22"/></clipPath>'
            '<g clip-path="url(#c)">' + D.stripes_bg(96, 96, "red", "cream", 24) + "</g>" +
            D.rrect(3, 3, 90, 90, 22, "none", 5) + D.animal("cat", 48, 56, 26))
    return D.doc(96, 96, body)


# ------------------------------------------------------------------ toolbar, menu, snapshot buttons

def _round_button(size, colour, icon_name, pressed=False, icon_scale=0.5):
    return lambda: D.button(size, size, colour, D.icon(icon_name, size * icon_scale), pressed, True)


for _name, _colour, _icon in (
        ("button/menu.png", "orange", "menu"), ("button/menu_opened.png", "orange", "menu_opened"),
        ("button/home.png", "blue", "home"), ("button/music_on.png", "green", "music"),
        ("button/music_off.png", "grey", "music_off"), ("button/camera.png", "purple", "camera"),
        ("button/moregame.png", "pink", "more"), ("button/music_def_on.png", "green", "music"),
        ("button/music_def_off.png", "grey", "music_off"), ("button/uiButton014.png", "blue", "info"),
        ("button/uiButton015.png", "green", "music"), ("button/uiButton016.png", "grey", "music_off"),
        ("game/common/help.png", "orange", "help")):
    ART[_name] = _round_button(80 if _name.endswith("help.png") else 90, _colour, _icon)

ART["button/snapshot/close.png"] = _round_button(80, "red", "close")
for _name, _colour, _icon in (("facebook", "blue", "share"), ("email", "orange", "mail"), ("photos", "green", "photo")):
    ART["button/snapshot/%s.png" % _name] = _round_button(140, _colour, _icon)
    ART["button/snapshot/%s_selected.png" % _name] = _round_button(140, _colour, _icon, True)

# Pop-up buttons: a normal and a pressed look each.
for _name, _colour, _icon, _w, _h in (
        ("btn_ok", "green", "ok", 200, 100), ("btn_no", "red", "no", 200, 100), ("btn_yes", "green", "replay", 200, 100),
        ("btn_next", "orange", "play", 200, 100), ("btn_close", "red", "close", 80, 80)):
    for _pressed in (False, True):
        _out = "game/common/%s%s.png" % (_name, "_pressed" if _pressed else "")
        ART[_out] = (lambda c=_colour, i=_icon, w=_w, h=_h, p=_pressed:
                     D.button(w, h, c, D.icon(i, min(w, h) * 0.55), p, w == h))


@art("game/common/btn_take.png")
def _btn_take(pressed=False):
    return D.button(200, 100, "gold", D.coin_defs("cg") and '<defs>%s</defs>%s' % (D.coin_defs("cg"), D.coin(0, 0, 30, "cg")), pressed)


ART["game/common/btn_take_pressed.png"] = lambda: _btn_take(True)


# ------------------------------------------------------------------ curtain and loading pictures

@art("game/common/curtain.png")
def _curtain():
    w, h = 700, 520
    defs = D.vgrad("fold", "red", "red_dk") + D.vgrad("val", "gold_lt", "gold")
    g = [D.rrect(0, 0, w, h, 0, "red_dk")]
    for i in range(14):
        x = i * 50
        g.append('<path d="M%d,0 L%d,0 Q%d,%d %d,%d L%d,%d Q%d,%d %d,0 Z" fill="url(#fold)"/>' % (
            x, x + 50, x + 40, h / 2, x + 50, h, x, h, x + 8, h / 2, x))
        g.append(D.ellipse(x + 22, h / 2, 5, h / 2 - 20, "white", 0, 'opacity="0.12"'))
    g.append('<path d="M0,0 L%d,0 L%d,70 %s Z" fill="url(#val)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
             % (w, w, " ".join("Q%d,%d %d,70" % (w - i * 70 - 35, 110, w - (i + 1) * 70) for i in range(10)), D.P["outline"]))
    for i in range(10):
        g.append(D.circle(35 + i * 70, 98, 9, "red", 3))
    g.append(D.rrect(0, h - 26, w, 26, 0, "gold", 5))
    for i in range(18):
        g.append(D.circle(20 + i * 39, h - 13, 6, "red_dk"))
    return D.doc(w, h, "".join(g), defs)


_LOADING = [("cat", "blue", "yellow"), ("dog", "green", "pink"), ("bear", "purple", "gold"),
            ("rabbit", "orange", "blue_lt"), ("panda", "pink", "green_lt"), ("frog", "blue", "orange")]

for _i, (_animal, _bg, _balloon) in enumerate(_LOADING, 1):
    def _loading(animal=_animal, bg=_bg, balloon=_balloon, i=_i):
        w, h = 420, 300
        defs = D.vgrad("sky", D.BUTTON_COLOURS[bg][0], D.BUTTON_COLOURS[bg][1])
        g = [D.rrect(4, 4, w - 8, h - 8, 30, "url(#sky)", 6)]
        g.append(D.path("M10,230 Q110,190 210,225 Q320,260 410,215 L410,262 Q410,292 380,292 L40,292 Q10,292 10,262 Z", "green", 5))
        for k in range(3):
            x = 70 + k * 140
            g.append(D.star(x, 45 + (k % 2) * 15, 14, "yellow"))
        g.append(D.path("M320,170 L300,95", "none", 3))
        g.append(D.ellipse(300, 70, 34, 40, balloon, 5))
        g.append(D.shine(288, 55, 10, 14, 0.6))
        g.append(D.animal(animal, 160 + (i % 2) * 40, 170, 70))
        return D.doc(w, h, "".join(g), defs)
    ART["game/common/loading/loading%03d.png" % _i] = _loading


# ------------------------------------------------------------------ coins, stars, counters

ART["game/common/gold.png"] = lambda: D.doc(48, 48, "<defs>%s</defs>%s" % (D.coin_defs("g"), D.coin(24, 24, 21, "g")))
ART["game/common/coin_icon.png"] = lambda: D.doc(56, 56, "<defs>%s</defs>%s" % (D.coin_defs("g"), D.coin(28, 28, 25, "g")))
ART["game/common/star_big.png"] = lambda: D.doc(160, 160, D.star(80, 84, 74, "yellow", 8))


@art("game/common/counter_bg.png")
def _counter():
    return D.doc(230, 70, D.rrect(12, 8, 214, 56, 28, "night", 5) + D.rrect(20, 14, 198, 16, 8, "white", 0, 'opacity="0.15"'))


# ------------------------------------------------------------------ pop-up cards

def _card(w, h, ribbon, ribbon_text=None):
    defs = D.vgrad("card", "cream", "cream_dk") + D.vgrad("rib", D.BUTTON_COLOURS[ribbon][0], D.BUTTON_COLOURS[ribbon][2])
    g = [D.rrect(8, 40, w - 16, h - 52, 36, "brown_dk", 6),
         D.rrect(8, 30, w - 16, h - 52, 36, "url(#card)", 6),
         D.rrect(26, 48, w - 52, h - 88, 24, "none", 0, 'stroke="%s" stroke-width="4" stroke-dasharray="2 14" stroke-linecap="round"' % D.P["gold"])]
    rw = min(w * 0.7, 440)
    x0 = (w - rw) / 2
    g.append(D.path("M%s,8 L%s,8 L%s,34 L%s,60 L%s,60 L%s,34 Z" % (x0, x0 + rw, x0 + rw + 24, x0 + rw, x0, x0 - 24), "url(#rib)", 6))
    for k in (-1, 1):
        g.append(D.star(w / 2 + k * (rw / 2 - 20), 34, 12, "yellow", 3))
    return D.doc(w, h, "".join(g), defs)


ART["game/common/popup_card.png"] = lambda: _card(640, 440, "blue")
ART["game/common/popup_win.png"] = lambda: _card(640, 460, "green")
ART["game/common/popup_fail.png"] = lambda: _card(640, 460, "purple")
ART["game/common/popup_ask.png"] = lambda: _card(640, 460, "orange")
ART["game/common/popup_admission.png"] = lambda: _card(600, 420, "red")


# How-to-play pictures: one small scene per game, with the game's host animal beside it.
_HOWTO = {
    "shooting": ("cat", "red"), "waterPistol": ("frog", "blue"), "shot": ("bear", "orange"),
    "whacAMole": ("mouse", "green"), "racingAnimal": ("rabbit", "gold"), "magicHats": ("panda", "purple"),
    "skeet": ("fox", "blue"), "baseball": ("dog", "green"),
}


def _howto_icon(key):
    if key == "shooting":
        return (D.circle(180, 120, 70, "white", 6) + D.circle(180, 120, 50, "red", 5) + D.circle(180, 120, 28, "white", 5) +
                D.circle(180, 120, 10, "red", 4))
    if key == "waterPistol":
        return (D.rrect(90, 110, 120, 50, 20, "blue", 6) + D.rrect(200, 122, 50, 24, 10, "blue_lt", 5) +
                D.rrect(110, 150, 34, 60, 12, "blue_dk", 6) + "".join(D.ellipse(270 + k * 22, 134 - k * 6, 8, 11, "blue_lt", 3) for k in range(3)))
    if key == "shot":
        return (D.rrect(120, 40, 120, 80, 10, "white", 6) + D.rrect(150, 115, 60, 10, 4, "red", 5) +
                D.path("M152,125 L165,175 L195,175 L208,125", "none", 4) + D.circle(150, 200, 34, "orange", 6) +
                D.path("M116,200 L184,200 M150,166 L150,234", "none", 4))
    if key == "whacAMole":
        return (D.ellipse(180, 200, 100, 28, "brown_dk", 6) + D.animal("mouse", 180, 150, 52) +
                D.rrect(230, 50, 90, 40, 12, "red", 6) + D.rrect(258, 86, 16, 70, 6, "brown_lt", 5))
    if key == "racingAnimal":
        g = ""
        for r in range(4):
            for col in range(5):
                g += D.rrect(110 + col * 28, 60 + r * 28, 28, 28, 0, "outline" if (r + col) % 2 else "white")
        return D.rrect(100, 50, 160, 132, 8, "none", 6) + g + D.rrect(94, 40, 12, 190, 6, "brown", 5)
    if key == "magicHats":
        return (D.ellipse(180, 200, 110, 24, "night", 6) + D.rrect(110, 70, 140, 130, 14, "night", 6) +
                D.rrect(110, 160, 140, 24, 4, "red", 5) + D.star(250, 60, 20, "yellow") + D.star(100, 90, 12, "yellow"))
    if key == "skeet":
        return (D.ellipse(160, 110, 80, 30, "orange", 6) + D.ellipse(160, 100, 50, 14, "yellow", 0) +
                D.path("M230,170 L300,210 M250,150 L320,180", "none", 5) + D.star(300, 70, 16, "yellow"))
    if key == "baseball":
        return (D.circle(140, 130, 50, "white", 6) + D.path("M110,95 Q130,130 110,165 M170,95 Q150,130 170,165", "none", 0, 'stroke="%s" stroke-width="4" stroke-linecap="round"' % D.P["red"]) +
                D.path("M210,210 L300,60", "none", 24) + D.path("M210,210 L300,60", "none", 0, 'stroke="%s" stroke-width="16" stroke-linecap="round"' % D.P["brown_lt"]))
    raise KeyError(key)


for _key, (_animal, _colour) in _HOWTO.items():
    def _howto(key=_key, colour=_colour):
        defs = D.vgrad("bg", D.BUTTON_COLOURS[colour][0], D.BUTTON_COLOURS[colour][1])
        return D.doc(360, 260, D.rrect(4, 4, 352, 252, 28, "url(#bg)", 6) + _howto_icon(key) +
                     D.star(40, 40, 14, "white") + D.star(320, 220, 10, "white"), defs)

    def _host(animal=_animal, colour=_colour):
        return D.host(animal, colour)
    ART["game/common/howto/%s.png" % _key] = _howto
    ART["game/common/howto/%s_animal.png" % _key] = _host


# ------------------------------------------------------------------ clock and pause

@art("game/common/clock001.png")
def _clock_face():
    g = [D.circle(65, 65, 60, "cream", 6)]
    for i in range(12):
        a = math.radians(i * 30)
        g.append(D.circle(65 + 48 * math.sin(a), 65 - 48 * math.cos(a), 4 if i % 3 else 6, "outline"))
    return D.doc(130, 130, "".join(g))


@art("game/common/clock002.png")
def _clock_rim():
    g = [D.circle(70, 70, 64, "none", 0, 'stroke="%s" stroke-width="10"' % D.P["outline"]),
         D.circle(70, 70, 64, "none", 0, 'stroke="%s" stroke-width="5"' % D.P["red"]),
         D.rrect(58, 0, 24, 14, 6, "red", 4), D.circle(22, 18, 10, "red", 4), D.circle(118, 18, 10, "red", 4)]
    return D.doc(140, 140, "".join(g))


@art("game/common/clock003.png")
def _clock_ring():
    return D.doc(120, 120, D.circle(60, 60, 46, "none", 0, 'stroke="%s" stroke-width="20" opacity="0.85"' % D.P["green"]))


@art("game/common/paused.png")
def _paused():
    defs = D.vgrad("p", "purple_lt", "purple")
    return D.doc(420, 140, D.rrect(6, 18, 408, 112, 50, "purple_dk", 6) + D.rrect(6, 8, 408, 112, 50, "url(#p)", 6) +
                 '<g transform="translate(80,64)">%s</g>' % D.icon("pause", 70) + D.text(250, 86, "Paused", 60, "white", 10), defs)


# ------------------------------------------------------------------ particle textures and systems

def _dot(colour):
    return lambda: D.doc(32, 32, '<defs><radialGradient id="d"><stop offset="0" stop-color="white"/><stop offset="0.35" '
                                 'stop-color="%s"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
                                 '<circle cx="16" cy="16" r="16" fill="url(#d)"/>' % (D.P[colour], D.P[colour]))


ART["particles/fireworks.png"] = _dot("yellow")
ART["particles/yanhua.png"] = _dot("orange")
ART["particles/star.png"] = lambda: D.doc(32, 32, '<polygon points="%s" fill="white"/>' % D.star_points(16, 17, 15))


def _particles(duration, count, life, speed, speed_var, gravity, colour, finish, size, texture, angle_var=180.0):
    p = {"emitterType": 0, "duration": Real(duration), "maxParticles": count,
         "particleLifespan": Real(life), "particleLifespanVariance": Real(life * 0.3),
         "angle": Real(90), "angleVariance": Real(angle_var), "speed": Real(speed), "speedVariance": Real(speed_var),
         "gravityx": Real(0), "gravityy": Real(gravity), "radialAcceleration": Real(0), "radialAccelVariance": Real(0),
         "tangentialAcceleration": Real(0), "tangentialAccelVariance": Real(0),
         "sourcePositionx": Real(0), "sourcePositiony": Real(0),
         "sourcePositionVariancex": Real(4), "sourcePositionVariancey": Real(4),
         "startParticleSize": Real(size), "startParticleSizeVariance": Real(size * 0.3),
         "finishParticleSize": Real(size * 0.3), "finishParticleSizeVariance": Real(0),
         "rotationStart": Real(0), "rotationStartVariance": Real(0), "rotationEnd": Real(0), "rotationEndVariance": Real(0)}
    for prefix, rgba in (("startColor", colour), ("finishColor", finish)):
        for ch, v in zip(("Red", "Green", "Blue", "Alpha"), rgba):
            p[prefix + ch] = Real(v)
        for ch in ("Red", "Green", "Blue", "Alpha"):
            p[prefix + "Variance" + ch] = Real(0.25 if ch != "Alpha" else 0)
    p.update({"blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": texture})
    return p


PLISTS = {
    # A short burst at a tapped facility; finite so it removes itself.
    "particles/fireworks.plist": _particles(0.4, 60, 1.0, 220, 60, -150, (1, 0.85, 0.3, 1), (1, 0.3, 0.2, 0), 24, "fireworks.png"),
    # The all-levels-complete fireworks: endless, a steady shower of warm sparks.
    "particles/yanhua.plist": _particles(-1, 150, 1.2, 250, 80, -200, (1, 0.6, 0.2, 1), (1, 0.9, 0.4, 0), 28, "yanhua.png"),
    # A basket scored: a finite ring of stars.
    "particles/star.plist": _particles(0.3, 40, 0.8, 180, 40, -100, (1, 1, 0.6, 1), (1, 0.8, 0.2, 0), 26, "star.png"),
}


# ------------------------------------------------------------------ countdown skeleton "123"

def _digit(ch, colour):
    def fn():
        lt, mid, dk = D.BUTTON_COLOURS[colour]
        defs = D.vgrad("f", lt, mid)
        size = 220 if len(ch) == 1 else 150
        return D.doc(300, 300, D.circle(150, 150, 138, dk, 8) + D.circle(150, 140, 130, "url(#f)", 8) +
                     D.shine(110, 80, 50, 24, 0.4) + D.text(150, 140 + size * 0.36, ch, size, "white", size * 0.09), defs)
    return fn


REGIONS["123"] = {"three": _digit("3", "red"), "two": _digit("2", "orange"), "one": _digit("1", "green"),
                  "go": _digit("GO!", "blue"),
                  "burst": lambda: D.doc(380, 380, '<polygon points="%s" fill="%s" opacity="0.9"/>' % (
                      D.star_points(190, 190, 186, 0.72, 16), D.P["yellow"]))}


# ------------------------------------------------------------------ fonts

_DEJAVU = "/usr/share/fonts/truetype/dejavu/"
COPY = [(_DEJAVU + "DejaVuSans.ttf", "fonts/DejaVuSans.ttf"), (_DEJAVU + "DejaVuSans-Bold.ttf", "fonts/DejaVuSans-Bold.ttf")]
# Font names used by layouts and code -> bundled file. "Arial" is the name of button titles and
# of every layout label; the pack ships DejaVu Sans for it.
PLISTS["fonts/fonts.plist"] = {"fonts": {
    "Arial": "fonts/DejaVuSans-Bold.ttf", "Arial-BoldMT": "fonts/DejaVuSans-Bold.ttf", "ArialMT": "fonts/DejaVuSans.ttf",
    "DejaVu Sans": "fonts/DejaVuSans.ttf", "DejaVu Sans Bold": "fonts/DejaVuSans-Bold.ttf"}}


# ------------------------------------------------------------------ sounds

SOUNDS = dict(_FX)
# Nine cheerful loops, each its own key, tempo, metre, timbre and progression (scale degrees).
_TUNES = [
    ("sound/background1.mp3", Tune(11, 126, 4, "C", [0, 3, 4, 0, 5, 3, 4, 0] * 2)),                       # title: bright march
    ("sound/background2.mp3", Tune(22, 168, 3, "F", [0, 0, 3, 4, 0, 5, 1, 4] * 3, "triangle", "pluck", "pluck")),  # hub: carousel waltz
    ("sound/background3.mp3", Tune(33, 140, 4, "G", [0, 4, 5, 3, 0, 4, 3, 0] * 2, "square")),             # baseball
    ("sound/background4.mp3", Tune(44, 110, 4, "D", [0, 5, 3, 4] * 4, "triangle", "pluck", "sine", True)),  # wheel, bell: swing
    ("sound/background5.mp3", Tune(55, 150, 4, "A", [0, 3, 0, 4, 5, 3, 4, 4] * 2, "sawtooth")),           # skeet
    ("sound/background6.mp3", Tune(66, 132, 4, "E", [0, 5, 1, 4, 0, 5, 3, 4] * 2, "square", "sine", "triangle")),  # space
    ("sound/background7.mp3", Tune(77, 180, 3, "Bb", [0, 3, 4, 0, 0, 3, 4, 0, 5, 1, 4, 0] * 2)),           # bouncy waltz
    ("sound/background8.mp3", Tune(88, 120, 4, "C", [0, 0, 3, 3, 4, 4, 0, 0, 5, 3, 4, 0] * 1 + [0, 3, 4, 0], "triangle", "pluck", "pluck", True)),
    ("sound/background9.mp3", Tune(99, 160, 4, "G", [0, 3, 4, 0, 0, 3, 4, 4, 5, 3, 0, 4, 0, 3, 4, 0], "square", "pluck", "pluck")),  # race gallop
]
for _out, _tune in _TUNES:
    SOUNDS[_out] = _tune


@art("game/common/timer_bg.png")
def _timer_bg():
    return D.doc(100, 26, D.rrect(3, 3, 94, 20, 10, "night", 3))


# A bitmap font for big numbers and short words (no layout needs one yet; scenes that use
# "LabelBMFont" name "fonts/tumblepaw_numbers.fnt").
FONTS = {"fonts/tumblepaw_numbers": {"ttf": _DEJAVU + "DejaVuSans-Bold.ttf", "size": 48, "fill": "yellow",
                                     "chars": " 0123456789+-x:./!?LVGOABCDEFHIJKMNPQRSTUWYZ"}}
