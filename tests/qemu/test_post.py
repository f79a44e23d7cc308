"""From power-on to a loader: the logo, the hot keys, the boot variables and the passwords."""

import hashlib
import struct
import time

import pytest

from harness import variable_store
from harness.setup import BOTTOM_BAR
from sample_machine import BUILD

ENGINE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
HIDDEN_FROM_THE_OPERATING_SYSTEM = 3
FOR_EVER = 0xFFFF
PROMPT = "Please press DEL or F2 to enter UEFI BIOS setting"
PROMPT_BOX = (200, 670, 824, 730)
SETUP_TEXT = "UEFI BIOS Utility"
BOOT_LIST = (256, 330, 768, 600)


def set_timeout(machine, seconds):
    machine.set_variable("SetupTimeout", ENGINE, struct.pack("<H", seconds), HIDDEN_FROM_THE_OPERATING_SYSTEM)


def hashed(password):
    salt = bytes(range(14))
    return b"\xff\xff" + salt + hashlib.pbkdf2_hmac("sha256", password.encode("utf-16le").ljust(40, b"\0"), salt, 20000, 24)


def test_logo_and_then_the_disks_own_loader(machine):
    set_timeout(machine, 5)
    machine.start()
    machine.wait_for_text(PROMPT, PROMPT_BOX)
    machine.save_screenshot("post_logo")
    machine.wait_for_console("Reboot Into Firmware Interface")

    # The loader sets OsIndications and resets.
    machine.press_until("enter", lambda: machine.log().count("launcher: handshake") == 2)
    machine.wait_for_text(SETUP_TEXT)
    assert machine.variable("OsIndications") == bytes(8)


def test_tab_leaves_a_logo_with_an_overclocking_notice(machine):
    store = bytearray(9562)
    store[0] = store[212] = 1
    struct.pack_into("<I", store, 59, 1_250_000)
    machine.set_variable("VARSTORE_OCMR_SETTINGS_NAME", "A3A3B874-7636-4182-BA1E-F52C584494E3", bytes(store))
    set_timeout(machine, FOR_EVER)
    machine.start()
    machine.wait_for_text("CPU overclocked by", (300, 420, 724, 470))
    machine.save_screenshot("post_overclocked")
    machine.press("tab")
    machine.wait_for_text("boot menu")
    machine.save_screenshot("post_text_screen")


@pytest.mark.parametrize("key", ["del", "f2", "dot"])
def test_setup_keys(machine, key):
    set_timeout(machine, FOR_EVER)
    machine.start()
    machine.wait_for_log("launcher: handshake")
    machine.press(key)
    machine.wait_for_text(SETUP_TEXT)


def test_a_refused_image_is_reported(machine):
    set_timeout(machine, 0)
    machine.start(app="refuse_images")
    machine.wait_for_text("Secure Boot Violation")
    machine.save_screenshot("post_secure_boot_violation")


def test_the_boot_menu_and_setup_are_whole_after_the_administrator_password(machine):
    machine.set_variable("QELKVBSetup", ENGINE, bytes(40) + hashed("admin") + b"\1",
                         HIDDEN_FROM_THE_OPERATING_SYSTEM)
    set_timeout(machine, FOR_EVER)
    machine.start()
    machine.wait_for_log("launcher: handshake")
    machine.press("f8")
    machine.wait_for_console("Enter Password")
    machine.type("admin\n")
    machine.wait_for_text("Enter Setup", BOOT_LIST)
    machine.save_screenshot("boot_popup_after_password")
    assert machine.screen().size == (1024, 768)
    machine.click_text("Enter Setup", BOOT_LIST)
    machine.wait_for_text("Search on FAQ", (0, 700, 1024, 740))
    machine.wait_for_text("Boot Priority")
    machine.save_screenshot("setup_after_boot_popup_password")


def test_three_wrong_passwords_boot_nothing_and_the_right_one_does(machine):
    machine.disk.write("EFI/BOOT/BOOTX64.EFI", (BUILD / "loader_app.efi").read_bytes())
    machine.set_variable("QELKVBSetup", ENGINE, hashed("user") + hashed("admin") + b"\2",
                         HIDDEN_FROM_THE_OPERATING_SYSTEM)
    set_timeout(machine, 0)
    machine.start()
    machine.wait_for_console("Enter Password")
    for attempt in (1, 2, 3):
        machine.type("wrong")
        machine.save_screenshot("post_password")
        machine.press("enter")
        machine.wait_until(lambda: machine.console().count("Invalid Password") == attempt, "the refusal")
        machine.press("enter")
    machine.type("user\n")
    time.sleep(3)
    machine.save_screenshot("post_password_refused")
    assert "launcher: handshake" not in machine.log()

    machine.power_cycle()
    machine.wait_for_console("Enter Password")
    machine.type("user\n")
    machine.wait_for_log("loader: current=")


