"""Compact layout descriptions (.lay) to UI-editor layout JSON.

One widget a line, children indented by two spaces under their parent:

    Panel - 640x460
      ImageView card @320,230 image=game/common/popup_card.png
      Label money @360,200 text=0 size=40 color=#FFFFFF
      Button ok @320,70 image=game/common/btn_ok.png pressed=game/common/btn_ok_pressed.png

The first word is the kind, the second the key ("-" for unkeyed art). Then, in any order:
"@x,y" position (in the parent's own space, since panels default to anchor 0,0), "WxH" size,
and key=value options (see OPTIONS below). "Tiles key @x,y image=hub/map.png" places a picture
that the pipeline cut into tiles (TILES recipes: hub/map_0_0.png, hub/map_1_0.png, ... column
then row): a Panel of the whole picture's size holding one ImageView per tile. Timelines follow
the tree:

    timeline fly loop unit=0.1
      node plate tag=7
        frame 0 x=10 y=20 sx=1 sy=1 rot=0 opacity=255 tween=0

Every member the loader reads is written out, with its default when the source is silent.
"""
import json
import os
import shlex

from . import png
from .util import BuildError

KINDS = ("Panel", "ImageView", "Button", "Label", "LabelBMFont", "VNSpineView", "ScrollView", "ListView", "PageView", "Tiles")
HALIGN = {"left": 0, "center": 1, "right": 2}
VALIGN = {"top": 0, "center": 1, "bottom": 2}
FLAGS = {"hidden", "flipx", "flipy", "clip", "loop"}
OPTIONS = {"image", "pressed", "disabled", "anchor", "z", "scale", "rot", "tag", "text", "font", "size",
           "color", "opacity", "halign", "valign", "area", "title", "titlecolor", "titlesize", "titlefont",
           "json", "atlas", "skin", "anim", "direction", "fnt"}


def _pair(v, what):
    try:
        a, b = v.split(",")
        return float(a), float(b)
    except ValueError:
        raise BuildError("%s: expected a pair 'a,b', got %r" % (what, v))


def _colour(v, what):
    v = v.lstrip("#")
    if len(v) != 6:
        raise BuildError("%s: colour must be #RRGGBB, got %r" % (what, v))
    return int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16)


def _num(v):
    f = float(v)
    return int(f) if f == int(f) else f


class Widget:
    def __init__(self, kind, key, where):
        self.kind, self.key, self.where = kind, key, where
        self.pos = (0.0, 0.0)
        self.size = None
        self.opts = {}
        self.flags = set()
        self.children = []


