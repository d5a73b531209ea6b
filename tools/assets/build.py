#!/usr/bin/env python3
"""Regenerates assets/ from tools/assets/src/ (see README.md).

Every scene source folder under src/ is read the same way:
  scene.py           optional recipes: ART, REGIONS, SOUNDS, PLISTS, COPY (see README.md)
  art/**/*.svg       pictures; art/base/frameleft.svg becomes assets/base/frameleft.png
  layouts/**/*.lay   layouts; layouts/game/common/clock.lay becomes assets/game/common/clock.json
  skeletons/*.skel   skeletons (each names its own output folder)
  scene.py RIGS      character rigs: {"rigs/cat": rig.Rig("cat")} writes rigs/cat.json, .atlas, .png
  scene.py SKELETONS skeletons made in code: {"path/name": recipe} (describe(), build(out))
  sheets/*.sheet     sprite sheets (frames: sheets/NAME/FRAME.svg or SHEETS recipes)
  scene.py FONTS     bitmap fonts (.fnt + page) rendered from a TrueType file
  scene.py TILES     pictures larger than one texture, cut into tiles a layout's Tiles uses
  skelsets/NAME/     skeletons (*.skel) sharing their atlas pages (the file `page` names them)
  tables/*.csv       level tables, copied to assets/synthetic/ after a format check

Every picture is rendered at each content scale (util.SCALES): NAME.png at the design size and
NAME@2x.png at twice it; sheets and atlases keep one set of coordinates in design points.

Each output is rebuilt only when the hash of its inputs changed; the hashes live in
assets/.stamps.json. Running the build twice in a row changes no file. Stale jobs of one phase
run in parallel worker processes (-j); outputs are written in a fixed order, so the bytes do
not depend on the number of workers."""
import argparse
import concurrent.futures
import glob
import hashlib
import importlib.util
import json
import multiprocessing
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from tpassets import bmfont, csvtable, layout, pack, plist, png, skeleton, svg  # noqa: E402
from tpassets.util import SCALES, BuildError, sha256_bytes, variant, write_bytes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
PHASES = ["copy", "art", "tiles", "skeleton", "sheet", "font", "plist", "table", "sound", "layout"]
# A tile is at most this many design points a side: 2048 px at 2x, the texture size every
# GLES2 device of the game's range takes.
TILE = 1024
MAX_PIXELS = 2048


def code_version():
    h = hashlib.sha256()
    for p in sorted(glob.glob(os.path.join(HERE, "tpassets", "*.py"))):
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


class Job:
    def __init__(self, phase, name, key_fn, run_fn):
        self.phase, self.name, self.key_fn, self.run_fn = phase, name, key_fn, run_fn


def load_scene(folder):
    path = os.path.join(folder, "scene.py")
    if not os.path.exists(path):
        return None
    spec = importlib.util.spec_from_file_location("scene_" + os.path.basename(folder), path)
    mod = importlib.util.module_from_spec(spec)
    before = set(sys.modules)
    sys.path.insert(0, folder)
    try:
        spec.loader.exec_module(mod)
    finally:
        sys.path.pop(0)
        # Helper modules of one scene (sfx.py, ...) must not be found by the next scene's imports.
        for name in set(sys.modules) - before:
            if getattr(sys.modules[name], "__file__", "") and os.path.dirname(os.path.abspath(sys.modules[name].__file__)) == os.path.abspath(folder):
                del sys.modules[name]
    return mod


def read(path):
    with open(path, "rb") as f:
        return f.read()


