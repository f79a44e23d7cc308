#!/usr/bin/python3
"""Checks the layout of the C++ files, the direction of their includes, and what clang-tidy finds."""

import argparse
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
IMAGE_BUILD = ROOT / "build"

# From the top down: a layer includes only itself and those after it.
LAYERS = ["driver", "update", "setupapp", "ui", "post", "engine", "uefi"]
MAY_INCLUDE = {
    **{layer: LAYERS[index:] for index, layer in enumerate(LAYERS)},
    "board": ["board", "uefi"],
    "runtime": ["runtime", "uefi"],
}
FOLDERS = [*MAY_INCLUDE, "tests", "third_party"]


def layout_faults(path):
    result = subprocess.run(["clang-format", "--dry-run", "--Werror", path], capture_output=True)
    return [f"{path}: is not laid out as clang-format would"] if result.returncode != 0 else []


def include_faults(path):
    allowed = MAY_INCLUDE.get(path.parts[0], FOLDERS)
    return [f"{path}: {path.parts[0]}/ may not include {header}"
            for header, folder in re.findall(r'(?m)^#include "(([^/"]+)/[^"]+)"', path.read_text())
            if folder == ".." or (folder in FOLDERS and folder not in allowed)]


def tidy_faults(path):
    """Only what goes into an image is analysed; in a test, nearly all the time would go on GoogleTest."""
    if path.suffix != ".cc" or path.parts[0] not in MAY_INCLUDE:
        return []
    # Warnings are the business of the real compiler, some of whose options clang does not know.
    result = subprocess.run(["clang-tidy", "--quiet", "-p", IMAGE_BUILD, "--extra-arg=-w", path],
                            capture_output=True, text=True)
    return [result.stdout.strip() or result.stderr.strip()] if result.returncode != 0 else []


def faults_of(path):
    return layout_faults(path) + include_faults(path) + tidy_faults(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("files", nargs="*", type=Path, help="default: all")
    paths = [path.resolve().relative_to(ROOT) for path in parser.parse_args().files]
    os.chdir(ROOT)
    paths = paths or [path for folder in FOLDERS for path in sorted(Path(folder).rglob("*"))
                      if path.suffix in (".h", ".cc")]

    failed = 0
    with ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        for faults in filter(None, pool.map(faults_of, paths)):
            print(*faults, sep="\n", flush=True)
            failed += 1
    print(f"lint: {len(paths) - failed} passed, {failed} failed")
    sys.exit(failed > 0)


if __name__ == "__main__":
    main()
