"""The coin display: the flying coin, the counter's coin icon (also on the pop-ups), the counter
plate and the countdown plate under it, and the layout "game/common/map_10.json" that holds them.

The coin is what a child plays for: a fat gold piece with a raised rim and a paw print struck in
its face, one cel shadow, one highlight and a twinkle. The counter is a red fairground sign with
a gold rim and light bulbs, a cream window for the number (read in the outline brown at a glance)
and a gold socket at its left end where the coin icon sits and the flying coins land."""
from tpassets import draw as D

ART = {}


def art(name):
    def reg(fn):
        ART[name] = fn
        return fn
    return reg


def paw(cx, cy, s, fill):
    """A paw print: a round pad and four toes above it, `s` about its height."""
    g = [D.ellipse(cx, cy + s * 0.16, s * 0.26, s * 0.22, fill)]
    for dx, dy, r in ((-0.3, -0.12, 0.11), (-0.11, -0.3, 0.115), (0.11, -0.3, 0.115), (0.3, -0.12, 0.11)):
        g.append(D.ellipse(cx + dx * s, cy + dy * s, r * s, r * s * 1.2, fill))
    return "".join(g)


def coin(cx, cy, r, twinkle=True):
    """A gold coin by the rules: flat gold with a cel shadow and a highlight, a darker rim with
    notches, a paw print struck in the face (a darker tone, lifted by a light edge), a twinkle."""
    sw = max(2.0, r * 0.12)
    g = [D.cel_circle(cx, cy, r, "gold", sw, highlight=False)]
    # The raised rim: a ring in the darker gold just inside the outline, notched like a real coin.
    g.append(D.circle(cx, cy, r * 0.74, "none", 0, 'stroke="%s" stroke-width="%s"' % (D.P["gold_dk"], D._n(max(1.5, r * 0.09)))))
    g.append(D.circle(cx, cy, r * 0.87, "none", 0, 'stroke="%s" stroke-width="%s" stroke-dasharray="%s %s" opacity="0.6"'
                      % (D.P["gold_dk"], D._n(max(1.5, r * 0.06)), D._n(r * 0.1), D._n(r * 0.16))))
    # The struck paw: a light edge below-right of a darker print (light from the top left).
    g.append('<g transform="translate(%s,%s)">%s</g>' % (D._n(r * 0.05), D._n(r * 0.05), paw(cx, cy + r * 0.02, r * 0.95, "gold_lt")))
    g.append(paw(cx, cy + r * 0.02, r * 0.95, "gold_dk"))
    g.append(D.shine(cx - r * 0.42, cy - r * 0.5, r * 0.24, r * 0.12, D.HIGHLIGHT_OPACITY))
    if twinkle:
        g.append(D.sparkle(cx + r * 0.62, cy - r * 0.66, r * 0.34, "white"))
    return "".join(g)


ART["game/common/gold.png"] = lambda: D.doc(48, 48, coin(23, 25, 20))
ART["game/common/coin_icon.png"] = lambda: D.doc(56, 56, coin(27, 29, 24))


@art("game/common/counter_bg.png")
def _counter():
    """230 x 70: the coin icon goes at (46, 35), the number at (148, 36)."""
    sw = D.line(56)
    g = [
        # The lip under the sign, then the red face with its gold rim.
        D.rrect(8, 14, 214, 52, 26, "red_dk", sw),
        D.cel_rrect(8, 8, 214, 52, 26, "red", sw, highlight=False),
        D.rrect(13, 13, 204, 42, 21, "none", 0, 'stroke="%s" stroke-width="3"' % D.P["gold"]),
        # The cream window of the number, sunk into the sign.
        D.rrect(80, 15, 132, 38, 17, "cream", D.line(38, "detail")),
        D.rrect(84, 42, 124, 8, 4, "cream_dk", 0),
        # The gold socket where the coin sits and the flying coins land.
        D.circle(46, 34, 27, "gold_dk", sw),
    ]
    # Light bulbs along the top and bottom edge of the red face.
    for x in (86, 114, 142, 170, 198):
        for y in (11.5, 56.5):
            g.append(D.circle(x, y, 2.4, "yellow", 0))
    g.append(D.shine(108, 18, 18, 3, 0.45))
    return D.doc(230, 70, "".join(g))


@art("game/common/timer_bg.png")
def _timer_bg():
    """100 x 26, under the counter: a cream tag with a small clock; minutes at 34, seconds at 62."""
    sw = D.line(26, "detail") + 0.5
    g = [D.rrect(3, 5, 94, 19, 9.5, "cream_dk", sw), D.rrect(3, 3, 94, 19, 9.5, "cream", sw),
         D.circle(14, 12.5, 7, "white", sw),
         D.path("M14,8.5 V12.5 L17,14.5", "none", 0, 'stroke="%s" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"' % D.P["outline"])]
    return D.doc(100, 26, "".join(g))
