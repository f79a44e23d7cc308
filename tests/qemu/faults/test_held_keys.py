"""Keys held from power-on with the keyboard's repeat: POST ends where the key asks, setup then answers within
seconds, and nothing was stored that the key did not ask for."""

import struct

import pytest

from harness import variable_store
from harness.setup import BOTTOM_BAR

ENGINE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
HIDDEN_FROM_THE_OPERATING_SYSTEM = 3
SETUP_TEXT = "UEFI BIOS Utility"
LOADER_TEXT = "Reboot Into Firmware Interface"
BOOT_POPUP = (240, 230, 640, 420)
# Seconds in which setup must answer once the key is let go.
PROMPTLY = 20

# Where POST ends with each key held as a keyboard's repeat sends it (a key-down every 50 ms and no key-up), from
# power-on or from the handshake, and then how it shows that it answers. The stock keyboard driver cannot start
# while a key with a two-byte code repeats, and Delete is one: held from power-on, it leaves the console without a
# keyboard, and POST boots as if no key were held.
HELD_KEYS = [
    ("del", "power-on", "boot"),
    ("del", "handshake", "setup"),
    ("f2", "power-on", "setup"),
    ("kp_decimal", "power-on", "setup"),
    ("f8", "power-on", "boot menu"),
    ("esc", "power-on", "boot"),
    ("tab", "power-on", "text screen"),
    ("a", "power-on", "boot"),
]


def changed(before, after):
    return sorted(name for name, vendor in before.keys() | after.keys()
                  if before.get((name, vendor)) != after.get((name, vendor)))


@pytest.mark.parametrize(("key", "since", "end"), HELD_KEYS, ids=[f"{key}-from-{since}" for key, since, _ in HELD_KEYS])
def test_a_held_key(machine, setup, key, since, end):
    """What the variables hold where POST has ended in setup, the boot menu or the text screen is what they hold
    once the key has gone on repeating there, been let go, and the end has answered."""
    machine.set_variable("SetupTimeout", ENGINE, struct.pack("<H", 5), HIDDEN_FROM_THE_OPERATING_SYSTEM)
    machine.start()
    if since == "handshake":
        machine.wait_for_log("launcher: handshake")
    with machine.hold(key):
        machine.wait_for_log("launcher: handshake")
        if end == "setup":
            machine.wait_for_text(SETUP_TEXT)
        elif end == "boot menu":
            machine.wait_for_text("Please select boot device", BOOT_POPUP)
        elif end == "text screen":
            machine.wait_for_text("boot menu")
        before = variable_store.live(machine.state.flash) if end != "boot" else None
        machine.save_screenshot(f"post_held_{key}_from_{since}")
    if end == "setup":
        machine.press("f7")
        machine.wait_for_text("Last Modified", BOTTOM_BAR, timeout=PROMPTLY)
        assert changed(before, variable_store.live(machine.state.flash)) == []
        return
    if end == "boot menu":
        machine.press("esc")
    machine.wait_for_console(LOADER_TEXT)
    machine.save_screenshot(f"post_held_{key}_from_{since}_then")
    if before is not None:
        assert changed(before, variable_store.live(machine.state.flash)) == []
    # A key that stopped the keyboard driver leaves this start without one; the next has it again.
    machine.reset()
    setup.enter()
