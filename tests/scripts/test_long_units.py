#!/usr/bin/env python3
"""scripts/long-units against units of every extension and line end.

    test_long_units.py PATH_TO_LONG_UNITS

Each case writes a folder of files of given lengths and line ends; the
script must name exactly the units over the limit, with their lengths.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
LIMIT = 800

def text(count, end="\n"):
    return ("int k;" + end) * count


# (what, {file: its text}, the units reported, each "N lines  files").
CASES = [
    ("a .cc alone", {"a.cc": text(900)}, ["900 lines  a.cc"]),
    ("a .cpp with a long .hpp", {"a.cpp": text(100), "a.hpp": text(1000)}, ["1100 lines  a.cpp + a.hpp"]),
    ("a .cpp with its .h", {"a.cpp": text(500), "a.h": text(400)}, ["900 lines  a.cpp + a.h"]),
    ("a .cpp with its .h at the limit", {"a.cpp": text(400), "a.h": text(400)}, []),
    ("a header with its inline and template code",
     {"a.hh": text(300), "a.inl": text(300), "a.tpp": text(300)}, ["900 lines  a.hh + a.inl + a.tpp"]),
    ("a .cxx with its .hxx", {"a.cxx": text(450), "a.hxx": text(450)}, ["900 lines  a.cxx + a.hxx"]),
    ("a .c++ with its .h++", {"a.c++": text(450), "a.h++": text(450)}, ["900 lines  a.c++ + a.h++"]),
    ("a .C with its .ipp", {"a.C": text(450), "a.ipp": text(450)}, ["900 lines  a.C + a.ipp"]),
    ("lines ended by carriage returns alone", {"a.cpp": text(900, "\r")}, ["900 lines  a.cpp"]),
    ("lines ended by carriage returns and line feeds", {"a.cpp": text(900, "\r\n")}, ["900 lines  a.cpp"]),
    ("a last line without an end", {"a.cpp": text(800), "a.h": "int k;"}, ["801 lines  a.cpp + a.h"]),
    ("files of other names count apart", {"a.cpp": text(700), "b.h": text(700)}, []),
    ("files that are no C++ are not counted", {"a.cpp": text(700), "a.txt": text(700), "a.py": text(700)}, []),
    ("a .cpp with its template code in a .tcc", {"Y.cpp": text(100), "Y.tcc": text(1000)}, ["1100 lines  Y.cpp + Y.tcc"]),
    ("a .hpp with its template code in a .txx", {"a.hpp": text(450), "a.txx": text(450)}, ["900 lines  a.hpp + a.txx"]),
    ("a module interface .ixx with its .cpp", {"a.cpp": text(450), "a.ixx": text(450)}, ["900 lines  a.cpp + a.ixx"]),
    ("a module interface .cppm alone", {"a.cppm": text(900)}, ["900 lines  a.cppm"]),
    ("a module unit .mpp with its .cpp", {"a.cpp": text(450), "a.mpp": text(450)}, ["900 lines  a.cpp + a.mpp"]),
    ("a module unit .cxxm alone", {"a.cxxm": text(900)}, ["900 lines  a.cxxm"]),
    ("a module unit .ccm with its .cc", {"a.cc": text(450), "a.ccm": text(450)}, ["900 lines  a.cc + a.ccm"]),
    ("a module unit .c++m alone", {"a.c++m": text(900)}, ["900 lines  a.c++m"]),
    ("a module unit .CXXM in capitals", {"a.CXXM": text(900)}, ["900 lines  a.CXXM"]),
    ("a .CPP with its .H", {"a.CPP": text(450), "a.H": text(450)}, ["900 lines  a.CPP + a.H"]),
    ("a .CC with its .HPP", {"a.CC": text(450), "a.HPP": text(450)}, ["900 lines  a.CC + a.HPP"]),
]


class LongUnits(unittest.TestCase):
    def test_each_unit_over_the_limit_is_named_with_its_length(self):
        for what, files, reported in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                for name, content in files.items():
                    with open(os.path.join(folder, name), "w", newline="") as f:
                        f.write(content)
                out = subprocess.run([sys.executable, SCRIPT, "--max", str(LIMIT), folder],
                                     capture_output=True, text=True)
                expected = [line.replace("  ", "  " + folder + "/").replace(" + ", " + " + folder + "/")
                            for line in reported]
                self.assertEqual((out.returncode, out.stdout.splitlines()), (1 if reported else 0, expected))

    def test_each_path_named_is_counted_or_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            files = {"a.cpp": text(900), "b.cpp": text(500), "b.h": text(500), "notes.txt": text(900)}
            for name, content in files.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(content)
            # (what, the paths named, exit code, units reported, what stderr says)
            cases = [
                ("a long file", ["a.cpp"], 1, ["900 lines  a.cpp"], ""),
                ("a short file, its header not named", ["b.cpp"], 0, [], ""),
                ("a long file that is no C++, named", ["notes.txt"], 1, ["900 lines  notes.txt"], ""),
                ("a missing file", ["gone.cpp"], 2, [], "long-units: no such file or folder: "),
                ("a missing folder", ["gone"], 2, [], "long-units: no such file or folder: "),
                ("a missing path beside a long file", ["a.cpp", "gone"], 2, [],
                 "long-units: no such file or folder: "),
            ]
            for what, paths, code, reported, says in cases:
                with self.subTest(what):
                    out = subprocess.run([sys.executable, SCRIPT, "--max", str(LIMIT)]
                                         + [os.path.join(folder, p) for p in paths], capture_output=True, text=True)
                    expected = [line.replace("  ", "  " + folder + "/") for line in reported]
                    self.assertEqual((out.returncode, out.stdout.splitlines()), (code, expected))
                    self.assertTrue(out.stderr.startswith(says), out.stderr)
                    self.assertLessEqual(len(out.stderr.splitlines()), 1, out.stderr)

    def test_units_are_named_longest_first_and_folders_apart(self):
        with tempfile.TemporaryDirectory() as top:
            for sub, count in (("one", 850), ("two", 950)):
                os.mkdir(os.path.join(top, sub))
                with open(os.path.join(top, sub, "a.cpp"), "w") as f:
                    f.write("int k;\n" * count)
            out = subprocess.run([sys.executable, SCRIPT, "--max", str(LIMIT), top], capture_output=True, text=True)
            self.assertEqual((out.returncode, out.stdout),
                             (1, f"950 lines  {top}/two/a.cpp\n850 lines  {top}/one/a.cpp\n"))


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
