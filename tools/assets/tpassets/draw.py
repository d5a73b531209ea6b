"""The drawing vocabulary of the art direction (tools/assets/STYLE.md): the fixed palette,
thick rounded outlines, soft shading, pressable buttons, friendly animal faces and the small
icon set. Every function returns SVG text; `doc` wraps a body into a document of a given size.
Scene recipes combine these so the whole pack keeps one look."""
import math

P = {
    "outline": "#4A2C1A",
    "red": "#EE4B43", "red_dk": "#B8262A", "red_lt": "#FF8A7A",
    "orange": "#F7931E", "orange_dk": "#C76A06",
    "yellow": "#FFD23F", "gold": "#F5B700", "gold_dk": "#C98A00", "gold_lt": "#FFE98A",
    "cream": "#FFF4DC", "cream_dk": "#F3D9A8",
    "green": "#5CC46B", "green_dk": "#2F8F45", "green_lt": "#A6E89B",
    "blue": "#4FB3E8", "blue_dk": "#2472B8", "blue_lt": "#A9E0FF",
    "purple": "#8E5CC9", "purple_dk": "#5E3A96", "purple_lt": "#C8A6F0",
    "pink": "#FF8FB1", "pink_dk": "#E0577F",
    "brown": "#C98B54", "brown_dk": "#8A5A2E", "brown_lt": "#E8B886",
    "grey_fur": "#B9B2C8", "white": "#FFFFFF", "night": "#2B2350",
}

FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def c(name):
    return P.get(name, name)


def doc(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>' % (w, h, w, h, d, body))


def vgrad(gid, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, c(top), c(bottom)))


def rgrad(gid, inner, outer, cx=0.38, cy=0.32):
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="0.75"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, cx, cy, c(inner), c(outer)))


def stroke(width):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (P["outline"], width)


