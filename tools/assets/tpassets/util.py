"""Small helpers shared by the generators: deterministic writing, hashing, tool calls."""
import hashlib
import os
import subprocess
import tempfile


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


def run(args, what):
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise BuildError("%s: %s failed: %s" % (what, args[0], proc.stderr.decode(errors="replace").strip()))
    return proc.stdout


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
