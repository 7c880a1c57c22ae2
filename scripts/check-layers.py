#!/usr/bin/env python3
"""Checks every #include of the tree, and the build files, against the layer
table.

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
  quoted one as well, so a forbidden edge is named either way. The build
  files name no include folder inside the repository but its root (below),
  so no other angle-bracket include finds a repository file.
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

The build files: every CMakeLists.txt and .cmake file that git lists is run
as CMake would run it (variables, lists, globs, strings put together,
functions and macros with their arguments, the folders added and the files
included), both sides of a condition that the check cannot decide, so that
nothing a configuration could build is missed. Refused is what lets the
compiler take code that no include line shows, or that the check does not
read: a header forced in or an include folder given as a compiler flag
(-include, -imacros, -I, -isystem and the like, CPATH); a precompiled
header; an include folder inside the repository other than its root, or in
the build tree; CMAKE_INCLUDE_CURRENT_DIR; LANGUAGE set on a file, or
another ending taken as C or C++; a code file that a build file names and
the check does not read (made in the build tree or written as CMake runs,
outside the repository, found by a glob among the files git does not
list); a folder or CMake file that git does not list; cmake_language(EVAL),
and a command called by a name the check cannot tell. A target may link
what one row of its code may use (a library of several rows when one of
them is allowed; the library of a program's main file when that file's
folder is); link_libraries is refused. A unity build that batches files of
different rows by count is refused, since a file compiled after another in
one translation unit uses what that one included. What comes from outside
the repository's build files (CMake's command line, presets, the
environment) is not seen.

The table must have no cycle. Its edges are the folders (and files) that
each row's last cell names, and, for a row of a tests/ or bench/ folder, the
row of the folder above it (whose allowances it shares). A cycle is printed
as the chain of rows and fails the check.

Prints file:line and the fault for every include and build setting that the
table does not allow, and exits with 1 when there is any fault. With
--unity-batches BUILD_FOLDER, it reads instead the unity batches that CMake
wrote into a configured build folder and that its build compiles (as
compile_commands.json lists them, where it is there: CMake leaves a batch
behind when the batches change), and fails when one holds files of
different rows (or there is none). The repository root is the folder above
this script's, or the first argument. Where that folder has no
ARCHITECTURE.md that can be read, or git does not list its files (a copy of
the tree outside a git checkout), the check says so in one line and exits
with 1.
"""
import json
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
    """The commands of a CMakeLists.txt as text without its comments (each as
    name(arguments), the name in lower case), or "" where there is none."""
    if not path.is_file():
        return ""
    commands = cmake_commands(path.read_text(encoding="utf-8", errors="replace"))
    return "\n".join(f"{name}({' '.join(text for text, _ in args)})" for name, _, args in commands)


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


def listed_files(root):
    """Every file of the repository that git lists: tracked, or new and not ignored."""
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
    return sorted(p for p in set(done.stdout.split("\0")) if p and (root / p).is_file())


# ---------------------------------------------------------------------------
# The build: what the CMake files hand the compiler besides the include lines.

CMAKE_BRACKET = re.compile(r"\[(=*)\[")
CMAKE_CALL = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")
CMAKE_VARIABLE = re.compile(r"\$(ENV|CACHE)?\{([^${}]*)\}")
# Stand-ins for what the check cannot know, each with the name of what it
# stands for: a value that no CMake file of the repository sets (or that the
# check does not work out), a path that a find_ command finds outside the
# repository, and the build tree, which lies wherever the build is made.
BUILD_TREE = "/\0build"

# Compiler flags that include a header or add an include folder where no
# include line shows it (-include, -imacros, -I, -iquote, -isystem, -idirafter,
# the -iprefix family, a sysroot and their long forms), and the compiler's
# own environment variables of include folders.
INCLUDE_FLAG = re.compile(r"(?<![\w-])(?:-I|-i(?:nclude|macros|quote|system|dirafter|prefix|withprefix"
                          r"|sysroot)|--(?:include|imacros|sysroot))"
                          r"|\b(?:CPATH|C_INCLUDE_PATH|CPLUS_INCLUDE_PATH)\b")
PRECOMPILED = re.compile(r"(?:INTERFACE_)?PRECOMPILE_HEADERS(?:_REUSE_FROM)?")
INCLUDE_FOLDER_PROPERTIES = {"INCLUDE_DIRECTORIES", "INTERFACE_INCLUDE_DIRECTORIES",
                             "INTERFACE_SYSTEM_INCLUDE_DIRECTORIES"}
# Settings that make CMake compile more files than the sources' endings say,
# or add the current folders as include folders.
SETTING = re.compile(r"CMAKE_INCLUDE_CURRENT_DIR(?:_IN_INTERFACE)?|CMAKE_\w+_SOURCE_FILE_EXTENSIONS")
TARGET_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL", "WIN32",
                   "MACOSX_BUNDLE", "PRIVATE", "PUBLIC", "GLOBAL"}
