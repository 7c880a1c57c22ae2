#!/usr/bin/env python3
"""Checks every #include of the tree against the layer table.

The table is the one in ARCHITECTURE.md between the markers
<!-- layer table --> and <!-- end of layer table -->. Each row names one or
more folders (or single files) in its first cell and, in its last cell, what
their code may include besides their own folder: other folders, `Qt` for
Qt's headers and `test frameworks` for Google Test, Google Mock, Google
Benchmark and Qt Test. A file belongs to the longest row that is a prefix of
its path.

A file in a tests/ or bench/ folder may also use what the folder above it may
use, that folder itself, the tests/ and bench/ helpers of every folder it may
use, and the test frameworks; other code never includes a test or benchmark
helper, and uses a test framework only where its row says so.

What is read: every file of the repository (tracked, or new and not ignored,
as git lists them) with an ending that the compiler or CMake takes as C or
C++ code; a byte-order mark at a file's start is read as nothing, as the
compiler reads it, so the first line is checked like any other. Lines are
read as GCC reads them: a line ends at LF, CR LF or a lone CR and nowhere
else (not at a form feed, a vertical tab or any other character that Python
takes for a line break), so the line numbers are the compiler's; the blanks
are space, tab, form feed, vertical tab and NUL, which GCC reads as a blank
with a warning; a backslash continues a line when nothing but blanks follows
it to the line's end (GCC warns of the blanks), and not when anything else
does, a no-break space or U+3000 among them. A line that the compiler would
take as a preprocessor line (after joining the lines that a backslash
continues, and after a comment that ends on it) and that mentions include or
import must be the plain form: #include "path" or #include <path>, blanks
allowed after the #, nothing after it but a // comment, on one line. Any
other form (a comment inside it, a line break, a name through a macro,
%:include, #include_next, #import, __has_include) is refused, since what it
includes is not what it says.

What counts as what:
- A repository file is included with quotes, named by its own path from the
  repository's root (no "..", "." or link on the way), and is a file that
  the check reads: a header that git does not list (one that an ignore rule
  or .git/info/exclude hides, or one inside a nested repository) is
  refused, since its own includes go unchecked. The compiler looks for a
  quoted include beside the including file first, so a file of that path
  there (on disk, whether git lists it or not) that is not the very file
  the path names from the root is refused too. An angle-bracket include
  whose first folder is one of the repository's top-level folders that hold
  code (or that names a file from the repository's root) is refused with a
  message that says to use quotes, and is checked against the table like a
  quoted one as well, so a forbidden edge is named either way. One that
  finds a file through an include folder inside the repository (<hex.h>
  with number_text/ as an include folder) looks to the check like a header
  from outside it.
- The one quoted include that names no repository file is the .moc of the
  file's own name ("name.moc" in name.cpp), which CMake's AUTOMOC makes of
  name.cpp in the build tree. Another file's .moc is refused, since it is
  code made of another file, which the check does not read; so is the own
  one when a file of that name lies beside the file, since the compiler
  would include that file instead.
- Qt's headers are matched without regard to case: a first folder that
  begins with "Qt" or "qt" (<QtCore/qstring.h>, <qtcore/...>), a name of
  Q and a letter without an extension (<QString>, <Qt>), and a name of q
  and letters that ends in .h (<qstring.h>, <QString.h>). Standard headers
  such as <queue> have no .h and are not Qt's.
- The test frameworks are the folders gtest/, gmock/, benchmark/ and QtTest/
  (in any case), and Qt Test's own headers (<QTest>, <QSignalSpy>,
  <QAbstractItemModelTester>, <qtest*.h>, in any case).

The rows themselves: a row is a node of its own, so its code must be built
apart from the rest of the folder around it, or the table would hide what
the libraries use. A single-file row names a file of a tests/ or bench/
folder or a program's main file (one that defines main). A row of a
sub-folder of another row's folder, other than a tests/ or bench/ folder, is
built apart from the folder around it: it has its own CMakeLists.txt, the
CMakeLists.txt files of the row around it name none of its files (and glob
none recursively), and the two give their sources to no common target.
(Several sub-folder rows may share a library of their own, as the window
folders of one program do.)

The table must have no cycle. Its edges are the folders (and files) that
each row's last cell names, and, for a row of a tests/ or bench/ folder, the
row of the folder above it (whose allowances it shares). A cycle is printed
as the chain of rows and fails the check.

Prints file:line and the fault for every include the table does not allow,
and exits with 1 when there is any fault. The repository root is the folder
above this script's, or the first argument. Where that folder has no
ARCHITECTURE.md that can be read, or git does not list its files (a copy of
the tree outside a git checkout), the check says so in one line and exits
with 1.
"""
import os
import pathlib
import posixpath
import re
import subprocess
import sys

