"""Shared assets: framework pictures, toolbar and menu buttons, the curtain and loading
pictures, the pop-ups of the mini-game frame, the clock, the countdown
skeleton, fonts, the shared sound effects, the nine music loops and the level tables."""
import math

from tpassets import draw as D
from tpassets import png
from tpassets.plist import Real
from tpassets.util import font_file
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


def _coin_stack(s):
    """Three coins stacked and a fourth leaning on them: "the coins are yours"."""
    g = ""
    for k in range(3):
        g += D.cel_ellipse(-s * .12, s * (.28 - k * .16), s * .3, s * .1, "gold", D.line(s * .5), highlight=False)
    g += D.coin(s * .28, -s * .02, s * .26)
    return g


@art("game/common/btn_take.png")
def _btn_take(pressed=False):
    # Green like every "yes" button; the coins on it say what is taken (gold on gold did not read).
    return D.button(200, 100, "green", _coin_stack(62), pressed)


@art("game/common/btn_home.png")
def _btn_home(pressed=False):
    return D.button(200, 100, "blue", D.icon("home", 55), pressed)


ART["game/common/btn_home_pressed.png"] = lambda: _btn_home(True)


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
        lt, mid, _dk = D.BUTTON_COLOURS[bg]
        g = ['<clipPath id="win"><rect x="4" y="4" width="%d" height="%d" rx="30"/></clipPath><g clip-path="url(#win)">' % (w - 8, h - 8),
             D.rrect(0, 0, w, h, 0, lt)]
        # Scenery by the background rules: flat, thin light outlines, behind the animal.
        for k, (x, y, rx) in enumerate(((70, 70, 44), (300, 52, 36))):
            g.append(D.cel_path(D.blob(x, y, rx, rx * 0.45, k + i, 0.12), (x - rx, y - rx * .45, 2 * rx, rx * .9), "white", D.line(60, "background"),
                                "background", shadow=False))
        g.append(D.path("M-10,%d Q110,180 210,205 Q320,232 430,190 L430,310 L-10,310 Z" % (h - 95), "green_lt", 0, D.stroke_role(D.line(80, "background"), "background")))
        g.append(D.path("M-10,250 Q150,222 260,240 Q360,256 430,236 L430,310 L-10,310 Z", "green", 0))
        for x, y in ((40, 262), (380, 258), (330, 274)):
            g.append(D.path("M%d,%d q4,-14 8,0 q4,-12 8,0" % (x, y), "none", 0, D.stroke_role(2.5, "background")))
        g.append("</g>")
        g.append(D.rrect(4, 4, w - 8, h - 8, 30, "none", 6))
        ax = 170 + (i % 2) * 30
        ground = 246
        hx, hy = ax + 74, ground - 76
        bx, by = hx + 52, 78
        g.append(D.path("M%d,%d Q%d,%d %d,%d" % (hx, hy, hx + 30, (hy + by) / 2 + 10, bx, by + 42), "none", 0, D.stroke_role(3, "detail")))
        g.append(D.sitting(animal, ax, ground, 48, hold=(hx, hy)))
        g.append(D.cel_ellipse(bx, by, 34, 41, balloon, 5))
        g.append(D.path("M%d,%d l-7,10 h14 Z" % (bx, by + 40), balloon, 3))
        for x, y in ((36, 118), (150, 40), (214, 70)):
            g.append(D.sparkle(x, y, 9, "yellow"))
        g.append(D.text(w / 2, h - 22, "Loading...", 30, "white", 6))
        return D.doc(w, h, "".join(g))
    ART["game/common/loading/loading%03d.png" % _i] = _loading


# ------------------------------------------------------------------ stars, trophies, tickets

ART["game/common/star_big.png"] = lambda: D.doc(160, 160, D.star(80, 84, 74, "yellow", 8))
# The small star is drawn at its size, not star_big scaled down (a scaled-down outline aliases).
ART["game/common/star_small.png"] = lambda: D.doc(64, 64, D.star(32, 34, 28, "yellow", 4))


