"""Compact skeleton descriptions (.skel) to Spine JSON (one generation for the whole pack:
3.7 layout: skins as an object map, "angle" rotate keys, times always written, normalised
Bezier curves) plus the atlas and its packed page.

    out game/common/skeleton/123          # writes 123.json, 123.atlas, 123.png there
    bone root
    bone digit parent=root x=0 y=10 rot=0 sx=1 sy=1 length=0
    slot digit bone=digit attachment=three color=FFFFFFFF blend=normal
    region three                           # picture: a recipe or three.svg beside the file
    attach default digit three region=three x=0 y=0 rot=0 sx=1 sy=1 [w=.. h=..]
    event beat int=0 float=0 string=
    anim animation
      attachment digit 0=three 1=two 2=one
      scale digit 0=0.3,0.3:out 0.25=1,1
      rotate digit 0=0 0.5=10:ease
      translate digit 0=0,0 0.5=0,20
      color digit 0=FFFFFFFF 1=FFFFFF00
      event 0.5=beat

Keys are "time=value[:curve]" with curve stepped, ease, in or out (linear when absent)."""
import json
import shlex

from . import pack
from .util import BuildError, sha256_bytes, variant

CURVES = {"stepped": "stepped", "ease": [0.42, 0, 0.58, 1], "in": [0.42, 0, 1, 1], "out": [0, 0, 0.58, 1]}
SPINE_VERSION = "3.7.94"


def hashed_json(doc):
    """The skeleton document as JSON text, its skeleton hash set (in doc too) to the hash of
    the text written with the hash empty."""
    js = json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
    doc["skeleton"]["hash"] = sha256_bytes(js.encode())[:16]
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def one_page_files(out, doc, w, h, placed):
    """{relative output path: bytes} for out.json, out.atlas and out.png of a skeleton whose
    regions are packed on one page (pack.pack)."""
    base = out.rsplit("/", 1)[-1]
    return {out + ".json": hashed_json(doc).encode(),
            out + ".atlas": pack.atlas_text(base + ".png", w, h, placed).encode(),
            out + ".png": pack.page_png(w, h, placed, out)}


def _kv(tokens):
    out = {}
    for t in tokens:
        if "=" not in t:
            raise KeyError(t)
        k, v = t.split("=", 1)
        out[k] = v
    return out


def _num(v):
    f = float(v)
    return int(f) if f == int(f) else round(f, 4)


class Skel:
    def __init__(self):
        self.out = None
        self.bones, self.slots, self.regions = [], [], []
        self.skins = {}
        self.events = {}
        self.anims = {}