def rrect(x, y, w, h, r, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s %s/>' % (x, y, w, h, r, c(fill), s, extra)


def circle(cx, cy, r, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s %s/>' % (cx, cy, r, c(fill), s, extra)


def ellipse(cx, cy, rx, ry, fill, sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s %s/>' % (cx, cy, rx, ry, c(fill), s, extra)


def path(d, fill="none", sw=0, extra=""):
    s = stroke(sw) if sw else ""
    return '<path d="%s" fill="%s" %s %s/>' % (d, c(fill), s, extra)


def text(x, y, s, size, fill="white", outline_w=None, anchor="middle", extra=""):
    """Bold cartoon lettering with an outline drawn under the fill."""
    ow = outline_w if outline_w is not None else max(2, size * 0.16)
    return ('<text x="%s" y="%s" %s font-size="%s" text-anchor="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" paint-order="stroke" %s>%s</text>'
            % (x, y, FONT, size, anchor, c(fill), P["outline"], ow, extra, s))


def shine(cx, cy, rx, ry, opacity=0.45):
    return ellipse(cx, cy, rx, ry, "white", extra='opacity="%s"' % opacity)


def star_points(cx, cy, r, inner=0.5, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return " ".join(pts)


def star(cx, cy, r, fill="yellow", sw=None, gid=None):
    sw = sw if sw is not None else max(2, r * 0.12)
    f = "url(#%s)" % gid if gid else c(fill)
    return ('<polygon points="%s" fill="%s" %s/>' % (star_points(cx, cy, r), f, stroke(sw)) +
            shine(cx - r * 0.18, cy - r * 0.25, r * 0.22, r * 0.14, 0.55))


def coin(cx, cy, r, gid):
    """A gold coin with a rim and a star; gid names a gradient defined by coin_defs."""
    sw = max(2, r * 0.12)
    return (circle(cx, cy, r, "url(#%s)" % gid, sw) +
            circle(cx, cy, r * 0.72, "none", 0, 'stroke="%s" stroke-width="%s"' % (P["gold_dk"], max(1.5, r * 0.08))) +
            '<polygon points="%s" fill="%s"/>' % (star_points(cx, cy + r * 0.04, r * 0.45), P["gold_lt"]) +
            shine(cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.15, 0.7))


def coin_defs(gid):
    return rgrad(gid, "gold_lt", "gold")


# ---------------------------------------------------------------- buttons

BUTTON_COLOURS = {
    "red": ("red_lt", "red", "red_dk"), "green": ("green_lt", "green", "green_dk"),
    "blue": ("blue_lt", "blue", "blue_dk"), "orange": ("yellow", "orange", "orange_dk"),
    "purple": ("purple_lt", "purple", "purple_dk"), "gold": ("gold_lt", "gold", "gold_dk"),
    "pink": ("#FFC2D4", "pink", "pink_dk"), "grey": ("#E4DEEE", "grey_fur", "#7D7490"),
}


def button(w, h, colour, icon="", pressed=False, round_=False, gid="b"):
    """A pressable button filling a w x h picture: outlined body over a darker lip. The pressed
    look sits lower on a thinner lip, so swapping pictures reads as a push. `icon` is SVG drawn in
    the face's own coordinates (centre of the face = (w/2, face centre))."""
    lt, mid, dk = BUTTON_COLOURS[colour]
    sw = max(3, min(w, h) * 0.06)
    lip = min(w, h) * (0.04 if pressed else 0.1)
    top = sw / 2 + 1 + (min(w, h) * 0.06 if pressed else 0)
    fh = h - sw - 2 - lip - (top - sw / 2 - 1)
    fw = w - sw - 2
    x = sw / 2 + 1
    r = fh / 2 if round_ else min(fw, fh) * 0.3
    defs = vgrad(gid, lt, mid)
    body = (rrect(x, top + lip, fw, fh, r, dk, sw) +
            rrect(x, top, fw, fh, r, "url(#%s)" % gid, sw) +
            rrect(x + fw * 0.12, top + fh * 0.1, fw * 0.76, fh * 0.22, fh * 0.11, "white", 0, 'opacity="0.35"'))
    cy = top + fh / 2
    return doc(w, h, body + '<g transform="translate(%s,%s)">%s</g>' % (w / 2, cy, icon), defs)


def icon(name, s):
    """Icons centred on (0, 0), about s wide, white with the outline colour around them."""
    sw = max(2.5, s * 0.09)
    W = "white"
    if name == "home":
        return path("M%s,%s L0,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
            -s * .42, -s * .02, -s * .44, s * .42, -s * .02, s * .3, -s * .02, s * .3, s * .4, -s * .3, s * .4
        ), W, sw) + path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (-s * .3, -s * .02, s * .3, -s * .02, s * .3, s * .4, -s * .3, s * .4), W) + \
            rrect(-s * .1, s * .1, s * .2, s * .3, s * .04, "orange", sw * .7)
    if name in ("music", "music_off"):
        g = (path("M%s,%s L%s,%s L%s,%s" % (-s * .1, s * .25, -s * .1, -s * .38, s * .3, -s * .45), "none", sw * 2.2) +
             path("M%s,%s L%s,%s L%s,%s" % (-s * .1, s * .25, -s * .1, -s * .38, s * .3, -s * .45), "none", 0,
                  'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 0.9)) +
             ellipse(-s * .24, s * .27, s * .17, s * .13, W, sw) + ellipse(s * .18, s * .17, s * .15, s * .12, W, sw) +
             path("M%s,%s L%s,%s" % (s * .3, -s * .45, s * .3, s * .15), "none", 0,
                  'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 0.9)))
        if name == "music_off":
            g += path("M%s,%s L%s,%s" % (-s * .45, -s * .45, s * .45, s * .45), "none", sw * 3.2)
            g += path("M%s,%s L%s,%s" % (-s * .45, -s * .45, s * .45, s * .45), "none", 0,
                      'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P["red"], sw * 1.6))
        return g
    if name == "camera":
        return (rrect(-s * .45, -s * .25, s * .9, s * .62, s * .12, W, sw) + rrect(-s * .18, -s * .38, s * .36, s * .16, s * .05, W, sw) +
                circle(0, s * .06, s * .2, "blue", sw) + circle(-s * .05, 0, s * .06, "white") + circle(s * .3, -s * .14, s * .05, "red"))
    if name == "menu":
        return "".join(rrect(-s * .38, y * s - s * .07, s * .76, s * .14, s * .07, W, sw) for y in (-.28, 0, .28))
    if name == "menu_opened":
        return (path("M%s,%s L0,%s L%s,%s" % (-s * .35, s * .2, -s * .2, s * .35, s * .2), "none", sw * 3) +
                path("M%s,%s L0,%s L%s,%s" % (-s * .35, s * .2, -s * .2, s * .35, s * .2), "none", 0,
                     'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 1.4)))
    if name == "more":
        return "".join(rrect(x * s - s * .17, y * s - s * .17, s * .34, s * .34, s * .08, col, sw)
                       for (x, y, col) in ((-.2, -.2, "yellow"), (.2, -.2, "pink"), (-.2, .2, "green_lt"), (.2, .2, "blue_lt")))
    if name in ("close", "no"):
        d = "M%s,%s L%s,%s M%s,%s L%s,%s" % (-s * .3, -s * .3, s * .3, s * .3, s * .3, -s * .3, -s * .3, s * .3)
        return path(d, "none", sw * 3.4) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 1.6))
    if name in ("check", "ok"):
        d = "M%s,%s L%s,%s L%s,%s" % (-s * .35, 0, -s * .1, s * .27, s * .38, -s * .3)
        return path(d, "none", sw * 3.4) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (sw * 1.6))
    if name == "share":
        return (path("M%s,%s L%s,%s L%s,%s" % (s * .25, -s * .28, -s * .22, 0, s * .25, s * .28), "none", sw * 2.4) +
                path("M%s,%s L%s,%s L%s,%s" % (s * .25, -s * .28, -s * .22, 0, s * .25, s * .28), "none", 0,
                     'stroke="white" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % sw) +
                circle(s * .25, -s * .28, s * .14, "pink", sw) + circle(-s * .22, 0, s * .14, "yellow", sw) + circle(s * .25, s * .28, s * .14, "green_lt", sw))
    if name == "mail":
        return (rrect(-s * .42, -s * .28, s * .84, s * .56, s * .08, W, sw) +
                path("M%s,%s L0,%s L%s,%s" % (-s * .38, -s * .22, s * .06, s * .38, -s * .22), "none", sw))
    if name == "photo":
        return (rrect(-s * .42, -s * .32, s * .84, s * .64, s * .08, W, sw) + rrect(-s * .32, -s * .22, s * .64, s * .44, s * .04, "blue_lt") +
                path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (-s * .32, s * .22, -s * .1, -s * .04, s * .04, s * .1, s * .16, 0, s * .32, s * .22), "green") +
                circle(s * .18, -s * .1, s * .06, "yellow"))
    if name == "help":
        return text(0, s * .32, "?", s * .95, "white", sw * 1.3)
    if name == "info":
        return text(0, s * .33, "i", s * .95, "white", sw * 1.3)
    if name == "play":
        return path("M%s,%s L%s,0 L%s,%s Z" % (-s * .25, -s * .35, s * .38, -s * .25, s * .35), W, sw)
    if name == "pause":
        return rrect(-s * .28, -s * .32, s * .2, s * .64, s * .06, W, sw) + rrect(s * .08, -s * .32, s * .2, s * .64, s * .06, W, sw)
    if name == "replay":
        d = "M%s,%s A%s,%s 0 1 1 %s,%s" % (s * .3, -s * .12, s * .32, s * .32, -s * .05, -s * .32)
        return (path(d, "none", sw * 3) + path(d, "none", 0, 'stroke="white" stroke-width="%s" stroke-linecap="round"' % (sw * 1.4)) +
                path("M%s,%s L%s,%s L%s,%s Z" % (-s * .12, -s * .48, s * .12, -s * .32, -s * .12, -s * .16), W, sw))
    raise KeyError(name)


# ---------------------------------------------------------------- animals

ANIMALS = {
    # fur, inner ear / muzzle, ear shape
    "cat": ("orange", "cream", "pointy"), "dog": ("brown_lt", "cream", "floppy"),
    "bear": ("brown", "brown_lt", "round"), "rabbit": ("white", "pink", "long"),
    "panda": ("white", "white", "panda"), "fox": ("orange_dk", "white", "pointy"),
    "pig": ("pink", "#FFC2D4", "pig"), "frog": ("green", "green_lt", "frog"),
    "mouse": ("grey_fur", "white", "mouse"), "lion": ("gold", "cream", "lion"),
}


def animal(kind, cx, cy, r, mood="happy"):
    """A friendly round animal head of radius r centred on (cx, cy)."""
    fur, light, ears = ANIMALS[kind]
    sw = max(2.5, r * 0.09)
    g = []
    if ears == "lion":
        for i in range(12):
            a = math.radians(i * 30)
            g.append(circle(cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a), r * 0.38, "orange_dk", sw))
    if ears == "pointy":
        for s in (-1, 1):
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .25, cy - r * .8, cx + s * r * .85, cy - r * 1.15, cx + s * r * .85, cy - r * .35), fur, sw))
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .45, cy - r * .75, cx + s * r * .75, cy - r * .95, cx + s * r * .75, cy - r * .55), "pink"))
    elif ears in ("round", "panda", "mouse"):
        er = r * (0.5 if ears == "mouse" else 0.34)
        ec = "outline" if ears == "panda" else fur
        for s in (-1, 1):
            g.append(circle(cx + s * r * .72, cy - r * .72, er, ec, sw))
            if ears != "panda":
                g.append(circle(cx + s * r * .72, cy - r * .72, er * .55, "pink"))
    elif ears == "long":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .38, cy - r * 1.15, r * .22, r * .62, fur, sw, 'transform="rotate(%s %s %s)"' % (s * 12, cx + s * r * .38, cy - r * 1.15)))
            g.append(ellipse(cx + s * r * .38, cy - r * 1.12, r * .1, r * .45, light, 0, 'transform="rotate(%s %s %s)"' % (s * 12, cx + s * r * .38, cy - r * 1.15)))
    elif ears == "pig":
        for s in (-1, 1):
            g.append(path("M%s,%s L%s,%s L%s,%s Z" % (cx + s * r * .3, cy - r * .85, cx + s * r * .8, cy - r * 1.05, cx + s * r * .85, cy - r * .45), fur, sw))
    elif ears == "frog":
        for s in (-1, 1):
            g.append(circle(cx + s * r * .45, cy - r * .75, r * .32, fur, sw))
    gid = "fur_%s_%d_%d" % (kind, int(cx), int(cy))
    g.append("<defs>%s</defs>" % rgrad(gid, "white", fur, 0.4, 0.3) if fur != "white" else "")
    face_fill = "url(#%s)" % gid if fur != "white" else "white"
    g.append(circle(cx, cy, r, face_fill, sw))
    if ears == "floppy":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .95, cy - r * .1, r * .26, r * .55, "brown_dk", sw, 'transform="rotate(%s %s %s)"' % (s * -15, cx + s * r * .95, cy - r * .1)))
    if kind == "panda":
        for s in (-1, 1):
            g.append(ellipse(cx + s * r * .38, cy - r * .05, r * .22, r * .27, "outline", 0, 'transform="rotate(%s %s %s)"' % (s * 25, cx + s * r * .38, cy - r * .05)))
    # muzzle
    if kind not in ("frog",):
        g.append(ellipse(cx, cy + r * .35, r * .45, r * .32, light, sw * .6))
    # eyes
    ey = cy - r * (0.45 if kind == "frog" else 0.08)
    ex = r * (0.45 if kind == "frog" else 0.36)
    for s in (-1, 1):
        if kind == "frog":
            g.append(circle(cx + s * ex, ey - r * .3, r * .2, "white", sw * .6))
            g.append(circle(cx + s * ex, ey - r * .3, r * .11, "outline"))
            continue
        if mood == "wink" and s == 1:
            g.append(path("M%s,%s Q%s,%s %s,%s" % (cx + ex - r * .12, ey, cx + ex, ey - r * .12, cx + ex + r * .12, ey), "none", sw))
            continue
        g.append(ellipse(cx + s * ex, ey, r * .12, r * .15, "outline"))
        g.append(circle(cx + s * ex - r * .04, ey - r * .06, r * .045, "white"))
    # nose and smile
    if kind == "pig":
        g.append(ellipse(cx, cy + r * .32, r * .28, r * .2, "pink_dk", sw * .6))
        g.append(ellipse(cx - r * .1, cy + r * .32, r * .05, r * .08, "outline"))
        g.append(ellipse(cx + r * .1, cy + r * .32, r * .05, r * .08, "outline"))
        smile_y = cy + r * .62
    elif kind == "frog":
        smile_y = cy + r * .25
    else:
        g.append(ellipse(cx, cy + r * .2, r * .12, r * .08, "pink_dk" if kind in ("rabbit", "mouse") else "outline"))
        smile_y = cy + r * .38
        if kind in ("cat", "fox", "mouse", "rabbit"):
            for sgn in (-1, 1):
                for k, dy in enumerate((-0.06, 0.06)):
                    g.append(path("M%s,%s L%s,%s" % (cx + sgn * r * .5, cy + r * (.3 + dy), cx + sgn * r * .95, cy + r * (.26 + dy * 2.2)),
                                  "none", 0, 'stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P["outline"], max(1.5, sw * .45))))
    g.append(path("M%s,%s Q%s,%s %s,%s" % (cx - r * .25, smile_y, cx, smile_y + r * .25, cx + r * .25, smile_y), "none", sw * .8))
    if mood in ("happy", "wink") and kind != "frog":
        g.append(path("M%s,%s Q%s,%s %s,%s Z" % (cx - r * .12, smile_y + r * .08, cx, smile_y + r * .3, cx + r * .12, smile_y + r * .08), "red", sw * .4))
    # blush
    for s in (-1, 1):
        g.append(ellipse(cx + s * r * .62, cy + r * .28, r * .14, r * .09, "pink", 0, 'opacity="0.7"'))
    return "".join(g)


def host(kind, colour, w=200, h=260):
    """A fairground host: the animal's head over a round-shouldered body with arms and a bow tie."""
    lt, mid, dk = BUTTON_COLOURS[colour]
    fur = ANIMALS[kind][0]
    cx = w / 2
    body = (path("M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z" % (cx - 62, h, cx - 52, h - 70, cx, h - 112, cx + 52, h - 70, cx + 62, h), mid, 6) +
            path("M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z" % (cx - 28, h, cx - 22, h - 80, cx, h - 92, cx + 22, h - 80, cx + 28, h), "white", 0, 'opacity="0.3"') +
            ellipse(cx - 60, h - 40, 16, 34, mid, 6, 'transform="rotate(12 %s %s)"' % (cx - 60, h - 40)) +
            ellipse(cx + 60, h - 40, 16, 34, mid, 6, 'transform="rotate(-12 %s %s)"' % (cx + 60, h - 40)) +
            circle(cx - 66, h - 10, 14, fur, 5) + circle(cx + 66, h - 10, 14, fur, 5) +
            animal(kind, cx, h - 158, 56) +
            path("M%s,%s L%s,%s L%s,%s Z M%s,%s L%s,%s L%s,%s Z" % (cx, h - 92, cx - 24, h - 104, cx - 24, h - 80, cx, h - 92, cx + 24, h - 104, cx + 24, h - 80), "yellow", 4) +
            circle(cx, h - 92, 7, "gold", 4))
    return doc(w, h, body)


def bunting(x0, x1, y, n, size):
    """A string of triangular flags across (x0, y)-(x1, y), sagging in the middle."""
    cols = ["red", "yellow", "blue", "green", "orange", "purple"]
    g = [path("M%s,%s Q%s,%s %s,%s" % (x0, y, (x0 + x1) / 2, y + size * .8, x1, y), "none", max(2, size * .1))]
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        yy = y + size * .8 * 4 * t * (1 - t) * 0.5
        g.append(path("M%s,%s L%s,%s L%s,%s Z" % (x - size * .4, yy, x + size * .4, yy, x, yy + size), cols[i % len(cols)], max(2, size * .08)))
    return "".join(g)


def stripes_bg(w, h, a, b, stripe=60):
    """Circus-tent stripes (vertical) filling the picture."""
    g = [rrect(0, 0, w, h, 0, a)]
    x = 0
    while x < w:
        g.append(rrect(x, 0, stripe / 2, h, 0, b))
        x += stripe
    return "".join(g)
