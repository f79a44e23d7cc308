"""Boot options, their hot keys and drive passwords, against the stock firmware's real drivers."""

import struct
import zlib

import pytest

from harness.variable_store import GLOBAL_VARIABLE
from sample_machine import BUILD

ENGINE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
SECURE_DRIVE = "7D1E6B38-52A4-4C9F-8E07-B3F9A6145CD2"
BOOT_SERVICES_ONLY = 3
MBR_SIGNATURE = slice(440, 444)
LOADER_MENU = "Reboot Into Firmware Interface"
ONE_KEY, SCAN_F5 = 1 << 30, 0x0F


def ucs2(text):
    return f"{text}\0".encode("utf-16le")


def node(kind, subtype, data=b""):
    return struct.pack("<BBH", kind, subtype, 4 + len(data)) + data


def load_option(description, *nodes):
    path = b"".join(nodes) + node(0x7F, 0xFF)
    return struct.pack("<IH", 1, len(path)) + ucs2(description) + path


def installed_system(disk, file=r"\EFI\BOOT\BOOTX64.EFI"):
    """An option as an operating system writes it: the partition's signature, and a file."""
    with open(disk.path, "rb") as image:
        signature = image.read(512)[MBR_SIGNATURE]
    return load_option("OS", node(4, 1, struct.pack("<IQQ16sBB", 1, 0, 0, signature, 1, 1)),
                       node(4, 4, ucs2(file)))


def set_timeout(machine, seconds):
    machine.set_variable("SetupTimeout", ENGINE, struct.pack("<H", seconds), BOOT_SERVICES_ONLY)


@pytest.fixture
def locked_machine(machine):
    set_timeout(machine, 0)
    machine.set_variable("SampleDrivePasswords", SECURE_DRIVE, struct.pack("<II", zlib.crc32(b"secret"), 0),
                         BOOT_SERVICES_ONLY)
    machine.start(app="boot_probe")
    machine.wait_for_console("Enter User password:")
    return machine


def test_malformed_options_are_dropped_and_a_short_path_boots(machine):
    set_timeout(machine, 0)
    machine.set_variable("Boot0008", GLOBAL_VARIABLE, installed_system(machine.disk)[:-3])
    machine.set_variable("Boot0009", GLOBAL_VARIABLE, installed_system(machine.disk))
    machine.set_variable("BootOrder", GLOBAL_VARIABLE, struct.pack("<2H", 8, 9))
    machine.start(app="boot_probe")
    machine.wait_for_console(LOADER_MENU)

    assert "probe: booting 0009, drive unlocked and frozen" in machine.log()
    assert machine.variable("BootOrder") == struct.pack("<3H", 9, 1, 2)
    assert ucs2("UEFI: Hard Disk") in machine.variable("Boot0001")
    assert ucs2("UEFI: USB Stick") in machine.variable("Boot0002")
    assert not any(machine.variable(name) for name in ("Boot0000", "Key0000", "Key0001"))


def test_boot_next_counts_once_and_a_failing_option_falls_through(machine):
    set_timeout(machine, 0)
    machine.disk.write("loader.efi", (BUILD / "loader_app.efi").read_bytes())
    for name, file in (("Boot0007", r"\missing.efi"), ("Boot0008", r"\loader.efi"), ("Boot0009", r"\loader.efi")):
        machine.set_variable(name, GLOBAL_VARIABLE, installed_system(machine.disk, file))
    machine.set_variable("BootOrder", GLOBAL_VARIABLE, struct.pack("<3H", 7, 8, 9))
    machine.set_variable("BootNext", GLOBAL_VARIABLE, struct.pack("<H", 9))
    machine.start()
    assert machine.wait_for_log("loader: (.*) end")[1] == "current=0009 next=none logo"
    machine.power_cycle()
    assert machine.wait_for_log("loader: (.*) end")[1] == "current=0008 next=none logo"


def test_a_key_option_boots_its_option(machine):
    option = installed_system(machine.disk)
    set_timeout(machine, 0xFFFF)
    machine.set_variable("Boot0009", GLOBAL_VARIABLE, option)
    machine.set_variable("BootOrder", GLOBAL_VARIABLE, struct.pack("<2H", 1, 9))
    machine.set_variable("Key0009", GLOBAL_VARIABLE, struct.pack("<IIHHH", ONE_KEY, zlib.crc32(option), 9, SCAN_F5, 0))
    machine.start(app="boot_probe")
    machine.wait_for_log("launcher: handshake")
    machine.press_until("f5", lambda: "probe: booting" in machine.log())
    assert "probe: booting 0009" in machine.log()


def test_a_locked_drive_asks_for_its_password(locked_machine):
    locked_machine.type("guess\n")
    locked_machine.wait_for_console("Invalid Password")
    locked_machine.type("\nsecret")
    locked_machine.save_screenshot("drive_password")
    locked_machine.press("enter")
    locked_machine.wait_for_log("probe: booting 0001, drive unlocked and frozen")
    assert "secret" not in locked_machine.console()


def test_the_boot_goes_on_without_a_drive_that_stays_locked(locked_machine):
    locked_machine.press("esc")
    locked_machine.wait_for_console("HDD is Locked")
    locked_machine.press("enter")
    locked_machine.wait_for_log("probe: booting 0001, drive locked")
