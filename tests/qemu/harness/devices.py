"""Devices that come and go while the board runs: sticks, the pointer, displays.

QEMU takes a USB device away at once, as a hand pulls it; the firmware learns of it only from its controller.
"""

import hashlib
import time

from harness import variable_store
from sample_machine import Disk, option_path


def plug_stick(machine, disk, device, write_rate=None, read_rate=None):
    """Plugs a stick with the disk image into the xHCI controller, as the device `device`.

    Rates, in bytes a second, slow its writes or reads down as the cheapest sticks are, so that a pull can land
    inside a transfer.
    """
    throttle = "".join(f",throttling.bps-{kind}={rate}" for kind, rate in (("write", write_rate), ("read", read_rate))
                       if rate)
    machine.qmp.execute("human-monitor-command", **{"command-line": (
        f"drive_add 0 if=none,id={device}-image,format=raw,file={option_path(disk.path)}{throttle}")})
    machine.qmp.execute("device_add", driver="usb-storage", id=device, drive=f"{device}-image", removable=True)


def slow_down(machine, device, write_rate):
    """Slows the writes of a stick that is plugged in already, as `plug_stick` does."""
    machine.qmp.execute("block_set_io_throttle", device=f"{device}-image", bps=0, bps_rd=0, bps_wr=write_rate, iops=0, iops_rd=0,
                        iops_wr=0)


def new_stick(machine, name, files=()):
    """A stick of the board's size in the machine's folder, with the files given, not yet plugged in."""
    stick = Disk(machine.state.folder / f"{name}.img")
    stick.create(name.upper()[:11])
    for path, content in dict(files).items():
        stick.write(path, content)
    return stick


def pull(machine, device):
    """Takes the device away, and returns when QEMU has let it go: its disk image is then no longer written."""
    machine.qmp.execute("device_del", id=device)

    def deleted():
        machine.qmp.execute("query-status")  # Events arrive with a reply.
        return next((event for event in machine.qmp.events if event["event"] == "DEVICE_DELETED"
                     and event["data"].get("device") == device), None)

    machine.qmp.events.remove(machine.wait_until(deleted, f"QEMU to let {device} go"))


def transferred(machine, device):
    """The bytes that the stick's drive has read and written so far."""
    for drive in machine.qmp.execute("query-blockstats"):
        if drive.get("device") == f"{device}-image":
            return drive["stats"]["rd_bytes"] + drive["stats"]["wr_bytes"]
    return 0


def pull_once_busy(machine, device, start):
    """Pulls the stick as soon as it has moved some bytes more than `start`: inside the transfer under way."""
    machine.wait_until(lambda: transferred(machine, device) > start, f"{device} to be read or written")
    pull(machine, device)


def file_hashes(disk):
    """Each file's SHA-256, by path."""
    return {path: hashlib.sha256(disk.read(path)).hexdigest() for path in disk.list()}


def variables(machine):
    """Every live non-volatile variable: {(name, vendor): data}."""
    flash = machine.state.flash.read_bytes()
    return {(record.name, record.vendor): record.data for record in variable_store.records(flash)
            if record.state in (variable_store.ADDED, variable_store.BEING_REPLACED)}


class Stopwatch:
    """Seconds since it was made, for the figures that a test prints."""

    def __init__(self):
        self.start = time.monotonic()

    def __call__(self):
        return time.monotonic() - self.start
