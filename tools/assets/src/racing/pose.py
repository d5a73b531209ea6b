"""The rigs' parts put together in a pose, outside the runtime: the world transform of every
bone (Spine's rules: translate, rotate, scale, inherited from the parent), the quad of every
visible region attachment, their union as the figure's box, and the whole figure as one SVG
picture (each part's own drawing placed by its attachment's transform). The standing figures
of the race are the rigs drawn this way, so they match the running skeleton part for part."""
import math

from tpassets import svg


def _mul(a, b):
    """2x3 affine matrices (a, b, c, d, e, f) as SVG writes them: x' = a x + c y + e."""
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def local(x=0.0, y=0.0, rot=0.0, sx=1.0, sy=1.0):
    r = math.radians(rot)
    cs, sn = math.cos(r), math.sin(r)
    return (cs * sx, sn * sx, -sn * sy, cs * sy, x, y)


def world(bones, pose=None):
    """{bone: matrix} in skeleton space (y up). `pose` maps a bone to extra (dx, dy, drot, sx,
    sy) applied over its setup values, as an animation would."""
    pose = pose or {}
    out = {}
    for b in bones:
        dx, dy, dr, psx, psy = pose.get(b["name"], (0, 0, 0, 1, 1))
        m = local(b.get("x", 0) + dx, b.get("y", 0) + dy, b.get("rotation", 0) + dr,
                  b.get("scaleX", 1) * psx, b.get("scaleY", 1) * psy)
        out[b["name"]] = _mul(out[b["parent"]], m) if "parent" in b else m
    return out


def placements(doc, pose=None, slots=None, attachments=None):
    """[(slot, region, matrix, w, h)] in draw order: the matrix maps the region's own square
    (-w/2 .. w/2, -h/2 .. h/2, y up) into skeleton space. `slots` limits the slots drawn,
    `attachments` overrides what a slot shows."""
    wm = world(doc["bones"], pose)
    skin = doc["skins"]["default"]
    out = []
    for sl in doc["slots"]:
        name = sl["name"]
        if slots is not None and name not in slots:
            continue
        key = (attachments or {}).get(name, sl.get("attachment"))
        if not key or key not in skin.get(name, {}):
            continue
        a = skin[name][key]
        m = _mul(wm[sl["bone"]], local(a.get("x", 0), a.get("y", 0), a.get("rotation", 0), a.get("scaleX", 1), a.get("scaleY", 1)))
        out.append((name, a.get("path", key), m, a["width"], a["height"]))
    return out


def bounds(placed):
    xs, ys = [], []
    for _s, _r, m, w, h in placed:
        for u, v in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
            xs.append(m[0] * u + m[2] * v + m[4])
            ys.append(m[1] * u + m[3] * v + m[5])
    return min(xs), min(ys), max(xs), max(ys)


def picture(placed, pics, box, scale=1.0, pad=0.0):
    """The figure as an SVG body in a frame whose top-left is (box x0, box y1) of skeleton
    space, y down, `scale` picture points per skeleton unit. `pics` maps a region name to its
    Pic (tpassets.rig)."""
    x0, _y0, _x1, y1 = box
    flip = (scale, 0, 0, -scale, (pad - x0 * scale), (pad + y1 * scale))
    g = []
    for i, (_slot, region, m, w, h) in enumerate(placed):
        pic = pics[region]
        pw, ph = pic.size()
        # The picture's own space (0..w, 0..h, y down) onto the attachment's square (y up).
        own = (1, 0, 0, -1, -w / 2.0, h / 2.0)
        t = _mul(flip, _mul(m, own))
        body = pic.svg(1)
        g.append('<g transform="matrix(%s)">%s</g>' % (",".join("%.4f" % v for v in t),
                                                        '<svg x="0" y="0" width="%d" height="%d" viewBox="0 0 %d %d" overflow="visible">%s</svg>'
                                                        % (pw, ph, pw, ph, svg.prefix_ids(svg.inner(body), "f%d_" % i))))
    return "".join(g)
