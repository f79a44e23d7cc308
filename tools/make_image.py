#!/usr/bin/python3
"""Turns a linked ELF file into a UEFI image, and refuses one that firmware could not run safely."""

import argparse
import re
import struct
import subprocess
import sys
from pathlib import Path

TARGETS = {"driver": "efi-bsdrv-x86_64", "application": "efi-app-x86_64"}
SECTIONS = [".text", ".rodata", ".data", ".rela", ".relr", ".reloc"]
PAGE_SIZE = 0x1000
WRITABLE_AND_EXECUTABLE = 0x80000000 | 0x20000000
# Name, size in memory, address, size in the file, place in the file; then the characteristics.
SECTION_HEADER = struct.Struct("<8s4I12xI")
# In the optional header.
FILE_ALIGNMENT_OFFSET = 36
HEADERS_SIZE_OFFSET = 60
CHECKSUM_OFFSET = 64

FORBIDDEN_OPERANDS = {
    "uses thread-local storage, which firmware does not have": r"%fs:",
    # An lea only works out an address, and an indexed operand may well land above the stack pointer.
    "uses the red zone, which a timer interrupt would overwrite": r"\t(?!lea)[^\n]*-0x[0-9a-f]+\(%rsp\)",
}


def output_of(*command):
    return subprocess.run(command, check=True, text=True, stdout=subprocess.PIPE).stdout


def code_faults(elf):
    listing = output_of("objdump", "--disassemble", "--demangle", "--no-show-raw-insn", "--no-addresses", elf)
    for function in listing.split("\n\n"):
        for fault, pattern in FORBIDDEN_OPERANDS.items():
            if re.search(pattern, function):
                yield f"{function.splitlines()[0]} {fault}"


def relocation_faults(elf):
    for kind in set(re.findall(r"R_X86_64_\w+", output_of("readelf", "--relocs", "--wide", elf))):
        if kind not in ("R_X86_64_RELATIVE", "R_X86_64_NONE"):
            yield f"the start-up code cannot apply relocations of type {kind}"


def round_up(size, alignment):
    return (size + alignment - 1) // alignment * alignment


def pe_checksum(image, field):
    """The sum of the file's 16-bit words, its own field counted as zero, folded to 16 bits, plus its length."""
    total = 0
    for (word,) in struct.iter_unpack("<H", image[:field] + bytes(4) + image[field + 4:] + bytes(len(image) % 2)):
        total = (total & 0xFFFF) + (total >> 16) + word
    total = (total & 0xFFFF) + (total >> 16)
    return (total + (total >> 16)) % 0x10000 + len(image)


def without_zero_tails(image):
    """Leaves out of the file the zeros that end each section, which include all of .bss: firmware fills a
    section's memory beyond the bytes stored for it with zeros."""
    (header,) = struct.unpack_from("<I", image, 0x3C)
    count, optional_header_size = struct.unpack_from("<H12xH", image, header + 6)
    optional_header = header + 24
    (file_alignment,) = struct.unpack_from("<I", image, optional_header + FILE_ALIGNMENT_OFFSET)
    (headers_size,) = struct.unpack_from("<I", image, optional_header + HEADERS_SIZE_OFFSET)
    table = optional_header + optional_header_size
    contents = bytearray(image[:headers_size])
    for index in range(count):
        place = table + SECTION_HEADER.size * index
        name, memory_size, address, file_size, offset, flags = SECTION_HEADER.unpack_from(image, place)
        stored = image[offset:offset + file_size].rstrip(b"\0")
        SECTION_HEADER.pack_into(contents, place, name, memory_size, address,
                                 round_up(len(stored), file_alignment), len(contents), flags)
        contents.extend(stored.ljust(round_up(len(stored), file_alignment), b"\0"))
    field = optional_header + CHECKSUM_OFFSET
    struct.pack_into("<I", contents, field, pe_checksum(bytes(contents), field))
    return bytes(contents)


def section_faults(image):
    (header,) = struct.unpack_from("<I", image, 0x3C)
    count, optional_header_size = struct.unpack_from("<H12xH", image, header + 6)
    table = header + 24 + optional_header_size
    for name, address, flags in struct.iter_unpack("<8s4xI20xI", image[table:table + 40 * count]):
        name = name.rstrip(b"\0").decode()
        if address % PAGE_SIZE != 0:
            yield f"section {name} is not page-aligned"
        if flags & WRITABLE_AND_EXECUTABLE == WRITABLE_AND_EXECUTABLE:
            yield f"section {name} is both writable and executable"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("kind", choices=TARGETS)
    parser.add_argument("elf", type=Path)
    parser.add_argument("image", type=Path)
    arguments = parser.parse_args()

    output_of("objcopy", "--target", TARGETS[arguments.kind], "--strip-all", f"--section-alignment={PAGE_SIZE}",
              *(f"--only-section={name}" for name in SECTIONS), arguments.elf, arguments.image)
    arguments.image.write_bytes(without_zero_tails(arguments.image.read_bytes()))
    faults = [*code_faults(arguments.elf), *relocation_faults(arguments.elf),
              *section_faults(arguments.image.read_bytes())]
    if faults:
        arguments.image.unlink()
        sys.exit("\n".join(f"{arguments.image.name}: error: {fault}" for fault in faults))


if __name__ == "__main__":
    main()
