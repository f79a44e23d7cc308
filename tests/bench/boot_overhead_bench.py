"""Power-on to the loader with no key wait: the sample board's time over that of the stock firmware alone."""

import statistics
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import sample_machine
from harness import variable_store

ROUNDS = 5
LONGEST_BOOT = 120
ENGINE_VARIABLES = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
HIDDEN_FROM_THE_OPERATING_SYSTEM = 3
PE_HEADER_POINTER, SUBSYSTEM_OFFSET, EFI_APPLICATION = 0x3C, 92, 10


def loader():
    """The test applications are built as drivers, and the stock boot manager starts only applications."""
    image = bytearray((sample_machine.BUILD / "loader_app.efi").read_bytes())
    header, = struct.unpack_from("<I", image, PE_HEADER_POINTER)
    struct.pack_into("<H", image, header + SUBSYSTEM_OFFSET, EFI_APPLICATION)
    return bytes(image)


def prepare(folder, with_driver):
    state = sample_machine.State(folder)
    state.disk.write("EFI/BOOT/BOOTX64.EFI", loader())
    command = [*sample_machine.qemu_command(state, network="user,restrict=on"), "-display", "none"]
    if with_driver:
        variable_store.write(state.flash, "SetupTimeout", ENGINE_VARIABLES, struct.pack("<H", 0),
                             HIDDEN_FROM_THE_OPERATING_SYSTEM)
    else:
        launcher = command.index("-kernel")
        del command[launcher:launcher + 2]
    return state, command


def seconds_to_loader(state, command):
    state.debug_log.write_text("")
    start = time.monotonic()
    with subprocess.Popen(command, stdin=subprocess.DEVNULL) as qemu:
        try:
            while "loader:" not in state.debug_log.read_text(errors="replace"):
                assert time.monotonic() < start + LONGEST_BOOT, "the loader has not started"
                time.sleep(0.01)
            return time.monotonic() - start
        finally:
            qemu.kill()


with tempfile.TemporaryDirectory(prefix="velk-") as temporary:
    stock = prepare(Path(temporary, "stock"), with_driver=False)
    board = prepare(Path(temporary, "board"), with_driver=True)
    # The two take turns, so that a busy host slows both. The first round creates their variables.
    ratios = [seconds_to_loader(*board) / seconds_to_loader(*stock) for _ in range(1 + ROUNDS)]
    print(f"boot_overhead: {statistics.median(ratios[1:]):.2f}")
