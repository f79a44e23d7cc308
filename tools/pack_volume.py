#!/usr/bin/python3
"""Packs files into a firmware volume, as the Platform Initialization standard lays one out.

Each entry is one section, written GUID:KIND:PATH. Entries with the same GUID make up one file. Kinds:
  driver       a PE32+ image; the file becomes a driver that depends on nothing
  application  a PE32+ image that runs only when it is asked for
  raw          bytes as they are
  SUBTYPE      (a GUID) a free-form section of that sub-type
An entry that is a folder stands for one raw file for each GUID.EXTENSION in it.
"""

import argparse
import lzma
import struct
import uuid
from pathlib import Path

FILE_SYSTEM_2 = uuid.UUID("8C8CE578-8A3D-4F1C-9935-896185C32DD3")
BLOCK_SIZE = 0x1000
VOLUME_HEADER_SIZE = 72
VOLUME_REVISION = 2
# Readable, memory-mapped, erased bits are ones, aligned on 8 bytes.
VOLUME_ATTRIBUTES = 0x0002 | 0x0004 | 0x0400 | 0x0800 | 0x30000
ERASED = b"\xff"

FILE_HEADER_SIZE = 24
FILE_FREEFORM = 0x02
FILE_TYPES = {"driver": 0x07, "application": 0x09}
FILE_NO_CHECKSUM = 0xAA
FILE_STATE_VALID = 0xF8

SECTION_HEADER_SIZE = 4
SECTION_PE32 = 0x10
SECTION_DXE_DEPEX = 0x13
SECTION_FREEFORM_SUBTYPE_GUID = 0x18
SECTION_RAW = 0x19
DEPEX_TRUE = b"\x06\x08"


def padded(data, alignment, filler=b"\0"):
    return data + filler * (-len(data) % alignment)


def lzma_packed(data, preset=None):
    """LZMA with the 13-byte header that firmware volumes use, the size filled in."""
    stream = bytearray(lzma.compress(data, lzma.FORMAT_ALONE, preset=preset))
    struct.pack_into("<Q", stream, 5, len(data))  # Python leaves the size open.
    return bytes(stream)


def section(section_type, content):
    return (SECTION_HEADER_SIZE + len(content)).to_bytes(3, "little") + bytes([section_type]) + content


def sections_of(kind, content):
    if kind == "driver":
        return [section(SECTION_DXE_DEPEX, DEPEX_TRUE), section(SECTION_PE32, content)]
    if kind == "application":
        return [section(SECTION_PE32, content)]
    if kind == "raw":
        return [section(SECTION_RAW, content)]
    return [section(SECTION_FREEFORM_SUBTYPE_GUID, uuid.UUID(kind).bytes_le + content)]


def firmware_file(name, file_type, sections):
    body = b""
    for one in sections:
        body = padded(body, 4) + one
    size = (FILE_HEADER_SIZE + len(body)).to_bytes(3, "little")
    checksum = -sum(name.bytes_le + bytes([file_type]) + size) % 0x100
    return name.bytes_le + bytes([checksum, FILE_NO_CHECKSUM, file_type, 0]) + size + bytes([FILE_STATE_VALID]) + body


def volume(files):
    """The volume that holds `files`, each made by firmware_file()."""
    body = b"".join(padded(one, 8, ERASED) for one in files)
    blocks = -(-(VOLUME_HEADER_SIZE + len(body)) // BLOCK_SIZE)

    def header(checksum):
        return struct.pack("<16x16sQ4sIHHHxBII8x", FILE_SYSTEM_2.bytes_le, blocks * BLOCK_SIZE, b"_FVH",
                           VOLUME_ATTRIBUTES, VOLUME_HEADER_SIZE, checksum, 0, VOLUME_REVISION, blocks, BLOCK_SIZE)

    checksum = -sum(word for (word,) in struct.iter_unpack("<H", header(0))) % 0x10000
    return padded(header(checksum) + body, BLOCK_SIZE, ERASED)


def expand(entries):
    for entry in entries:
        if Path(entry).is_dir():
            yield from ((path.stem, "raw", path) for path in sorted(Path(entry).iterdir()))
        else:
            yield entry.split(":", 2)


def pack(entries):
    sections, types = {}, {}
    for guid, kind, path in expand(entries):
        name = uuid.UUID(guid)
        sections.setdefault(name, []).extend(sections_of(kind, Path(path).read_bytes()))
        if kind in FILE_TYPES:
            types[name] = FILE_TYPES[kind]
    return volume(firmware_file(name, types.get(name, FILE_FREEFORM), content) for name, content in sections.items())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", type=Path)
    parser.add_argument("entries", nargs="+")
    arguments = parser.parse_args()
    arguments.output.write_bytes(pack(arguments.entries))


if __name__ == "__main__":
    main()
