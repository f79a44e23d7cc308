"""Power cuts inside the changes of several variables that are not a save from the review: after the next start
each change is there whole or not at all, and setup opens."""

import shutil
import struct

import pytest

from harness import variable_store
from test_flash import BOX, ENTER_TOOL
from test_internet_update import choose_internet
from test_power_cut import cut_after, record_left

SETUP = ("Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9")
NETWORK_STACK = ("NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2")
NETWORK_ROM_POLICY, LEGACY_ROMS_ONLY = 4661, 5
ENGINE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
HIDDEN_FROM_THE_OPERATING_SYSTEM = 3
FOR_EVER = 0xFFFF


def contents(flash, stores):
    return {name: variable_store.read(flash, name, vendor) for name, vendor in stores}


def switch_on_the_network(machine, setup):
    """The internet update asks to switch the network on, and its option ROMs: three writes and a reset."""
    machine.power_off()
    machine.set_variable(*ENTER_TOOL, b"\1", 3)
    stored = bytearray(machine.variable(*SETUP))
    stored[NETWORK_ROM_POLICY] = LEGACY_ROMS_ONLY
    machine.set_variable(*SETUP, bytes(stored))
    machine.power_on()
    choose_internet(machine)
    machine.wait_for_text("enables the network-related items", BOX)


def the_tool_or_setup(machine, setup, new):
    """With the network on, the next start opens the update tool; else the board starts as before."""
    if new:
        machine.wait_for_text("select the BIOS update method", BOX)
    else:
        setup.enter()


# (the change, how to come to its confirmation, the variables it writes, how many cuts, what the next start shows)
CASES = [
    ("network switched on", switch_on_the_network, [NETWORK_STACK, SETUP, ENTER_TOOL], 3, the_tool_or_setup),
]


@pytest.mark.parametrize(("case", "come_to_confirm", "stores", "cuts", "next_start"), CASES,
                         ids=[case for case, *_ in CASES])
def test_a_cut_inside_a_change_of_several_variables(machine, setup, case, come_to_confirm, stores, cuts,
                                                     next_start):
    flash = machine.state.flash
    machine.start()
    machine.wait_for_log("launcher: handshake")
    come_to_confirm(machine, setup)
    old = contents(flash, stores)
    kept = flash.with_name("before_confirm.fd")
    shutil.copyfile(flash, kept)
    machine.press("enter")
    machine.wait_for_event("RESET")
    machine.power_off()
    new = contents(flash, stores)
    assert [name for name, _ in stores if new[name] == old[name]] == []

    for cut in range(1, cuts + 1):
        shutil.copyfile(kept, flash)
        come_to_confirm(machine, setup)
        cut_after(machine, flash, cut)
        # Once its record stands, the change was under way, and the next start finishes it before anything
        # reads the variables; they are read as soon as the record has gone, before the start acts on them.
        recorded = record_left(flash)
        if not recorded and contents(flash, stores) == old:
            # Where nothing changed, POST waits for Delete however long a busy host takes to send it.
            machine.set_variable("SetupTimeout", ENGINE, struct.pack("<H", FOR_EVER), HIDDEN_FROM_THE_OPERATING_SYSTEM)
        machine.power_on()
        if recorded:
            machine.wait_until(lambda: not record_left(flash), "the change to be finished")
        finished = contents(flash, stores)
        assert finished in ([new] if recorded else [old, new]), f"after {cut} records: " + ", ".join(
            f"{name} {'old' if finished[name] == old[name] else 'new' if finished[name] == new[name] else 'other'}"
            for name, _ in stores)
        next_start(machine, setup, finished == new)
        machine.save_screenshot(f"faults/cut_{case.replace(' ', '_')}_{cut}")
        machine.power_off()