LINK_KEYWORDS = {"PRIVATE", "PUBLIC", "INTERFACE", "LINK_PRIVATE", "LINK_PUBLIC", "LINK_INTERFACE_LIBRARIES",
                 "debug", "optimized", "general"}
# Commands whose arguments name no file that the build compiles.
NAMES_NO_CODE = {"message", "string", "option", "cmake_parse_arguments", "function", "macro",
                 "find_path", "find_file", "find_library", "find_program", "find_package"}
HEADER_ENDINGS = {".h", ".hh", ".hpp", ".hxx", ".h++", ".hp", ".inl", ".ipp", ".tcc"}
# The blocks of CMake code besides if, by the command that ends each.
BLOCK_ENDS = {"foreach": "endforeach", "while": "endwhile", "function": "endfunction", "macro": "endmacro"}


def unknown(name):
    return f"\0?{name}\0"


def outside(name):
    return f"\0!{name}\0"


def is_unknown(value):
    return "\0?" in value


def as_written(value):
    """A value as a fault shows it: each stand-in as the variable it stands for."""
    return re.sub(r"\0[?!]([^\0]*)\0", r"${\1}", value).replace(BUILD_TREE, "${CMAKE_BINARY_DIR}")


def cmake_commands(text):
    """The commands of a CMake file as CMake reads them: (name in lower case,
    line, arguments); an argument is (text, kind), kind "q" for a quoted one,
    "b" for a bracket argument (taken as written) and "u" for an unquoted one
    (split into a list where it holds a ;). Line and bracket comments are
    left out, and a # inside a quoted or bracket argument is no comment."""
    commands, i, n = [], 0, len(text)

    def bracket_end(start, equals):
        close = "]" + equals + "]"
        end = text.find(close, start)
        return (n, n) if end < 0 else (end, end + len(close))

    def skip_comment(i):
        opened = CMAKE_BRACKET.match(text, i + 1)
        if opened:
            return bracket_end(opened.end(), opened.group(1))[1]
        end = text.find("\n", i)
        return n if end < 0 else end

    def quoted(i):
        value = []
        while i < n and text[i] != '"':
            if text[i] == "\\" and i + 1 < n:
                if text[i + 1] != "\n":
                    value.append(text[i:i + 2] if text[i + 1] == ";" else text[i + 1])
                i += 2
                continue
            value.append(text[i])
            i += 1
        return "".join(value), i + 1

    while i < n:
        if text[i] in " \t\r\n":
            i += 1
            continue
        if text[i] == "#":
            i = skip_comment(i)
            continue
        call = CMAKE_CALL.match(text, i)
        if not call:  # not CMake; CMake itself would stop here
            i += 1
            continue
        line, name, args, depth, i = text.count("\n", 0, i) + 1, call.group(1).lower(), [], 1, call.end()
        while i < n and depth:
            c = text[i]
            if c in " \t\r\n":
                i += 1
            elif c == "#":
                i = skip_comment(i)
            elif c in "()":
                depth += 1 if c == "(" else -1
                if depth:
                    args.append((c, "u"))
                i += 1
            elif c == '"':
                value, i = quoted(i + 1)
                args.append((value, "q"))
            elif CMAKE_BRACKET.match(text, i):
                opened = CMAKE_BRACKET.match(text, i)
                end, i = bracket_end(opened.end(), opened.group(1))
                args.append((text[opened.end():end].removeprefix("\n"), "b"))
            else:
                value = []
                while i < n and text[i] not in " \t\r\n()#":
                    if text[i] == "\\" and i + 1 < n:
                        value.append(text[i:i + 2] if text[i + 1] == ";" else text[i + 1])
                        i += 2
                    elif text[i] == '"':  # CMake's old form: a quoted part inside an unquoted argument
                        part, i = quoted(i + 1)
                        value.append('"' + part + '"')
                    else:
                        value.append(text[i])
                        i += 1
                args.append(("".join(value), "u"))
        commands.append((name, line, args))
    return commands


def cmake_tree(commands):
    """The commands with their blocks nested: an if becomes ("if", branches),
    each branch (condition arguments, or None for else, and its commands);
    foreach, while, function and macro become (name, line, arguments, body)."""
    def block(i, ends):
        nodes = []
        while i < len(commands):
            name, line, args = commands[i]
            if name in ends:
                return nodes, i
            if name == "if":
                branches, condition = [], args
                i += 1
                while True:
                    body, i = block(i, ("elseif", "else", "endif"))
                    branches.append((condition, body))
                    if i >= len(commands) or commands[i][0] == "endif":
                        break
                    condition = commands[i][2] if commands[i][0] == "elseif" else None
                    i += 1
                nodes.append(("if", line, branches))
            elif name in BLOCK_ENDS:
                body, i = block(i + 1, (BLOCK_ENDS[name],))
                nodes.append((name, line, args, body))
            else:
                nodes.append(("command", line, name, args))
            i += 1
        return nodes, i
    return block(0, ())[0]


