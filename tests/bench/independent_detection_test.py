#!/usr/bin/env python3
"""The independent generator's documents, each shape at a few sizes and
seeds, judged by the document detection whole and cut at every offset
through their first 2 KiB and at wider steps after (ow_detection_survey
files): none may be refused.

Usage: independent_detection_test.py GENERATOR SURVEY
"""
import os
import subprocess
import sys
import tempfile


def main(generator, survey):
    with tempfile.TemporaryDirectory() as directory:
        paths = []
        for shape in ("prose", "tabs", "attributes", "mixed"):
            for size in (1537, 5000, 200000):
                for seed in (1, 2, 3):
                    path = os.path.join(directory, f"{shape}-{size}-{seed}.ow")
                    subprocess.run([sys.executable, generator, "--shape", shape,
                                    "--size", str(size), "--seed", str(seed), "-o", path],
                                   check=True)
                    paths.append(path)
        return subprocess.run([survey, "files", *paths]).returncode


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
