#!/usr/bin/python3
"""Packs a signed BIOS image (.CAP) for the sample board.

The image is a capsule header, the firmware's volumes, and one more volume with the signed flash driver. The header
holds the image's label and the digest of all the volumes, and is signed too; board/flash/flash_service.cc reads it.
"""

import argparse
import hashlib
import struct
import uuid
from pathlib import Path

from pack_volume import FILE_FREEFORM, SECTION_PE32, firmware_file, lzma_packed, padded, section, volume
from signing import Key

CAPSULE = uuid.UUID("4A3CA68B-7723-48FB-803D-578CC1FEC44D")
FLASH_DRIVER_FILE = uuid.UUID("97AF1D95-203C-42DE-8D6B-D13EB7E5A55A")
HEADER_SIZE = 0x800
PERSIST_ACROSS_RESET = 0x10000
SECTION_COMPRESSION = 0x01
COMPRESSION_LZMA = 2

MODEL = "YRN KESTREL X BRIGADE"


def compressed(sections):
    return section(SECTION_COMPRESSION, struct.pack("<IB", len(sections), COMPRESSION_LZMA) + lzma_packed(sections))


def pack(key, volumes, signed_driver, version, date, model=MODEL):
    driver_file = firmware_file(FLASH_DRIVER_FILE, FILE_FREEFORM, [compressed(section(SECTION_PE32, signed_driver))])
    firmware = volumes + volume([driver_file])
    header = struct.pack("<16sIIIH2x31sx7sx7sx15sx32s", CAPSULE.bytes_le, HEADER_SIZE, PERSIST_ACROSS_RESET,
                         HEADER_SIZE + len(firmware), HEADER_SIZE,
                         *(text.encode("ascii") for text in (model, version[:2], version[2:], date)),
                         hashlib.sha256(firmware).digest())
    return padded(header + key.sign(header), HEADER_SIZE) + firmware


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--key", type=Path, required=True, metavar="DIR", help="as signing.py makes it")
    parser.add_argument("--driver", type=Path, required=True, help="the flash driver, not yet signed")
    parser.add_argument("--version", required=True, help="four digits")
    parser.add_argument("--date", required=True, help="MM/DD/YYYY")
    parser.add_argument("--model", default=MODEL)
    parser.add_argument("volumes", type=Path)
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()

    key = Key(arguments.key)
    arguments.output.write_bytes(pack(key, arguments.volumes.read_bytes(), key.sign_pe(arguments.driver.read_bytes()),
                                      arguments.version, arguments.date, arguments.model))


if __name__ == "__main__":
    main()