@art("game/common/win_stars.png")
def _win_stars():
    """Three stars in a short pop burst: the top of every "you did it" card."""
    g = [D.pop_burst(170, 74, 74, "yellow", 12), D.star(86, 86, 34, "yellow", 5), D.star(254, 86, 34, "yellow", 5), D.star(170, 66, 50, "yellow", 6)]
    for x, y, col, rot in ((30, 40, "pink", 20), (310, 34, "blue_lt", -25), (50, 120, "green_lt", 60), (300, 118, "orange", -50)):
        g.append(D.confetti(18, 9, col, rot, x, y))
    return D.doc(340, 150, "".join(g))


@art("game/common/trophy.png")
def _trophy():
    sw = D.line(120)
    g = [D.contact_shadow(90, 166, 56, 10),
         D.cel_path("M40,30 L140,30 Q140,110 90,118 Q40,110 40,30 Z", (40, 30, 100, 88), "gold", sw),
         D.path("M40,44 Q10,44 14,70 Q18,92 48,92", "none", sw), D.path("M140,44 Q170,44 166,70 Q162,92 132,92", "none", sw),
         D.cel_rrect(78, 116, 24, 22, 4, "gold_dk", sw, highlight=False), D.cel_rrect(52, 136, 76, 26, 8, "brown", sw),
         D.star(90, 66, 22, "yellow", 4)]
    return D.doc(180, 180, "".join(g))


ART["game/common/trophy_small.png"] = lambda: D.doc(80, 80, '<g transform="scale(0.4444)">%s</g>' % D.svg_inner(_trophy()))


@art("game/common/sad_face.png")
def _sad_face():
    """The host of the fail card: sad, with a tear, over a broken balloon."""
    return D.doc(260, 176, D.sitting("cat", 120, 168, 50, "sad") +
                 D.cel_path("M206,36 L218,24 L226,42 L238,32 L234,54 Z", (206, 24, 32, 30), "red", 3) +
                 D.path("M222,54 Q218,100 186,126", "none", 0, D.stroke_role(2.5, "detail")))


@art("game/common/leave_picture.png")
def _leave_picture():
    """Leaving reads as the way home: the game's tent on the left, an arrow to the house."""
    g = [D.contact_shadow(90, 132, 62, 9), D.contact_shadow(250, 132, 50, 8),
         D.cel_path("M36,130 L36,70 L90,26 L144,70 L144,130 Z", (36, 26, 108, 104), "cream", 5),
         '<clipPath id="t"><path d="M36,130 L36,70 L90,26 L144,70 L144,130 Z"/></clipPath><g clip-path="url(#t)">%s</g>'
         % "".join(D.rrect(36 + k * 24, 20, 12, 120, 0, "red") for k in range(5)),
         D.path("M36,130 L36,70 L90,26 L144,70 L144,130 Z", "none", 5), D.cel_rrect(74, 90, 32, 40, 14, "night", 4, highlight=False),
         D.arrow([(150, 100), (180, 86), (206, 92)], "orange", 12),
         '<g transform="translate(254,92)">%s</g>' % D.icon("home", 86)]
    return D.doc(320, 150, "".join(g))


@art("game/common/ticket.png")
def _ticket():
    d = "M8,14 H112 V30 A10,10 0 0 0 112,50 V66 H8 V50 A10,10 0 0 0 8,30 Z"
    return D.doc(120, 80, D.cel_path(d, (8, 14, 104, 52), "red_lt", D.line(60)) +
                 D.path("M84,18 V62", "none", 0, 'stroke="%s" stroke-width="3" stroke-dasharray="4 5"' % D.P["outline"]) +
                 D.star(46, 40, 15, "yellow", 3))


# ------------------------------------------------------------------ pop-up cards

