#!/usr/bin/env python3
"""The independent document generator, run as the benchmark scripts run it:
each shape at a few sizes and seeds, converted by owconvert (--to trace and
--to json) as a separate process. A document must be complete (its body's
block end reached, no end of data), of the exact size asked for, the same
for the same arguments, and have its shape's features in the calls the
module makes.

Usage: independent_documents_test.py OWCONVERT
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None  # the generator under test, from the command line
OWCONVERT = None  # from the command line
MIN_SIZE = 1537
MB = 1 << 20
# Interpreters the generator must agree on: this one and Debian's.
PYTHONS = list(dict.fromkeys(p for p in (sys.executable, "/usr/bin/python3")
                             if os.path.exists(p)))


def generate(*args, python=sys.executable):
    return subprocess.run([python, GENERATOR, *args], capture_output=True)


def document(shape, size, seed, directory):
    path = os.path.join(directory, f"{shape}-{size}-{seed}.ow")
    made = generate("--shape", shape, "--size", str(size), "--seed", str(seed), "-o", path)
    if made.returncode != 0:
        raise AssertionError(made.stderr.decode())
    return path


def convert(path, to):
    done = subprocess.run([OWCONVERT, "--to", to, path], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"owconvert --to {to} {path}: {done.stderr}")
    return done.stdout


class Calls:
    """What a trace holds, counted."""

    def __init__(self, trace):
        self.lines = [line.strip() for line in trace.splitlines()]
        self.calls = [line for line in self.lines if not line.startswith("#")]
        self.breaks = self.tabs = self.toggles = self.rulers = self.fonts = 0
        self.non_ascii = self.soft_line_ends = self.marks = self.centred = self.indents = 0
        self.chars = self.longest_line = self.max_stops = self.longest_toggle_run = 0
        self.shortest_line = None
        line_chars = stops = toggle_run = 0
        for call in self.calls:
            routine, _, rest = call.partition(" ")
            args = rest.split()
            toggle_run = toggle_run + 1 if call.startswith("EmitProperty 8 ") else 0
            self.longest_toggle_run = max(self.longest_toggle_run, toggle_run)
            if routine == "EmitChar":
                self.chars += 1
                line_chars += 1
                self.non_ascii += int(args[0]) >= 0x80
            elif routine == "EmitBreak" and args[0] == "1":
                self.breaks += 1
                self.longest_line = max(self.longest_line, line_chars)
                if line_chars and (self.shortest_line is None or line_chars < self.shortest_line):
                    self.shortest_line = line_chars
                line_chars = 0
            elif routine == "EmitSpecialChar":
                self.tabs += args[0] == "1"
                self.soft_line_ends += args[0] == "4"
                self.marks += args[0] == "6"
            elif routine == "EmitProperty":
                self.toggles += args[0] == "8"
                self.centred += args[:2] == ["12", "3"]
                self.indents += args[0] == "13" and args[1] != "0"
                if args[0] == "21":
                    self.rulers += 1
                    stops = 0
            elif routine == "EmitTabStop":
                stops += 1
                self.max_stops = max(self.max_stops, stops)
            elif routine == "EmitFont":
                self.fonts += 1

    def per_break(self, count):
        return count / self.breaks

    def per_100_chars(self, count):
        return 100 * count / self.chars


# Each shape's features in a 1 MB document, as (what, test of the calls).
FEATURES = {
    "prose": [
        ("lines from a few characters", lambda c: c.shortest_line <= 20),
        ("to kilobytes", lambda c: c.longest_line >= 2000),
        ("a ruler every few lines", lambda c: c.per_break(c.rulers) >= 1 / 15),
        ("soft line ends", lambda c: c.soft_line_ends >= 50),
        ("centred paragraphs", lambda c: c.centred >= 20),
        ("non-ASCII letters", lambda c: c.non_ascii >= 500),
    ],
    "tabs": [
        ("many tabs per line", lambda c: c.per_break(c.tabs) >= 10),
        ("rulers of 100 stops and more", lambda c: c.max_stops >= 100),
        ("a ruler every few paragraphs", lambda c: c.per_break(c.rulers) >= 1 / 10),
        ("indents", lambda c: c.indents >= 100),
    ],
    "attributes": [
        ("many toggles", lambda c: c.per_100_chars(c.toggles) >= 8),
        ("several toggles in a row", lambda c: c.longest_toggle_run >= 4),
        ("fonts", lambda c: c.fonts >= c.breaks),
        ("special marks", lambda c: c.marks >= c.breaks / 2),
        ("centred paragraphs", lambda c: c.centred >= 100),
        ("non-ASCII letters", lambda c: c.non_ascii >= 1000),
    ],
    "mixed": [
        ("tabs", lambda c: c.per_break(c.tabs) >= 5),
        ("rulers of 100 stops and more", lambda c: c.max_stops >= 100),
        ("toggles", lambda c: c.per_100_chars(c.toggles) >= 0.5),
        ("long lines", lambda c: c.longest_line >= 1500),
        ("fonts", lambda c: c.fonts >= 100),
        ("non-ASCII letters", lambda c: c.non_ascii >= 1000),
    ],
}
# (size, seed): the smallest document, one not a multiple of a block, 1 MB.
CASES = [(MIN_SIZE, 1), (65537, 2), (MB, 3)]


class ShapesTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def test_every_shape_converts_completely_with_its_features(self):
        for shape, features in FEATURES.items():
            for size, seed in CASES:
                with self.subTest(shape=shape, size=size, seed=seed):
                    path = document(shape, size, seed, self.directory.name)
                    self.assertEqual(os.path.getsize(path), size)
                    calls = Calls(convert(path, "trace"))
                    self.assertTrue(calls.calls[-1].startswith("EmitBreak 2 0"), calls.calls[-1])
                    self.assertFalse([c for c in calls.calls if c.startswith("AbortRead")])
                    self.assertEqual(calls.lines[-1], "# regions balanced: 1 begun, 1 ended")
                    model = json.loads(convert(path, "json"))
                    self.assertIs(model["complete"], True)
                    for region in ("header", "footer"):
                        self.assertTrue(model["regions"][region], region)
                    if size == MB:
                        for what, holds in features:
                            self.assertTrue(holds(calls), f"{shape} lacks {what}")

    def test_same_arguments_same_bytes(self):
        args = ["--shape", "mixed", "--size", "300K", "--seed", "7"]
        first = generate(*args, "-o", "-").stdout
        self.assertEqual(len(first), 300 << 10)
        for python in PYTHONS:
            with self.subTest(python=python):
                path = os.path.join(self.directory.name, "again.ow")
                self.assertEqual(generate(*args, "-o", path, python=python).returncode, 0)
                with open(path, "rb") as again:
                    self.assertEqual(again.read(), first)
        other_seed = generate("--shape", "mixed", "--size", "300K", "--seed", "8", "-o", "-")
        self.assertNotEqual(other_seed.stdout, first)


class CommandLineTest(unittest.TestCase):
    def test_bad_arguments_are_refused(self):
        cases = [
            (["--shape", "prose", "--size", str(MIN_SIZE - 1)], 2, f"at least {MIN_SIZE}"),
            (["--shape", "prose", "--size", "12Q"], 2, "not a size"),
            (["--shape", "poetry", "--size", "4K"], 2, "invalid choice"),
            (["--shape", "prose", "--size", "4K", "-o", "/nonexistent/dir/doc.ow"], 1,
             "cannot write /nonexistent/dir/doc.ow"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                run = generate(*args, *([] if "-o" in args else ["-o", "-"]))
                self.assertEqual(run.returncode, code)
                self.assertIn(message, run.stderr.decode())
                self.assertEqual(run.stdout, b"")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: independent_documents_test.py GENERATOR OWCONVERT")
    GENERATOR = sys.argv.pop(1)
    OWCONVERT = sys.argv.pop(1)
    unittest.main()
