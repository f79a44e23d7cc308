"""Keys mashed while something moves on the screen: setup answers within seconds, and stores nothing."""

import shutil
import struct
import time

import pytest

from harness import variable_store
from harness.machine import MASH_KEYS
from harness.setup import BOTTOM_BAR

ENGINE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
HIDDEN_FROM_THE_OPERATING_SYSTEM = 3
FOR_EVER = 0xFFFF
# Long enough for the mash to end before POST boots.
POST_SECONDS = 5
SCREEN_WIDTH = 1024
FIRST_START_SETTLES = 2  # seconds after the handshake, in which the boot's own writes are done
# Enough strikes to outlast the longest slide, 700 ms, several times over.
STRIKES = 60
# Seconds in which setup must answer a key once the mash has stopped.
PROMPTLY = 10
# Pictures of the screen alike in a row that show it at rest.
STILL_PICTURES = 6
# F5 asks this in either mode, once no dialog is open.
KNOWN_KEY = "f5"
KNOWN_ANSWER = "Load Optimized Defaults"
DIALOG_TITLE = (220, 235, 830, 268)
# Esc closes one dialog at a time, and asks one in Advanced Mode; more rounds than that are a deaf setup.
ROUNDS = 4
# A mash leaves out the keys whose end is a save or a boot: those are asked for, and may change the variables.
LEAVING_KEYS = {"f10", "f8"}
IN_SETUP = [key for key in MASH_KEYS if key not in LEAVING_KEYS]
# At POST, without the keys that open setup, the boot menu or the text screen.
AT_POST = [key for key in IN_SETUP if key not in {"f2", "tab"}]
# In the boot popup, without Enter, which boots.
IN_THE_BOOT_POPUP = [key for key in IN_SETUP if key != "ret"]


def changed(before, after):
    """What differs, with the values before and after."""
    return {name: (before.get(key), after.get(key)) for key in before.keys() | after.keys()
            if before.get(key) != after.get(key) for name, _ in [key]}


def settled(machine, box):
    """Waits until the box has stopped changing: a key has been taken, however busy the host is."""
    pictures = []

    def is_still():
        pictures.append(machine.screen(box).tobytes())
        return len(pictures) >= STILL_PICTURES and len(set(pictures[-STILL_PICTURES:])) == 1

    machine.wait_until(is_still, "the screen to come to rest")


def answers(machine):
    """Whether F5 asks its question once Esc has closed what the mash left open, and Esc then cancels it."""
    for _ in range(ROUNDS):
        machine.press("esc")
        settled(machine, DIALOG_TITLE)
        if machine.find_text(KNOWN_ANSWER, DIALOG_TITLE):
            continue
        machine.press(KNOWN_KEY)
        # A wait of the machine's own, which still fails at once on a crash.
        deadline = time.monotonic() + PROMPTLY
        shown = machine.wait_until(lambda: machine.find_text(KNOWN_ANSWER, DIALOG_TITLE) or time.monotonic() > deadline,
                                   f"{KNOWN_ANSWER!r} or the end of {PROMPTLY} s")
        if shown is True:
            continue
        machine.press("esc")
        machine.wait_for_text_to_go(KNOWN_ANSWER, DIALOG_TITLE, timeout=PROMPTLY)
        return True
    return False


def open_setup(machine, setup):
    machine.press("del")
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR)


def advanced_mode(machine, setup):
    open_setup(machine, setup)
    machine.press("f7")
    machine.wait_for_text("Last Modified", BOTTOM_BAR)


# (the case, how to come to the moment before its animation, the key that starts it, the keys mashed meanwhile)
CASES = [
    ("logo", None, None, AT_POST),
    ("setup opening", None, "del", IN_SETUP),
    ("tab slides", advanced_mode, "right", IN_SETUP),
    ("dialog opening", open_setup, "f5", IN_SETUP),
    ("boot popup", open_setup, "f8", IN_THE_BOOT_POPUP),
    ("tuning wizard", open_setup, "f11", IN_SETUP),
]


def come_to(machine, setup, case, prepare, start):
    """Switches on, comes to the moment of the case, and starts its animation."""
    machine.power_on()
    if case == "logo":
        machine.wait_until(lambda: (screen := machine.screen()).width == SCREEN_WIDTH and screen.getbbox(), "the logo")
        return
    machine.wait_for_log("launcher: handshake")
    if prepare:
        prepare(machine, setup)
    machine.press(start)


@pytest.mark.parametrize(("case", "prepare", "start", "keys"), CASES, ids=[case for case, *_ in CASES])
def test_keys_mashed(machine, setup, case, prepare, start, keys):
    """Each case starts twice from the same flash: once with no more keys, for what the start itself stores.

    A first start leaves what the firmware makes once, with the time in it (its network stack's client ids).
    """
    seconds = POST_SECONDS if case == "logo" else FOR_EVER
    machine.set_variable("SetupTimeout", ENGINE, struct.pack("<H", seconds), HIDDEN_FROM_THE_OPERATING_SYSTEM)
    machine.start()
    machine.wait_for_log("launcher: handshake")
    time.sleep(FIRST_START_SETTLES)
    machine.power_off()
    flash = machine.state.flash
    kept = flash.with_name("before.fd")
    shutil.copyfile(flash, kept)
    outcomes = []
    for strikes in (0, STRIKES):
        shutil.copyfile(kept, flash)
        come_to(machine, setup, case, prepare, start)
        machine.mash(strikes, seed=case, keys=keys)
        name = f"faults/mashed_{case.replace(' ', '_')}"
        if strikes:
            machine.save_screenshot(name)
        if case == "logo":
            machine.press_until("del", lambda: machine.find_text("Search on FAQ", BOTTOM_BAR))
        assert answers(machine), "setup does not answer"
        assert not [event for event in machine.qmp.events if event["event"] == "RESET"]
        outcomes.append(variable_store.live(machine.state.flash))
        if strikes:
            machine.save_screenshot(f"{name}_then")
        machine.power_off()
    assert changed(*outcomes) == {}