def parse(text, what):
    s = Skel()
    anim = None
    for no, raw in enumerate(text.splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        where = "%s:%d" % (what, no)
        tok = shlex.split(raw.split(" #")[0].strip())
        indented = raw.startswith(" ")
        try:
            if indented:
                if anim is None:
                    raise BuildError("%s: timeline outside an anim" % where)
                _timeline(s, anim, tok, where)
                continue
            anim = None
            head = tok[0]
            if head == "out":
                s.out = tok[1]
            elif head == "bone":
                kv = _kv(tok[2:])
                if not s.bones and (tok[1] != "root" or "parent" in kv):
                    raise BuildError("%s: the first bone must be 'root' without a parent" % where)
                if s.bones and kv.get("parent") not in [b["name"] for b in s.bones]:
                    raise BuildError("%s: bone %s needs an earlier parent" % (where, tok[1]))
                b = {"name": tok[1]}
                if "parent" in kv:
                    b["parent"] = kv["parent"]
                for src, dst in (("length", "length"), ("x", "x"), ("y", "y"), ("rot", "rotation"), ("sx", "scaleX"), ("sy", "scaleY")):
                    if src in kv:
                        b[dst] = _num(kv[src])
                s.bones.append(b)
            elif head == "slot":
                kv = _kv(tok[2:])
                if kv.get("bone") not in [b["name"] for b in s.bones]:
                    raise BuildError("%s: slot %s on unknown bone" % (where, tok[1]))
                sl = {"name": tok[1], "bone": kv["bone"]}
                if "color" in kv:
                    sl["color"] = kv["color"]
                if "attachment" in kv:
                    sl["attachment"] = kv["attachment"]
                if kv.get("blend", "normal") != "normal":
                    sl["blend"] = kv["blend"]
                s.slots.append(sl)
            elif head == "region":
                s.regions.append(tok[1])
            elif head == "attach":
                skin, slot, key = tok[1], tok[2], tok[3]
                kv = _kv(tok[4:])
                if slot not in [x["name"] for x in s.slots]:
                    raise BuildError("%s: attachment on unknown slot %s" % (where, slot))
                s.skins.setdefault(skin, {}).setdefault(slot, {})[key] = kv
            elif head == "event":
                kv = _kv(tok[2:])
                s.events[tok[1]] = {"int": int(kv.get("int", 0)), "float": float(kv.get("float", 0)), "string": kv.get("string", "")}
            elif head == "anim":
                anim = {"bones": {}, "slots": {}, "events": []}
                s.anims[tok[1]] = anim
            else:
                raise BuildError("%s: unknown line %r" % (where, head))
        except (KeyError, IndexError, ValueError) as e:
            raise BuildError("%s: cannot read this line (%s)" % (where, e))
    if s.out is None or not s.bones:
        raise BuildError("%s: needs an 'out' line and bones" % what)
    if "default" not in s.skins:
        s.skins["default"] = {}
    return s


def _keys(tokens, where):
    out = []
    for t in tokens:
        tm, val = t.split("=", 1)
        curve = None
        if ":" in val:
            val, cname = val.rsplit(":", 1)
            if cname not in CURVES:
                raise BuildError("%s: unknown curve %r" % (where, cname))
            curve = CURVES[cname]
        out.append((float(tm), val, curve))
    out.sort(key=lambda k: k[0])
    return out


def _timeline(s, anim, tok, where):
    kind = tok[0]
    if kind == "event":
        for tm, val, _c in _keys(tok[1:], where):
            if val not in s.events:
                raise BuildError("%s: unknown event %s" % (where, val))
            anim["events"].append({"time": _num(tm), "name": val})
        return
    target = tok[1]
    keys = _keys(tok[2:], where)
    if kind in ("rotate", "translate", "scale"):
        if target not in [b["name"] for b in s.bones]:
            raise BuildError("%s: unknown bone %s" % (where, target))
        lst = []
        for tm, val, curve in keys:
            k = {"time": _num(tm)}
            if kind == "rotate":
                k["angle"] = _num(val)
            else:
                x, y = val.split(",")
                k["x"], k["y"] = _num(x), _num(y)
            if curve:
                k["curve"] = curve
            lst.append(k)
        anim["bones"].setdefault(target, {})[kind] = lst
    elif kind in ("attachment", "color"):
        if target not in [x["name"] for x in s.slots]:
            raise BuildError("%s: unknown slot %s" % (where, target))
        lst = []
        for tm, val, curve in keys:
            if kind == "attachment":
                lst.append({"time": _num(tm), "name": None if val == "none" else val})
            else:
                k = {"time": _num(tm), "color": val}
                if curve:
                    k["curve"] = curve
                lst.append(k)
        anim["slots"].setdefault(target, {})[kind] = lst
    else:
        raise BuildError("%s: unknown timeline %r" % (where, kind))


def compile_skeleton(text, what, region_art, scales=(1,), trim=False, page_cap=2048):
    """region_art(name) -> svg text. Answers {relative output path: bytes}: the JSON, the atlas
    (coordinates in design points) and its pages at every scale (NAME.png, NAME@2x.png; more
    pages than one when the regions need them: NAME_1.png, ...). Trimmed regions keep their
    untrimmed size as the attachment size."""
    s = parse(text, what)
    arts = [(r, region_art(r)) for r in s.regions]
    if not arts:
        raise BuildError("%s: no regions" % what)
    pages = pack.pack_pages(arts, page_cap, what, trim, scales)
    base = s.out.rsplit("/", 1)[-1]
    files = {s.out + ".json": _skeleton_json(s, what, pages),
             s.out + ".atlas": pack.atlas_text([(pack.page_name(base, i) + ".png", w, h, placed)
                                                for i, (w, h, placed) in enumerate(pages)]).encode()}
    for i, (w, h, placed) in enumerate(pages):
        for k in scales:
            files[variant(pack.page_name(s.out, i) + ".png", k)] = pack.page_png(w, h, placed, what, k)
    return files


def compile_skeleton_set(texts, page_out, region_art, scales=(1,), trim=False, page_cap=2048):
    """Several skeletons drawn from shared pages, so a scene showing them all binds one texture:
    texts is [(skel text, what)], every skeleton's "out" lies in the folder of page_out, region
    names one picture for the whole set (skeletons that name the same region share it). Each
    atlas lists the pages and its own regions only."""
    parsed = [(parse(t, what), what) for t, what in texts]
    folder = page_out.rsplit("/", 1)[0]
    names = []
    for sk, what in parsed:
        if sk.out.rsplit("/", 1)[0] != folder:
            raise BuildError("%s: out %s is not in the folder of the shared page %s" % (what, sk.out, page_out))
        names += [r for r in sk.regions if r not in names]
    arts = [(r, region_art(r)) for r in names]
    if not arts:
        raise BuildError("%s: no regions" % page_out)
    pages = pack.pack_pages(arts, page_cap, page_out, trim, scales)
    base = page_out.rsplit("/", 1)[-1]
    files = {}
    for sk, what in parsed:
        own = set(sk.regions)
        mine = [(pack.page_name(base, i) + ".png", w, h, [p for p in placed if p.name in own])
                for i, (w, h, placed) in enumerate(pages)]
        files[sk.out + ".json"] = _skeleton_json(sk, what, pages)
        files[sk.out + ".atlas"] = pack.atlas_text([m for m in mine if m[3]]).encode()
    for i, (w, h, placed) in enumerate(pages):
        for k in scales:
            files[variant(pack.page_name(page_out, i) + ".png", k)] = pack.page_png(w, h, placed, page_out, k)
    return files


def _skeleton_json(s, what, pages):
    sizes = {p.name: (p.orig_w, p.orig_h) for _w, _h, placed in pages for p in placed if p.name in s.regions}
    skins = {}
    for skin in ["default"] + sorted(k for k in s.skins if k != "default"):
        skins[skin] = {}
        for slot, atts in s.skins[skin].items():
            skins[skin][slot] = {}
            for key, kv in atts.items():
                region = kv.get("region", key)
                if region not in sizes:
                    raise BuildError("%s: attachment %s/%s/%s uses unknown region %s" % (what, skin, slot, key, region))
                a = {}
                if region != key:
                    a["path"] = region
                for src, dst in (("x", "x"), ("y", "y"), ("rot", "rotation"), ("sx", "scaleX"), ("sy", "scaleY")):
                    if src in kv:
                        a[dst] = _num(kv[src])
                a["width"] = _num(kv.get("w", sizes[region][0]))
                a["height"] = _num(kv.get("h", sizes[region][1]))
                skins[skin][slot][key] = a
    for sl in s.slots:
        att = sl.get("attachment")
        if att and att not in skins["default"].get(sl["name"], {}) and not any(att in sk.get(sl["name"], {}) for sk in skins.values()):
            raise BuildError("%s: slot %s shows %s, which no skin holds" % (what, sl["name"], att))
    for name, a in s.anims.items():
        times = [k["time"] for tl in a["bones"].values() for lst in tl.values() for k in lst]
        times += [k["time"] for tl in a["slots"].values() for lst in tl.values() for k in lst]
        times += [e["time"] for e in a["events"]]
        if not times or max(times) <= 0:
            raise BuildError("%s: animation %s needs a key after time 0" % (what, name))
    anims = {}
    for name in s.anims:
        a = s.anims[name]
        entry = {}
        if a["bones"]:
            entry["bones"] = a["bones"]
        if a["slots"]:
            entry["slots"] = a["slots"]
        if a["events"]:
            entry["events"] = sorted(a["events"], key=lambda e: e["time"])
        anims[name] = entry
    ext = max(max(sz) for sz in sizes.values())
    doc = {"skeleton": {"hash": "", "spine": SPINE_VERSION, "width": ext, "height": ext, "images": ""},
           "bones": s.bones, "slots": s.slots, "skins": skins}
    if s.events:
        doc["events"] = s.events
    doc["animations"] = anims
    return hashed_json(doc).encode()