def _card(w, h, edge, gap=0):
    """A pop-up card: cream face with one cel shadow along the bottom, a lip in the darker
    brown, a stitched border in the card's edge colour. `gap`: the stitch leaves that much room
    at the bottom centre (for the tap badge that sits there)."""
    lt, mid, dk = D.BUTTON_COLOURS[edge]
    g = [D.rrect(8, 40, w - 16, h - 52, 36, "brown_dk", 6),
         '<clipPath id="face"><rect x="8" y="30" width="%d" height="%d" rx="36"/></clipPath>' % (w - 16, h - 52),
         D.rrect(8, 30, w - 16, h - 52, 36, "cream"),
         '<g clip-path="url(#face)">%s%s</g>' % (D.rrect(0, h - 90, w, 80, 0, "cream_dk"), D.rrect(0, 30, w, 14, 0, lt, 0, 'opacity="0.9"')),
         D.rrect(8, 30, w - 16, h - 52, 36, "none", 6)]
    x0, y0, x1, y1, r = 26, 58, w - 26, h - 40, 22
    dash = 'stroke="%s" stroke-width="4" stroke-dasharray="2 14" stroke-linecap="round" fill="none"' % D.P[mid if edge != "gold" else "gold"]
    if gap:
        gx0, gx1 = w / 2 - gap / 2, w / 2 + gap / 2
        d = ("M%s,%s H%s Q%s,%s %s,%s V%s Q%s,%s %s,%s H%s Q%s,%s %s,%s V%s Q%s,%s %s,%s H%s"
             % (gx1, y1, x1 - r, x1, y1, x1, y1 - r, y0 + r, x1, y0, x1 - r, y0, x0 + r, x0, y0, x0, y0 + r, y1 - r, x0, y1, x0 + r, y1, gx0))
        g.append('<path d="%s" %s/>' % (d, dash))
    else:
        g.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (x0, y0, x1 - x0, y1 - y0, r, dash))
    return D.doc(w, h, "".join(g))


ART["game/common/popup_card.png"] = lambda: _card(640, 440, "blue", 300)
ART["game/common/popup_win.png"] = lambda: _card(640, 460, "green")
ART["game/common/popup_fail.png"] = lambda: _card(640, 460, "purple")
ART["game/common/popup_ask.png"] = lambda: _card(640, 460, "orange")
ART["game/common/popup_admission.png"] = lambda: _card(600, 420, "red")

# Titles: ribbons with their words baked in (outlined white letters), one picture each.
_TITLES = {"ready": ("blue", "Ready?"), "howto": ("blue", "How to play"), "great": ("green", "Great job!"),
           "welldone": ("green", "Well done!"), "champion": ("gold", "Champion!"), "youwon": ("green", "You won!"),
           "ohno": ("purple", "Oh no!"), "leave": ("orange", "Leave?"), "letsplay": ("red", "Let's play!")}
for _key, (_colour, _words) in _TITLES.items():
    ART["game/common/title/%s.png" % _key] = lambda c=_colour, t=_words: D.ribbon(470, 76, c, t, 36)


@art("game/common/tap_to_start.png")
def _tap_badge():
    """A tapping hand and the words on a green pill: the card is the button."""
    w, h = 300, 84
    g = [D.rrect(6, 12, w - 12, h - 18, (h - 18) / 2, "green_dk", 5),
         D.cel_rrect(6, 6, w - 12, h - 20, (h - 20) / 2, "green", 5, highlight=False),
         D.rrect(40, 14, w - 80, 12, 6, "green_lt", 0, 'opacity="0.9"'),
         D.text(176, 50, "Tap to start!", D.fit_text("Tap to start!", 30, 200, 6), "white", 6),
         D.hand(44, 18, 60, -20), D.tap_marks(44, 18, 7)]
    return D.doc(w, h, "".join(g))


