"""The frame's test game: a striped tent backdrop and a balloon to pop, the smallest scene that
exercises the mini-game frame (and the play-test harness) before the real games exist.

The balloon is the one target: a round red balloon with a knot and a string, a cel shadow and
a shine, about 120 points across so a child's finger covers a third of it."""
from tpassets import draw as D

ART = {}


def _backdrop():
    """1024 x 768: tent stripes, a bunting along the top, a grass strip at the bottom."""
    g = [D.stripes_bg(1024, 768, "cream", "cream_dk", 80)]
    g.append(D.bunting(0, 1024, 40, 12, 44))
    g.append(D.rrect(-10, 690, 1044, 90, 0, "green", D.line(80)))
    g.append(D.rrect(-10, 690, 1044, 14, 0, "green_lt", 0))
    return D.doc(1024, 768, "".join(g))


def _balloon():
    """120 x 170: the balloon's centre at (60, 62), the string hanging to the bottom."""
    sw = D.line(120)
    g = [D.path("M60,122 C52,138 70,150 60,168", "none", 0,
                'stroke="%s" stroke-width="3" stroke-linecap="round"' % D.P["outline"])]
    g.append(D.path("M52,128 L68,128 L60,116 Z", D.P["red_dk"], sw))
    g.append(D.cel_ellipse(60, 64, 50, 58, "red", sw))
    g.append(D.shine(42, 38, 12, 20, D.HIGHLIGHT_OPACITY))
    return D.doc(120, 170, "".join(g))


ART["game/frametest/backdrop.png"] = _backdrop
ART["game/frametest/balloon.png"] = _balloon
