"""Packs SVG pictures onto pages: shelf packing by height, 2 px gaps, no rotation. Optional
trimming cuts each picture to the box of its visible pixels (the sheet or atlas records the
untrimmed size and the offset, so sprites keep their size); a page-size cap spreads the
pictures over as many pages as they need. Pages are composed as SVG and rendered at every
content scale from the same layout, so a 2x page has exactly the coordinates of the 1x page
doubled and one sheet or atlas (in design points) serves both.

Writes the page PNGs plus either a skeleton atlas or a sprite-sheet property list."""
from . import plist, png, svg
from .util import BuildError

GAP = 2


class Placed:
    """A picture on a page: (x, y, w, h) in design points of the (trimmed) box, `left`/`top`
    where that box lies in the untrimmed picture of `orig_w` x `orig_h`."""

    def __init__(self, name, x, y, w, h, text, left=0, top=0, orig_w=None, orig_h=None):
        self.name, self.x, self.y, self.w, self.h, self.text = name, x, y, w, h, text
        self.left, self.top = left, top
        self.orig_w = w if orig_w is None else orig_w
        self.orig_h = h if orig_h is None else orig_h

    @property
    def trimmed(self):
        return (self.w, self.h) != (self.orig_w, self.orig_h)

    def __iter__(self):  # (name, x, y, w, h, svg) as a tuple
        return iter((self.name, self.x, self.y, self.w, self.h, self.text))

    def __getitem__(self, i):
        return tuple(self)[i]


def _pow2(n):
    p = 16
    while p < n:
        p *= 2
    return p


def alpha_box(svg_text, what, scale=2):
    """The box (left, top, w, h) in design points, whole points, of the visible pixels of a
    picture rendered at `scale`; None for a picture without one visible pixel."""
    data = svg.render(svg_text, what, scale)
    pw, ph = png.size(data, what)
    alpha = png.decode_rgba(data, what)[3::4]
    rows = [y for y in range(ph) if alpha[y * pw:(y + 1) * pw].strip(b"\0")]
    if not rows:
        return None
    left, right = pw, 0
    for y in rows:
        row = alpha[y * pw:(y + 1) * pw]
        left = min(left, pw - len(row.lstrip(b"\0")))
        right = max(right, len(row.rstrip(b"\0")))
    x0, y0 = left // scale, rows[0] // scale
    x1, y1 = -(-right // scale), -(-(rows[-1] + 1) // scale)
    return x0, y0, x1 - x0, y1 - y0


def _trimmed(name, text, what):
    w, h = svg.dimensions(text, what)
    box = alpha_box(text, what)
    if box is None:
        box = (0, 0, 1, 1)   # an empty picture keeps one transparent point
    left, top, tw, th = box
    if (left, top, tw, th) == (0, 0, w, h):
        return Placed(name, 0, 0, w, h, text)
    return Placed(name, 0, 0, tw, th, svg.crop(text, left, top, tw, th, what), left, top, w, h)


def pack_pages(items, page_cap=2048, what="page", trim=False, scales=(1,)):
    """items: (name, svg_text) in a stable order. Answers [(w, h, [Placed])], one per page, each
    page at most `page_cap` pixels a side at the largest of `scales`."""
    names = [n for n, _t in items]
    if len(set(names)) != len(names):
        raise BuildError("%s: a region name is used twice" % what)
    if trim:
        pics = [_trimmed(n, t, "%s/%s" % (what, n)) for n, t in items]
    else:
        pics = [Placed(n, 0, 0, *svg.dimensions(t, "%s/%s" % (what, n)), text=t) for n, t in items]
    cap = page_cap // max(scales)      # in design points
    for p in pics:
        if p.w + 2 * GAP > cap or p.h + 2 * GAP > cap:
            raise BuildError("%s: %s is %dx%d, more than a page of %d px holds at %gx (tile it)"
                             % (what, p.name, p.w, p.h, page_cap, max(scales)))
    order = sorted(pics, key=lambda p: (-p.h, -p.w, p.name))
    pages = []
    while order:
        widest = max(p.w for p in order) + 2 * GAP
        area = sum((p.w + GAP) * (p.h + GAP) for p in order)
        width = min(cap, _pow2(max(widest, int(area ** 0.5))))
        x = y = GAP
        shelf = 0
        placed, rest = [], []
        for p in order:
            if x + p.w + GAP > width:
                x, y, shelf = GAP, y + shelf + GAP, 0
            if y + p.h + GAP > cap:
                rest.append(p)      # the next page takes it
                continue
            p.x, p.y = x, y
            placed.append(p)
            x += p.w + GAP
            shelf = max(shelf, p.h)
        height = min(cap, _pow2(max(y + shelf + GAP, max(q.y + q.h for q in placed) + GAP)))
        pages.append((width, height, placed))
        order = rest
    return pages


def pack(items, max_width=2048, what="page"):
    """One untrimmed page: answers (w, h, [Placed]); more than one page is an error."""
    pages = pack_pages(items, max_width, what)
    if len(pages) > 1:
        raise BuildError("%s: the pictures need %d pages of %d px" % (what, len(pages), max_width))
    return pages[0]


def page_png(width, height, placed, what, scale=1):
    return svg.render(svg.compose(width, height, [(p.x, p.y, p.text) for p in placed]), what, scale)


def page_name(base, index):
    """File stem of page `index` of a packed set: the base name, then base_1, base_2, ..."""
    return base if index == 0 else "%s_%d" % (base, index)


def atlas_text(page_name_or_pages, width=None, height=None, placed=None):
    """Leading empty line and final line feed: the preloader only takes a page name from a line
    that directly follows an empty line. The page size line lets tools that load no texture
    compute texture coordinates. Takes one page (name, w, h, placed) or a list of such pages."""
    pages = page_name_or_pages if placed is None else [(page_name_or_pages, width, height, placed)]
    lines = []
    for name, w, h, items in pages:
        lines += ["", name, "size: %d, %d" % (w, h), "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
        for p in sorted(items, key=lambda p: p.name):
            # Spine's offset is from the bottom-left corner of the untrimmed picture.
            lines += [p.name, "  rotate: false", "  xy: %d, %d" % (p.x, p.y), "  size: %d, %d" % (p.w, p.h),
                      "  orig: %d, %d" % (p.orig_w, p.orig_h),
                      "  offset: %d, %d" % (p.left, p.orig_h - p.top - p.h), "  index: -1"]
    return "\n".join(lines) + "\n"


def _num(v):
    return ("%d" % v) if v == int(v) else ("%g" % v)


def sheet_plist(texture_name, width, height, placed):
    frames = {}
    for p in sorted(placed, key=lambda p: p.name):
        # The offset moves the trimmed box's centre from the untrimmed one's, y up.
        ox = p.left + p.w / 2 - p.orig_w / 2
        oy = p.orig_h / 2 - p.top - p.h / 2
        frames[p.name] = {"frame": "{{%d,%d},{%d,%d}}" % (p.x, p.y, p.w, p.h), "offset": "{%s,%s}" % (_num(ox), _num(oy)),
                          "rotated": False, "sourceColorRect": "{{%d,%d},{%d,%d}}" % (p.left, p.top, p.w, p.h),
                          "sourceSize": "{%d,%d}" % (p.orig_w, p.orig_h)}
    return plist.dumps({"frames": frames, "metadata": {"format": 2, "textureFileName": texture_name,
                                                       "size": "{%d,%d}" % (width, height)}})
