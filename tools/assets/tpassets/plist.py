"""Deterministic XML property-list writer (dictionaries keep their insertion order)."""
from xml.sax.saxutils import escape

from .util import fmt_num

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


class Real(float):
    """Marks a number to be written as <real> even when it is whole."""


def _value(v, ind):
    pad = "\t" * ind
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>") + "\n"
    if isinstance(v, Real):
        return pad + "<real>%s</real>\n" % fmt_num(float(v))
    if isinstance(v, int):
        return pad + "<integer>%d</integer>\n" % v
    if isinstance(v, float):
        return pad + "<real>%s</real>\n" % fmt_num(v)
    if isinstance(v, str):
        return pad + "<string>%s</string>\n" % escape(v)
    if isinstance(v, dict):
        if not v:
            return pad + "<dict/>\n"
        s = pad + "<dict>\n"
        for k, x in v.items():
            s += pad + "\t<key>%s</key>\n" % escape(str(k)) + _value(x, ind + 1)
        return s + pad + "</dict>\n"
    if isinstance(v, (list, tuple)):
        if not v:
            return pad + "<array/>\n"
        return pad + "<array>\n" + "".join(_value(x, ind + 1) for x in v) + pad + "</array>\n"
    raise TypeError("cannot write %r to a property list" % (v,))


def dumps(root):
    return HEADER + _value(root, 0) + "</plist>\n"