def scene_jobs(folder, assets):
    mod = load_scene(folder)
    jobs = []
    rel = lambda p, base: os.path.relpath(p, base).replace(os.sep, "/")  # noqa: E731

    for src, out in getattr(mod, "COPY", []):
        jobs.append(Job("copy", out, lambda src=src: read(src), lambda src=src, out=out: {out: read(src)}))

    art = dict(getattr(mod, "ART", {}))
    for p in sorted(glob.glob(os.path.join(folder, "art", "**", "*.svg"), recursive=True)):
        out = rel(p, os.path.join(folder, "art"))[:-4] + ".png"
        if out in art:
            raise BuildError("%s: %s is also made by a recipe in scene.py" % (p, out))
        art[out] = (lambda p=p: read(p).decode("utf-8"))
    for out in sorted(art):
        fn = art[out]
        if out.endswith(".raw.png"):
            continue

        def key(fn=fn):
            v = fn()
            return v if isinstance(v, bytes) else v.encode()

        def build(fn=fn, out=out):
            v = fn()
            if isinstance(v, bytes):
                return {out: png.strip(v, out)}    # exact pixels: one file, the design size
            w, h = svg.dimensions(v, out)
            if max(w, h) * max(SCALES) > MAX_PIXELS:
                raise BuildError("%s: %dx%d is more than %d px at %dx; make it a TILES recipe"
                                 % (out, w, h, MAX_PIXELS, max(SCALES)))
            return {variant(out, k): svg.render(v, out, k) for k in SCALES}
        jobs.append(Job("art", out, key, build))

    for out, fn in sorted(getattr(mod, "TILES", {}).items()):
        def build_tiles(fn=fn, out=out):
            v = fn()
            w, h = svg.dimensions(v, out)
            stem = out[:-4]
            renders = []
            for row, top in enumerate(range(0, h, TILE)):
                for col, left in enumerate(range(0, w, TILE)):
                    part = svg.crop(v, left, top, min(TILE, w - left), min(TILE, h - top), out)
                    renders += [(variant("%s_%d_%d.png" % (stem, col, row), k), part, k) for k in SCALES]
            # Each tile is one rsvg-convert run of the whole picture: run them side by side.
            with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, len(renders))) as pool:
                pngs = list(pool.map(lambda r: svg.render(r[1], out, r[2]), renders))
            return {name: data for (name, _part, _k), data in zip(renders, pngs)}
        jobs.append(Job("tiles", out, lambda fn=fn: fn().encode(), build_tiles))

    regions = getattr(mod, "REGIONS", {})
    for p in sorted(glob.glob(os.path.join(folder, "skeletons", "*.skel"))):
        name = os.path.basename(p)[:-5]
        sk_dir = os.path.join(folder, "skeletons", name)

        def region_art(r, name=name, sk_dir=sk_dir):
            f = os.path.join(sk_dir, r + ".svg")
            if os.path.exists(f):
                return read(f).decode("utf-8")
            if r in regions.get(name, {}):
                return regions[name][r]()
            raise BuildError("skeleton %s: no picture for region %s (%s or a recipe)" % (name, r, f))

        def key(p=p, region_art=region_art):
            text = read(p).decode("utf-8")
            s = skeleton.parse(text, p)
            return text.encode() + b"".join(region_art(r).encode() for r in s.regions)

        jobs.append(Job("skeleton", name, key,
                        lambda p=p, region_art=region_art: skeleton.compile_skeleton(read(p).decode("utf-8"), p, region_art,
                                                                                       SCALES, page_cap=MAX_PIXELS)))

    # Skeleton sets: skelsets/NAME/*.skel drawn from shared pages (skelsets/NAME/page names
    # them), so a scene that shows them all binds one texture; regions from REGIONS[NAME].
    for d in sorted(glob.glob(os.path.join(folder, "skelsets", "*", "page"))):
        set_dir = os.path.dirname(d)
        name = os.path.basename(set_dir)

        def set_art(r, name=name, set_dir=set_dir):
            f = os.path.join(set_dir, r + ".svg")
            if os.path.exists(f):
                return read(f).decode("utf-8")
            if r in regions.get(name, {}):
                return regions[name][r]()
            raise BuildError("skeleton set %s: no picture for region %s (%s or a recipe)" % (name, r, f))

        def set_texts(set_dir=set_dir):
            return [(read(p).decode("utf-8"), p) for p in sorted(glob.glob(os.path.join(set_dir, "*.skel")))]

        def set_key(d=d, set_texts=set_texts, set_art=set_art):
            texts = set_texts()
            regs = [r for t, p in texts for r in skeleton.parse(t, p).regions]
            return b"trim:" + read(d) + b"".join(t.encode() for t, _p in texts) + b"".join(set_art(r).encode() for r in regs)

        jobs.append(Job("skeleton", name, set_key,
                        lambda d=d, set_texts=set_texts, set_art=set_art: skeleton.compile_skeleton_set(
                            set_texts(), read(d).decode("utf-8").strip(), set_art, SCALES, trim=True, page_cap=MAX_PIXELS)))

    # RIGS (character rigs) and SKELETONS (skeletons written in code): recipes with
    # describe() (their stamp) and build(out) -> {path: bytes}.
    recipes = list(getattr(mod, "RIGS", {}).items()) + list(getattr(mod, "SKELETONS", {}).items())
    for out, recipe in sorted(recipes):
        jobs.append(Job("skeleton", out, lambda recipe=recipe: recipe.describe().encode(),
                        lambda recipe=recipe, out=out: recipe.build(out)))

    sheets = getattr(mod, "SHEETS", {})
    for p in sorted(glob.glob(os.path.join(folder, "sheets", "*.sheet"))):
        name = os.path.basename(p)[:-6]

        def sheet_items(p=p, name=name):
            out, frames, trim = None, [], True
            for no, raw in enumerate(read(p).decode("utf-8").splitlines(), 1):
                w = raw.split("#")[0].split()
                if not w:
                    continue
                if w[0] == "out" and len(w) == 2:
                    out = w[1]
                elif w == ["notrim"]:
                    trim = False
                elif w[0] == "frame" and len(w) == 2:
                    f = os.path.join(folder, "sheets", name, w[1][:-4] + ".svg")
                    if os.path.exists(f):
                        frames.append((w[1], read(f).decode("utf-8")))
                    elif w[1] in sheets.get(name, {}):
                        frames.append((w[1], sheets[name][w[1]]()))
                    else:
                        raise BuildError("%s:%d: no picture for frame %s" % (p, no, w[1]))
                else:
                    raise BuildError("%s:%d: expected 'out PATH', 'notrim' or 'frame NAME.png'" % (p, no))
            if not out or not frames:
                raise BuildError("%s: needs an 'out' line and frames" % p)
            return out, frames, trim

        def build_sheet(sheet_items=sheet_items, p=p):
            out, frames, trim = sheet_items()
            files = {}
            # One property list per page: PATH.plist, PATH_1.plist, ... each naming its page.
            for i, (w, h, placed) in enumerate(pack.pack_pages(frames, MAX_PIXELS, p, trim, SCALES)):
                stem = pack.page_name(out, i)
                files[stem + ".plist"] = pack.sheet_plist(stem.rsplit("/", 1)[-1] + ".png", w, h, placed).encode()
                for k in SCALES:
                    files[variant(stem + ".png", k)] = pack.page_png(w, h, placed, p, k)
            return files

        jobs.append(Job("sheet", name, lambda sheet_items=sheet_items: repr(sheet_items()).encode(), build_sheet))

    for out, spec in sorted(getattr(mod, "FONTS", {}).items()):
        def build_font(spec=spec, out=out):
            fnt, pages = bmfont.build_pages(read(font_path(spec, out)), spec.get("family", "DejaVu Sans"), spec["size"],
                                            spec["chars"], spec.get("fill", "white"), out.rsplit("/", 1)[-1], out, scales=SCALES)
            files = {out + ".fnt": fnt.encode()}
            files.update({variant(out + ".png", k): page for k, page in pages.items()})
            return files
        jobs.append(Job("font", out, lambda spec=spec, out=out: repr(sorted(spec.items())).encode() + read(font_path(spec, out)),
                        build_font))

    for out, value in sorted(getattr(mod, "PLISTS", {}).items()):
        jobs.append(Job("plist", out, lambda value=value: plist.dumps(value).encode(),
                        lambda value=value, out=out: {out: plist.dumps(value).encode()}))

    for p in sorted(glob.glob(os.path.join(folder, "tables", "*.csv"))):
        out = "synthetic/" + os.path.basename(p)
        jobs.append(Job("table", out, lambda p=p: read(p), lambda p=p, out=out: {out: csvtable.check(read(p), p)}))

    for out, recipe in sorted(getattr(mod, "SOUNDS", {}).items()):
        jobs.append(Job("sound", out, lambda recipe=recipe: recipe.describe().encode(),
                        lambda recipe=recipe, out=out: {out: recipe.render(os.path.splitext(out)[1], out)}))

    for p in sorted(glob.glob(os.path.join(folder, "layouts", "**", "*.lay"), recursive=True)):
        out = rel(p, os.path.join(folder, "layouts"))[:-4] + ".json"

        def key(p=p):
            # The layout reads the sizes of its pictures, so their bytes are part of its key.
            text = read(p)
            _js, refs = layout.compile_layout(text.decode("utf-8"), p, assets)
            return text + b"".join(r.encode() + read(os.path.join(assets, r)) for r in refs
                                   if os.path.isfile(os.path.join(assets, r)))

        jobs.append(Job("layout", out, key,
                        lambda p=p, out=out: {out: layout.compile_layout(read(p).decode("utf-8"), p, assets)[0].encode()}))
    return jobs


