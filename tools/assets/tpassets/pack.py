"""Packs SVG pictures onto one page: shelf packing by height, 2 px gaps, no rotation, no
trimming. Writes the page PNG plus either a skeleton atlas or a sprite-sheet property list."""
from . import plist, svg
from .util import BuildError

GAP = 2


def _pow2(n):
    p = 16
    while p < n:
        p *= 2
    return p


def pack(items, max_width=2048, what="page"):
    """items: list of (name, svg_text) in a stable order. Answers (w, h, [(name, x, y, w, h, svg)])."""
    sized = [(name, text) + svg.dimensions(text, "%s/%s" % (what, name)) for name, text in items]
    names = [s[0] for s in sized]
    if len(set(names)) != len(names):
        raise BuildError("%s: a region name is used twice" % what)
    widest = max(s[2] for s in sized) + 2 * GAP
    area = sum((s[2] + GAP) * (s[3] + GAP) for s in sized)
    width = min(max_width, _pow2(max(widest, int(area ** 0.5))))
    if widest > width:
        raise BuildError("%s: a picture is wider than %d px" % (what, max_width))
    order = sorted(sized, key=lambda s: (-s[3], -s[2], s[0]))
    x = y = GAP
    shelf = 0
    placed = []
    for name, text, w, h in order:
        if x + w + GAP > width:
            x, y, shelf = GAP, y + shelf + GAP, 0
        placed.append((name, x, y, w, h, text))
        x += w + GAP
        shelf = max(shelf, h)
    height = _pow2(y + shelf + GAP)
    return width, height, placed


def page_png(width, height, placed, what):
    return svg.render(svg.compose(width, height, [(x, y, t) for _n, x, y, _w, _h, t in placed]), what)


def atlas_text(page_name, width, height, placed):
    """Leading empty line and final line feed: the preloader only takes a page name from a line
    that directly follows an empty line. The page size line lets tools that load no texture
    compute texture coordinates."""
    lines = ["", page_name, "size: %d, %d" % (width, height), "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, x, y, w, h, _t in sorted(placed, key=lambda p: p[0]):
        lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def sheet_plist(texture_name, width, height, placed):
    frames = {}
    for name, x, y, w, h, _t in sorted(placed, key=lambda p: p[0]):
        frames[name] = {"frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h), "offset": "{0,0}", "rotated": False,
                        "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h), "sourceSize": "{%d,%d}" % (w, h)}
    return plist.dumps({"frames": frames, "metadata": {"format": 2, "textureFileName": texture_name,
                                                       "size": "{%d,%d}" % (width, height)}})
