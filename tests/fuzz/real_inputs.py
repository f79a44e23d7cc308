"""Usage: real_inputs.py NAME FOLDER

Prints the longest input that the fuzzer NAME is given, and fills FOLDER with real inputs of that size taken
from the build: the board's logo and pictures, the signed BIOS image, an archive of it. The committed corpus
holds what the build cannot make (the stock firmware's form sets); these start the search from the sizes
that a board really meets, and are made anew at each run so that they follow the build.
"""

import io
import shutil
import sys
import zipfile
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from signing import Key  # noqa: E402

BUILD = ROOT / "build"
LOGO_FILE = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"
KIB = 1024
MIB = 1024 * KIB


def built(pattern):
    found = sorted(BUILD.glob(pattern))
    if not found:
        sys.exit(f"real_inputs.py: the build has no {pattern}: run tools/build image")
    return found


def bitmaps(folder):
    for picture in built("generated/pictures/files/*.bmp"):
        shutil.copy(picture, folder / picture.name)


def jpegs(folder):
    # The board draws none of its own pictures from JPEG, but a maker's logo may be one: the logo,
    # in each of the encodings that the decoder meets.
    logo = Image.open(built(f"generated/pictures/files/{LOGO_FILE}.bmp")[0]).convert("RGB")
    for name, options in {
        "logo_baseline.jpg": {"quality": 90},
        "logo_progressive.jpg": {"quality": 90, "progressive": True},
        "logo_444.jpg": {"quality": 95, "subsampling": 0},
    }.items():
        logo.save(folder / name, "JPEG", **options)


def signed_drivers(folder):
    driver = built("flash_driver.efi")[0].read_bytes()
    (folder / "flash_driver.efi").write_bytes(Key(BUILD / "signing_key").sign_pe(driver))


def bios_images():
    return built("*.CAP")


def volumes(folder):
    for image in bios_images():
        shutil.copy(image, folder / image.name)


def archives(folder):
    for image in bios_images():
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as writer:
            writer.writestr(image.name, image.read_bytes())
        (folder / f"{image.stem}.zip").write_bytes(archive.getvalue())


# The longest real input of each fuzzer, with room to grow, and what makes its real inputs.
FUZZERS = {
    "authenticode": (128 * KIB, signed_drivers),  # the flash driver is about 60 KiB
    "bmp": (512 * KIB, bitmaps),  # the logo and the largest picture of the board
    "boot_variables": (4 * KIB, None),  # a load option with a long device path
    "config_string": (16 * KIB, None),  # a driver's answer for one store
    "dns": (512, None),  # one UDP datagram
    "http": (64 * KIB, None),  # a response, cut into segments
    "ifr": (64 * KIB, None),  # the stock firmware's largest form set is 23 KiB
    "jpeg": (256 * KIB, jpegs),
    "label": (8 * KIB, None),  # the longest help text
    "nvar_store": (256 * KIB, None),  # a variable store of a flash image
    "peer": (1 * KIB, None),  # a driver's store, and its answers to a visit of setup
    "ppp": (4 * KIB, None),
    "pppoe": (4 * KIB, None),
    "store_model": (512, None),  # two drivers' stores, and 40 things that a user and the drivers do to them
    "text_screen": (8 * KIB, None),
    "update_index": (16 * KIB, None),
    "volume_walker": (4 * MIB, volumes),  # the whole BIOS image
    "zip": (4 * MIB, archives),  # the downloaded archive of the BIOS image
}


def main(name, folder):
    longest, make = FUZZERS[name]
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    if make:
        make(folder)
    print(longest)


if __name__ == "__main__":
    main(*sys.argv[1:])
