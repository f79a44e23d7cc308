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
    faults = [*code_faults(arguments.elf), *relocation_faults(arguments.elf),
              *section_faults(arguments.image.read_bytes())]
    if faults:
        arguments.image.unlink()
        sys.exit("\n".join(f"{arguments.image.name}: error: {fault}" for fault in faults))


if __name__ == "__main__":
    main()
