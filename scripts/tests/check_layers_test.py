#!/usr/bin/env python3
"""Runs scripts/check-layers.py over small trees made in a temporary folder.

Each tree has a tiny ARCHITECTURE.md, a few sources and CMakeLists.txt files:
the clean tree passes, and each way around the layer table fails with a
message that names the file, the line and what is wrong.
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "check-layers.py"

TABLE = """\
| folder | holds | may use |
|---|---|---|
| `low/` | the bottom layer | |
| `mid/` | a layer over it | `low/` |
| `gui/` | windows | `Qt` `mid/` |
| `gui/test_main.cpp` | the window tests' main | `Qt` `gui/` `test frameworks` |
| `mid/ui/` | the windows of the layer over it, a library of their own | `Qt` `mid/` |
| `mid/tests/model_test.cpp` | a test that also opens a window | `gui/` |
"""

CLEAN = {
    "CMakeLists.txt": """\
cmake_minimum_required(VERSION 3.25)
project(tree LANGUAGES CXX)
# A test program: its sources, what it links, its files batched by row.
function(add_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
find_path(Z80EX_INCLUDE_DIR z80ex/z80ex.h)
add_subdirectory(mid)
target_include_directories(mid PUBLIC ${PROJECT_SOURCE_DIR} "${Z80EX_INCLUDE_DIR}")
""",
    "low/value.h": "#pragma once\n#include <queue>\n#include <vector>\n",
    "mid/model.h": '#pragma once\n#include "low/value.h"\n',
    "gui/window.cpp": '#include <QString>\n#include <QtCore/QObject>\n#include "mid/model.h"\n',
    "gui/test_main.cpp": "#include <gtest/gtest.h>\n#include <QTest>\nint main() {}\n",
    "mid/CMakeLists.txt": "add_library(mid STATIC model.cpp)\nadd_subdirectory(ui) # windows in ui/\n"
                          "add_test_program(mid_tests SOURCES tests/model_test.cpp LIBS mid)\n",
    "mid/model.cpp": '#  include "mid/model.h" // the plain form, with spaces and a comment\n',
    "mid/ui/CMakeLists.txt": "add_library(mid_ui STATIC panel.cpp)\n"
                             "target_link_libraries(mid_ui PRIVATE mid Qt6::Widgets)\n",
    "mid/ui/panel.cpp": '#include "mid/model.h"\n#include <QString>\n',
    "mid/tests/model_test.cpp": '#include <gtest/gtest.h>\n#include "mid/model.h"\n',
    "gui/tests/window_test.cpp": "#include <QSignalSpy>\n#include <qtest.h>\n",
    "low/bench/value_benchmark.cpp": "#include <benchmark/benchmark.h>\n",
}


def architecture(table):
    return f"# Architecture\n\n<!-- layer table -->\n{table}<!-- end of layer table -->\n"


class CheckLayersTest(unittest.TestCase):
    def run_check(self, table=TABLE, git=True, excluded=(), nested=None, link=None, **changes):
        """Runs the check over the clean tree with changes (path with / as __):
        text added at a file's end, or None to remove the file. Without git
        the tree is a plain folder, as an exported copy is. Paths in excluded
        go into .git/info/exclude; nested names a folder that is made a
        repository of its own, which the tree's repository does not track;
        link is a path and the target of a symbolic link made there."""
        files = dict(CLEAN)
        for name, text in changes.items():
            path = name.replace("__", "/")
            if text is None:
                del files[path]
            else:
                files[path] = files.get(path, "") + text
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "ARCHITECTURE.md").write_text(architecture(table), encoding="utf-8")
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text, encoding="utf-8")
            if link is not None:
                (root / link[0]).parent.mkdir(parents=True, exist_ok=True)
                (root / link[0]).symlink_to(link[1])
            env = dict(os.environ)
            if git:
                subprocess.run(["git", "init", "-q"], cwd=root, check=True)
                with open(root / ".git" / "info" / "exclude", "a", encoding="utf-8") as exclude:
                    exclude.writelines(f"/{path}\n" for path in excluded)
                if nested is not None:
                    subprocess.run(["git", "init", "-q"], cwd=root / nested, check=True)
            else:  # so that git finds no checkout around the temporary folder either
                env["GIT_CEILING_DIRECTORIES"] = str(root.resolve().parent)
            done = subprocess.run([sys.executable, str(SCRIPT), str(root)],
                                  capture_output=True, text=True, env=env)
        return done.returncode, done.stdout + done.stderr

    def check_cases(self, cases):
        """Runs the check for each case (name, changes as run_check takes them,
        and the message it must print, or None where it must pass)."""
        for name, changes, message in cases:
            with self.subTest(name):
                code, output = self.run_check(**changes)
                if message is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(message, output)

    def test_clean_tree_passes(self):
        code, output = self.run_check()
        self.assertEqual(code, 0, output)

    def test_outside_a_git_checkout_it_says_why_in_one_line(self):
        code, output = self.run_check(git=False)
        self.assertNotEqual(code, 0, output)
        self.assertEqual(len(output.splitlines()), 1, output)
        self.assertIn("git", output)

    def test_a_root_without_the_layer_table_is_named_in_one_line(self):
        with tempfile.TemporaryDirectory() as folder:
            for root in (pathlib.Path(folder) / "missing", pathlib.Path(folder)):
                with self.subTest(str(root)):
                    done = subprocess.run([sys.executable, str(SCRIPT), str(root)],
                                          capture_output=True, text=True)
                    output = done.stdout + done.stderr
                    self.assertEqual(done.returncode, 1, output)
                    self.assertEqual(len(output.splitlines()), 1, output)
                    self.assertIn(f"{root} must be the repository's root folder", output)

    def test_each_back_door_fails_with_its_message(self):
        cases = [
            ("quoted upward include", {"low__value.h": '#include "mid/model.h"\n'},
             'low/value.h:4: low/ may not use mid/ ("mid/model.h")'),
            ("upward include on the first line, after a byte-order mark",
             {"low__first.h": '\ufeff#include "mid/model.h"\n'},
             'low/first.h:1: low/ may not use mid/ ("mid/model.h")'),
            ("angle-bracket upward include", {"low__value.h": "#include <mid/model.h>\n"},
             "low/value.h:4: low/ may not use mid/ (<mid/model.h>)"),
            ("angle-bracket include that the table allows",
             {"mid__model.h": "#include <low/value.h>\n"},
             'mid/model.h:3: <low/value.h> names a repository file: include it with quotes, "low/value.h"'),
            ("lower-case Qt header", {"mid__model.h": "#include <qstring.h>\n"},
             "mid/model.h:3: mid/ may not use Qt (<qstring.h>)"),
            ("Qt module folder in lower case", {"mid__model.h": "#include <qtcore/qstring.h>\n"},
             "mid/model.h:3: mid/ may not use Qt (<qtcore/qstring.h>)"),
            ("Google Test in a model", {"low__value.h": "#include <gtest/gtest.h>\n"},
             "low/value.h:4: low/ may not use a test framework (<gtest/gtest.h>)"),
            ("Google Mock in a model", {"mid__model.h": "#include <gmock/gmock.h>\n"},
             "mid/model.h:3: mid/ may not use a test framework (<gmock/gmock.h>)"),
            ("Google Benchmark in a model", {"mid__model.h": "#include <benchmark/benchmark.h>\n"},
             "mid/model.h:3: mid/ may not use a test framework (<benchmark/benchmark.h>)"),
            ("Qt Test in a window", {"gui__window.cpp": "#include <QTest>\n"},
             "gui/window.cpp:4: gui/ may not use a test framework (<QTest>)"),
            ("Qt Test module in a window", {"gui__window.cpp": "#include <QtTest/QSignalSpy>\n"},
             "gui/window.cpp:4: gui/ may not use a test framework (<QtTest/QSignalSpy>)"),
            ("lower-case Qt Test header in a window", {"gui__window.cpp": "#include <qsignalspy.h>\n"},
             "gui/window.cpp:4: gui/ may not use a test framework (<qsignalspy.h>)"),
        ]
        self.check_cases(cases)

    def test_every_c_or_cpp_ending_is_read(self):
        for ending in (".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cxx", ".C", ".c++",
                       ".tcc", ".cppm"):
            with self.subTest(ending):
                code, output = self.run_check(
                    **{"low__helpers" + ending: '#include "mid/model.h"\n#include <QString>\n'})
                self.assertEqual(code, 1, output)
                self.assertIn(f'low/helpers{ending}:1: low/ may not use mid/ ("mid/model.h")', output)
                self.assertIn(f"low/helpers{ending}:2: low/ may not use Qt (<QString>)", output)

    def test_an_include_that_hides_what_it_includes_fails(self):
        plain = 'not a plain include line (#include "path" or #include <path> on one line'
        cases = [
            ("a path through ..", '#include "low/../mid/model.h"\n',
             'low/value.h:4: "low/../mid/model.h" is not the file\'s own path from the repository root'),
            ("a file that the check does not read", '#include "low/table.txt"\n',
             'low/value.h:4: "low/table.txt" is not a file that the layer check reads'),
            ("a comment inside", '#include /**/ "mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("a comment before", '/* the model */ #include "mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("a comment ending before", '/* the\n model */ #include "mid/model.h"\n',
             f"low/value.h:5: {plain}"),
            ("a comment after", '#include "low/value.h" /* the model */\n', f"low/value.h:4: {plain}"),
            ("a line break in the path", '#include \\\n"mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("a line break in the word", '#inc\\ \nlude "mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("a macro", '#define MODEL "mid/model.h"\n#include MODEL\n', f"low/value.h:5: {plain}"),
            ("a digraph", '%:include "mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("include_next", "#include_next <mid/model.h>\n", f"low/value.h:4: {plain}"),
            ("import", '#import "mid/model.h"\n', f"low/value.h:4: {plain}"),
            ("__has_include", '#if __has_include("mid/model.h")\n#endif\n', f"low/value.h:4: {plain}"),
        ]
        self.check_cases([(name, {"low__value.h": text, "low__table.txt": ""}, message)
                          for name, text, message in cases])

    def test_lines_are_split_and_joined_as_gcc_does(self):
        # GCC ends a line only at LF, CR LF or a lone CR; its blanks are space,
        # tab, form feed, vertical tab and NUL; a backslash continues a line
        # only when nothing but those blanks follows it to the line's end.
        upward = 'low/ may not use mid/ ("mid/model.h")'
        cases = [
            ("a NUL before the #", '\0#include "mid/model.h"\n', f"low/value.h:4: {upward}"),
            ("a NUL after the #", '#\0include "mid/model.h"\n', f"low/value.h:4: {upward}"),
            ("a no-break space after a comment's backslash",
             '// a comment \\\u00a0\n#include "mid/model.h"\n', f"low/value.h:5: {upward}"),
            ("U+001F after a comment's backslash",
             '// a comment \\\x1f\n#include "mid/model.h"\n', f"low/value.h:5: {upward}"),
            ("U+3000 after a comment's backslash",
             '// a comment \\\u3000\n#include "mid/model.h"\n', f"low/value.h:5: {upward}"),
            ("a backslash, a form feed and the line end continue a comment",
             '// a comment \\\f\n#include "mid/model.h"\n', None),
            ("a backslash, a vertical tab, a NUL and the line end continue a comment",
             '// a comment \\\v\0\n#include "mid/model.h"\n', None),
        ]
        # None of these ends a line for GCC, so the include is on line 5.
        for name, inside in [("a form feed", "\f"), ("a vertical tab", "\v"), ("U+001C", "\x1c"),
                             ("U+001D", "\x1d"), ("U+001E", "\x1e"), ("U+0085", "\u0085"),
                             ("U+2028", "\u2028"), ("U+2029", "\u2029")]:
            cases.append((f"{name} inside a comment line", f'// one{inside}line\n#include "mid/model.h"\n',
                          f"low/value.h:5: {upward}"))
        self.check_cases([(name, {"low__value.h": text}, message) for name, text, message in cases])

    def test_an_included_file_that_the_check_does_not_read_fails(self):
        # What the hidden header includes would never be checked.
        hidden = {"low__value.h": '#include "low/hidden.h"\n', "low__hidden.h": '#include "mid/model.h"\n'}
        nested = {"low__value.h": '#include "low/vendor/hidden.h"\n',
                  "low__vendor__hidden.h": '#include "mid/model.h"\n'}
        unread = "is not a file that the layer check reads (git lists it neither as tracked nor as new"
        cases = [
            ("excluded in .git/info/exclude", dict(excluded=["low/hidden.h"], **hidden),
             f'low/value.h:4: "low/hidden.h" {unread}'),
            ("inside a nested repository", dict(nested="low/vendor", **nested),
             f'low/value.h:4: "low/vendor/hidden.h" {unread}'),
        ]
        self.check_cases(cases)

    def test_a_file_includes_its_own_moc_output_and_no_other(self):
        # CMake's AUTOMOC makes name.moc of name.cpp itself, in the build tree.
        cases = [
            ("its own", {"gui__panel.cpp": '#include "panel.moc"\n'}, None),
            ("another file's", {"gui__window.cpp": '#include "panel.moc"\n'},
             'gui/window.cpp:4: "panel.moc" is not this file\'s own moc output: the one generated '
             'file that a file may include is its own, "window.moc"'),
            ("its own, with a file of that name beside it",
             {"gui__panel.cpp": '#include "panel.moc"\n', "gui__panel.moc": "#include <QTest>\n"},
             'gui/panel.cpp:1: the compiler takes gui/panel.moc, the file beside this one, for "panel.moc"'),
        ]
        self.check_cases(cases)

    def test_a_header_beside_the_includer_that_the_compiler_takes_first_fails(self):
        # mid/model.h includes "low/value.h"; the compiler looks in mid/ first.
        beside = 'mid/model.h:2: the compiler takes mid/low/value.h, the file beside this one, for "low/value.h"'
        upward = {"mid__low__value.h": '#include "gui/window.cpp"\n'}
        cases = [
            ("hidden by .git/info/exclude", dict(excluded=["mid/low/value.h"], **upward), beside),
            ("inside a nested repository", dict(nested="mid/low", **upward), beside),
            ("listed, and within the table itself", {"mid__low__value.h": '#include "low/value.h"\n'}, beside),
            ("the root one itself, through a link", dict(link=("mid/low/value.h", "../../low/value.h")), None),
        ]
        self.check_cases(cases)

    def test_each_way_around_the_table_in_the_build_files_fails(self):
        # Each compiles, and each hides an edge from the include lines.
        forced = "gives the compiler a header or an include folder that no include line shows"
        below = "is an include folder: a header found through it is named by no path from the repository root"
        unread = "is not a file that the layer check reads"
        add = "mid__CMakeLists.txt"
        cases = [
            ("-include",
             {add: "target_compile_options(mid PRIVATE -include ${PROJECT_SOURCE_DIR}/gui/window.cpp)\n"},
             f"mid/CMakeLists.txt:4: -include {forced}"),
            ("-include joined to its file, in the flags of every target",
             {add: 'set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} -includegui/window.cpp")\n'},
             f"mid/CMakeLists.txt:4: -include {forced}"),
            ("-imacros through the preprocessor's own flag",
             {add: "add_compile_options(-Wp,-imacros,${PROJECT_SOURCE_DIR}/gui/window.cpp)\n"},
             f"mid/CMakeLists.txt:4: -imacros {forced}"),
            ("an include folder as a flag",
             {add: "target_compile_options(mid PRIVATE -I${PROJECT_SOURCE_DIR}/gui)\n"},
             f"mid/CMakeLists.txt:4: -I {forced}"),
            ("a precompiled header",
             {add: "target_precompile_headers(mid PRIVATE ${PROJECT_SOURCE_DIR}/gui/window.cpp)\n"},
             "mid/CMakeLists.txt:4: a precompiled header is included into every file of a target"),
            ("another target's precompiled header",
             {add: "set_target_properties(mid PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM mid_ui)\n"},
             "mid/CMakeLists.txt:4: a precompiled header is included into every file of a target"),
            ("an include folder below the root",
             {add: "target_include_directories(mid PRIVATE ${PROJECT_SOURCE_DIR}/gui)\n"},
             f"mid/CMakeLists.txt:4: gui/ {below}"),
            ("an include folder below the root through a variable",
             {add: "set(WINDOWS ${CMAKE_SOURCE_DIR}/gui)\ninclude_directories(BEFORE ${WINDOWS})\n"},
             f"mid/CMakeLists.txt:5: gui/ {below}"),
            ("a file set's base folder below the root",
             {add: "target_sources(mid PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/gui "
                   "FILES ${PROJECT_SOURCE_DIR}/gui/window.cpp)\n"},
             f"mid/CMakeLists.txt:4: gui/ {below}"),
            ("an include folder below the root as a property",
             {add: "set_property(TARGET mid APPEND PROPERTY INCLUDE_DIRECTORIES ui)\n"},
             f"mid/CMakeLists.txt:4: mid/ui/ {below}"),
            ("the build tree as an include folder",
             {add: "target_include_directories(mid PRIVATE ${CMAKE_CURRENT_BINARY_DIR})\n"},
             f"mid/CMakeLists.txt:4: the build tree {below}"),
            ("the current folders as include folders", {add: "set(CMAKE_INCLUDE_CURRENT_DIR ON)\n"},
             "mid/CMakeLists.txt:4: CMAKE_INCLUDE_CURRENT_DIR makes CMake compile or include what no source"),
            ("LANGUAGE CXX on another file",
             {add: "set_source_files_properties(table.txt PROPERTIES LANGUAGE CXX)\n"
                   "target_sources(mid PRIVATE table.txt)\n",
              "mid__table.txt": '#include "gui/window.cpp"\n'},
             "mid/CMakeLists.txt:4: LANGUAGE makes the compiler take a file as code whatever its ending says"),
            ("another ending taken as C++",
             {add: "list(APPEND CMAKE_CXX_SOURCE_FILE_EXTENSIONS txt)\n"},
             "mid/CMakeLists.txt:4: CMAKE_CXX_SOURCE_FILE_EXTENSIONS makes CMake compile or include"),
            ("a source generated into the build tree",
             {add: "configure_file(model.cpp ${CMAKE_CURRENT_BINARY_DIR}/made.cpp)\n"
                   "target_sources(mid PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/made.cpp)\n"},
             "mid/CMakeLists.txt:4: ${CMAKE_BINARY_DIR}/mid/made.cpp is code in the build tree"),
            ("a source that a command makes in the build tree",
             {add: "add_custom_command(OUTPUT made.cpp\n"
                   "  COMMAND cp ${CMAKE_CURRENT_SOURCE_DIR}/model.cpp made.cpp)\n"
                   "add_library(made STATIC made.cpp)\n"},
             f"mid/CMakeLists.txt:4: mid/made.cpp {unread}"),
            ("a source written into the source tree as CMake runs",
             {add: 'file(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/low/value.h "#include \\"gui/window.cpp\\"")\n'},
             f"mid/CMakeLists.txt:4: mid/low/value.h {unread}"),
            ("a source outside the repository", {add: "target_sources(mid PRIVATE /tmp/made.cpp)\n"},
             "mid/CMakeLists.txt:4: /tmp/made.cpp is code outside the repository"),
            ("a glob that finds a file git does not list",
             {add: "file(GLOB MID_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                   "target_sources(mid PRIVATE ${MID_SOURCES})\n",
              "mid__hidden.cpp": '#include "gui/window.cpp"\n', "excluded": ["mid/hidden.cpp"]},
             "mid/CMakeLists.txt:4: the glob mid/*.cpp finds mid/hidden.cpp, which the layer check does not "
             "read"),
            ("a folder whose CMakeLists.txt git does not list",
             {add: "add_subdirectory(vendor)\n",
              "mid__vendor__CMakeLists.txt": "add_library(vendor STATIC v.cpp)\n",
              "excluded": ["mid/vendor/CMakeLists.txt"]},
             "mid/CMakeLists.txt:4: adds the folder vendor, whose CMakeLists.txt the layer check does not read"),
            ("a CMake file that git does not list",
             {add: "include(${CMAKE_CURRENT_SOURCE_DIR}/flags.cmake)\n",
              "mid__flags.cmake": "add_compile_options(-include gui/window.cpp)\n",
              "excluded": ["mid/flags.cmake"]},
             "a CMake file that the layer check does not read"),
            ("CMake code in a string",
             {add: 'set(command "target_precompile_")\nstring(APPEND command "headers")\n'
                   'cmake_language(EVAL CODE "${command}(mid PRIVATE ${PROJECT_SOURCE_DIR}/gui/window.cpp)")\n'},
             "mid/CMakeLists.txt:6: cmake_language(EVAL) runs CMake code held in a string"),
            ("a command called by a name put together",
             {add: 'set(command "target_precompile_")\nstring(APPEND command "headers")\n'
                   "cmake_language(CALL ${command} mid PRIVATE ${PROJECT_SOURCE_DIR}/gui/window.cpp)\n"},
             "mid/CMakeLists.txt:6: a precompiled header is included into every file of a target"),
            ("an upward link", {add: "add_library(low STATIC ${PROJECT_SOURCE_DIR}/low/value.cpp)\n"
                                     "target_link_libraries(low PUBLIC mid)\n", "low__value.cpp": ""},
             "mid/CMakeLists.txt:5: low links mid: low/ may not use mid/ (mid)"),
            ("an upward link through a test program's libraries",
             {add: "add_test_program(low_tests SOURCES ../low/tests/value_test.cpp LIBS mid)\n",
              "low__tests__value_test.cpp": "#include <gtest/gtest.h>\n"},
             "mid/CMakeLists.txt:4: low_tests links mid: low/ may not use mid/ (mid)"),
            ("an upward link as a property",
             {"mid__ui__CMakeLists.txt": "set_property(TARGET mid APPEND PROPERTY LINK_LIBRARIES mid_ui)\n"},
             "mid/ui/CMakeLists.txt:3: mid links mid_ui: mid/ may not use mid/ui/ (mid_ui)"),
            ("a link for every target of a folder", {add: "link_libraries(mid_ui)\n"},
             "mid/CMakeLists.txt:4: link_libraries links every target of the folder"),
            ("Qt linked into a layer without it", {add: "target_link_libraries(mid PRIVATE Qt6::Widgets)\n"},
             "mid/CMakeLists.txt:4: mid links Qt6::Widgets: mid/ may not use Qt"),
            ("unity batches by count over two rows",
             {"CMakeLists.txt": "add_test_program(mixed SOURCES mid/tests/model_test.cpp\n"
                                "  gui/tests/window_test.cpp)\n"
                                "set_target_properties(mixed PROPERTIES UNITY_BUILD_MODE BATCH)\n"},
             "CMakeLists.txt:13: mixed is built in unity batches by count, which put files of different rows "
             "(gui/, mid/tests/model_test.cpp) into one translation unit"),
            ("a unity build of every target",
             {"CMakeLists.txt": "set(CMAKE_UNITY_BUILD ON)\n"
                                "add_executable(mixed mid/tests/model_test.cpp gui/tests/window_test.cpp)\n"},
             "CMakeLists.txt:14: mixed is built in unity batches by count"),
            ("a comment sign inside a quoted argument",
             {add: 'set(HIDDEN "#" ${CMAKE_CURRENT_SOURCE_DIR}/ui/panel.cpp)\nlist(REMOVE_ITEM HIDDEN "#")\n'
                   "target_sources(mid PRIVATE ${HIDDEN})\n"},
             "mid/CMakeLists.txt: names files of mid/ui/ or globs into it"),
            ("a command written in capitals",
             {"mid__ui__CMakeLists.txt": "TARGET_SOURCES(mid PRIVATE panel.cpp)\n"},
             "mid/ui/CMakeLists.txt: gives sources to mid, as mid/CMakeLists.txt does"),
        ]
        self.check_cases(cases)

    def test_test_programs_batched_by_row_pass(self):
        cases = [
            ("files of two rows in a test program batched by row",
             "add_test_program(mixed SOURCES mid/tests/model_test.cpp gui/tests/window_test.cpp)\n"),
            ("files of one row in batches by count",
             "add_executable(windows gui/tests/window_test.cpp gui/tests/dialog_test.cpp)\n"
             "set_target_properties(windows PROPERTIES UNITY_BUILD ON)\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                code, output = self.run_check(**{"CMakeLists.txt": text, "gui__tests__dialog_test.cpp": ""})
                self.assertEqual(code, 0, output)

    def test_unity_batches_in_a_build_folder_are_checked_by_row(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder) / "tree"
            (root / "mid" / "tests").mkdir(parents=True)
            (root / "gui" / "tests").mkdir(parents=True)
            (root / "ARCHITECTURE.md").write_text(architecture(TABLE), encoding="utf-8")
            build = pathlib.Path(folder) / "build"
            unity = build / "CMakeFiles" / "mixed.dir" / "Unity"
            unity.mkdir(parents=True)
            gui = root.resolve() / "gui" / "tests"
            cases = [
                ("one row", [gui / "window_test.cpp", gui / "dialog_test.cpp"], None),
                ("two rows", [root.resolve() / "mid" / "tests" / "model_test.cpp", gui / "window_test.cpp"],
                 "unity_0_cxx.cxx: one translation unit holds files of different rows: "
                 "gui/tests/window_test.cpp, mid/tests/model_test.cpp"),
                ("none at all", [], "no unity batches: not a configured build folder"),
            ]
            for name, files, message in cases:
                with self.subTest(name):
                    for old in unity.iterdir():
                        old.unlink()
                    if files:
                        (unity / "unity_0_cxx.cxx").write_text(
                            "/* generated by CMake */\n\n" + "".join(f'#include "{f}"\n\n' for f in files))
                        (unity / "unity_0_cxx.cxx.o").write_bytes(b"\0ELF")
                    done = subprocess.run([sys.executable, str(SCRIPT), "--unity-batches", str(build), str(root)],
                                          capture_output=True, text=True)
                    output = done.stdout + done.stderr
                    if message is None:
                        self.assertEqual(done.returncode, 0, output)
                        self.assertIn("each of the 1 unity batches", output)
                    else:
                        self.assertEqual(done.returncode, 1, output)
                        self.assertIn(message, output)

    def test_only_the_batches_that_the_build_compiles_are_checked(self):
        # CMake leaves an old batch file behind when the batches change; the
        # build's list of what it compiles tells which batches are its own.
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder) / "tree"
            root.mkdir()
            (root / "ARCHITECTURE.md").write_text(architecture(TABLE), encoding="utf-8")
            build = pathlib.Path(folder) / "build"
            unity = build / "CMakeFiles" / "mixed.dir" / "Unity"
            unity.mkdir(parents=True)
            real = root.resolve()
            (unity / "unity_0_cxx.cxx").write_text(
                f'#include "{real}/mid/tests/model_test.cpp"\n#include "{real}/gui/tests/window_test.cpp"\n')
            (unity / "unity_gui_cxx.cxx").write_text(f'#include "{real}/gui/tests/window_test.cpp"\n')
            listed = [{"directory": str(build), "file": "CMakeFiles/mixed.dir/Unity/unity_gui_cxx.cxx"}]
            cases = [("the stale batch is not compiled", listed, 0, "each of the 1 unity batches"),
                     ("the mixed batch is compiled", listed + [{"directory": str(build / "CMakeFiles"),
                                                                "file": "mixed.dir/Unity/unity_0_cxx.cxx"}],
                      1, "one translation unit holds files of different rows")]
            for name, commands, code, message in cases:
                with self.subTest(name):
                    (build / "compile_commands.json").write_text(json.dumps(commands))
                    done = subprocess.run([sys.executable, str(SCRIPT), "--unity-batches", str(build), str(root)],
                                          capture_output=True, text=True)
                    self.assertEqual(done.returncode, code, done.stdout + done.stderr)
                    self.assertIn(message, done.stdout)

    def test_a_row_that_the_build_does_not_keep_apart_fails(self):
        single = "| `mid/model.cpp` | the model's code, which may use windows | `gui/` `mid/` |\n"
        library = "a sub-folder row must be built apart from the folder around it"
        cases = [
            ("a single-file row of a library", TABLE + single,
             {"gui__window.h": "#pragma once\n", "mid__model.cpp": '#include "gui/window.h"\n'},
             "ARCHITECTURE.md: the row mid/model.cpp names a single file"),
            ("a sub-folder without its own CMakeLists.txt", TABLE,
             {"mid__ui__CMakeLists.txt": None},
             f"ARCHITECTURE.md: the row mid/ui/ has no CMakeLists.txt of its own: {library}"),
            ("a sub-folder's file in the library above", TABLE,
             {"mid__CMakeLists.txt": "target_sources(mid PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/panel.cpp)\n"},
             f"mid/CMakeLists.txt: names files of mid/ui/ or globs into it: {library}"),
            ("a recursive glob in the library above", TABLE,
             {"mid__CMakeLists.txt": "file(GLOB_RECURSE MID_SOURCES *.cpp)\n"},
             f"mid/CMakeLists.txt: names files of mid/ui/ or globs into it: {library}"),
            ("a sub-folder that gives its sources to the library above", TABLE,
             {"mid__ui__CMakeLists.txt": "target_sources(mid PRIVATE panel.cpp)\n"},
             f"mid/ui/CMakeLists.txt: gives sources to mid, as mid/CMakeLists.txt does: {library}"),
        ]
        for name, table, changes, message in cases:
            with self.subTest(name):
                code, output = self.run_check(table=table, **changes)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)

    def test_a_cycle_in_the_table_fails_and_is_printed(self):
        cases = [
            ("two rows", TABLE.replace("| the bottom layer | |", "| the bottom layer | `mid/` |"),
             "the layer table has a cycle: low/ -> mid/ -> low/"),
            ("three rows", TABLE.replace("| the bottom layer | |", "| the bottom layer | `gui/` |"),
             "the layer table has a cycle: gui/ -> mid/ -> low/ -> gui/"),
            ("a tests folder that the folder above it uses",
             TABLE.replace("| the bottom layer | |", "| the bottom layer | `low/tests/` |")
             + "| `low/tests/` | tests of the bottom layer | |\n",
             "the layer table has a cycle: low/ -> low/tests/ -> low/"),
        ]
        for name, table, message in cases:
            with self.subTest(name):
                code, output = self.run_check(table=table)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)


if __name__ == "__main__":
    unittest.main()
