#!/usr/bin/env python3
"""scripts/long-functions against functions of every shape it must see.

    test_long_functions.py PATH_TO_LONG_FUNCTIONS

Each shape is written with a long body into a file of its own, and the
script must name each with its exact length. Code that is long but holds no
long function (a table, a class, a namespace) must pass.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

SCRIPT = None
BODY_LINES = 150


def body(indent="    "):
    return "".join(f"{indent}total += {k};\n" for k in range(BODY_LINES))


# (what, text before, the function itself, text after, its reported name).
# "@BODY@" stands for BODY_LINES lines of statements; the function's length
# is the number of lines of the middle text.
SHAPES = [
    ("a plain function", "",
     "int f(int total)\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a constructor with a braced temporary in its initializer list",
     "struct Opts { int a, b; };\nstruct Base { Base(Opts) {} };\nstruct W : Base { W(int); int total = 0; };\n",
     "W::W(int) : Base(Opts{1, 2})\n{\n@BODY@}\n", "", "W::W"),
    ("a constructor with a brace-initialized member last",
     "struct W { W(); int m_a; int total = 0; };\n",
     "W::W() : m_a{1}\n{\n@BODY@}\n", "", "W::W"),
    ("a constructor with members initialized by braces and parentheses",
     "struct W { W(); int m_a, m_b; int total = 0; };\n",
     "W::W()\n    : m_a{1},\n      m_b(2)\n{\n@BODY@}\n", "", "W::W"),
    ("a constructor with a lambda in its initializer list",
     "#include <functional>\nstruct W { W(); std::function<int()> m_f; int total = 0; };\n",
     "W::W() : m_f([] { return 1; })\n{\n@BODY@}\n", "", "W::W"),
    ("a constructor whose long lambda is in its initializer list",
     "#include <functional>\nstruct W { W(); std::function<int()> m_f; };\n",
     "W::W()\n    : m_f([] {\n        int total = 0;\n@BODY@        return total;\n    })\n{\n}\n", "", "W::W"),
    ("a namespace-scope lambda", "namespace {\n",
     "const auto g = [](int total) {\n@BODY@    return total;\n};\n", "}\n", "g"),
    ("a static initializer lambda", "",
     "static const int k = [] {\n    int total = 0;\n@BODY@    return total;\n}();\n", "", "k"),
    ("a member default lambda in a class", "#include <functional>\nclass W {\n",
     "    std::function<int(int)> m_f = [](int total) {\n@BODY@        return total;\n    };\n", "};\n", "m_f"),
    ("a member default lambda in braces", "#include <functional>\nclass W {\n",
     "    std::function<int(int)> m_f{[](int total) {\n@BODY@        return total;\n    }};\n", "};\n", "m_f"),
    ("a lambda in a table", "#include <functional>\n#include <map>\nconst std::map<int, std::function<int(int)>> table = {\n    {1, [](int t) { return t; }},\n",
     "    {2, [](int total) {\n@BODY@        return total;\n    }},\n", "};\n", "table"),
    ("a member function after a braced default argument", "struct Opts { int a; };\nstruct W {\n",
     "    int f(Opts o = {}, int total = 0)\n    {\n@BODY@        return total + o.a;\n    }\n", "};\n", "f"),
    ("a member function after a lambda default argument", "#include <functional>\nstruct W {\n",
     "    int f(std::function<int()> cb = [] { return 1; })\n    {\n        int total = cb();\n@BODY@        return total;\n    }\n",
     "};\n", "f"),
    ("a long lambda as a default argument", "#include <functional>\n",
     "void f(std::function<int()> cb = [] {\n    int total = 0;\n@BODY@    return total;\n});\n", "", "f"),
    ("a function-try-block", "",
     "int f(int total)\ntry {\n@BODY@    return total;\n} catch (...) {\n    return 0;\n}\n", "", "f"),
    ("a constructor's function-try-block", "struct W { W(); int total; };\n",
     "W::W() try : total(0)\n{\n@BODY@} catch (...) {\n}\n", "", "W::W"),
    ("a requires clause", "#include <concepts>\n",
     "template <typename T>\n    requires std::integral<T>\nT f(T total)\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a specialization", "template <typename T> T f(T);\n",
     "template <>\nint f<int>(int total)\n{\n@BODY@    return total;\n}\n", "", "f<int>"),
    ("noexcept(expr)", "int g() noexcept;\n",
     "int f(int total) noexcept(noexcept(g()))\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a trailing return type", "",
     "auto f(int total) -> decltype(total + 1)\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("an operator()", "struct W {\n",
     "    int operator()(int total) const\n    {\n@BODY@        return total;\n    }\n", "};\n", "operator()"),
    ("a generic lambda", "",
     "const auto g = []<typename T>(T total) {\n@BODY@    return total;\n};\n", "", "g"),
    ("a function in a class whose base names a decltype", "int h();\ntemplate <typename T> struct B {};\n"
     "struct W : B<decltype(h())> {\n",
     "    int f(int total)\n    {\n@BODY@        return total;\n    }\n", "};\n", "f"),
    ("a function returning a struct", "struct tm {};\n",
     "struct tm* f(struct tm* total)\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a function in a class in a namespace", "namespace a::b {\nclass W\n{\npublic:\n",
     "    int f(int total)\n    {\n@BODY@        return total;\n    }\n", "};\n}\n", "f"),
    ("a != in the template arguments of a return type", "#include <type_traits>\n",
     "template <int N>\nstd::enable_if_t<N != 0, int> f(int total)\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a <= in the template arguments of a trailing return type", "#include <type_traits>\n",
     "template <int N>\nauto f(int total) -> std::enable_if_t<N <= 2, int>\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a trailing requires clause", "#include <concepts>\n",
     "template <typename T>\nT f(T total) requires std::integral<T>\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a trailing requires clause after noexcept", "#include <concepts>\n",
     "template <typename T>\nT f(T total) noexcept requires std::integral<T>\n{\n@BODY@    return total;\n}\n",
     "", "f"),
    ("a macro after const", "#define MY_OVERRIDE override\nstruct B { virtual int f(int) const = 0; };\nstruct W : B {\n",
     "    int f(int total) const MY_OVERRIDE\n    {\n@BODY@        return total;\n    }\n", "};\n", "f"),
    ("a macro after the parameters", "#define NOTHROW noexcept\n",
     "int f(int total) NOTHROW\n{\n@BODY@    return total;\n}\n", "", "f"),
    ("a u8R raw string holding a brace on a line of its own", "",
     'int f(int total)\n{\n    const char8_t* s = u8R"(\n}\n)";\n@BODY@    return total + s[0];\n}\n', "", "f"),
    ("a uR raw string holding a quote and a brace", "",
     'int f(int total)\n{\n    const char16_t* s = uR"(a"{)";\n@BODY@    return total + s[0];\n}\n',
     "int g() { return 0; }\n", "f"),
    ("an LR raw string with a delimiter holding a quote and a brace", "",
     'int f(int total)\n{\n    const wchar_t* s = LR"x("})x";\n@BODY@    return total + s[0];\n}\n', "", "f"),
    ("a member template defined outside its class",
     "template <typename T> struct A { template <typename U> U f(U); };\n",
     "template <typename T>\ntemplate <typename U>\nU A<T>::f(U total)\n{\n@BODY@    return total;\n}\n", "", "A<T>::f"),
    ("a lambda whose body opens on a line of its own", "",
     "const auto g = [](int total)\n    -> int\n{\n@BODY@    return total;\n};\n", "", "g"),
    ("a generic lambda with a requires clause", "#include <concepts>\n",
     "const auto g = []<typename T>\n    requires std::integral<T>(T total) {\n@BODY@    return total;\n};\n", "", "g"),
    ("a brace opened in both branches of an #ifdef", "",
     "int f(int total)\n{\n#ifdef X\n    if (total) {\n#else\n    if (!total) {\n#endif\n@BODY@    }\n    return total;\n}\n",
     "int g() { return 0; }\n", "f"),
    ("a conversion operator", "struct W {\n",
     "    explicit operator bool() const\n    {\n        int total = 0;\n@BODY@        return total;\n    }\n", "};\n",
     "operator bool"),
    ("a function in a class whose base is Base<N <= 2>",
     "template <bool B> struct Base {};\ntemplate <int N>\nstruct W : Base<N <= 2> {\n",
     "    int f(int total)\n    {\n@BODY@        return total;\n    }\n", "};\n", "f"),
    # ctags 5.9 tags none of these three: a member of a class template of two
    # or more arguments, defined outside, returning the first argument.
    ("a member of Box<T, N> returning T", "template <typename T, int N> struct Box { T run(T); };\n",
     "template <typename T, int N>\nT Box<T, N>::run(T total)\n{\n@BODY@    return total;\n}\n", "", "Box<T,N>::run"),
    ("a member of Box<T, U> returning T", "template <typename T, typename U> struct Box { T run(T); };\n",
     "template <typename T, typename U>\nT Box<T, U>::run(T total)\n{\n@BODY@    return total;\n}\n", "",
     "Box<T,U>::run"),
    ("a member of Box<T, U> returning T, its template line on the same line",
     "template <typename T, typename U> struct Box { T run(T); };\n",
     "template <typename T, typename U> T Box<T, U>::run(T total)\n{\n@BODY@    return total;\n}\n", "",
     "Box<T,U>::run"),
]

# Long text that holds no function over the limit.
NOT_FUNCTIONS = [
    ("a table", "const int table[] = {\n" + "".join(f"    {k},\n" for k in range(BODY_LINES)) + "};\n"),
    ("a class of short functions", "class W\n{\npublic:\n"
     + "".join(f"    int f{k}() {{ return {k}; }}\n" for k in range(BODY_LINES)) + "};\n"),
    ("a namespace of short functions", "namespace a {\n"
     + "".join(f"int f{k}() {{ return {k}; }}\n" for k in range(BODY_LINES)) + "}\n"),
    ("short lambdas in a long table", "#include <functional>\nconst std::function<int()> table[] = {\n"
     + "".join(f"    [] {{ return {k}; }},\n" for k in range(BODY_LINES)) + "};\n"),
]


# The extensions of C++ sources, headers and modules a folder is searched for.
EXTENSIONS = [".cpp", ".cc", ".cxx", ".c++", ".C", ".h", ".hh", ".hpp", ".hxx", ".h++", ".ipp", ".tpp", ".inl",
              ".tcc", ".txx", ".ixx", ".cppm", ".mpp", ".cxxm", ".ccm", ".c++m", ".CPP", ".H", ".HPP", ".CC",
              ".CXXM"]


def run_script(paths, limit, env=None):
    return subprocess.run([sys.executable, SCRIPT, "--max", str(limit)] + paths,
                          capture_output=True, text=True, env=env)


def run(paths, limit):
    out = run_script(paths, limit)
    return out.returncode, out.stdout


def long_function(name="f"):
    return f"int {name}(int total)\n{{\n" + body() + "    return total;\n}\n"


class LongFunctions(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_each_shape_is_named_with_its_length(self):
        expected = {}
        for k, (what, before, function, after, name) in enumerate(SHAPES):
            function = function.replace("@BODY@", body())
            path = self.write(f"shape{k}.cpp", before + function + after)
            expected[path] = (what, f"{path}:{before.count(chr(10)) + 1}: {function.count(chr(10))} lines  {name}")
        done = run_script(list(expected), 100)
        code, out = done.returncode, done.stdout
        self.assertEqual(code, 1)
        self.assertEqual(done.stderr, "")
        reported = {line.split(":")[0]: line for line in out.splitlines()}
        for path, (what, line) in expected.items():
            with self.subTest(what):
                self.assertEqual(reported.get(path), line)
        self.assertEqual(len(out.splitlines()), len(SHAPES), out)

    def test_each_shape_is_valid_cpp(self):
        compiler = shlex.split(os.environ.get("CXX", "")) or [shutil.which("g++") or shutil.which("clang++")]
        if not compiler[0]:
            self.skipTest("no C++ compiler")

        def compile_shape(k):
            what, before, function, after, _ = SHAPES[k]
            path = self.write(f"valid{k}.cpp", before + function.replace("@BODY@", body()) + after)
            return what, subprocess.run(compiler + ["-std=c++20", "-fsyntax-only", path],
                                        capture_output=True, text=True)

        with ThreadPoolExecutor(4) as pool:
            for what, done in pool.map(compile_shape, range(len(SHAPES))):
                with self.subTest(what):
                    self.assertEqual(done.returncode, 0, done.stderr)

    def test_every_extension_and_line_end_is_read(self):
        folder = os.path.join(self.dir.name, "src")
        os.mkdir(folder)
        expected = []
        for k, ext in enumerate(EXTENSIONS):
            path = os.path.join(folder, f"unit{k}{ext}")
            with open(path, "w") as f:
                f.write(long_function())
            expected.append(f"{path}:1: {BODY_LINES + 4} lines  f")
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write(long_function())
        for end in ("\r\n", "\r"):
            path = os.path.join(self.dir.name, f"ends{len(end)}.cpp")
            with open(path, "w", newline="") as f:
                f.write(("int g() { return 0; }\n" + long_function()).replace("\n", end))
            expected.append(f"{path}:2: {BODY_LINES + 4} lines  f")
        code, out = run([folder] + [line.split(":")[0] for line in expected[len(EXTENSIONS):]], 100)
        self.assertEqual(code, 1)
        self.assertEqual(sorted(out.splitlines()), sorted(expected))

    def test_without_a_working_ctags_the_check_says_so(self):
        path = self.write("f.cpp", "int g() { return 0; }\n" + long_function())
        found = f"{path}:2: {BODY_LINES + 4} lines  f\n"
        version = 'if [ "$1" = --version ]; then echo "$VERSION"; exit 0; fi\n'
        failing = version.replace("$VERSION", "Universal Ctags 5.9.0") + "echo 'cannot read' >&2\nexit 3\n"
        # More names of files than a pipe holds, so that a ctags which exits
        # unread leaves the script writing into a closed pipe.
        shorts = os.path.join(self.dir.name, "shorts")
        os.mkdir(shorts)
        for k in range(3000):
            with open(os.path.join(shorts, f"short_function_number_{k}.cpp"), "w") as f:
                f.write("int g() { return 0; }\n")
        # (what, the ctags on the PATH or None, the paths, exit code, stdout, what stderr says)
        cases = [
            ("no ctags: the text scanner counts", None, [path], 1, found, "universal-ctags is missing"),
            ("an Exuberant ctags: the text scanner counts", version.replace("$VERSION", "Exuberant Ctags 5.8"),
             [path], 1, found, "universal-ctags is missing"),
            ("a ctags that fails: the check fails", failing, [path], 2, "", "ctags failed: cannot read"),
            ("a ctags that fails unread on many files: the check fails", failing, [path, shorts], 2, "",
             "ctags failed: cannot read"),
        ]
        for k, (what, ctags, paths, code, out, says) in enumerate(cases):
            with self.subTest(what):
                folder = os.path.join(self.dir.name, f"bin{k}")
                os.mkdir(folder)
                if ctags:
                    with open(os.path.join(folder, "ctags"), "w") as f:
                        f.write("#!/bin/sh\n" + ctags)
                    os.chmod(os.path.join(folder, "ctags"), 0o755)
                done = run_script(paths, 100, env=dict(os.environ, PATH=folder))
                self.assertEqual((done.returncode, done.stdout), (code, out))
                self.assertIn(says, done.stderr)

    def test_a_missing_path_is_an_error_of_its_own(self):
        long_one = self.write("f.cpp", long_function())
        missing = os.path.join(self.dir.name, "gone")
        # (what, the paths given)
        cases = [
            ("a missing file", [missing + ".cpp"]),
            ("a missing folder", [missing]),
            ("a missing path beside a long function", [long_one, missing]),
        ]
        for what, paths in cases:
            with self.subTest(what):
                done = run_script(paths, 100)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertRegex(done.stderr, r"\Along-functions: no such file or folder: .*gone.*\n\Z")

    def test_a_function_as_long_as_the_limit_passes(self):
        path = self.write("f.cpp", "int f(int total)\n{\n" + body() + "    return total;\n}\n")
        length = BODY_LINES + 4
        self.assertEqual(run([path], length), (0, ""))
        self.assertEqual(run([path], length - 1), (1, f"{path}:1: {length} lines  f\n"))

    def test_long_code_without_a_long_function_passes(self):
        for what, text in NOT_FUNCTIONS:
            with self.subTest(what):
                self.assertEqual(run([self.write("long.cpp", text)], 100), (0, ""))

    def test_every_long_function_of_a_file_is_named_longest_first(self):
        text = ("int a(int total)\n{\n" + body() + "    return total;\n}\n"
                + "static const int k = [] {\n    int total = 0;\n" + body() + body()
                + "    return total;\n}();\n")
        code, out = run([self.write("two.cpp", text)], 100)
        self.assertEqual(code, 1)
        names = [re.sub(r".*  ", "", line) for line in out.splitlines()]
        self.assertEqual(names, ["k", "a"])


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
