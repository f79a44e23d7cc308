#!/usr/bin/python3
"""Unpacks the packages that packages.txt marks with "unpack", unless the cache has them, and prints the folder.

Nothing is installed and none of their scripts runs, so this needs no privileges and starts no service.
"""

import fcntl
import hashlib
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

PACKAGES = re.findall(r"(?m)^unpack (\S+)", (Path(__file__).parent / "packages.txt").read_text())
KERNEL = "linux-image-amd64"


def private_apt_options(folder):
    """Reads fresh package lists, leaving the system's own as they are."""
    (folder / "lists/partial").mkdir(parents=True)
    options = ["-o", f"Dir::State::lists={folder}/lists", "-o", f"Dir::Cache={folder}",
               "-o", "APT::Sandbox::User=root"]
    # A foreign repository may fail here; a missing package is reported when it is wanted.
    subprocess.run(["apt-get", *options, "update"], capture_output=True)
    return options


def candidates(package, apt_options):
    """What to ask for, newest first: a mirror may list a version whose file it does not have."""
    listing = subprocess.run(["apt-cache", *apt_options, "show", package], capture_output=True, text=True).stdout
    if package == KERNEL:  # It is empty, and only names the current kernel.
        return re.findall(r"(?m)^Depends: (linux-image-\S+)", listing)
    return [f"{package}={version}" for version in re.findall(r"(?m)^Version: (\S+)", listing)]


def unpack(package, apt_options, scratch, destination):
    for candidate in candidates(package, apt_options):
        print(f"unpack_packages: fetching {candidate}", file=sys.stderr, flush=True)
        folder = Path(tempfile.mkdtemp(dir=scratch))
        result = subprocess.run(["apt-get", *apt_options, "download", candidate], cwd=folder, capture_output=True)
        if result.returncode == 0:
            subprocess.run(["dpkg-deb", "--extract", next(folder.glob("*.deb")), destination], check=True)
            return
    sys.exit(f"unpack_packages: could not download Debian's package {package}")


def unpacked_root():
    user_cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    cache = Path(os.environ.get("VELK_CACHE") or user_cache / "velk-setup").resolve()
    root = cache / f"packages-{hashlib.sha256(' '.join(PACKAGES).encode()).hexdigest()[:16]}"
    cache.mkdir(parents=True, exist_ok=True)
    with open(cache / "packages.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not root.exists():
            with tempfile.TemporaryDirectory(dir=cache) as folder:
                scratch = Path(folder)
                apt_options = private_apt_options(scratch / "apt")
                for package in PACKAGES:
                    unpack(package, apt_options, scratch, scratch / "root")
                (scratch / "root").rename(root)
    return root


if __name__ == "__main__":
    print(unpacked_root())