BEGIN, END = "<!-- layer table -->", "<!-- end of layer table -->"
QT = "Qt"
TEST_FRAMEWORKS = "test frameworks"
TEST_FRAMEWORK_FOLDERS = {"gtest", "gmock", "benchmark", "qttest"}
QT_TEST_NAMES = {"qsignalspy", "qabstractitemmodeltester"}
# Every ending that GCC or CMake takes as C or C++ code, in lower case.
CODE_ENDINGS = {".h", ".hh", ".hpp", ".hxx", ".h++", ".hp", ".inl", ".ipp", ".tcc",
                ".c", ".cc", ".cp", ".cpp", ".cxx", ".c++", ".m", ".mm", ".mpp",
                ".ixx", ".cppm", ".ccm", ".cxxm", ".c++m"}
# What GCC takes for a blank: space, tab, form feed, vertical tab and NUL
# (the last with a warning). Nothing else is one, not even a no-break space.
BLANK = r"[ \t\f\v\0]"
# GCC's line ends: LF, CR LF and a lone CR.
LINE_END = re.compile(r"\r\n|\r|\n")
# A backslash that continues a line: only blanks may follow it.
CONTINUED = re.compile(r"(.*)\\" + BLANK + r"*\Z", re.DOTALL)
# A preprocessor line: a # (or its digraph %:) first on the line or right
# after a comment.
DIRECTIVE = re.compile(r"(?:^|\*/)" + BLANK + r"*(?:#|%:)")
PLAIN_INCLUDE = re.compile(BLANK + r'*#' + BLANK + r'*include' + BLANK + r'*(?:"([^"<>]+)"|<([^"<>]+)>)'
                           + BLANK + r'*(?://.*)?', re.DOTALL)
# What CMake gives sources to: the first argument of these commands.
SOURCE_COMMAND = re.compile(r"\b(?:add_library|add_executable|target_sources)\s*\(\s*([\w.+-]+)")


def read_table(root):
    try:
        text = (root / "ARCHITECTURE.md").read_text(encoding="utf-8")
    except (OSError, UnicodeError) as error:
        sys.exit(f"layer check: cannot run: {root} must be the repository's root folder, "
                 f"whose ARCHITECTURE.md holds the layer table ({error})")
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
        allowed.add(TEST_FRAMEWORKS)
    return allowed, base is not None


def table_cycles(rows):
    """Every cycle of the table's edges, each as the list of its rows."""
    edges = {}
    for key, uses in rows.items():
        targets = {owner(use, rows) for use in uses} - {None, key}
        base = helper_base(key)
        if base is not None:
            targets |= {owner(base, rows)} - {None, key}
        edges[key] = sorted(targets)
    cycles, seen = [], set()
    state = {}  # 1 while on the walk's path, 2 once done

    def walk(node, path):
        state[node] = 1
        path.append(node)
        for nxt in edges[node]:
            if state.get(nxt) == 1:
                cycle = path[path.index(nxt):]
                start = cycle.index(min(cycle))
                cycle = cycle[start:] + cycle[:start]
                if tuple(cycle) not in seen:
                    seen.add(tuple(cycle))
                    cycles.append(cycle)
            elif nxt not in state:
                walk(nxt, path)
        path.pop()
        state[node] = 2

    for key in sorted(edges):
        if key not in state:
            walk(key, [])
    return cycles


def defines_main(path):
    text = path.read_text(encoding="utf-8", errors="replace") if path.is_file() else ""
    return re.search(r"\bint\s+main\s*\(", text) is not None


def cmake_text(path):
    """A CMakeLists.txt without its comments, or "" where there is none."""
    if not path.is_file():
        return ""
    return re.sub(r"#.*", "", path.read_text(encoding="utf-8", errors="replace"))