# The keyboard's driver cannot start while Delete repeats, so the prompt starts it once the key is let go.
def test_the_password_can_be_typed_once_a_delete_held_from_power_on_is_let_go(machine):
    machine.set_variable("QELKVBSetup", ENGINE, hashed("user") + bytes(40) + b"\1", HIDDEN_FROM_THE_OPERATING_SYSTEM)
    set_timeout(machine, 0)
    machine.start()
    with machine.hold("del"):
        machine.wait_for_console("Enter Password", HANDSHAKE_AFTER_A_HELD_KEY)
        time.sleep(3)
    time.sleep(1)
    machine.type("user\n")
    machine.wait_for_console(LOADER_TEXT)


@pytest.mark.parametrize("presses", [0, 1, 3])
def test_ctrl_p_asks_a_management_engine_for_its_setup_once_and_f2_still_opens_ours(machine, presses):
    set_timeout(machine, FOR_EVER)
    machine.start(app="management_engine", app_first=True)
    machine.wait_for_log("launcher: handshake")
    if presses:
        # Struck together, they reach the keyboard's notifications in one walk of its list.
        chord = [{"type": "qcode", "data": key} for key in ("ctrl", "p")]
        machine.qmp.execute("input-send-event", events=[
            {"type": "key", "data": {"key": code, "down": down}}
            for _ in range(presses) for down, codes in ((True, chord), (False, chord[::-1])) for code in codes])
        # The console's graphics come back from a notification that closes its own event.
        machine.wait_for_log("me: the console shows graphics")
        assert machine.log().count("me: MEBX requested") == 1
    else:
        time.sleep(2)
        assert "me: MEBX requested" not in machine.log()
    machine.press("f2")
    machine.wait_for_text(SETUP_TEXT)


# Where POST ends with each key held as a keyboard's repeat sends it (a key-down every 50 ms and no key-up), from
# power-on or from the handshake, and then how it shows that it answers. The stock keyboard driver cannot start
# while a key with a two-byte code repeats, and Delete is one: held from power-on, it leaves the console without a
# keyboard. POST then holds its prompt while the key is held, past its timeout, and starts the keyboard once the
# key is let go, so that Delete struck again opens setup.
HELD_KEYS = [
    ("del", "power-on", "setup when struck again"),
    ("del", "handshake", "setup"),
    ("f2", "power-on", "setup"),
    ("kp_decimal", "power-on", "setup"),
    ("f8", "power-on", "boot menu"),
    ("esc", "power-on", "boot"),
    ("tab", "power-on", "text screen"),
    ("a", "power-on", "boot"),
]
LOADER_TEXT = "Reboot Into Firmware Interface"
BOOT_POPUP = (240, 230, 640, 420)
HELD_TIMEOUT = 5
# A key held from power-on costs the stock keyboard driver's start half a minute, more on a busy host.
HANDSHAKE_AFTER_A_HELD_KEY = 300


@pytest.mark.parametrize(("key", "since", "end"), HELD_KEYS, ids=[f"{key}-from-{since}" for key, since, _ in HELD_KEYS])
def test_a_held_key(machine, key, since, end):
    set_timeout(machine, HELD_TIMEOUT)
    machine.start()
    if since == "handshake":
        machine.wait_for_log("launcher: handshake")
    with machine.hold(key):
        machine.wait_for_log("launcher: handshake", HANDSHAKE_AFTER_A_HELD_KEY)
        if end == "setup":
            machine.wait_for_text(SETUP_TEXT)
        elif end == "boot menu":
            machine.wait_for_text("Please select boot device", BOOT_POPUP)
        elif end == "text screen":
            machine.wait_for_text("boot menu")
        elif end == "setup when struck again":
            time.sleep(HELD_TIMEOUT + 3)
            assert LOADER_TEXT not in machine.console()
            assert machine.find_text(PROMPT, PROMPT_BOX)
        machine.save_screenshot(f"post_held_{key}_from_{since}")
        # Where POST has ended, the key goes on repeating: it must store nothing there.
        before = variable_store.live(machine.state.flash) if end not in ("boot", "setup when struck again") else None
    if end == "setup when struck again":
        # As a person would, a moment after letting go.
        time.sleep(1)
        machine.press(key)
        machine.wait_for_text(SETUP_TEXT)
        end = "setup"
    if end == "setup":
        machine.press("f7")
        machine.wait_for_text("Last Modified", BOTTOM_BAR)
    else:
        if end == "boot menu":
            machine.press("esc")
        machine.wait_for_console(LOADER_TEXT)
        machine.save_screenshot(f"post_held_{key}_from_{since}_then")
    if before is not None:
        after = variable_store.live(machine.state.flash)
        assert sorted(name for name, vendor in before.keys() | after.keys()
                      if before.get((name, vendor)) != after.get((name, vendor))) == []