def font_path(spec, what):
    """A font recipe names its TrueType file by fontconfig name ("font": "DejaVu Sans:bold") or,
    for a file of the repository, by path ("ttf")."""
    if "font" in spec:
        from tpassets.util import font_file
        return font_file(spec["font"], what)
    return spec["ttf"]


_POOL_JOBS = []


def _run_job(i):
    return _POOL_JOBS[i].run_fn()


def run_all(jobs, workers):
    """run_fn of each job, in the jobs' order; in `workers` forked processes when there are
    several jobs (the jobs' closures are inherited by the fork, never pickled)."""
    global _POOL_JOBS
    if workers <= 1 or len(jobs) <= 1 or "fork" not in multiprocessing.get_all_start_methods():
        return [j.run_fn() for j in jobs]
    _POOL_JOBS = jobs
    try:
        with multiprocessing.get_context("fork").Pool(min(workers, len(jobs))) as pool:
            return pool.map(_run_job, range(len(jobs)), chunksize=1)
    finally:
        _POOL_JOBS = []


def claim(writers, ident, outputs):
    """Two jobs writing one file would silently replace each other's output."""
    for o in outputs:
        if o in writers:
            raise BuildError("%s is made by both %s and %s" % (o, writers[o], ident))
        writers[o] = ident


