"""The non-volatile variables in the stock firmware's flash file.

The file is a firmware volume that holds a log of records. A new value is appended, and the old record is
then marked as deleted by clearing bits of its state.
"""

import struct
import uuid
from collections import namedtuple

GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
NON_VOLATILE_WITH_RUNTIME_ACCESS = 7

VOLUME_HEADER_LENGTH_OFFSET = 48
STORE_HEADER_SIZE = 28
RECORD_HEADER = struct.Struct("<HBxI28xII16s")  # Marker, state, attributes, name size, data size, vendor.
RECORD_MARKER = 0x55AA
STATE_OFFSET = 2
ADDED, BEING_REPLACED, DELETED = 0x3F, 0x3E, 0x3C
ERASED = 0xFF

Record = namedtuple("Record", "offset end state name vendor data")


def first_offset(flash):
    return struct.unpack_from("<H", flash, VOLUME_HEADER_LENGTH_OFFSET)[0] + STORE_HEADER_SIZE


def records(flash):
    offset = first_offset(flash)
    while offset + RECORD_HEADER.size <= len(flash):
        marker, state, _, name_size, data_size, vendor = RECORD_HEADER.unpack_from(flash, offset)
        if marker != RECORD_MARKER:
            return
        name = offset + RECORD_HEADER.size
        data = name + name_size
        end = (data + data_size + 3) & ~3
        # A header that a cut (or the running machine) left half written still has its state and sizes
        # erased. The firmware writes its next record right after such a header, and so reads on there.
        if state == ERASED or end > len(flash):
            offset = name
            continue
        yield Record(offset, end, state, flash[name:data].decode("utf-16le", "replace").rstrip("\0"),
                     uuid.UUID(bytes_le=vendor), bytes(flash[data:data + data_size]))
        offset = end


def next_free(flash, offset):
    """Past any half-written headers, where the firmware would write its next record."""
    while offset + RECORD_HEADER.size <= len(flash) and struct.unpack_from("<H", flash, offset)[0] == RECORD_MARKER:
        offset += RECORD_HEADER.size
    return offset


def live_records(flash, name, vendor):
    return [record for record in records(flash) if record.state in (ADDED, BEING_REPLACED)
            and record.name == name and (vendor is None or record.vendor == uuid.UUID(vendor))]


def live(path):
    """Every live variable's content, by name and vendor."""
    return {(record.name, record.vendor): record.data for record in records(path.read_bytes())
            if record.state in (ADDED, BEING_REPLACED)}


def names(path):
    """The names of all live variables, of any vendor."""
    return {record.name for record in records(path.read_bytes()) if record.state in (ADDED, BEING_REPLACED)}


def read(path, name, vendor=None):
    found = live_records(path.read_bytes(), name, vendor)
    return found[-1].data if found else None


def write(path, name, vendor, data, attributes):
    flash = bytearray(path.read_bytes())
    for record in live_records(flash, name, vendor):
        flash[record.offset + STATE_OFFSET] = DELETED
    if data:
        stored_name = f"{name}\0".encode("utf-16le")
        header = RECORD_HEADER.pack(RECORD_MARKER, ADDED, attributes, len(stored_name), len(data),
                                    uuid.UUID(vendor).bytes_le)
        record = header + stored_name + data
        end = max((record.end for record in records(flash)), default=first_offset(flash))
        end = next_free(flash, end)
        flash[end:end + len(record)] = record
    path.write_bytes(flash)
