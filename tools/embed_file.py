#!/usr/bin/python3
"""Writes a C++ header that holds the bytes of a file."""

import argparse
from pathlib import Path


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("file", type=Path)
    parser.add_argument("constant")
    parser.add_argument("header", type=Path)
    arguments = parser.parse_args()

    numbers = ",".join(map(str, arguments.file.read_bytes()))
    arguments.header.parent.mkdir(parents=True, exist_ok=True)
    arguments.header.write_text(f"// Generated from {arguments.file.name}.\n#pragma once\n\n#include <cstdint>\n\n"
                                f"inline constexpr uint8_t {arguments.constant}[] = {{{numbers}}};\n")


if __name__ == "__main__":
    main()
