"""Turns the description of the setup data into the image that engine/data/setup_data.cc reads.

usage: pack_setup_data.py DESCRIPTION OUTPUT

The output is the content of the free-form section behind its sub-type GUID.
"""

import struct
import sys
import tomllib
import uuid
from pathlib import Path

SIGNATURE = b"VelkSetupData 1"
HEADER = struct.Struct("<20s16s4x7I")
STRING_IDS = struct.Struct("<8xHH2x")
PAGE = struct.Struct("<8x6HI4xI")
CONTROL = struct.Struct("<8xIHHBxHHHH2xIH2xH2xQqHHH2x")
VARIABLE = struct.Struct("<16s80sIII12xH6x")
SPECIAL_CONTROL = struct.Struct("<16s80sII")
FORM_SET = struct.Struct("<16sHH")
FORM_SET_LENGTH = struct.Struct("<I4x")
ALIGNMENT = 8
MAX_TEXT_LENGTH = 39
NO_PAGE = 0xFFFF

ATTRIBUTES = {"non-volatile": 0x1, "boot-service": 0x2, "runtime": 0x4}
VARIABLE_FLAGS = {"never-written": 0x2, "no-storage": 0x4, "by-name": 0x1000}
SPECIAL_FLAGS = {"action": 0x1, "volume-file": 0x2, "paths": 0x4, "ask-driver-first": 0x8}


def bits(names, table):
    return sum(table[name] for name in names)


def text_field(text):
    if len(text) > MAX_TEXT_LENGTH:
        raise ValueError(f"longer than {MAX_TEXT_LENGTH} characters: {text}")
    return text.encode("utf-16-le")


def aligned(data):
    return data + bytes(-len(data) % ALIGNMENT)


def indexed_table(records, base=0):
    """A count, each record's offset from `base` bytes before the table, and the records."""
    offsets, offset = [], base + 4 * (1 + len(records))
    for record in records:
        offsets.append(offset)
        offset += len(record)
    return struct.pack(f"<{1 + len(records)}I", len(records), *offsets) + b"".join(records)


def control_record(control, page):
    def number(key, absent=0):
        return control.get(key, absent)

    width = number("width")

    def value(integer):
        return integer.to_bytes(width, "little")

    defaults = control.get("defaults", [])
    header = CONTROL.pack(
        number("variable"), number("question_id"), number("device_path"), len(defaults),
        number("destination_question"), number("type"), page, number("destination_page", NO_PAGE),
        number("flags", 1), number("help"), number("key"), number("question_offset"),
        number("condition_offset"), width, width, number("prompt"),
    )  # fmt: skip
    entries = b"".join(struct.pack("<H", entry["store"]) + value(entry["value"]) for entry in defaults)
    return aligned(header + value(number("manufacturing_default")) + value(number("standard_default")) + entries)


def pages_and_controls(pages):
    records, control_block = [], b""
    for index, page in enumerate(pages):
        offsets = b""
        controls = page.get("controls", [])
        for control in controls:
            offsets += struct.pack("<I", len(control_block))
            control_block += control_record(control, index)
        fields = (page["form_set"], page["form_id"], page.get("title_bar", 0), page.get("title", 0), index)
        records.append(PAGE.pack(*fields, page.get("parent", 0), page.get("flags", 0), len(controls)) + offsets)
    return records, control_block


def variable_records(description, guid):
    described = {variable["index"]: variable for variable in description["variables"]}
    count = description["variable_count"]
    if len(described) != len(description["variables"]) or max(described) >= count:
        raise ValueError("a variable's index is taken or lies beyond variable_count")
    for index in range(count):
        variable = described.get(index, {"name": f"Spare{index}", "guid": "engine", "kind": "marker"})
        kind = description["variable_kinds"][variable["kind"]]
        flags = bits(kind.get("flags", []) + variable.get("flags", []), VARIABLE_FLAGS)
        yield VARIABLE.pack(
            guid(variable["guid"]), text_field(variable["name"]), bits(kind["attributes"], ATTRIBUTES),
            variable.get("store_id", 0), flags, variable.get("size", 0),
        )  # fmt: skip


def pack(description):
    def guid(name):
        return uuid.UUID(description["guids"][name]).bytes_le

    def special_control(entry):
        paths = text_field("|".join(entry.get("paths", [])))
        return SPECIAL_CONTROL.pack(guid(entry["guid"]), paths, bits(entry["flags"], SPECIAL_FLAGS), entry.get("key", 0))

    form_sets = description["form_sets"]
    pages, control_block = pages_and_controls(description["pages"])
    image, offsets = aligned(bytes(HEADER.size)), []

    def append(table):
        nonlocal image
        offsets.append(len(image))
        image = aligned(image + table)

    append(STRING_IDS.pack(description["title_string"], description["version_string"]))
    append(indexed_table(pages, base=len(image)))
    append(control_block)
    append(indexed_table(list(variable_records(description, guid))))
    append(b"".join(FORM_SET_LENGTH.pack(form_set["length"]) for form_set in form_sets[1:]))
    append(indexed_table([special_control(entry) for entry in description["special_controls"]]))
    append(indexed_table([FORM_SET.pack(guid(s["guid"]), s["class"], s["subclass"]) for s in form_sets]))
    return HEADER.pack(SIGNATURE, guid(form_sets[0]["guid"]), *offsets) + image[HEADER.size :]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = map(Path, sys.argv[1:])
    try:
        image = pack(tomllib.loads(source.read_text(encoding="utf-8")))
    except KeyError as error:
        sys.exit(f"{source}: missing or unknown name {error}")
    except (ValueError, OverflowError, struct.error) as error:
        sys.exit(f"{source}: {error}")
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(image)


if __name__ == "__main__":
    main()