def split_list(value):
    return [item for item in re.split(r"(?<!\\);", value) if item != ""]


def truth(value):
    """Whether CMake takes value as true; None where the check cannot know."""
    if value is None or "\0" in value:
        return None
    upper = value.upper()
    if upper in ("", "0", "OFF", "NO", "FALSE", "N", "IGNORE", "NOTFOUND") or upper.endswith("-NOTFOUND"):
        return False
    return True


class Build:
    """What the CMake files of the repository build, read as CMake would run
    them: variables, lists, globs, functions and macros with their arguments,
    folders and included files. Both sides of a condition that the check
    cannot decide are run, and a loop's body once for each item it can tell,
    so that nothing a configuration could build is missed. It gathers each
    target's sources, the libraries each target links, the include folders
    and the unity settings, and the faults found on the way."""

    def __init__(self, root, listed, read, rows):
        self.root, self.read, self.rows = root, read, rows
        self.root_text = str(root.resolve())
        self.cmake_files = {p for p in listed
                            if posixpath.basename(p) == "CMakeLists.txt" or p.endswith(".cmake")}
        self.trees, self.functions, self.targets, self.aliases = {}, {}, {}, {}
        self.links, self.faults, self.reached = [], [], set()

    def fault(self, site, text):
        message = f"{site[0]}:{site[1]}: {text}"
        if message not in self.faults:
            self.faults.append(message)

    # Reading -------------------------------------------------------------

    def commands_of(self, path):
        if path not in self.trees:
            text = (self.root / path).read_text(encoding="utf-8", errors="replace")
            self.trees[path] = cmake_commands(text)
        return self.trees[path]

    def run_everything(self):
        """Runs the top CMakeLists.txt, then every other that nothing added,
        as if the top added it, and returns the faults."""
        for path in sorted(self.cmake_files):
            self.static_faults(path)
        top = {"CMAKE_SOURCE_DIR": self.root_text, "PROJECT_SOURCE_DIR": self.root_text,
               "CMAKE_BINARY_DIR": BUILD_TREE, "PROJECT_BINARY_DIR": BUILD_TREE}
        folders = sorted((posixpath.dirname(p) for p in self.cmake_files
                          if posixpath.basename(p) == "CMakeLists.txt"), key=lambda f: (f.count("/"), f))
        for folder in folders:
            if folder not in self.reached:
                self.directory(folder, dict(top))
        self.judge_targets()
        return self.faults

    def static_faults(self, path):
        """What is refused wherever it is written, whether or not it runs."""
        for name, line, args in self.commands_of(path):
            self.refuse(name, [text for text, _ in args], (path, line))

    def refuse(self, name, texts, site):
        """The faults of a command that no value can make right."""
        if name == "message":
            return
        flag = next((m.group(0) for m in map(INCLUDE_FLAG.search, texts) if m), None)
        if flag:
            self.fault(site, f"{flag} gives the compiler a header or an include folder that no include line "
                             "shows: name include folders with target_include_directories, headers with "
                             "include lines")
        if name == "target_precompile_headers" or any(PRECOMPILED.fullmatch(t) for t in texts):
            self.fault(site, "a precompiled header is included into every file of a target without an "
                             "include line: the build uses none")
        if name in ("set_source_files_properties", "set_property") and "LANGUAGE" in texts:
            self.fault(site, "LANGUAGE makes the compiler take a file as code whatever its ending says, "
                             "and the check reads files by their endings")
        setting = next((t for t in texts if SETTING.fullmatch(t)), None)
        if setting:
            self.fault(site, f"{setting} makes CMake compile or include what no source list or include "
                             "line names")
        if name == "link_libraries":
            self.fault(site, "link_libraries links every target of the folder: name what each target "
                             "links with target_link_libraries")
        if name == "cmake_language" and texts[:1] == ["EVAL"]:
            self.fault(site, "cmake_language(EVAL) runs CMake code held in a string, which the check "
                             "does not read")

    def directory(self, folder, scope):
        self.reached.add(folder)
        source = self.root_text + ("/" + folder if folder else "")
        scope.update(CMAKE_CURRENT_SOURCE_DIR=source, CMAKE_CURRENT_LIST_DIR=source,
                     CMAKE_CURRENT_BINARY_DIR=BUILD_TREE + ("/" + folder if folder else ""))
        self.run_file(posixpath.join(folder, "CMakeLists.txt"), scope, None, None)

    def run_file(self, path, scope, parent, site):
        self.run(cmake_tree(self.commands_of(path)), scope, parent, path, site, 0)

    # Running ------------------------------------------------------------

    def expand(self, text, scope):
        def value(m):
            if m.group(1) == "ENV":
                return unknown(f"ENV{{{m.group(2)}}}")
            return scope.get(m.group(2), unknown(m.group(2)))
        for _ in range(64):
            expanded = CMAKE_VARIABLE.sub(value, text)
            if expanded == text:
                break
            text = expanded
        return text

    def arguments(self, args, scope):
        values = []
        for text, kind in args:
            if kind == "b":
                values.append(text)
            elif kind == "q":
                values.append(self.expand(text, scope))
            else:
                values += split_list(self.expand(text, scope))
        return values

    def condition(self, args, scope):
        words = [text for text, _ in args]
        negated = words[:1] == ["NOT"]
        if negated:
            words = words[1:]
        if len(words) != 1:
            return None
        word = self.expand(words[0], scope)
        value = scope.get(word) if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", word) and word not in (
            "ON", "OFF", "TRUE", "FALSE", "YES", "NO", "Y", "N") else word
        result = truth(value) if value is not None else None
        return None if result is None else result != negated

    def run(self, nodes, scope, parent, path, site, depth):
        for node in nodes:
            kind, line = node[0], node[1]
            here = site or (path, line)
            if kind == "if":
                for condition, body in node[2]:
                    decided = True if condition is None else self.condition(condition, scope)
                    if decided is False:
                        continue
                    self.run(body, scope, parent, path, site, depth)
                    if decided:
                        break
            elif kind in ("function", "macro"):
                words = self.arguments(node[2], scope)
                if words:
                    self.functions[words[0].lower()] = (kind, words[1:], node[3], path)
            elif kind == "foreach":
                words = self.arguments(node[2], scope)
                items = words[1:]
                if items[:1] == ["RANGE"]:
                    items = []
                elif items[:1] == ["IN"]:
                    listed, items, mode = items[1:], [], None
                    for word in listed:
                        if word in ("LISTS", "ITEMS", "ZIP_LISTS"):
                            mode = word
                        elif mode == "LISTS":
                            items += split_list(scope.get(word, unknown(word)))
                        else:
                            items.append(word)
                for item in items or [unknown(words[0] if words else "")]:
                    if words:
                        scope[words[0]] = item
                    self.run(node[3], scope, parent, path, site, depth)
            elif kind == "while":
                self.run(node[3], scope, parent, path, site, depth)
            else:
                self.command(node[2], node[3], scope, parent, path, here, depth)

    def command(self, name, raw, scope, parent, path, site, depth):
        args = self.arguments(raw, scope)
        if name == "cmake_language" and "CALL" in args:
            # A command called by a name that a value may hold, now or, deferred,
            # at the end of a folder: run where it is asked for.
            call = args[args.index("CALL") + 1:]
            if not call:
                return
            name, args = call[0].lower(), call[1:]
            if "\0" in name:
                self.fault(site, f"cmake_language(CALL) calls {as_written(call[0])}, a command whose name "
                                 "the check cannot tell")
                return
            self.refuse(name, args, site)
        if name in self.functions:
            if depth < 32:
                self.call(name, args, scope, site, depth)
        else:
            handler = getattr(self, "cmd_" + name, None)
            if handler:
                handler(args, scope, parent, site, depth)
        if name not in NAMES_NO_CODE:
            for arg in args:
                self.judge_code_paths(arg, scope, site)

    def call(self, name, args, scope, site, depth):
        kind, params, body, path = self.functions[name]
        inner = scope if kind == "macro" else dict(scope)
        inner.update(ARGC=str(len(args)), ARGV=";".join(args), ARGN=";".join(args[len(params):]))
        for k, arg in enumerate(args):
            inner[f"ARGV{k}"] = arg
        for param, arg in zip(params, args + [""] * len(params)):
            inner[param] = arg
        self.run(body, inner, scope, path, site, depth + 1)

    # What a path is --------------------------------------------------------

    def place(self, value, scope):
        """Where value points: ("repo", path from the root), ("build", path in
        the build tree), ("outside", path) or ("unknown", value)."""
        if is_unknown(value):
            return "unknown", value
        if "\0!" in value:
            return "outside", value
        folder = scope.get("CMAKE_CURRENT_SOURCE_DIR", self.root_text)
        path = posixpath.normpath(posixpath.join(folder, value))
        if path == BUILD_TREE or path.startswith(BUILD_TREE + "/"):
            return "build", path[len(BUILD_TREE) + 1:]
        if path == self.root_text:
            return "repo", ""
        if path.startswith(self.root_text + "/"):
            return "repo", path[len(self.root_text) + 1:]
        return "outside", path

    def judge_code_paths(self, arg, scope, site):
        """A code file that an argument names must be one that the check reads."""
        for piece in re.split(r"[\s;<>,=:]|\$", arg):
            if not is_code(piece) or re.search(r"[*?\[]", piece) or piece.startswith("-"):
                continue
            where, path = self.place(piece, scope)
            if where == "build":
                self.fault(site, f"{as_written(piece)} is code in the build tree, which the check does not "
                                 "read: a generated source or header is not allowed")
            elif where == "outside":
                self.fault(site, f"{as_written(piece)} is code outside the repository, which the check "
                                 "does not read")
            elif where == "repo" and path not in self.read:
                self.fault(site, f"{path} is not a file that the layer check reads (git lists it neither as "
                                 "tracked nor as new and not ignored, or it does not exist)")

    def followed(self, value, scope, site, what):
        """Where value, an include folder or a source, points (as place says),
        or None, with the fault, where the check cannot tell."""
        if "$<" in value:
            self.fault(site, f"the {what} {as_written(value)} is a generator expression, which the check "
                             "does not follow: name it plainly")
            return None
        where, path = self.place(value, scope)
        if where == "unknown":
            self.fault(site, f"the {what} {as_written(value)} comes from a variable that no CMake file of "
                             "the repository sets, so the check cannot tell what it is")
            return None
        return where, path

    def judge_include_folder(self, value, scope, site):
        where, path = self.followed(value, scope, site, "include folder") or (None, None)
        if where == "build" or (where == "repo" and path):
            self.fault(site, f"{'the build tree' if where == 'build' else path + '/'} is an include folder: "
                             "a header found through it is named by no path from the repository root, so "
                             "the check cannot tell whose it is; the root is the one include folder")

    # Commands --------------------------------------------------------------

    def cmd_set(self, args, scope, parent, site, depth):
        if not args:
            return
        values = args[1:]
        if "CACHE" in values:
            values = values[:values.index("CACHE")]
            if args[0] in scope:
                return
        if values[-1:] == ["PARENT_SCOPE"]:
            target, values = parent if parent is not None else {}, values[:-1]
        else:
            target = scope
        if values:
            target[args[0]] = ";".join(values)
        else:
            target.pop(args[0], None)

    def cmd_unset(self, args, scope, parent, site, depth):
        if args:
            (parent if args[-1:] == ["PARENT_SCOPE"] and parent is not None else scope).pop(args[0], None)

    def cmd_option(self, args, scope, parent, site, depth):
        if args and args[0] not in scope:
            scope[args[0]] = unknown(args[0])  # whichever the user chooses

    def cmd_project(self, args, scope, parent, site, depth):
        if args:
            source, binary = scope["CMAKE_CURRENT_SOURCE_DIR"], scope["CMAKE_CURRENT_BINARY_DIR"]
            scope.update({"PROJECT_NAME": args[0], "PROJECT_SOURCE_DIR": source, "PROJECT_BINARY_DIR": binary,
                          f"{args[0]}_SOURCE_DIR": source, f"{args[0]}_BINARY_DIR": binary})

    def cmd_string(self, args, scope, parent, site, depth):
        """The string commands that put text together; what the others make is unknown."""
        if len(args) < 2:
            return
        action, rest = args[0], args[1:]
        if action in ("APPEND", "PREPEND"):
            old, new = scope.get(rest[0], ""), "".join(rest[1:])
            scope[rest[0]] = old + new if action == "APPEND" else new + old
        elif action == "CONCAT":
            scope[rest[0]] = "".join(rest[1:])
        elif action == "JOIN" and len(rest) > 1:
            scope[rest[1]] = rest[0].join(rest[2:])
        elif action in ("TOLOWER", "TOUPPER") and len(rest) > 1:
            scope[rest[1]] = rest[0].lower() if action == "TOLOWER" else rest[0].upper()
        elif action == "REPLACE" and len(rest) > 2:
            scope[rest[2]] = "".join(rest[3:]).replace(rest[0], rest[1])
        else:
            out = args[3] if action == "REGEX" and len(args) > 3 else args[-1]
            scope[out] = unknown(out)

    def cmd_list(self, args, scope, parent, site, depth):
        if len(args) < 2:
            return
        action, name, items = args[0], args[1], args[2:]
        current = split_list(scope.get(name, ""))
        if action == "APPEND":
            current += items
        elif action == "PREPEND":
            current = items + current
        elif action == "REMOVE_ITEM":
            current = [item for item in current if item not in items]
        elif action in ("GET", "LENGTH", "FIND", "JOIN", "SUBLIST"):
            scope[args[-1]] = unknown(args[-1])
            return
        elif action not in ("REMOVE_DUPLICATES", "SORT", "REVERSE", "FILTER"):
            current = [unknown(name)]
        scope[name] = ";".join(current)

    def cmd_file(self, args, scope, parent, site, depth):
        if len(args) < 2 or args[0] not in ("GLOB", "GLOB_RECURSE"):
            return
        found, patterns, skip = [], [], False
        for arg in args[2:]:
            if skip:
                skip = False
            elif arg in ("LIST_DIRECTORIES", "RELATIVE"):
                skip = True
            elif arg not in ("CONFIGURE_DEPENDS", "FOLLOW_SYMLINKS"):
                patterns.append(arg)
        for pattern in patterns:
            where, path = self.place(pattern, scope)
            if where != "repo":
                found.append(unknown(args[1]))
                continue
            for hit in glob_files(self.root, path, args[0] == "GLOB_RECURSE"):
                found.append(self.root_text + "/" + hit)
                if is_code(hit) and hit not in self.read:
                    self.fault(site, f"the glob {path} finds {hit}, which the layer check does not read")
        scope[args[1]] = ";".join(found) if "RELATIVE" not in args else unknown(args[1])

    def find(self, args, scope, parent, site, depth):
        # What a find_ command finds lies outside, unless it is told to look
        # in the repository or the build tree.
        inside = any(is_unknown(arg) or BUILD_TREE in arg or self.root_text in arg for arg in args[1:])
        if args:
            scope[args[0]] = (unknown if inside else outside)(args[0])

    cmd_find_path = cmd_find_file = cmd_find_library = cmd_find_program = find

    def cmd_cmake_parse_arguments(self, args, scope, parent, site, depth):
        if args[:1] == ["PARSE_ARGV"]:
            if len(args) < 6:
                return
            first = int(args[1]) if args[1].isdigit() else 0
            prefix, options, ones, multis = args[2], args[3], args[4], args[5]
            values = split_list(scope.get("ARGV", ""))[first:]
        else:
            if len(args) < 4:
                return
            prefix, options, ones, multis, values = args[0], args[1], args[2], args[3], args[4:]
        options, ones, multis = split_list(options), split_list(ones), split_list(multis)
        for option in options:
            scope[f"{prefix}_{option}"] = "FALSE"
        for keyword in ones + multis:
            scope.pop(f"{prefix}_{keyword}", None)
        current, gathered = None, {}
        for value in values:
            if value in options:
                scope[f"{prefix}_{value}"], current = "TRUE", None
            elif value in ones or value in multis:
                current = value
                gathered.setdefault(value, [])
            elif current is not None:
                gathered[current].append(value)
                if current in ones:
                    current = None
        for keyword, items in gathered.items():
            scope[f"{prefix}_{keyword}"] = ";".join(items)

    def cmd_add_subdirectory(self, args, scope, parent, site, depth):
        if not args:
            return
        where, folder = self.place(args[0], scope)
        if where == "repo" and posixpath.join(folder, "CMakeLists.txt") in self.cmake_files:
            if folder not in self.reached:  # CMake refuses a folder added twice
                self.directory(folder, dict(scope))
        else:
            self.fault(site, f"adds the folder {as_written(args[0])}, whose CMakeLists.txt the layer check "
                             "does not read")

    def cmd_include(self, args, scope, parent, site, depth):
        if not args or ("/" not in args[0] and not args[0].endswith(".cmake")) or depth >= 32:
            return  # one of CMake's own modules
        where, path = self.place(args[0], scope)
        if where != "repo" or path not in self.cmake_files:
            self.fault(site, f"includes {as_written(args[0])}, a CMake file that the layer check does not "
                             "read")
            return
        inner_dir = self.root_text + "/" + posixpath.dirname(path)
        saved = scope.get("CMAKE_CURRENT_LIST_DIR")
        scope["CMAKE_CURRENT_LIST_DIR"] = inner_dir.rstrip("/")
        self.run(cmake_tree(self.commands_of(path)), scope, parent, path, site, depth + 1)
        scope["CMAKE_CURRENT_LIST_DIR"] = saved

    def target(self, name, scope, site):
        name = self.aliases.get(name, name)
        if name not in self.targets:
            where, folder = self.place(".", scope)
            self.targets[name] = {"folder": folder if where == "repo" else None, "sources": [],
                                  "unity": truth(scope.get("CMAKE_UNITY_BUILD", "")), "mode": "BATCH",
                                  "site": site}
        return self.targets[name]

    def add_sources(self, name, values, scope, site):
        target = self.target(name, scope, site)
        for value in values:
            where, path = self.followed(value, scope, site, "source") or (None, None)
            if where == "repo" and is_code(path) and path in self.read:
                target["sources"].append(path)

    def cmd_add_library(self, args, scope, parent, site, depth):
        if not args or args[1:2] == ["IMPORTED"]:
            return
        if args[1:2] == ["ALIAS"]:
            if len(args) > 2:
                self.aliases[args[0]] = args[2]
            return
        self.add_sources(args[0], [a for a in args[1:] if a not in TARGET_KEYWORDS], scope, site)

    cmd_add_executable = cmd_add_library

    def cmd_target_sources(self, args, scope, parent, site, depth):
        files, mode = [], "files"
        for arg in args[1:]:
            if arg in ("PRIVATE", "PUBLIC", "INTERFACE", "FILES"):
                mode = "files"
            elif arg in ("FILE_SET", "TYPE"):
                mode = "skip one"
            elif arg == "BASE_DIRS":
                mode = "folders"
            elif mode == "skip one":
                mode = "files"
            elif mode == "folders":
                self.judge_include_folder(arg, scope, site)
            else:
                files.append(arg)
        if args:
            self.add_sources(args[0], files, scope, site)

    def cmd_target_link_libraries(self, args, scope, parent, site, depth):
        if args:
            self.target(args[0], scope, site)
            self.links += [(args[0], item, site) for item in args[1:] if item not in LINK_KEYWORDS]

    def cmd_target_include_directories(self, args, scope, parent, site, depth):
        for arg in args[1:]:
            if arg not in ("SYSTEM", "AFTER", "BEFORE", "PRIVATE", "PUBLIC", "INTERFACE"):
                self.judge_include_folder(arg, scope, site)

    def cmd_include_directories(self, args, scope, parent, site, depth):
        for arg in args:
            if arg not in ("SYSTEM", "AFTER", "BEFORE"):
                self.judge_include_folder(arg, scope, site)

    def properties(self, targets, pairs, scope, site):
        """Properties set on targets (names, or None for sources and folders)."""
        for key, values in pairs:
            if key in INCLUDE_FOLDER_PROPERTIES:
                for value in values:
                    self.judge_include_folder(value, scope, site)
            for name in targets or []:
                target = self.target(name, scope, site)
                if key in ("LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES"):
                    self.links += [(name, item, site) for item in values]
                elif key in ("SOURCES", "INTERFACE_SOURCES"):
                    self.add_sources(name, values, scope, site)
                elif key == "UNITY_BUILD":
                    target["unity"], target["site"] = truth(";".join(values)), site
                elif key == "UNITY_BUILD_MODE":
                    target["mode"] = ";".join(values)

    def cmd_set_target_properties(self, args, scope, parent, site, depth):
        if "PROPERTIES" in args:
            at = args.index("PROPERTIES")
            rest = args[at + 1:]
            pairs = [(rest[k], rest[k + 1:k + 2]) for k in range(0, len(rest), 2)]
            self.properties(args[:at], pairs, scope, site)

    def cmd_set_source_files_properties(self, args, scope, parent, site, depth):
        if "PROPERTIES" in args:
            rest = args[args.index("PROPERTIES") + 1:]
            self.properties(None, [(rest[k], rest[k + 1:k + 2]) for k in range(0, len(rest), 2)], scope, site)

    cmd_set_directory_properties = cmd_set_source_files_properties

    def cmd_set_property(self, args, scope, parent, site, depth):
        if "PROPERTY" not in args:
            return
        at = args.index("PROPERTY")
        names = [a for a in args[1:at] if a not in ("APPEND", "APPEND_STRING")]
        if at + 1 < len(args):
            targets = names if args[0] == "TARGET" else None
            self.properties(targets, [(args[at + 1], args[at + 2:])], scope, site)

    # The targets, once every file has run -----------------------------------

    def judge_targets(self):
        for name, item, site in self.links:
            self.judge_link(self.aliases.get(name, name), self.aliases.get(item, item), site)
        for name, target in sorted(self.targets.items()):
            if not target["unity"] or target["mode"] == "GROUP":
                continue
            kinds = {}
            for path in target["sources"]:
                if os.path.splitext(path)[1].lower() not in HEADER_ENDINGS:
                    kinds.setdefault(batch_key(path, self.rows), path)
            if len(kinds) > 1:
                rows = ", ".join(sorted({key[0] for key in kinds}))
                self.fault(target["site"], f"{name} is built in unity batches by count, which put files of "
                                           f"different rows ({rows}) into one translation unit, where a "
                                           "file uses what an earlier one included: batch them by row "
                                           "(UNITY_BUILD_MODE GROUP)")

    def judge_link(self, name, item, site):
        target = self.targets.get(name)
        if target is None or item == name or "\0" in item:
            return
        users = target["sources"] or ([target["folder"] + "/"] if target["folder"] else [])
        users = [path for path in users if owner(path, self.rows) is not None]
        if not users:
            return
        if item in self.targets:
            used = self.targets[item]
            rows = {owner(path, self.rows) for path in used["sources"]} - {None}
            if not rows and used["folder"]:
                rows = {owner(used["folder"] + "/", self.rows)} - {None}
            reasons = []
            for row in sorted(rows):
                # A program's main file is a library of its own, which the code
                # of the folder it lies in may link.
                to = row if row.endswith("/") else owner(posixpath.dirname(row) + "/", self.rows) or row
                for path in users:
                    own = owner(path, self.rows)
                    allowed, is_helper = allowed_for(path, self.rows)
                    reason = refusal(to, helper_base(to), own, allowed, is_helper, item, self.rows)
                    if reason is None:
                        return
                    reasons.append(reason)
            if reasons:
                self.fault(site, f"{name} links {item}: {reasons[0]}")
            return
        frameworks = (item.startswith(("GTest::", "GMock::", "benchmark::"))
                      or re.fullmatch(r"Qt\d*::Test", item))
        needed = TEST_FRAMEWORKS if frameworks else QT if re.match(r"Qt\d*::", item) else None
        if needed and not any(needed in allowed_for(path, self.rows)[0] for path in users):
            what = "a test framework" if needed == TEST_FRAMEWORKS else "Qt"
            self.fault(site, f"{name} links {item}: {owner(users[0], self.rows)} may not use {what}")