def main():
    ap = argparse.ArgumentParser(description="Regenerate the asset pack.")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--src", default=os.path.join(HERE, "src"))
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("-v", "--verbose", action="store_true")
    ap.add_argument("-j", "--jobs", type=int, default=min(6, os.cpu_count() or 1),
                    help="worker processes (default: up to 6)")
    args = ap.parse_args()
    assets = os.path.abspath(args.assets)
    stamp_path = os.path.join(assets, ".stamps.json")
    try:
        stamps = json.loads(read(stamp_path)) if os.path.exists(stamp_path) else {}
    except ValueError:
        print("build: %s is unreadable; rebuilding everything" % stamp_path)
        stamps = {}
    version = code_version()
    new_stamps = {}
    built = skipped = 0
    try:
        jobs = []
        for folder in sorted(glob.glob(os.path.join(args.src, "*"))):
            if os.path.isdir(folder):
                scene = os.path.basename(folder)
                jobs += [(scene, j) for j in scene_jobs(folder, assets)]
        names = set()
        writers = {}    # output path -> the job that makes it
        for phase in PHASES:
            stale = []
            for scene, job in [x for x in jobs if x[1].phase == phase]:
                ident = "%s:%s:%s" % (scene, job.phase, job.name)
                if ident in names:
                    raise BuildError("%s is produced twice" % ident)
                names.add(ident)
                key = sha256_bytes(version.encode() + job.key_fn())
                old = stamps.get(ident)
                if (not args.force and old and old["key"] == key and all(
                        os.path.isfile(os.path.join(assets, o)) and sha256_bytes(read(os.path.join(assets, o))) == h
                        for o, h in old["outputs"].items())):
                    claim(writers, ident, old["outputs"])
                    new_stamps[ident] = old
                    skipped += 1
                    continue
                stale.append((ident, key, job))
            # A phase's jobs only read what earlier phases wrote, so they may run side by side.
            for (ident, key, _job), outputs in zip(stale, run_all([j for _i, _k, j in stale], args.jobs)):
                claim(writers, ident, outputs)
                for o, data in sorted(outputs.items()):
                    if write_bytes(os.path.join(assets, o), data) and args.verbose:
                        print("wrote", o)
                new_stamps[ident] = {"key": key, "outputs": {o: sha256_bytes(d) for o, d in sorted(outputs.items())}}
                built += 1
    except BuildError as e:
        print("build: error: %s" % e, file=sys.stderr)
        return 1
    # Remove files this pipeline made earlier and no longer makes, but only while they still
    # hold what we wrote: a file edited by hand is kept and reported instead.
    live = {o for s in new_stamps.values() for o in s["outputs"]}
    for ident, s in stamps.items():
        for o, h in s["outputs"].items():
            p = os.path.join(assets, o)
            if o not in live and os.path.isfile(p):
                if sha256_bytes(read(p)) == h:
                    os.remove(p)
                    print("removed", o)
                else:
                    print("build: kept %s: no longer generated but changed by hand" % o)
    write_bytes(stamp_path, (json.dumps(new_stamps, indent=1, sort_keys=True) + "\n").encode())
    print("build: %d built, %d up to date" % (built, skipped))
    return 0


if __name__ == "__main__":
    sys.exit(main())
