"""Builds owreader's native layer with the project's CMake build and puts
it, with the libraries it needs (the filter module, its stand-ins, the host
kit, the model, the code pages and the renderers), into the package: the
installed package finds them beside itself, never through LD_LIBRARY_PATH.

CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default: one per
processor); OW_CMAKE_ARGS adds arguments to the configuration.
"""

import os
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PROJECT = Path(__file__).resolve().parent.parent


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = Path(self.build_temp).resolve() / "cmake"
        stage = Path(self.build_temp).resolve() / "stage"
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", str(PROJECT), "-B", str(build), *generator,
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        "-DOW_BUILD_BENCHMARKS=OFF", f"-DPython_EXECUTABLE={sys.executable}",
                        "-DOW_PYTHON_INSTALL_DIR=.",
                        *shlex.split(os.environ.get("OW_CMAKE_ARGS", ""))], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "owreader_native",
                        "--parallel", jobs], check=True)
        if stage.exists():
            shutil.rmtree(stage)
        subprocess.run(["cmake", "--install", str(build), "--component", "python",
                        "--prefix", str(stage)], check=True)
        package = Path(self.get_ext_fullpath(ext.name)).parent
        native = stage / "owreader"
        shutil.copy2(next(native.glob("_native*.so")), package)
        # A wheel holds no symbolic links: each library goes under the name
        # the others load it by, once.
        libraries = package / "_lib"
        libraries.mkdir(parents=True, exist_ok=True)
        for library in (native / "_lib").glob("*.so.1"):
            shutil.copyfile(library.resolve(), libraries / library.name)


setup(ext_modules=[Extension("owreader._native", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
