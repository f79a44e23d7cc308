"""Turns the string catalogues into an HII package list and into headers that name the ids.

usage: pack_strings.py CATALOGUE_FOLDER OUTPUT_FOLDER
"""

import lzma
import struct
import sys
import uuid
from pathlib import Path

import catalogue
from pack_volume import lzma_packed

PACKAGE_LIST_GUID = uuid.UUID("3F6A1C52-7E0B-4D98-A5C4-19B87D2E60F3")
PACKAGE_STRINGS, PACKAGE_END = 0x04, 0xDF
BLOCK_END, BLOCK_UCS2, BLOCK_SKIP = 0x00, 0x14, 0x21
LANGUAGE_NAME_ID = 1
BANNER = "// Generated from resources/strings. Do not edit.\n"


def package(kind, body):
    return struct.pack("<I", (4 + len(body)) | kind << 24) + body


def string_package(language, entries):
    blocks, next_id = b"", 1
    for string_id, entry in sorted(entries.items()):
        if string_id > next_id:
            blocks += struct.pack("<BH", BLOCK_SKIP, string_id - next_id)
        blocks += bytes([BLOCK_UCS2]) + (entry.text + "\0").encode("utf-16-le")
        next_id = string_id + 1
    fixed = struct.Struct("<II32xH")
    code = language.encode("ascii") + b"\0"
    header_size = 4 + fixed.size + len(code)
    header = fixed.pack(header_size, header_size, LANGUAGE_NAME_ID) + code
    return package(PACKAGE_STRINGS, header + blocks + bytes([BLOCK_END]))


def package_list(languages):
    body = b"".join(string_package(*language) for language in languages.items()) + package(PACKAGE_END, b"")
    return PACKAGE_LIST_GUID.bytes_le + struct.pack("<I", 20 + len(body)) + body


def write_if_changed(path, text):
    """Leaves an unchanged file alone, so that a new string rebuilds only its own section's users."""
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def write_headers(folder, entries, sections):
    for section in sections:
        lines = [f"constexpr EFI_STRING_ID {e.name} = {e.id};\n" for e in entries.values() if e.section == section]
        write_if_changed(folder / f"{section}.h", BANNER + '#pragma once\n\n#include "uefi/base.h"\n\n' + "".join(lines))


def write_package_list(folder, data):
    guid = str(PACKAGE_LIST_GUID).upper()
    write_if_changed(
        folder / "package_list.h",
        BANNER + '#pragma once\n\n#include <cstddef>\n\n#include "uefi/base.h"\n\n'
        "// The driver's own HII package list: a string package for each language. Flash is scarce, so the\n"
        "// image holds it packed with LZMA, with the 13-byte header.\n"
        f'inline constexpr EFI_GUID kOwnPackageListGuid = "{guid}"_guid;\n'
        "extern const unsigned char kPackedOwnPackageList[];\n"
        "extern const size_t kPackedOwnPackageListSize;\n",
    )
    stream = lzma_packed(data, preset=9 | lzma.PRESET_EXTREME)
    rows = (",".join(map(str, stream[start : start + 32])) for start in range(0, len(stream), 32))
    (folder / "package_list.cc").write_text(
        BANNER + '#include "strings/package_list.h"\n\n'
        "const unsigned char kPackedOwnPackageList[] = {\n" + ",\n".join(rows) + "};\n"
        "const size_t kPackedOwnPackageListSize = sizeof(kPackedOwnPackageList);\n"
    )


def main(source, output):
    languages, sections = catalogue.read_languages(source)
    output.mkdir(parents=True, exist_ok=True)
    write_headers(output, languages[catalogue.REFERENCE_LANGUAGE], sections)
    write_package_list(output, package_list(languages))


if __name__ == "__main__":
    try:
        main(*map(Path, sys.argv[1:]))
    except catalogue.CatalogueError as error:
        sys.exit(f"error: {error}")
