"""Small helpers shared by the generators: deterministic writing, hashing, tool calls."""
import hashlib
import os
import shutil
import subprocess
import tempfile

# The content scales every picture is rendered at: the design size and twice it. The 2x file
# sits beside the 1x one as NAME@2x.png (the engine's texture cache picks it on large windows).
SCALES = (1, 2)

# Generator tools and the Debian package that brings each (scripts/setup --assets installs them).
TOOLS = {"rsvg-convert": "librsvg2-bin", "sox": "sox", "lame": "lame", "fc-match": "fontconfig"}


class BuildError(Exception):
    """A source that cannot be turned into an asset; the message names the source."""


def sha256_bytes(data):
    return hashlib.sha256(data).hexdigest()


def write_bytes(path, data):
    """Writes only when the content differs, so unchanged files keep their times."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def variant(path, scale):
    """"a/b.png" -> "a/b@2x.png" for scale 2; the path itself for 1."""
    if scale == 1:
        return path
    stem, dot, ext = path.rpartition(".")
    return "%s@%dx.%s" % (stem, scale, ext) if dot and "/" not in ext else "%s@%dx" % (path, scale)


def require_tool(name, what="build"):
    if shutil.which(name) is None:
        package = TOOLS.get(name, name)
        raise BuildError("%s: the generator tool '%s' is not installed (Debian package %s; scripts/setup --assets installs it)"
                         % (what, name, package))


def run(args, what):
    require_tool(args[0], what)
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise BuildError("%s: %s failed: %s" % (what, args[0], proc.stderr.decode(errors="replace").strip()))
    return proc.stdout


def font_file(name, what="font"):
    """The file of an installed font, found by its fontconfig name ("DejaVu Sans:bold"). A name
    fontconfig can only answer with a substitute is an error, not a silent other font."""
    require_tool("fc-match", what)
    out = run(["fc-match", "-f", "%{file}\n%{family}\n%{style}", name], what).decode("utf-8", "replace").split("\n")
    family = name.split(":")[0].strip().lower()
    if len(out) < 3 or not out[0] or family not in [f.strip().lower() for f in out[1].split(",")]:
        raise BuildError("%s: no installed font '%s' (fontconfig offers %s)" % (what, name, out[1] if len(out) > 1 else "nothing"))
    return out[0]


def fmt_num(v):
    """Numbers as the shortest stable text: integers without a fraction."""
    if isinstance(v, bool):
        raise TypeError("bool is not a number")
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 4)
    if r == int(r):
        return str(int(r))
    return ("%.4f" % r).rstrip("0").rstrip(".")


class TempDir:
    def __enter__(self):
        self._d = tempfile.TemporaryDirectory(prefix="tpassets-")
        return self._d.name

    def __exit__(self, *exc):
        self._d.cleanup()