def sub_folder_faults(root, key, around):
    """The faults of a sub-folder row key inside the folder row around."""
    rule = "a sub-folder row must be built apart from the folder around it"
    if not (root / key / "CMakeLists.txt").is_file():
        return [f"ARCHITECTURE.md: the row {key} has no CMakeLists.txt of its own: {rule}"]
    targets = set(SOURCE_COMMAND.findall(cmake_text(root / key / "CMakeLists.txt")))
    faults, folder = [], key
    while folder != around:
        folder = folder.rstrip("/").rpartition("/")[0] + "/"
        text = cmake_text(root / folder / "CMakeLists.txt")
        inner = key[len(folder):]
        if re.search(r"(?<![\w.-])" + re.escape(inner), text) or "GLOB_RECURSE" in text:
            faults.append(f"{folder}CMakeLists.txt: names files of {key} or globs into it: {rule}")
        for target in sorted(targets & set(SOURCE_COMMAND.findall(text))):
            faults.append(f"{key}CMakeLists.txt: gives sources to {target}, as {folder}CMakeLists.txt "
                          f"does: {rule}")
    return faults


def row_faults(root, rows):
    """The rows whose code the build does not keep apart from the folder around them."""
    faults = []
    for key in sorted(rows):
        if helper_base(key) is not None:
            continue  # tests and benchmarks, which nothing else uses
        if not key.endswith("/"):
            if not defines_main(root / key):
                faults.append(f"ARCHITECTURE.md: the row {key} names a single file: only a test, "
                              "a benchmark or a program's main file may have a row of its own, "
                              "other code is built into its folder's library")
            continue
        around = owner(key.rstrip("/").rpartition("/")[0] + "/", rows)
        if around is not None:
            faults += sub_folder_faults(root, key, around)
    return faults


def is_qt_header(target):
    first, name = target.split("/")[0], target.split("/")[-1]
    if first.lower().startswith("qt") and "/" in target:
        return True
    if re.fullmatch(r"Q[A-Za-z][A-Za-z0-9_]*", target):
        return True
    return re.fullmatch(r"[qQ][A-Za-z0-9_]*\.h", name) is not None


def is_test_framework(target):
    first = target.split("/")[0].lower()
    name = target.split("/")[-1].lower()
    if name.endswith(".h"):
        name = name[:-2]
    if "/" in target and first in TEST_FRAMEWORK_FOLDERS:
        return True
    if first == "qttest":
        return True
    return is_qt_header(target) and (name.startswith("qtest") or name in QT_TEST_NAMES)


def names_repository(target, root, top_folders):
    return target.split("/")[0] in top_folders or (root / target).is_file()


def is_code(path):
    return os.path.splitext(path)[1].lower() in CODE_ENDINGS


def sources(root):
    try:
        done = subprocess.run(
            ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            cwd=root, capture_output=True, text=True)
    except FileNotFoundError:
        sys.exit("layer check: cannot run: it lists the repository's files with git, "
                 "which is not installed")
    if done.returncode != 0:
        said = [line for line in done.stderr.splitlines() if line.strip()]
        reason = said[0].strip() if said else f"git ls-files exited with {done.returncode}"
        sys.exit(f"layer check: cannot run: git does not list the files of {root}, "
                 f"which must be a git checkout ({reason})")
    listed = done.stdout.split("\0")
    return sorted(p for p in set(listed) if is_code(p) and (root / p).is_file())


def logical_lines(text):
    """The lines as the compiler splits and joins them (a backslash at the end
    of a line, blanks after it allowed, continues it): the number of the
    first, how many were joined, and the text."""
    first, joined, count = 1, "", 0
    for number, line in enumerate(LINE_END.split(text), 1):
        if count == 0:
            first = number
        count += 1
        continued = CONTINUED.match(line)
        if continued:
            joined += continued.group(1)
            continue
        yield first, count, joined + line
        joined, count = "", 0
    if count:
        yield first, count, joined


def moc_include_faults(path, number, shown, target, root):
    """The faults of an include of a .moc file, which is not a repository file.

    CMake's AUTOMOC makes name.moc of name.cpp itself, in the build tree; any
    other .moc is code made of another file, which this check never reads."""
    own_moc = os.path.splitext(os.path.basename(path))[0] + ".moc"
    if target != own_moc:
        return [f'{path}:{number}: {shown} is not this file\'s own moc output: the one generated '
                f'file that a file may include is its own, "{own_moc}"']
    return []


