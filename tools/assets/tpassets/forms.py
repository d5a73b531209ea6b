"""Property-list forms the game reads, built from plain Python values with their rules checked:
node layouts (a root picture with indexed sub-sprites) and Bezier paths ("points", "curves")."""
from .util import BuildError, fmt_num

ATTRIBUTES = ("position", "anchorPoint", "newAnchorPoint", "contentSize", "scale", "rotation", "opacity", "visible")


def pair(x, y):
    """"{x,y}": the reader drops the first and last character, so the braces are required."""
    return "{%s,%s}" % (fmt_num(x), fmt_num(y))


def _attributes(values, what):
    out = {}
    for k, v in values.items():
        if k not in ATTRIBUTES:
            raise BuildError("%s: unknown attribute %r" % (what, k))
        if k in ("position", "anchorPoint", "newAnchorPoint", "contentSize"):
            out[k] = pair(*v)
        elif k == "visible":
            out[k] = "true" if v else "false"
        else:
            out[k] = fmt_num(v)
    return out


def node_layout(filename=None, sub=None, rects=None, what="node layout", **attributes):
    """sub: {name: {"index": n, "filename": path, attribute: value}}; indexes must be 0 .. n-1,
    each once (the index is the sub-sprite's tag and z-order)."""
    d = {}
    if filename:
        d["filename"] = filename
    d.update(_attributes(attributes, what))
    if sub:
        indexes = sorted(s["index"] for s in sub.values())
        if indexes != list(range(len(sub))):
            raise BuildError("%s: sub-sprite indexes must be 0 .. %d, each once" % (what, len(sub) - 1))
        d["subSprite"] = {}
        for name, s in sub.items():
            entry = {"index": int(s["index"])}
            if s.get("filename"):
                entry["filename"] = s["filename"]
            entry.update(_attributes({k: v for k, v in s.items() if k not in ("index", "filename")}, "%s/%s" % (what, name)))
            d["subSprite"][name] = entry
    if rects:
        d["rects"] = {name: {"index": i, "position": pair(*r[0]), "size": pair(*r[1])} for i, (name, r) in enumerate(rects.items())}
    return d


def bezier_path(points, curves=None, what="path"):
    """points: [(anchor, incoming, outgoing)] with each a (x, y); curves: [(first, last)] index
    ranges. A curve lists consecutive indices because the reader takes each segment's handles
    from the neighbouring entries. Without curves, one curve over all points."""
    if len(points) < 2:
        raise BuildError("%s: a path needs at least two points" % what)
    if curves is None:
        curves = [(0, len(points) - 1)]
    out_curves = []
    for first, last in curves:
        if not (0 <= first < last < len(points)):
            raise BuildError("%s: curve %d..%d is outside the %d points" % (what, first, last, len(points)))
        out_curves.append(",".join(str(i) for i in range(first, last + 1)))
    return {"points": ["|".join(pair(*p) for p in pt) for pt in points], "curves": out_curves}