def batch_key(path, rows):
    """The row of a file and whether it is a test's or a benchmark's, which
    together decide what its code may use: files of one key may share a
    translation unit."""
    return owner(path, rows), helper_base(path) is not None


def glob_files(root, pattern, recursive):
    """The files that CMake's file(GLOB) (or GLOB_RECURSE) finds for pattern,
    a path from the repository root, as paths from the root."""
    parts = pattern.split("/")
    fixed = next((k for k, part in enumerate(parts) if re.search(r"[*?\[]", part)), len(parts) - 1)
    base, rest = "/".join(parts[:fixed]), "/".join(parts[fixed:])
    wildcard = {"*": ".*" if recursive else "[^/]*", "?": "[^/]"}
    matcher = re.compile("".join(wildcard.get(c, re.escape(c)) for c in rest) + r"\Z")
    depth = rest.count("/")
    found = []
    for folder, dirs, files in os.walk(root / base if base else root):
        inside = os.path.relpath(folder, root / base if base else root)
        inside = "" if inside == "." else inside + "/"
        if not recursive and inside.count("/") >= depth + 1:
            dirs[:] = []
        for file in files:
            if matcher.match(inside + file):
                found.append(posixpath.join(base, inside + file) if base else inside + file)
    return sorted(found)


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


def moc_include_faults(path, number, shown, target):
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


