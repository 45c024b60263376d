#!/usr/bin/env python3
"""Reads every #include of the tree and checks it against the layer table in
docs/architecture.md, the one place the architecture is written down.

    include_graph.py ROOT            check; print each forbidden edge as
                                     FILE:LINE: message and exit 1
    include_graph.py ROOT --diagram  print the layer diagram (Mermaid) drawn
                                     from the includes the tree really has
    include_graph.py ROOT --check-diagram
                                     fail when the diagram in the document is
                                     not the one the tree draws

The table's rows name a layer, the files it owns (globs, first match wins),
the layers it may include and the libraries it may include. A file's own
layer is always allowed."""
import fnmatch
import os
import re
import sys

DOC = "docs/architecture.md"
TABLE_START, TABLE_END = "<!-- layer table -->", "<!-- end of layer table -->"
DIAGRAM_START, DIAGRAM_END = "<!-- layer diagram -->", "<!-- end of layer diagram -->"
SOURCE_DIRS = ["engine", "game", "services", "play", "screens", "tools", "android", "tests", "bench"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")

# Which headers belong to which library: the names the table uses.
LIBRARY_HEADERS = {
    "GLES2": ["GLES2/*"],
    "EGL": ["EGL/*"],
    "SDL2": ["SDL.h", "SDL_*.h"],
    "JNI": ["jni.h"],
    "Android": ["android/*"],
    "Emscripten": ["emscripten.h", "emscripten/*"],
    "SQLite": ["sqlite3.h"],
    "Box2D": ["box2d/*"],
    "FreeType": ["ft2build.h", "FT_*"],
    "pugixml": ["pugixml.hpp"],
    "stb": ["stb_*.h"],
    "Cairo": ["cairo.h", "cairo-*.h"],
    "GoogleTest": ["gtest/*", "gmock/*"],
    "Google Benchmark": ["benchmark/*"],
    "nlohmann-json": ["nlohmann/*"],
    "X11": ["X11/*"],
    "sanitizers": ["sanitizer/*"],
}

# The C and POSIX headers any layer may use; C++ standard headers have no
# suffix.
SYSTEM_HEADERS = [
    "assert.h", "dirent.h", "errno.h", "fcntl.h", "malloc.h", "poll.h", "sched.h", "signal.h", "spawn.h", "stdio.h",
    "stdlib.h", "string.h", "time.h", "unistd.h", "dlfcn.h", "sys/*",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>|([A-Z_][A-Z0-9_]*))')


class Layer:
    def __init__(self, name, files, layers, libraries):
        self.name, self.files, self.layers, self.libraries = name, files, layers, libraries


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def names(cell):
    cell = cell.replace("`", "")
    return [] if cell in ("", "—", "-") else [n.strip() for n in cell.split(",") if n.strip()]


def read_table(root):
    text = open(os.path.join(root, DOC), encoding="utf-8").read()
    if TABLE_START not in text or TABLE_END not in text:
        sys.exit(f"{DOC}: no layer table between {TABLE_START} and {TABLE_END}")
    rows = text.split(TABLE_START, 1)[1].split(TABLE_END, 1)[0].strip().splitlines()[2:]
    layers = []
    for row in rows:
        c = cells(row)
        if len(c) != 4:
            sys.exit(f"{DOC}: a layer row needs four cells: {row}")
        layers.append(Layer(c[0].replace("`", ""), names(c[1]), names(c[2]), names(c[3])))
    known = {l.name for l in layers}
    for l in layers:
        for other in l.layers:
            if other not in known:
                sys.exit(f"{DOC}: layer {l.name} names an unknown layer {other}")
        for lib in l.libraries:
            if lib not in LIBRARY_HEADERS:
                sys.exit(f"{DOC}: layer {l.name} names an unknown library {lib}")
    return layers


def layer_of(path, layers):
    for l in layers:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in l.files):
            return l
    return None


def source_files(root):
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, f), root)


def library_of(header):
    for lib, patterns in LIBRARY_HEADERS.items():
        if any(fnmatch.fnmatchcase(header, p) for p in patterns):
            return lib
    return None


def is_system(header):
    return "." not in header or any(fnmatch.fnmatchcase(header, p) for p in SYSTEM_HEADERS)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2) or m.group(3)


def resolve(root, path, quoted):
    for candidate in (os.path.join(os.path.dirname(path), quoted), quoted):
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate)
    return None


def walk(root, layers):
    """Yields (problem or None, file layer, included layer) for every include."""
    for path in source_files(root):
        own = layer_of(path, layers)
        if own is None:
            yield f"{path}:1: belongs to no layer of {DOC}", None, None
            continue
        for number, quoted, angled in includes(root, path):
            where = f"{path}:{number}:"
            if quoted is not None:
                target = resolve(root, path, quoted)
                if target is None:
                    # Generated headers live in the build tree; a missing one
                    # fails the build anyway.
                    continue
                other = layer_of(target, layers)
                if other is None:
                    yield f"{where} {quoted} belongs to no layer", own, None
                elif other is not own and other.name not in own.layers:
                    yield f'{where} {own.name} may not include {other.name} ("{quoted}")', own, other
                else:
                    yield None, own, other
                continue
            if is_system(angled):
                continue
            lib = library_of(angled)
            if lib is None:
                yield f"{where} <{angled}> is no library the layer table knows", own, None
            elif lib not in own.libraries:
                yield f"{where} {own.name} may not include {lib} (<{angled}>)", own, None


# The tests reach into every layer; drawn, they would hide the house.
UNDRAWN = {"tests"}


def diagram(root, layers):
    edges = set()
    for problem, own, other in walk(root, layers):
        if problem is None and own is not None and other is not None and other is not own:
            edges.add((own.name, other.name))
    edges = {(a, b) for a, b in edges if a not in UNDRAWN and b not in UNDRAWN}
    lines = ["```mermaid", "graph TD"]
    ids = {l.name: re.sub(r"\W", "_", l.name) for l in layers}
    for l in layers:
        if l.name not in UNDRAWN:
            lines.append(f'  {ids[l.name]}["{l.name}"]')
    for a, b in sorted(edges):
        lines.append(f"  {ids[a]} --> {ids[b]}")
    lines.append("```")
    return "\n".join(lines)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    layers = read_table(root)
    if "--diagram" in sys.argv:
        print(diagram(root, layers))
        return 0
    if "--check-diagram" in sys.argv:
        text = open(os.path.join(root, DOC), encoding="utf-8").read()
        shown = text.split(DIAGRAM_START, 1)[-1].split(DIAGRAM_END, 1)[0].strip()
        if shown != diagram(root, layers):
            print(f"{DOC}: the layer diagram is out of date; regenerate it with {sys.argv[0]} ROOT --diagram")
            return 1
        return 0
    problems = [p for p, _, _ in walk(root, layers) if p]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
