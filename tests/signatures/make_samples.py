#!/usr/bin/python3
"""Makes the signed samples in this folder and the seeds of two fuzzers. The private keys are thrown away."""

import shutil
import struct
import sys
import tempfile
import uuid
from pathlib import Path

HERE = Path(__file__).resolve().parent
CORPUS = HERE.parent / "fuzz/corpus"
sys.path.insert(0, str(HERE.parent.parent / "tools"))

from pack_bios_image import FLASH_DRIVER_FILE, compressed
from pack_volume import FILE_FREEFORM, SECTION_PE32, firmware_file, padded, section, volume
from signing import Key


def smallest_driver():
    """512 bytes of headers and one section of 512."""
    dos = b"MZ".ljust(0x3C, b"\0") + struct.pack("<I", 0x40)
    file_header = struct.pack("<4sHH12xHH", b"PE", 0x8664, 1, 240, 0x22)
    optional_header = struct.pack("<H14xI12xII16xIIIH38xI128x", 0x20B, 0x1000, 0x1000, 0x200, 0x2000, 0x200, 0, 11, 16)
    text = struct.pack("<8sIIII12xI", b".text", 0x200, 0x1000, 0x200, 0x200, 0x60000020)
    return padded(dos + file_header + optional_header + text, 0x200) + padded(b"\x31\xc0\xc3", 0x200)


with tempfile.TemporaryDirectory() as folder:
    maker, stranger = (Key(Path(folder, name)).generate() for name in ("maker", "stranger"))
    shutil.copyfile(maker.certificate_der, HERE / "maker.der")
    (HERE / "unsigned.efi").write_bytes(smallest_driver())
    (HERE / "by_maker.efi").write_bytes(maker.sign_pe(smallest_driver()))
    (HERE / "by_stranger.efi").write_bytes(stranger.sign_pe(smallest_driver()))
shutil.copyfile(HERE / "by_maker.efi", CORPUS / "authenticode/by_maker")

code = section(SECTION_PE32, b"the driver")
stored = section(0x01, struct.pack("<IB", len(code), 0) + code)
guided = section(0x02, uuid.UUID("FC1BCDB0-7D31-49AA-936A-A4600D9DD083").bytes_le + struct.pack("<HH", 24, 1) + stored)
inner = volume([firmware_file(FLASH_DRIVER_FILE, FILE_FREEFORM, [compressed(code)])])
outer = volume([firmware_file(uuid.UUID(int=1), 0x0B, [compressed(section(0x17, inner))])])
(CORPUS / "volume_walker/nested_lzma").write_bytes(outer.rstrip(b"\xff"))
(CORPUS / "volume_walker/guided").write_bytes(
    volume([firmware_file(FLASH_DRIVER_FILE, FILE_FREEFORM, [guided])]).rstrip(b"\xff"))