def refusal(to, base, own, allowed, is_helper, shown, rows):
    """Why code of the row own, which may use allowed (and is a test's or a
    benchmark's when is_helper), may not use code of the row to, below the
    folder base when that code is a test or benchmark helper; None when it may."""
    if base is not None and not is_helper:
        return f"{own} may not use a test helper ({shown})"
    if to not in allowed and (base is None or owner(base, rows) not in allowed):
        return f"{own} may not use {to} ({shown})"
    return None


def check_project_include(path, number, shown, target, root, read, rows, own, allowed, is_helper):
    """The faults of one include of a repository file, shown as written; read
    is the set of files that the check reads."""
    if not (root / target).is_file():
        if target.endswith(".moc"):
            return moc_include_faults(path, number, shown, target)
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
    if to is None:
        return [f"{path}:{number}: the layer table has no row for {shown}"]
    reason = refusal(to, helper_base(target), own, allowed, is_helper, shown, rows)
    return [f"{path}:{number}: {reason}"] if reason else []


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


def compiled_batches(build):
    """The unity batches of the build folder build that its build compiles.
    CMake leaves a batch file behind when the batches change, so where the
    build lists what it compiles (compile_commands.json) only those count."""
    found = [unity for unity in sorted(build.glob("**/Unity/unity_*"))
             if is_code(unity.name)]  # not the object file beside it
    commands = build / "compile_commands.json"
    if not commands.is_file():
        return found
    compiled = {os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
                for entry in json.loads(commands.read_text(errors="replace"))}
    return [unity for unity in found if os.path.realpath(unity) in compiled]


