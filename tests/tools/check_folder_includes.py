#!/usr/bin/env python3
"""Checks the folder graph and every #include "<folder>/..." in src/ against it.

Usage: check_folder_includes.py <folder-graph.txt> <src directory>
A file in src/F may include its own folder's headers and those of any folder
that F reaches through the graph. Exits non-zero listing every violation.
"""
import os
import re
import sys


def read_graph(path):
    graph, exceptions = {}, {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"except\s+([a-z]+):\s*(.*)", line)
            if m:
                exceptions.setdefault(m.group(1), set()).update(m.group(2).split())
                continue
            m = re.fullmatch(r"([a-z]+):\s*(.*)", line)
            if not m:
                raise SystemExit(f"{path}: cannot read line: {raw.rstrip()}")
            graph[m.group(1)] = m.group(2).split()
    return graph, exceptions


def check_graph(graph):
    """Unknown folders and cycles; a folder may only use folders listed above it."""
    problems = []
    order = list(graph)
    for folder, deps in graph.items():
        for dep in deps:
            if dep not in graph:
                problems.append(f"graph: {folder} uses unknown folder {dep}")
            elif order.index(dep) >= order.index(folder):
                problems.append(f"graph: {folder} uses {dep}, which is not listed above it (a cycle or an upward use)")
    return problems


def reach(graph, folder):
    seen, todo = set(), list(graph.get(folder, []))
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo.extend(graph.get(dep, []))
    return seen


def check_includes(graph, exceptions, src):
    problems = []
    include = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.M)
    for folder in sorted(os.listdir(src)):
        base = os.path.join(src, folder)
        if not os.path.isdir(base):
            continue
        if folder not in graph:
            problems.append(f"src/{folder}: folder missing from the graph")
            continue
        allowed = reach(graph, folder) | {folder} | exceptions.get(folder, set())
        for root, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".hpp", ".c")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in include.finditer(text):
                    target = m.group(1)
                    if target in graph and target not in allowed:
                        rel = os.path.relpath(path, os.path.dirname(src))
                        problems.append(f"{rel}: includes {target}/, which {folder} may not use")
    return problems


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    graph, exceptions = read_graph(sys.argv[1])
    problems = check_graph(graph) + check_includes(graph, exceptions, sys.argv[2])
    for p in problems:
        print(p)
    for folder, targets in sorted(exceptions.items()):
        print(f"note: {folder} may still use {' '.join(sorted(targets))} (listed exception)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