# How-to-play pictures: one small scene per game, with the game's host animal beside it.
_HOWTO = {
    "shooting": ("cat", "red"), "waterPistol": ("frog", "blue"), "shot": ("bear", "orange"),
    "whacAMole": ("mouse", "green"), "racingAnimal": ("rabbit", "gold"), "magicHats": ("panda", "purple"),
    "skeet": ("fox", "blue"), "baseball": ("dog", "green"),
}


def _target(cx, cy, r):
    return (D.cel_circle(cx, cy, r, "white", D.line(2 * r)) + D.circle(cx, cy, r * .72, "red", D.line(2 * r, "detail")) +
            D.circle(cx, cy, r * .44, "white", D.line(2 * r, "detail")) + D.circle(cx, cy, r * .18, "red"))


def _hit(cx, cy, r):
    """The result: a short pop burst with a star in it."""
    return D.pop_burst(cx, cy, r, "yellow", 10) + D.star(cx, cy, r * .42, "yellow", 3)


def _howto_icon(key):
    """Each game in one glance: the hand doing the gesture, an arrow for what follows, and the
    result (a hit, a catch, a win) with its burst."""
    if key == "shooting":      # tap a target: it pops
        return (D.contact_shadow(110, 214, 50, 9) + D.rrect(104, 150, 12, 64, 5, "brown_lt", 4) + _target(110, 120, 50) +
                D.hand(120, 132, 96, -12) + D.tap_marks(120, 132, 12) +
                D.arrow([(180, 190), (220, 160), (250, 150)], "white", 12) + _target(300, 120, 34) + _hit(300, 120, 54))
    if key == "waterPistol":   # hold the gun on the target: the balloon grows and pops
        g = (D.cel_rrect(36, 108, 110, 46, 18, "blue", 5) + D.cel_rrect(140, 118, 40, 24, 8, "blue_lt", 4, highlight=False) +
             D.cel_rrect(58, 146, 32, 58, 12, "blue_dk", 5, highlight=False) + D.hand(80, 150, 90, 10))
        for k in range(4):
            g += D.drop(196 + k * 20, 132 - k * 6, 7, "blue_lt", 3)
        return (g + D.contact_shadow(300, 222, 36, 7) + D.path("M300,190 L300,222", "none", 3) +
                D.cel_ellipse(300, 120, 40, 48, "red", 5) + _hit(300, 116, 70))
    if key == "shot":          # swipe the ball up: it drops through the hoop
        return (D.cel_rrect(220, 30, 110, 74, 10, "white", 5) + D.rrect(250, 56, 50, 34, 4, "none", 4) +
                D.cel_rrect(240, 100, 70, 10, 4, "red", 4, highlight=False) +
                D.path("M244,110 L256,150 L294,150 L306,110", "none", 0, D.stroke_role(3, "detail")) +
                D.cel_circle(272, 84, 18, "orange", 4) +
                D.arrow([(100, 140), (150, 66), (240, 62)], "white", 12) +
                D.contact_shadow(80, 214, 36, 6) + D.cel_circle(80, 172, 32, "orange", 5) +
                D.path("M48,172 L112,172 M80,140 L80,204", "none", 0, D.stroke_role(3, "detail")) +
                D.hand(106, 186, 60, -25) + D.sparkle(320, 150, 12, "yellow") + D.sparkle(210, 40, 9, "yellow"))
    if key == "whacAMole":     # tap the mole as it pops up
        return (D.cel_ellipse(160, 206, 110, 30, "brown_dk", 5, "background") + D.animal("mouse", 160, 156, 50) +
                D.cel_ellipse(160, 214, 112, 18, "brown", 5, highlight=False) +
                _hit(118, 70, 40) + D.hand(184, 114, 96, -30) + D.tap_marks(184, 114, 12) + D.sparkle(300, 80, 12, "yellow"))
    if key == "racingAnimal":  # tap fast: the runner reaches the flag
        g = (D.path("M20,214 H340", "none", 0, D.stroke_role(5, "background")) +
             D.rrect(296, 70, 8, 146, 3, "brown", 4))
        for r in range(3):
            for col in range(4):
                g += D.rrect(304 + col * 9, 72 + r * 9, 9, 9, 0, "outline" if (r + col) % 2 else "white")
        g += D.rrect(304, 72, 36, 27, 2, "none", 3)
        for k in range(3):
            g += D.path("M%d,%d h-26" % (130 - k * 6, 150 + k * 16), "none", 0, D.stroke_role(4, "detail"))
        return (g + D.sitting("rabbit", 180, 212, 40) + D.arrow([(220, 112), (250, 96), (284, 98)], "white", 11) +
                D.hand(84, 84, 88, -10) + D.tap_marks(84, 84, 11) + D.star(320, 48, 18, "yellow", 3))
    if key == "magicHats":     # watch the hats, tap the one with the star
        g = ""
        for k, x in enumerate((80, 180, 280)):
            g += (D.contact_shadow(x, 216, 46, 8) + D.cel_ellipse(x, 206, 50, 12, "night", 5) +
                  D.cel_rrect(x - 34, 120, 68, 86, 10, "night", 5) + D.rrect(x - 34, 178, 68, 14, 0, "red", 4))
        return (g + D.arrow([(80, 104), (170, 62), (250, 88)], "white", 10) + _hit(280, 86, 48) +
                D.hand(290, 150, 84, -12) + D.tap_marks(290, 150, 10))
    if key == "skeet":         # tap the flying disc: it breaks
        return (D.path("M30,200 Q120,60 250,96", "none", 0, 'stroke="%s" stroke-width="4" stroke-dasharray="2 12" stroke-linecap="round"' % D.P["white"]) +
                D.cel_ellipse(120, 120, 46, 16, "orange", 5) + D.ellipse(120, 114, 26, 6, "yellow") +
                D.hand(136, 128, 92, -6) + D.tap_marks(136, 128, 11) +
                D.arrow([(190, 176), (230, 160), (262, 140)], "white", 11) +
                D.cel_path("M276,96 L296,90 L300,104 L284,110 Z", (276, 90, 24, 20), "orange", 4) +
                D.cel_path("M310,100 L330,108 L320,122 L304,114 Z", (304, 100, 26, 22), "orange", 4) + _hit(304, 106, 52))
    if key == "baseball":      # tap when the ball comes: the bat sends it flying
        return (D.cel_circle(84, 130, 22, "white", 4) +
                D.path("M60,116 Q72,130 60,144 M108,116 Q96,130 108,144", "none", 0, 'stroke="%s" stroke-width="3" stroke-linecap="round"' % D.P["red"]) +
                D.path("M120,210 L220,110", "none", 26) + D.path("M120,210 L220,110", "none", 0, 'stroke="%s" stroke-width="18" stroke-linecap="round"' % D.P["brown_lt"]) +
                D.hand(150, 150, 86, -35) + D.tap_marks(150, 150, 10) +
                D.arrow([(220, 180), (270, 110), (300, 60)], "white", 11) + _hit(300, 56, 40))
    raise KeyError(key)


