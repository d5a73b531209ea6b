#!/usr/bin/env python3
"""One class name, one library: fails when two static libraries of the build
define members of a class with the same qualified name.

Two classes that share a name break the one-definition rule even when each is
correct on its own: the linker keeps one copy of every inline member (the
destructor, the virtual table), so one class runs the other's code. A class is
counted in a library when the library holds an out-of-line definition of one of
its members (a function or static data defined in one of its .cpp files).

    check_unique_classes.py BUILD_DIR
"""
import collections
import pathlib
import subprocess
import sys

STRONG = set("TDBR")  # text, data, bss, read-only; not weak, not undefined


def top_level_split(name, sep="::"):
    """Splits at `sep` outside <>, () and []."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(name):
        c = name[i]
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        elif depth == 0 and name.startswith(sep, i):
            parts.append(name[start:i])
            i += len(sep)
            start = i
            continue
        i += 1
    parts.append(name[start:])
    return parts


def strip_arguments(name):
    """`a::b::f(int) const` -> `a::b::f`; data symbols are left as they are."""
    depth = 0
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0 and not name.startswith("(anonymous namespace)", i):
            return name[:i]
    return name


def symbols(library):
    out = subprocess.run(["nm", "-C", "--defined-only", str(library)], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and len(fields[1]) == 1:
            yield fields[1], fields[2]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = pathlib.Path(sys.argv[1])
    libraries = sorted(p for p in build.rglob("lib*.a") if "CMakeFiles" not in p.parts)
    if not libraries:
        print(f"no static libraries under {build}")
        return 2

    classes = set()  # qualified names known to be classes
    members = collections.defaultdict(set)  # scope -> libraries with strong member definitions
    for library in libraries:
        for kind, name in symbols(library):
            for prefix in ("vtable for ", "typeinfo for ", "typeinfo name for "):
                if name.startswith(prefix):
                    classes.add(name[len(prefix):])
                    break
            else:
                if "anonymous namespace" in name or name.startswith(("std::", "__", "guard variable")):
                    continue
                parts = top_level_split(strip_arguments(name))
                if len(parts) < 2:
                    continue
                scope, last = "::".join(parts[:-1]), parts[-1]
                if last in (parts[-2], "~" + parts[-2]):
                    classes.add(scope)  # a constructor or destructor
                if kind in STRONG:
                    members[scope].add(library.name)

    clashes = {c: libs for c, libs in members.items() if c in classes and len(libs) > 1}
    for name in sorted(clashes):
        print(f"class {name} is defined in {len(clashes[name])} libraries: {', '.join(sorted(clashes[name]))}")
    if clashes:
        return 1
    print(f"{len(libraries)} libraries, {len(classes)} classes, each defined in one library")
    return 0


if __name__ == "__main__":
    sys.exit(main())
