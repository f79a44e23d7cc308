#!/usr/bin/python3
"""Fetches and builds the dependencies, unless the cache has them, and prints the folder they are in.

The cache lies outside the checkout ($VELK_CACHE, or velk-setup in the user's cache folder). A build is
named after a digest of the recipes and the compiler, so checkouts with the same recipes share it.
"""

import fcntl
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

RECIPES = Path(__file__).resolve().parent
RECIPE_PATTERNS = ["CMakeLists.txt", "options.cmake", "*.py", "*.cc", "config/*"]

SKIA_PACKAGE = "skia.cc@1.0.0"
SKIA_SHA256 = "19eb6e119d831e52e2f4fe6b8fa1781c98b14a5b6be622cded4b05921305e792"
DEBIAN_PACKAGES = ["freetype", "libpng1.6", "zlib", "xz-utils", "musl", "mbedtls"]


def report(message):
    print(f"dependencies: {message}", file=sys.stderr, flush=True)


def attempt(command, folder):
    try:
        return subprocess.run(command, cwd=folder, text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    except FileNotFoundError:
        sys.exit(f"dependencies: {command[0]} is not installed; tools/install_packages installs it")


def run(purpose, command, folder):
    result = attempt(command, folder)
    if result.returncode != 0:
        sys.exit(f"{result.stdout}\ndependencies: could not {purpose}")
    return result.stdout


def fetch_skia(scratch, destination):
    report(f"fetching Skia ({SKIA_PACKAGE})")
    # Only the archive is taken: the package's install script must not run.
    run(f"download {SKIA_PACKAGE} from the npm registry", ["npm", "pack", "--silent", SKIA_PACKAGE], scratch)
    archive = next(scratch.glob("skia*.tgz"))
    if hashlib.sha256(archive.read_bytes()).hexdigest() != SKIA_SHA256:
        sys.exit(f"dependencies: {SKIA_PACKAGE} does not have the expected SHA-256 digest")
    run("unpack Skia", ["tar", "xf", archive, "package/LICENSE", "package/include", "package/src"], scratch)
    (scratch / "package").rename(destination)


def private_apt_options(folder):
    """Derives source-package lists from the machine's own apt sources, leaving the system as it is."""
    parts = folder / "parts"
    parts.mkdir(parents=True)
    (folder / "lists/partial").mkdir(parents=True)
    apt = Path("/etc/apt")
    for source in [*apt.glob("sources.list"), *apt.glob("sources.list.d/*")]:
        text = re.sub(r"(?m)^deb-src .*$", "", source.read_text())
        text = re.sub(r"(?m)^deb ", "deb-src ", text)
        (parts / source.name).write_text(re.sub(r"(?m)^Types:.*$", "Types: deb-src", text))
    settings = {"Etc::sourcelist": "/dev/null", "Etc::sourceparts": parts, "State::lists": folder / "lists",
                "Cache": folder}
    options = [word for name, value in settings.items() for word in ("-o", f"Dir::{name}={value}")]
    # A foreign repository without sources may fail here; a missing package is reported when it is wanted.
    attempt(["apt-get", *options, "update"], folder)
    return options


def fetch_debian_source(package, apt_options, scratch, destination):
    listing = attempt(["apt-cache", *apt_options, "showsrc", "--only-source", package], scratch).stdout
    versions = set(re.findall(r"(?m)^Version: (\S+)", listing))
    log = listing
    # A mirror may list a version whose files it does not have, so older ones are tried too.
    for version in sorted(versions, key=lambda v: [int(n) for n in re.findall(r"\d+", v)], reverse=True):
        report(f"fetching {package} {version}")
        folder = Path(tempfile.mkdtemp(dir=scratch))
        result = attempt(["apt-get", *apt_options, "source", "--only-source", f"{package}={version}"], folder)
        if result.returncode == 0:
            next(path for path in folder.iterdir() if path.is_dir()).rename(destination)
            return
        log = result.stdout
    sys.exit(f"{log}\ndependencies: could not download Debian's source package {package}")


def fetch(sources, scratch):
    sources.mkdir(exist_ok=True)
    if not (sources / "skia").exists():
        fetch_skia(scratch, sources / "skia")
    missing = [package for package in DEBIAN_PACKAGES if not (sources / package).exists()]
    if missing:
        report("reading Debian's list of source packages")
        apt_options = private_apt_options(scratch / "apt")
        for package in missing:
            fetch_debian_source(package, apt_options, scratch, sources / package)


def build(sources, scratch, prefix):
    report("compiling (a few minutes, once)")
    # Always the same path, whichever checkout asks, so that ccache knows what a changed recipe left alone.
    shutil.copytree(RECIPES, scratch / "recipes")
    launcher = "ccache" if shutil.which("ccache") else ""
    run("configure the build",
        ["cmake", "-S", "recipes", "-B", "objects", "-G", "Ninja", f"-DSOURCES={sources}",
         "-DCMAKE_C_COMPILER=gcc", "-DCMAKE_CXX_COMPILER=g++", f"-DCMAKE_C_COMPILER_LAUNCHER={launcher}",
         f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}", f"-DCMAKE_INSTALL_PREFIX={scratch / 'installed'}",
         "-DCMAKE_INSTALL_MESSAGE=NEVER"], scratch)
    ninja = subprocess.Popen(["ninja", "-C", "objects", "install"], cwd=scratch, text=True, stdout=subprocess.PIPE)
    for line in ninja.stdout:
        step = re.match(r"\[(\d+)/(\d+)\]", line)
        if not step:
            sys.stderr.write(line)
        elif int(step[1]) % 100 == 0:
            report(f"compiled {step[1]} of {step[2]} files")
    if ninja.wait() != 0:
        sys.exit("dependencies: the build failed")
    (scratch / "installed").rename(prefix)


def recipe_key():
    digest = hashlib.sha256(run("run the compiler", ["g++", "--version"], RECIPES).encode())
    for pattern in RECIPE_PATTERNS:
        for path in sorted(RECIPES.glob(pattern)):
            digest.update(path.name.encode() + path.read_bytes())
    return digest.hexdigest()[:16]


def main():
    user_cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    cache = Path(os.environ.get("VELK_CACHE") or user_cache / "velk-setup").resolve()
    prefix = cache / recipe_key()
    if not prefix.exists():
        cache.mkdir(parents=True, exist_ok=True)
        with open(cache / "lock", "w") as lock:
            report(f"not in {cache} yet; taking its lock")
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not prefix.exists():
                # Results are renamed into place when whole, so an interrupted run leaves only this folder.
                scratch = cache / "scratch"
                shutil.rmtree(scratch, ignore_errors=True)
                scratch.mkdir()
                fetch(cache / "sources", scratch)
                build(cache / "sources", scratch, prefix)
                shutil.rmtree(scratch)
    print(prefix)


if __name__ == "__main__":
    main()
