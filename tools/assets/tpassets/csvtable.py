"""Level tables: checked for the file rules the game's reader relies on, then copied as they are."""
from .util import BuildError


def check(data, what):
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        raise BuildError("%s: level tables are plain ASCII" % what)
    if "\r" in text:
        raise BuildError("%s: use line feeds only" % what)
    if not text.endswith("\n"):
        raise BuildError("%s: end with a line feed" % what)
    lines = text[:-1].split("\n")
    if len(lines) < 2:
        raise BuildError("%s: a header row and at least one data row are needed" % what)
    width = None
    for no, line in enumerate(lines, 1):
        if not line:
            raise BuildError("%s:%d: blank line" % (what, no))
        cells, cur, quoted = [], "", False
        for ch in line:
            if ch == '"':
                quoted = not quoted
            elif ch == "," and not quoted:
                cells.append(cur)
                cur = ""
                continue
            cur += ch
        cells.append(cur)
        if any(not cell.strip() for cell in cells):
            raise BuildError("%s:%d: empty cell" % (what, no))
        # The game reads cells by column number: a row of another width (most often a cell
        # holding a comma without its double quotes) shifts every later column.
        if width is None:
            width = len(cells)
        elif len(cells) != width:
            raise BuildError("%s:%d: %d cells, the header has %d (double-quote a cell that holds a comma)"
                             % (what, no, len(cells), width))
    return data