def unity_batch_faults(root, build, rows):
    """The translation units that CMake made of several files in the build
    folder build (its unity batches) that hold files of different rows, and
    how many batches there are."""
    faults, batches, real_root = [], 0, root.resolve()
    for unity in compiled_batches(pathlib.Path(build)):
        batches += 1
        keys = {}
        for included in re.findall(r'^#include "([^"]+)"', unity.read_text(errors="replace"), re.M):
            path = os.path.relpath(included, real_root)
            if not path.startswith("../"):
                keys.setdefault(batch_key(path, rows), path)
        if len(keys) > 1:
            faults.append(f"{unity}: one translation unit holds files of different rows: "
                          + ", ".join(sorted(keys.values())))
    return faults, batches


def main(argv):
    args = argv[1:]
    build = None
    if args[:1] == ["--unity-batches"]:
        if len(args) < 2:
            sys.exit("usage: check-layers.py [--unity-batches BUILD_FOLDER] [ROOT]")
        build, args = args[1], args[2:]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    rows = read_table(root)
    if build is not None:
        faults, batches = unity_batch_faults(root, build, rows)
        if not batches:
            faults.append(f"{build}: no unity batches: not a configured build folder of the repository")
        for fault in faults:
            print(fault)
        if not faults:
            print(f"layer check: each of the {batches} unity batches in {build} holds files of one row")
        return 1 if faults else 0
    faults = []
    for cycle in table_cycles(rows):
        faults.append("ARCHITECTURE.md: the layer table has a cycle: " + " -> ".join(cycle + cycle[:1]))
    faults += row_faults(root, rows)
    listed = listed_files(root)
    files = [path for path in listed if is_code(path)]
    read = set(files)
    top_folders = {path.split("/")[0] for path in files if "/" in path}
    for path in files:
        faults += check_file(path, root, read, rows, top_folders)
    faults += Build(root, listed, read, rows).run_everything()
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} fault(s) against the layer table in ARCHITECTURE.md")
        return 1
    print("layer check: every include and every build setting follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