# Each host in its own costume behind the counter (outfit, neckwear, hat, raised arm).
_OUTFITS = {
    "shooting": {"pattern": "vest", "neck": "bow", "hat": "top", "arms": ("down", "point")},
    "waterPistol": {"pattern": "stripes", "neck": "collar", "hat": "cap", "arms": ("down", "wave")},
    "shot": {"pattern": "plain", "neck": "collar", "hat": "beanie", "arms": ("point", "down")},
    "whacAMole": {"pattern": "overalls", "neck": "scarf", "hat": "cap", "arms": ("down", "wave")},
    "racingAnimal": {"pattern": "dots", "neck": "scarf", "hat": "none", "arms": ("wave", "down")},
    "magicHats": {"pattern": "vest", "neck": "bow", "hat": "crown", "arms": ("down", "point")},
    "skeet": {"pattern": "plain", "neck": "tie", "hat": "cowboy", "arms": ("down", "wave")},
    "baseball": {"pattern": "stripes", "neck": "tie", "hat": "boater", "arms": ("point", "down")},
}

for _key, (_animal, _colour) in _HOWTO.items():
    def _howto(key=_key, colour=_colour):
        lt, mid, _dk = D.BUTTON_COLOURS[colour]
        g = ('<clipPath id="pane"><rect x="4" y="4" width="352" height="252" rx="28"/></clipPath><g clip-path="url(#pane)">' +
             D.rrect(0, 0, 360, 260, 0, lt) + D.rrect(0, 214, 360, 60, 0, mid, 0, 'opacity="0.45"') + "</g>" +
             D.rrect(4, 4, 352, 252, 28, "none", 6) + _howto_icon(key))
        return D.doc(360, 260, g)

    def _host(animal=_animal, colour=_colour, key=_key):
        return D.host(animal, colour, outfit=_OUTFITS[key])
    ART["game/common/howto/%s.png" % _key] = _howto
    ART["game/common/howto/%s_animal.png" % _key] = _host


