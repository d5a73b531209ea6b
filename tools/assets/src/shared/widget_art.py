"""Pictures of the shared widgets that are more than a button: the snapshot layer's frame.

The frame is drawn for the landscape layout of the snapshot layer (1024 x 768 at scale 1):
with a capture of the screen's own shape the photo covers x 107..917 and y 69..664 of the
frame's pixels (y down), the share buttons sit centred on y 699 and the close button on
(958, 42). So the picture is a circus-striped border with light bulbs around a blue mat,
and a white print (a photo with a broad lower margin) under the photo whose lower margin
carries the share buttons; the close button gets a gold seat in the top right corner. The
photo is drawn over the frame, so nothing of interest lies under it."""
from tpassets import draw as D

ART = {}

W, H = 1024, 768
BORDER = 26                     # the striped band, inside the outline
PHOTO = (107, 69, 917, 664)     # where the photo lands, frame pixels (x0, y0, x1, y1), y down
PRINT_MARGIN = 14               # white print around the photo; its lower margin holds the buttons
PRINT_BOTTOM = 734
CLOSE_SEAT = (958, 42, 44)


def _bulbs(x0, y0, x1, y1, step):
    """Light bulbs along the middle of the striped band, every `step` pixels, corners first."""
    g = []
    xs = [x0 + (x1 - x0) * i / max(1, round((x1 - x0) / step)) for i in range(round((x1 - x0) / step) + 1)]
    ys = [y0 + (y1 - y0) * i / max(1, round((y1 - y0) / step)) for i in range(1, round((y1 - y0) / step))]
    spots = [(x, y0) for x in xs] + [(x, y1) for x in xs] + [(x0, y) for y in ys] + [(x1, y) for y in ys]
    for i, (x, y) in enumerate(spots):
        g.append(D.cel_circle(x, y, 7, "yellow" if i % 2 == 0 else "white", 3, shadow=False))
    return "".join(g)


def _confetti(x0, y0, x1, y1, seed):
    """Little stars and dots on the mat, placed by a fixed pattern so the picture never changes."""
    cols = ["white", "yellow", "pink", "white", "green_lt"]
    g = []
    n = 0
    y = y0 + 18
    row = 0
    while y < y1 - 10:
        x = x0 + 16 + (row % 2) * 22
        while x < x1 - 10:
            k = (n * 7 + seed) % 11
            if k < 4:
                g.append(D.star(x, y, 9 if k < 2 else 7, cols[(n + seed) % len(cols)], 2.5))
            elif k < 7:
                g.append(D.circle(x, y, 3.5, cols[(n + 2 * seed) % len(cols)], 0, 'opacity="0.85"'))
            n += 1
            x += 44
        y += 46
        row += 1
    return "".join(g)


def _snapshot_frame():
    defs = ('<clipPath id="outer"><rect x="4" y="4" width="%d" height="%d" rx="36"/></clipPath>' % (W - 8, H - 8) +
            '<clipPath id="mat"><rect x="%d" y="%d" width="%d" height="%d" rx="22"/></clipPath>'
            % (BORDER + 4, BORDER + 4, W - 2 * BORDER - 8, H - 2 * BORDER - 8))
    g = []
    # Circus stripes all round, then the sky-blue mat inside with its confetti.
    g.append('<g clip-path="url(#outer)">%s</g>' % D.stripes_bg(W, H, "red", "cream", 56))
    mat_x, mat_y = BORDER + 4, BORDER + 4
    mat_w, mat_h = W - 2 * BORDER - 8, H - 2 * BORDER - 8
    # Flat blue, lit along the top and shaded along the bottom like the pop-up cards.
    g.append(D.rrect(mat_x, mat_y, mat_w, mat_h, 22, "blue"))
    g.append('<g clip-path="url(#mat)">%s%s%s</g>' % (
        D.rrect(mat_x, mat_y, mat_w, 12, 0, "blue_lt", 0, 'opacity="0.9"'),
        D.rrect(mat_x, mat_y + mat_h - 40, mat_w, 40, 0, "shade", 0, 'opacity="%s"' % D.SHADE_OPACITY),
        _confetti(mat_x, mat_y, mat_x + mat_w, mat_y + mat_h, 3)))
    g.append(D.rrect(mat_x, mat_y, mat_w, mat_h, 22, "none", 6))
    g.append(D.rrect(4, 4, W - 8, H - 8, 36, "none", 7))
    g.append(_bulbs(4 + BORDER / 2 + 8, 4 + BORDER / 2 + 2, W - 4 - BORDER / 2 - 8, H - 4 - BORDER / 2 - 2, 64))

    # The print: a darker lip under a white card, the photo's seat a thin line inside it.
    px0, py0, px1, py1 = PHOTO
    m = PRINT_MARGIN
    pw, ph = px1 - px0 + 2 * m, PRINT_BOTTOM - py0 + m
    g.append(D.rrect(px0 - m, py0 - m + 7, pw, ph, 16, "cream_dk", 5))
    g.append('<clipPath id="print"><rect x="%s" y="%s" width="%s" height="%s" rx="16"/></clipPath>'
             % (px0 - m, py0 - m, pw, ph))
    g.append(D.rrect(px0 - m, py0 - m, pw, ph, 16, "white"))
    g.append('<g clip-path="url(#print)">%s</g>' % D.rrect(px0 - m, py0 - m + ph - 22, pw, 22, 0, "cream"))
    g.append(D.rrect(px0 - m, py0 - m, pw, ph, 16, "none", 5))
    g.append(D.rrect(px0 - 2, py0 - 2, px1 - px0 + 4, py1 - py0 + 4, 4, "cream_dk"))
    # Two small gold stars in the print's lower corners, clear of the buttons.
    g.append(D.star(px0 + 14, PRINT_BOTTOM - 22, 11, "gold", 3))
    g.append(D.star(px1 - 14, PRINT_BOTTOM - 22, 11, "gold", 3))

    # The close button's seat.
    cx, cy, r = CLOSE_SEAT
    g.append(D.circle(cx, cy + 5, r, "gold_dk", 6))
    g.append(D.cel_circle(cx, cy, r, "gold", 6))
    return D.doc(W, H, "".join(g), defs)


ART["snapshotBg.png"] = _snapshot_frame
