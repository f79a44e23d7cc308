"""The firmware as an operating system sees it: Linux, booted by GRUB through our boot manager, once for all tests."""

import re
import struct

import pytest

from harness.variable_store import GLOBAL_VARIABLE
from sample_machine import ROOT

pytestmark = pytest.mark.xdist_group("linux")

OUR_OEM_ID = b"TALMOR"
BOOT_GRAPHICS_TABLE = struct.Struct("<4sIBB6s8sI4sIHBBQII")
BOOT_GRAPHICS_FIELDS = ("signature length revision checksum oem_id oem_table_id oem_revision creator_id "
                        "creator_revision version status type image x y").split()
BITMAP_HEADER = struct.Struct("<2s16xiiHH")  # Signature, width, height, planes, bits per pixel.
# The logo's size as the board draws it.
LOGO_SIZE = tuple(map(int, re.search(r"(?m)^\S+ +BootLogo +\S+ +(\d+)x(\d+)",
                                     (ROOT / "resources/pictures/pictures.txt").read_text()).groups()))
LOGO_AREA = (0, 0, 1024, 660)  # Above the prompt.


def fields_of(table):
    return dict(zip(BOOT_GRAPHICS_FIELDS, BOOT_GRAPHICS_TABLE.unpack(table)))


def tables(report):
    return {name: bytes.fromhex(content) for name, content in (line.split() for line in report.get("table", []))}


def bgrt(report):
    """What Linux's driver read from the table it took: its status, type, version, offsets, and the image."""
    fields = dict(line.split(maxsplit=1) for line in report["bgrt"])
    return fields, bytes.fromhex(fields.pop("image"))


def test_linux_finds_one_boot_graphics_table_and_it_is_ours(linux_boot):
    found = tables(linux_boot.report)
    assert list(found) == ["BGRT"], f"Linux found the tables {found}"
    table = fields_of(found["BGRT"])
    assert table["oem_id"] == OUR_OEM_ID
    assert sum(found["BGRT"]) % 256 == 0
    fields, _ = bgrt(linux_boot.report)
    assert fields == {"status": str(table["status"]), "type": str(table["type"]), "version": str(table["version"]),
                      "xoffset": str(table["x"]), "yoffset": str(table["y"])}


def test_the_tables_image_is_the_logo_that_was_on_the_screen(linux_boot):
    fields, image = bgrt(linux_boot.report)
    signature, width, height, _, depth = BITMAP_HEADER.unpack(image[:BITMAP_HEADER.size])
    assert (signature, depth) == (b"BM", 24)
    left, top = int(fields["xoffset"]), int(fields["yoffset"])
    assert (width, abs(height)) == LOGO_SIZE
    drawn_left, drawn_top, drawn_right, drawn_bottom = linux_boot.post_screen.crop(LOGO_AREA).getbbox()
    assert left <= drawn_left and drawn_right <= left + width
    assert top <= drawn_top and drawn_bottom <= top + abs(height)


def test_the_table_says_that_the_logo_left_the_screen_for_the_boot(linux_boot):
    fields, _ = bgrt(linux_boot.report)
    ours = [table for table in tables(linux_boot.report).values() if fields_of(table)["oem_id"] == OUR_OEM_ID]
    assert [fields_of(table)["status"] for table in ours] == [0], "our table does not say that the logo has gone"
    assert fields["status"] == "0", "the table that Linux took says that the logo is on the screen"


def test_linux_sees_the_boot_options_that_the_board_has(linux_boot):
    names = {re.sub(f"-{GLOBAL_VARIABLE}$", "", name, flags=re.I) for name in linux_boot.report["variable"]
             if name.upper().endswith(GLOBAL_VARIABLE)}
    assert {name for name in names if re.fullmatch(r"Boot[0-9A-F]{4}", name)} == set(linux_boot.options)
    assert {"BootOrder", "BootCurrent"} <= names
    assert linux_boot.order