# ------------------------------------------------------------------ clock and pause

# The clock: face (z 90) with its tick dots inside the track of the progress ring (clock003,
# z 95: radius 44 to 56 around the centre), so the filling ring never covers a tick.
@art("game/common/clock001.png")
def _clock_face():
    g = [D.cel_circle(65, 65, 60, "cream", 6),
         D.circle(65, 65, 50, "none", 0, 'stroke="%s" stroke-width="12" opacity="0.55"' % D.P["cream_dk"])]
    for i in range(12):
        a = math.radians(i * 30)
        g.append(D.circle(65 + 37 * math.sin(a), 65 - 37 * math.cos(a), 2.2 if i % 3 else 3.6, "outline"))
    return D.doc(130, 130, "".join(g))


@art("game/common/clock002.png")
def _clock_rim():
    g = [D.circle(70, 70, 64, "none", 0, 'stroke="%s" stroke-width="10"' % D.P["outline"]),
         D.circle(70, 70, 64, "none", 0, 'stroke="%s" stroke-width="5"' % D.P["red"]),
         D.rrect(58, 0, 24, 14, 6, "red", 4), D.circle(22, 18, 10, "red", 4), D.circle(118, 18, 10, "red", 4)]
    return D.doc(140, 140, "".join(g))


@art("game/common/clock003.png")
def _clock_ring():
    return D.doc(120, 120, D.circle(60, 60, 50, "none", 0, 'stroke="%s" stroke-width="12"' % D.P["green"]))


@art("game/common/paused.png")
def _paused():
    return D.doc(420, 140, D.rrect(6, 18, 408, 112, 50, "purple_dk", 6) + D.cel_rrect(6, 8, 408, 112, 50, "purple", 6, highlight=False) +
                 D.rrect(60, 16, 300, 18, 9, "purple_lt", 0, 'opacity="0.9"') +
                 '<g transform="translate(80,64)">%s</g>' % D.icon("pause", 70) + D.text(250, 86, "Paused", 60, "white", 10))


# ------------------------------------------------------------------ particle textures and systems

