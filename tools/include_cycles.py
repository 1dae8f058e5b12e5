#!/usr/bin/env python3
"""Fails when units of src/ include each other, directly or through a chain.

A unit is a header and its source together (files/picture_export.h and .cpp): a source that
includes another unit's header while that unit's source includes ours is a two-way dependency
even though no header includes itself. Prints every cycle found as a chain of units and exits 1;
exits 0 when there is none.

Usage: include_cycles.py [SRC_DIR] [--allow FILE]

FILE lists knots being taken apart elsewhere, one a line (units separated by spaces, # comments):
a cycle whose units all lie in one such line is printed but does not fail. Any other cycle fails.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def unit_of(path):
    return os.path.splitext(path)[0]


def read_graph(src):
    """Unit -> set of units it includes, paths relative to `src`."""
    files = []
    for folder, _, names in os.walk(src):
        files += [os.path.join(folder, n) for n in names if n.endswith(SUFFIXES)]
    known = {os.path.relpath(f, src) for f in files}
    graph = {}
    for f in files:
        rel = os.path.relpath(f, src)
        edges = graph.setdefault(unit_of(rel), set())
        with open(f, encoding="utf-8", errors="replace") as text:
            for target in INCLUDE.findall(text.read()):
                # Our includes are written from src/, or beside the including file.
                beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                for candidate in (os.path.normpath(target), beside):
                    if candidate in known:
                        if unit_of(candidate) != unit_of(rel):
                            edges.add(unit_of(candidate))
                        break
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iterative so deep include chains cannot overflow the stack."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def chain_through(graph, group):
    """The shortest cycle from the group's first unit back to it, as a list of units."""
    members = set(group)
    start = group[0]
    previous = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for child in sorted(graph[node] & members):
                if child == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if child not in previous:
                    previous[child] = node
                    following.append(child)
        frontier = following
    return group


def read_allowed(path):
    knots = []
    with open(path, encoding="utf-8") as text:
        for line in text:
            units = line.split("#", 1)[0].split()
            if units:
                knots.append(set(units))
    return knots


def main(argv):
    args = argv[1:]
    allowed = []
    if "--allow" in args:
        at = args.index("--allow")
        allowed = read_allowed(args[at + 1])
        del args[at:at + 2]
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "src")
    graph = read_graph(os.path.normpath(src))
    failed = False
    for group in strongly_connected(graph):
        known = any(set(group) <= knot for knot in allowed)
        failed = failed or not known
        print(("known " if known else "") + "include cycle: " +
              " -> ".join(chain_through(graph, group)))
        if len(group) > 2:
            print("  units in this knot: " + ", ".join(group))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