def beside_fault(path, number, shown, target, root):
    """A quoted include is looked for in the including file's folder first:
    the fault of one that a file there answers, unless that file is the one
    that target names from the repository root."""
    beside = posixpath.join(posixpath.dirname(path), target)
    found = root / beside
    if beside == target or not found.exists() or found.is_dir():
        return []
    if (root / target).exists() and os.path.samefile(found, root / target):
        return []
    return [f"{path}:{number}: the compiler takes {beside}, the file beside this one, for {shown}, "
            "not the file that it names from the repository root"]


def check_project_include(path, number, shown, target, root, read, rows, own, allowed, is_helper):
    """The faults of one include of a repository file, shown as written; read
    is the set of files that the check reads."""
    if not (root / target).is_file():
        if target.endswith(".moc"):
            return moc_include_faults(path, number, shown, target, root)
        return [f"{path}:{number}: {shown} is not a file named from the repository root"]
    real = os.path.relpath((root / target).resolve(), root.resolve())
    if real != target:
        return [f'{path}:{number}: {shown} is not the file\'s own path from the repository root '
                f'(no "..", "." or link): write "{real}"']
    if not is_code(target):
        return [f"{path}:{number}: {shown} is not a file that the layer check reads "
                "(C or C++ code by its ending)"]
    if target not in read:
        return [f"{path}:{number}: {shown} is not a file that the layer check reads "
                "(git lists it neither as tracked nor as new and not ignored), "
                "so its own includes would go unchecked"]
    to = owner(target, rows)
    target_base = helper_base(target)
    if to is None:
        return [f"{path}:{number}: the layer table has no row for {shown}"]
    if target_base is not None and not is_helper:
        return [f"{path}:{number}: {own} may not use a test helper ({shown})"]
    if to not in allowed and (target_base is None or owner(target_base, rows) not in allowed):
        return [f"{path}:{number}: {own} may not use {to} ({shown})"]
    return []


def check_file(path, root, read, rows, top_folders):
    own = owner(path, rows)
    if own is None:
        return [f"{path}:1: the layer table has no row for this file's folder"]
    allowed, is_helper = allowed_for(path, rows)
    faults = []
    # utf-8-sig reads a byte-order mark at the start as nothing, as the compiler does.
    text = (root / path).read_text(encoding="utf-8-sig", errors="replace")
    for number, count, line in logical_lines(text):
        if not DIRECTIVE.search(line) or ("include" not in line and "import" not in line):
            continue
        m = PLAIN_INCLUDE.fullmatch(line) if count == 1 else None
        if not m:
            faults.append(f'{path}:{number}: not a plain include line (#include "path" or '
                          f"#include <path> on one line, nothing after it but a // comment): "
                          f"{line.strip()}")
            continue
        quoted, target = m.group(1) is not None, m.group(1) or m.group(2)
        if quoted:
            faults += (beside_fault(path, number, f'"{target}"', target, root) or
                       check_project_include(path, number, f'"{target}"', target, root, read, rows,
                                             own, allowed, is_helper))
        elif names_repository(target, root, top_folders):
            faults.append(f'{path}:{number}: <{target}> names a repository file: '
                          f'include it with quotes, "{target}"')
            faults += check_project_include(path, number, f"<{target}>", target, root, read, rows,
                                            own, allowed, is_helper)
        else:
            if is_qt_header(target) and QT not in allowed:
                faults.append(f"{path}:{number}: {own} may not use Qt (<{target}>)")
            if is_test_framework(target) and TEST_FRAMEWORKS not in allowed:
                faults.append(f"{path}:{number}: {own} may not use a test framework (<{target}>); "
                              "tests and benchmarks live in tests/ and bench/ folders")
    return faults


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    rows = read_table(root)
    faults = []
    for cycle in table_cycles(rows):
        faults.append("ARCHITECTURE.md: the layer table has a cycle: " + " -> ".join(cycle + cycle[:1]))
    faults += row_faults(root, rows)
    files = sources(root)
    read = set(files)
    top_folders = {path.split("/")[0] for path in files if "/" in path}
    for path in files:
        faults += check_file(path, root, read, rows, top_folders)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} fault(s) against the layer table in ARCHITECTURE.md")
        return 1
    print("layer check: every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