# Shaped particles (white, tinted by the system's colours): a twinkle for the tap burst, a
# star for scored baskets and a confetti strip for the all-levels fireworks.
ART["particles/fireworks.png"] = lambda: D.doc(32, 32, '<path d="M16,1 Q18,14 31,16 Q18,18 16,31 Q14,18 1,16 Q14,14 16,1 Z" fill="white"/>')
ART["particles/yanhua.png"] = lambda: D.doc(32, 32, '<path d="M4,10 Q16,4 28,10 L28,22 Q16,16 4,22 Z" fill="white"/>')
ART["particles/star.png"] = lambda: D.doc(32, 32, '<polygon points="%s" fill="white"/>' % D.star_points(16, 17, 15))
ART["particles/drop.png"] = lambda: D.doc(32, 32, '<path d="M16,2 C19,10 26,14 26,21 A10,10 0 1 1 6,21 C6,14 13,10 16,2 Z" fill="white"/>')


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
    # The all-levels-complete fireworks: endless, a steady shower of warm confetti, spinning.
    "particles/yanhua.plist": dict(_particles(-1, 150, 1.2, 250, 80, -200, (1, 0.6, 0.2, 1), (1, 0.9, 0.4, 0), 28, "yanhua.png"),
                                   rotationStartVariance=Real(180), rotationEnd=Real(360), rotationEndVariance=Real(180)),
    # A basket scored: a finite ring of stars.
    "particles/star.plist": _particles(0.3, 40, 0.8, 180, 40, -100, (1, 1, 0.6, 1), (1, 0.8, 0.2, 0), 26, "star.png"),
}


# ------------------------------------------------------------------ countdown skeleton "123"

def _digit(ch, colour):
    def fn():
        lt, mid, dk = D.BUTTON_COLOURS[colour]
        if len(ch) == 1:
            w, h = 300, 300
            face = D.circle(150, 150, 138, dk, 8) + D.cel_circle(150, 140, 130, mid, 8)
            room, cy = 200, 140
        else:
            # A word needs a wide badge: a pill, with the letters fitted to its inside.
            w, h = 390, 260
            face = D.rrect(8, 30, w - 16, h - 40, (h - 40) / 2, dk, 8) + D.cel_rrect(8, 14, w - 16, h - 40, (h - 40) / 2, mid, 8)
            room, cy = w - 90, 14 + (h - 40) / 2
        size = D.fit_text(ch, 220 if len(ch) == 1 else 170, room, 18)
        return D.doc(w, h, face + D.text(w / 2, cy + size * 0.36, ch, size, "white", max(12, size * 0.09)))
    return fn


REGIONS["123"] = {"three": _digit("3", "red"), "two": _digit("2", "orange"), "one": _digit("1", "green"),
                  "go": _digit("GO!", "blue"),
                  "burst": lambda: D.doc(380, 380, '<polygon points="%s" fill="%s" %s/>' % (
                      D.star_points(190, 190, 182, 0.74, 16), D.P["yellow"], D.stroke(6)) +
                      '<polygon points="%s" fill="%s"/>' % (D.star_points(190, 190, 150, 0.8, 16, -90 + 11.25), D.P["gold_lt"]))}


# ------------------------------------------------------------------ fonts

# Found by name through fontconfig, wherever the system keeps them.
COPY = [(font_file("DejaVu Sans:style=Book", "fonts"), "fonts/DejaVuSans.ttf"),
        (font_file("DejaVu Sans:style=Bold", "fonts"), "fonts/DejaVuSans-Bold.ttf")]
# Font names used by layouts and code -> bundled file. "Arial" is the name of button titles and
# of every layout label; the pack ships DejaVu Sans for it.
PLISTS["fonts/fonts.plist"] = {"fonts": {
    "Arial": "fonts/DejaVuSans-Bold.ttf", "Arial-BoldMT": "fonts/DejaVuSans-Bold.ttf", "ArialMT": "fonts/DejaVuSans.ttf",
    "DejaVu Sans": "fonts/DejaVuSans.ttf", "DejaVu Sans Bold": "fonts/DejaVuSans-Bold.ttf"}}


# ------------------------------------------------------------------ sounds

# effects, the cat and the nine music loops: see sfx.py
SOUNDS = dict(_FX)


# A bitmap font for big numbers and short words (no layout needs one yet; scenes that use
# "LabelBMFont" name "fonts/tumblepaw_numbers.fnt").
FONTS = {"fonts/tumblepaw_numbers": {"font": "DejaVu Sans:style=Bold", "size": 48, "fill": "yellow",
                                     "chars": " 0123456789+-x:./!?LVGOABCDEFHIJKMNPQRSTUWYZ"}}
