#!/usr/bin/env python3
"""Checks the file tables of the tree's READMEs against the tree.

A file table is a Markdown table whose first column names files in
backquotes (`Foo.h`, `Foo.h/.cpp`, `sub/Bar.cpp`, `Baz.*`). Every name must
be a file (or, ending in "/", a folder) beside the README, or under the
repository's top. Every header in a folder whose README has a file table
must be named in a README's table: its own, or that of a folder beside it
that describes it (a header in a sub-folder with a README of its own belongs
to that one).

    scripts/check-readme-tables.py [REPO]     exit 1 and a line a fault
"""
import os
import re
import sys

SKIP = {".git", "node_modules", "test-output"}
FILE_LIKE = re.compile(r"^[\w./*+-]+(\.(h|hpp|cpp|c|py|sh|json|txt|cmake|md|\*)|/)$")


def names_in_cell(cell):
    """The file names a table cell gives, with "A.h/.cpp" expanded."""
    out = []
    for token in re.findall(r"`([^`]+)`", cell):
        for part in re.split(r",\s*", token.strip()):
            part = part.strip()
            m = re.match(r"^(.*?)(\.[A-Za-z*]+)((/\.[A-Za-z]+)+)$", part)
            if m:  # Foo.h/.cpp -> Foo.h, Foo.cpp
                stem = m.group(1)
                out.append(stem + m.group(2))
                out.extend(stem + ext for ext in m.group(3).split("/")[1:])
            elif FILE_LIKE.match(part):
                out.append(part)
    return out


def tables(text):
    """Yields the first cells of the rows of each Markdown table."""
    rows = []
    for line in text.splitlines() + [""]:
        if line.lstrip().startswith("|"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells and not re.fullmatch(r":?-{2,}:?", cells[0] or "--"):
                rows.append(cells[0])
        elif rows:
            yield rows[1:]  # the first row is the heading
            rows = []


def exists(folder, repo, name):
    for base in (folder, repo):
        path = os.path.normpath(os.path.join(base, name))
        if "*" in name:
            prefix = os.path.basename(name).split("*")[0]
            parent = os.path.dirname(path)
            if os.path.isdir(parent) and any(f.startswith(prefix) for f in os.listdir(parent)):
                return True
        elif name.endswith("/") and os.path.isdir(path):
            return True
        elif os.path.exists(path):
            return True
    return False


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    named = set()  # every file any table names
    covered = []   # the folders whose headers must be named
    for folder, dirs, files in os.walk(repo):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith((".", "build")))
        if "README.md" not in files:
            continue
        readme = os.path.join(folder, "README.md")
        rel = os.path.relpath(readme, repo)
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        has_table = False
        for rows in tables(text):
            for cell in rows:
                names = names_in_cell(cell)
                if names:
                    has_table = True
                for name in names:
                    named.add(os.path.normpath(os.path.join(folder, name)))
                    named.add(os.path.normpath(os.path.join(repo, name)))
                    if not exists(folder, repo, name):
                        faults.append(f"{rel}: names `{name}`, which is not in the tree")
        if has_table and os.path.abspath(folder) != repo:
            covered.append((folder, rel))
    for folder, rel in covered:
        for root, subdirs, subfiles in os.walk(folder):
            subdirs[:] = [d for d in subdirs if d not in SKIP and not d.startswith((".", "build"))
                          and not os.path.exists(os.path.join(root, d, "README.md"))]
            for f in sorted(subfiles):
                if not f.endswith(".h"):
                    continue
                path = os.path.normpath(os.path.join(root, f))
                stem = os.path.splitext(path)[0]
                wild = any(n.endswith("*") and path.startswith(n.rstrip("*")) for n in named)
                if path not in named and stem + ".*" not in named and not wild:
                    faults.append(f"{rel}: its table does not name `{os.path.relpath(path, folder)}`")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} README file-table faults")
        return 1
    print("README file tables match the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
