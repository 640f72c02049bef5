#!/usr/bin/python3
"""Reads the #include lines under src/ and checks that the folders stand on
floors: every include points to a folder on a lower floor (or stays inside its
own folder), and no files include each other in a circle.

    /usr/bin/python3 scripts/check-layers.py          # check; exit status 1 on a fault
    /usr/bin/python3 scripts/check-layers.py --report # also print the figures

The floors below are the design, lowest first. Folders on one floor may not
include each other.
"""
import os
import re
import sys

FLOORS = [
    ["media"],             # code that only computes: synthesizer, pictures, WAV and PNG bytes
    ["platform"],          # the only code that sees SDL or curl
    ["state"],             # the plain records and the one Game record
    ["gfx", "audio"],      # presentation toolkit, sound effects and music
    ["scores"],            # score tables, files, the online exchange
    ["replay"],            # recording a game, its file, the pass input a replay feeds back
    ["flow"],              # fades, the menu label, the name-entry hand-over, the keys' pointer
    ["game"],              # board, target, cursor square, play screen
    ["screens"],           # title, settings, scores, name entry, info
    ["app"],               # start-up, main loop, shortcuts, pause, dispatch
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_includes(src):
    """{file: [included file, ...]} for every header and source under src,
    paths relative to src; includes of generated or outside files are left out."""
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), src)
                files[path] = []
    for path in files:
        with open(os.path.join(src, path), encoding="utf-8") as text:
            for line in text:
                match = INCLUDE.match(line)
                if match and match.group(1) in files:
                    files[path].append(match.group(1))
    return files


def rooms_of(files):
    """A source file and its header are one room: foo.cpp including bar.h
    while bar.cpp includes foo.h means the two call each other."""
    rooms = {}
    for path, includes in files.items():
        room = os.path.splitext(path)[0]
        rooms.setdefault(room, set()).update(os.path.splitext(i)[0] for i in includes)
        rooms[room].discard(room)
    return rooms


def folder_of(path):
    return path.split("/")[0]


def strongly_connected(graph):
    """Tarjan's algorithm: the graph's strongly connected parts, each a list."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            parts.append(part)

    sys.setrecursionlimit(10000)
    for node in graph:
        if node not in index:
            visit(node)
    return parts


def measured_floors(arrows):
    """Floors as the includes themselves give them: folders that include each
    other in a circle share one floor, and every other folder stands one floor
    above the highest it includes."""
    parts = strongly_connected(arrows)
    part_of = {node: i for i, part in enumerate(parts) for node in part}
    floor = {}

    def floor_of(i):
        if i not in floor:
            floor[i] = 0
            below = {part_of[n] for node in parts[i] for n in arrows.get(node, ()) if part_of[n] != i}
            floor[i] = 1 + max((floor_of(j) for j in below), default=0)
        return floor[i]

    return max((floor_of(i) for i in range(len(parts))), default=0), [p for p in parts if len(p) > 1]


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    files = read_includes(src)
    level = {name: i for i, floor in enumerate(FLOORS) for name in floor}

    arrows = {}
    faults = []
    for path, includes in sorted(files.items()):
        here = folder_of(path)
        if here not in level:
            faults.append(f"{path}: folder {here}/ stands on no floor")
            continue
        for target in includes:
            there = folder_of(target)
            if there == here:
                continue
            arrows.setdefault(here, set()).add(there)
            if there not in level or level[there] >= level[here]:
                faults.append(f"{path} includes {target}, which does not stand below {here}/")

    file_circles = [sorted(p) for p in strongly_connected(rooms_of(files)) if len(p) > 1]
    for circle in file_circles:
        faults.append("files that call each other in a circle: " + ", ".join(circle))

    if "--report" in sys.argv:
        floors, folder_circles = measured_floors(arrows)
        print(f"folders: {len(set(map(folder_of, files)))}, floors: {floors}, "
              f"arrows between folders: {sum(len(t) for t in arrows.values())}, "
              f"includes that do not point down: {sum(1 for f in faults if ' includes ' in f)}, "
              f"folders in circles: {sum(len(c) for c in folder_circles)}, file circles: {len(file_circles)}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
