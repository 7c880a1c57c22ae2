#!/usr/bin/env python3
"""Checks that every #include "..." in the tree follows the layer table.

The table is the one in ARCHITECTURE.md between the markers
<!-- layer table --> and <!-- end of layer table -->. Each row names one or
more folders (or single files) in its first cell and, in its last cell, what
their code may include besides their own folder: other folders, and `Qt` for
Qt's headers. A file belongs to the longest row that is a prefix of its path.

A file in a tests/ or bench/ folder may also use what the folder above it may
use, that folder itself, and the tests/ and bench/ helpers of every folder it
may use; other code never includes a test or benchmark helper.

Prints file:line and the forbidden edge for every include the table does not
allow, and exits with 1 when there is any.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BEGIN, END = "<!-- layer table -->", "<!-- end of layer table -->"
QT = "Qt"


def read_table():
    text = (ROOT / "ARCHITECTURE.md").read_text(encoding="utf-8")
    if BEGIN not in text or END not in text:
        sys.exit(f"ARCHITECTURE.md: no layer table between {BEGIN} and {END}")
    rows = {}
    for line in text.split(BEGIN, 1)[1].split(END, 1)[0].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        keys = re.findall(r"`([^`]+)`", cells[0]) if len(cells) >= 3 else []
        if not keys:
            continue
        uses = set(re.findall(r"`([^`]+)`", cells[-1]))
        for key in keys:
            rows.setdefault(key, set()).update(uses)
    return rows


def owner(path, rows):
    """The longest row that path lies in (a folder row ends in /), or None."""
    best = None
    for key in rows:
        inside = path.startswith(key) if key.endswith("/") else path == key
        if inside and (best is None or len(key) > len(best)):
            best = key
    return best


def helper_base(path):
    """The folder above the first tests/ or bench/ folder of path, or None."""
    parts = path.split("/")
    for i, part in enumerate(parts[:-1]):
        if part in ("tests", "bench"):
            return "/".join(parts[:i]) + "/"
    return None


def allowed_for(path, rows):
    """The rows path may include, and whether it is a test or benchmark."""
    own = owner(path, rows)
    base = helper_base(path)
    allowed = {own} | rows[own]
    if base is not None:
        base_row = owner(base, rows)
        if base_row is not None:
            allowed |= {base_row} | rows[base_row]
    return allowed, base is not None


def sources():
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.h", "*.cpp"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout.split()
    return sorted(p for p in set(listed) if (ROOT / p).is_file())


def main():
    rows = read_table()
    faults = []
    for path in sources():
        own = owner(path, rows)
        if own is None:
            faults.append(f"{path}:1: the layer table has no row for this file's folder")
            continue
        allowed, is_helper = allowed_for(path, rows)
        lines = (ROOT / path).read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            m = re.match(r'\s*#\s*include\s*([<"])([^">]+)[">]', line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == "<":
                if re.match(r"Q[A-Za-z]*($|/)", target) and QT not in allowed:
                    faults.append(f"{path}:{number}: {own} may not use Qt (<{target}>)")
                continue
            if not (ROOT / target).is_file():
                faults.append(f'{path}:{number}: "{target}" is not a file named from the repository root')
                continue
            to = owner(target, rows)
            target_base = helper_base(target)
            if to is None:
                faults.append(f'{path}:{number}: the layer table has no row for "{target}"')
            elif target_base is not None and not is_helper:
                faults.append(f'{path}:{number}: {own} may not use a test helper ("{target}")')
            elif to not in allowed and (target_base is None or owner(target_base, rows) not in allowed):
                faults.append(f'{path}:{number}: {own} may not use {to} ("{target}")')
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} include(s) that the layer table in ARCHITECTURE.md does not allow")
        return 1
    print("layer check: every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