def parse(text, what):
    root = None
    stack = []          # (depth, widget)
    timelines = []
    mode = "tree"
    for no, raw in enumerate(text.splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        where = "%s:%d" % (what, no)
        indent = len(raw) - len(raw.lstrip(" "))
        if indent % 2:
            raise BuildError("%s: indent by two spaces" % where)
        depth = indent // 2
        try:
            tok = shlex.split(raw.strip())
        except ValueError as e:
            raise BuildError("%s: %s" % (where, e))
        head = tok[0]
        if head == "timeline" or mode == "timeline":
            mode = "timeline"
            _timeline_line(timelines, depth, tok, where)
            continue
        if head not in KINDS:
            raise BuildError("%s: unknown widget kind %r" % (where, head))
        if len(tok) < 2:
            raise BuildError("%s: a widget needs a key (or '-')" % where)
        w = Widget(head, "" if tok[1] == "-" else tok[1], where)
        for t in tok[2:]:
            if t.startswith("@"):
                w.pos = _pair(t[1:], where)
            elif "=" in t:
                k, v = t.split("=", 1)
                if k not in OPTIONS:
                    raise BuildError("%s: unknown option %r" % (where, k))
                w.opts[k] = v
            elif "x" in t and t.replace("x", "").replace(".", "").isdigit():
                a, b = t.split("x")
                w.size = (float(a), float(b))
            elif t in FLAGS:
                w.flags.add(t)
            else:
                raise BuildError("%s: cannot read %r" % (where, t))
        while stack and stack[-1][0] >= depth:
            stack.pop()
        if depth == 0:
            if root is not None:
                raise BuildError("%s: only one root widget" % where)
            if head != "Panel":
                raise BuildError("%s: the root widget must be a Panel" % where)
            root = w
        else:
            if not stack or stack[-1][0] != depth - 1:
                raise BuildError("%s: indented too deep" % where)
            stack[-1][1].children.append(w)
        stack.append((depth, w))
    if root is None:
        raise BuildError("%s: no widgets" % what)
    return root, timelines


def _timeline_line(timelines, depth, tok, where):
    kv = dict(t.split("=", 1) for t in tok[2:] if "=" in t)
    flags = {t for t in tok[2:] if "=" not in t}
    if tok[0] == "timeline" and depth == 0:
        if len(tok) < 2:
            raise BuildError("%s: timeline needs a name" % where)
        timelines.append({"name": tok[1], "loop": "loop" in flags, "unittime": float(kv.get("unit", 0.1)), "nodes": []})
    elif tok[0] == "node" and depth == 1 and timelines:
        timelines[-1]["nodes"].append({"name": tok[1], "tag": int(kv.get("tag", 0)), "frames": []})
    elif tok[0] == "frame" and depth == 2 and timelines and timelines[-1]["nodes"]:
        f = {"frameid": int(tok[1]), "positionx": float(kv.get("x", 0)), "positiony": float(kv.get("y", 0)),
             "rotation": float(kv.get("rot", 0)), "scalex": float(kv.get("sx", 1)), "scaley": float(kv.get("sy", 1)),
             "opacity": int(kv.get("opacity", 255)), "tweenType": int(kv.get("tween", 0))}
        timelines[-1]["nodes"][-1]["frames"].append(f)
    else:
        raise BuildError("%s: expected timeline / node / frame at this indent" % where)


def _image_size(assets_dir, rel, where):
    p = os.path.join(assets_dir, rel)
    if not os.path.isfile(p):
        raise BuildError("%s: image %s is not in the pack" % (where, rel))
    with open(p, "rb") as f:
        return png.size(f.read(), p)


def _options(w, assets_dir, refs):
    o = w.opts
    k = w.kind
    out = {"name": w.key, "classname": k}
    anchor = _pair(o["anchor"], w.where) if "anchor" in o else ((0.0, 0.0) if k == "Panel" else (0.5, 0.5))
    scale = o.get("scale", "1")
    sx, sy = _pair(scale, w.where) if "," in scale else (float(scale), float(scale))
    width, height = w.size if w.size else (0.0, 0.0)
    ignore = w.size is None
    main_image = o.get("image")
    if k in ("ImageView", "Button") and main_image:
        refs.add(main_image)
        iw, ih = _image_size(assets_dir, main_image, w.where)
        if w.size is None:
            width, height = iw, ih
    for extra in ("pressed", "disabled"):
        if extra in o:
            refs.add(o[extra])
            _image_size(assets_dir, o[extra], w.where)
    if k == "ImageView":
        out["fileNameData"] = {"path": main_image} if main_image else None
    elif k == "Button":
        out["normalData"] = {"path": main_image} if main_image else None
        if "pressed" in o:
            out["pressedData"] = {"path": o["pressed"]}
        if "disabled" in o:
            out["disabledData"] = {"path": o["disabled"]}
        if "title" in o:
            out["text"] = o["title"]
        tr, tg, tb = _colour(o.get("titlecolor", "#FFFFFF"), w.where)
        out.update({"textColorR": tr, "textColorG": tg, "textColorB": tb, "fontSize": _num(o.get("titlesize", 20))})
        if "titlefont" in o:
            out["fontName"] = o["titlefont"]
    if k in ("ImageView", "Button", "Label", "LabelBMFont"):
        r, g, b = _colour(o.get("color", "#FFFFFF"), w.where)
        out.update({"colorR": r, "colorG": g, "colorB": b, "opacity": int(o.get("opacity", 255))})
    if k == "Panel":
        out["clipAble"] = "clip" in w.flags
    if k == "Label":
        aw, ah = (tuple(float(x) for x in o["area"].split("x")) if "area" in o else (0.0, 0.0))
        out.update({"text": o.get("text", "0"), "fontName": o.get("font", "Arial"), "fontSize": _num(o.get("size", 20)),
                    "hAlignment": HALIGN[o.get("halign", "center")], "vAlignment": VALIGN[o.get("valign", "center")],
                    "areaWidth": _num(aw), "areaHeight": _num(ah)})
    if k == "LabelBMFont":
        if "fnt" not in o:
            raise BuildError("%s: LabelBMFont needs fnt=" % w.where)
        refs.add(o["fnt"])
        out.update({"fileNameData": {"path": o["fnt"]}, "text": o.get("text", "0")})
    if k == "VNSpineView":
        if "json" not in o or "atlas" not in o:
            raise BuildError("%s: VNSpineView needs json= and atlas=" % w.where)
        refs.update((o["json"], o["atlas"]))
        prop = {"JsonFile": o["json"], "AtlasFile": o["atlas"]}
        if "skin" in o:
            prop["Skin"] = o["skin"]
        if "anim" in o:
            prop["Animation"] = o["anim"]
            prop["AniLoop"] = "loop" in w.flags
        out["customProperty"] = json.dumps(prop, separators=(",", ":"))
    if k in ("ScrollView", "ListView", "PageView"):
        out.update({"direction": int(o.get("direction", 2)), "editorClipAble": "clip" in w.flags})
    out.update({
        "ZOrder": int(o.get("z", 0)), "x": _num(w.pos[0]), "y": _num(w.pos[1]),
        "scaleX": _num(sx), "scaleY": _num(sy), "anchorPointX": _num(anchor[0]), "anchorPointY": _num(anchor[1]),
        "rotation": _num(o.get("rot", 0)), "tag": int(o.get("tag", 0)), "visible": "hidden" not in w.flags,
        "ignoreSize": ignore, "width": _num(width), "height": _num(height),
        "flipX": "flipx" in w.flags, "flipY": "flipy" in w.flags,
    })
    return {kk: vv for kk, vv in out.items() if vv is not None}


def _tiles(w, assets_dir):
    """A Tiles line becomes a Panel (anchor 0, 0) with an ImageView per tile, in y-up coordinates."""
    if "image" not in w.opts or not w.opts["image"].endswith(".png"):
        raise BuildError("%s: Tiles needs image=NAME.png" % w.where)
    stem = w.opts["image"][:-4]
    sizes = {}
    for row in range(64):
        for col in range(64):
            rel = "%s_%d_%d.png" % (stem, col, row)
            if not os.path.isfile(os.path.join(assets_dir, rel)):
                break
            sizes[col, row] = (rel,) + tuple(_image_size(assets_dir, rel, w.where))
        if (0, row) not in sizes:
            break
    if not sizes:
        raise BuildError("%s: no tiles of %s in the pack (a TILES recipe makes them)" % (w.where, w.opts["image"]))
    cols = 1 + max(c for c, _r in sizes)
    rows = 1 + max(r for _c, r in sizes)
    width = sum(sizes[c, 0][1] for c in range(cols))
    height = sum(sizes[0, r][2] for r in range(rows))
    panel = Widget("Panel", w.key, w.where)
    panel.pos, panel.flags = w.pos, set(w.flags) & {"hidden"}
    panel.opts = {k: v for k, v in w.opts.items() if k in ("anchor", "z", "scale", "tag")}
    panel.size = (width, height)
    top = 0
    for r in range(rows):
        left = 0
        for c in range(cols):
            rel, tw, th = sizes[c, r]
            tile = Widget("ImageView", "", w.where)
            tile.opts = {"image": rel, "anchor": "0,0"}
            tile.pos = (left, height - top - th)
            panel.children.append(tile)
            left += tw
        top += sizes[0, r][2]
    return panel


def _widget(w, assets_dir, refs, keys):
    if w.kind == "Tiles":
        w = _tiles(w, assets_dir)
    if w.key:
        if w.key in keys:
            raise BuildError("%s: key %r used twice in one layout" % (w.where, w.key))
        keys.add(w.key)
    return {"classname": w.kind, "options": _options(w, assets_dir, refs),
            "children": [_widget(ch, assets_dir, refs, keys) for ch in w.children]}


def compile_layout(text, what, assets_dir):
    """Answers (json_text, referenced_paths)."""
    root, timelines = parse(text, what)
    refs, keys = set(), set()
    tree = _widget(root, assets_dir, refs, keys)
    actions = []
    for t in timelines:
        nodes = []
        for n in t["nodes"]:
            if n["name"] not in keys:
                raise BuildError("%s: timeline %s animates unknown key %r" % (what, t["name"], n["name"]))
            nodes.append({"name": n["name"], "ActionTag": n["tag"], "actionframelist": n["frames"]})
        actions.append({"name": t["name"], "loop": t["loop"], "unittime": t["unittime"], "actionnodelist": nodes})
    doc = {"textures": [], "texturesPng": [], "widgetTree": tree, "animation": {"actionlist": actions}}
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n", sorted(refs)
