"""KY Flash 3 on the sample board, whose firmware has Secure Boot off."""

import re
import struct

import pytest

import pack_bios_image
from harness import ocr
from harness.setup import BOTTOM_BAR
from sample_machine import BUILD, SAMPLE_IMAGE, option_path
from signing import Key

ENTER_TOOL = ("EnterKyUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7")
NEXT_BOOT_MODE = ("NextBootMode", "5C07D9A3-E1B4-4F68-92AD-0B6E37F4C815")
WRITE_PROTECT = ("FlashWriteProtect", "9B1C64E7-3A58-4D02-B7F9-5E20C8A4D316")
FLASH_UPDATE, RECOVERY = 0x12, 0x20

BOX = (200, 229, 824, 579)
FOLDER = (328, 280, 992, 624)
STATUS = (16, 656, 512, 692)
BAR_START = (40, 714)
BOX_EDGE = (2, 570)
ORANGE = (0xF0, 0x80, 0x40)
PANEL_GREY = (0x2B, 0x2C, 0x2D)


def reported_versions(machine):
    return re.findall(r"firmware version (\d+)\n", machine.log())


def wait_for_next_boot(machine, timeout=90):
    machine.wait_for_event("RESET", timeout)
    machine.wait_until(lambda: len(reported_versions(machine)) == 2, "the next boot")


def open_stick(machine):
    """From the method page. The first drive is the one that QEMU starts the launcher from."""
    machine.wait_for_text("select the BIOS update method", BOX)
    machine.save_screenshot("flash_method")
    machine.press("enter", "enter")
    machine.wait_for_text_to_go("update method", BOX)
    machine.press("down", "enter")


def read_file(machine, name):
    _, y = machine.wait_for_text(name, FOLDER)
    machine.click(FOLDER[2] - 40, y)  # where the pointer hides no name
    machine.wait_for_text("want to read this file", BOX)
    machine.press("enter")


def dismiss(machine, message):
    machine.wait_for_text(message, BOX)
    machine.press("enter")
    machine.wait_for_text_to_go(message, BOX)


def test_signed_image_is_written(machine, setup):
    machine.stick.write(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes())
    setup.enter_advanced_mode()
    setup.open_tab("Tool")
    setup.open("Flash 3 Utility")
    open_stick(machine)
    machine.wait_for_text("KESTREL", FOLDER)
    machine.save_screenshot("flash_browser")
    read_file(machine, "KESTREL")
    machine.wait_for_text("Ver. 1301", BOX)
    machine.save_screenshot("flash_question")
    machine.press("left", "enter")  # The question starts on "Cancel".

    # These two screens pass in seconds, so they are read afterwards.
    machine.wait_for_pixel(*BAR_START, ORANGE)
    progress = machine.screen()
    machine.press("esc", "enter")  # Neither may be taken during the write.
    machine.wait_for_pixel(*BOX_EDGE, PANEL_GREY)
    success = machine.screen(BOX)
    # A host test holds it to five seconds; here a busy machine may stretch them.
    wait_for_next_boot(machine, timeout=30)
    progress.save(BUILD / "screenshots/flash_progress.png")
    assert ocr.find_text(progress.crop(STATUS), "Processing")
    assert ocr.find_text(success, "Update successfully! System will be reset!")
    assert reported_versions(machine) == ["1101", "1301"]
    assert machine.variable("VELKBIOSPath").decode("utf-16-le").rstrip("\0").endswith(":\\" + SAMPLE_IMAGE.name)


def test_nothing_is_written_after_a_failure(machine, tmp_path):
    key = Key(BUILD / "signing_key")
    driver = (BUILD / "flash_driver.efi").read_bytes()

    def image(signed_driver, **label):
        return pack_bios_image.pack(key, bytes(0x1000), signed_driver, "1301", "06/15/2018", **label)

    def flipped(data, offset):
        return data[:offset] + bytes([data[offset] ^ 1]) + data[offset + 1:]

    signed = key.sign_pe(driver)
    not_run = {"unsigned": image(driver), "stranger": image(Key(tmp_path).generate().sign_pe(driver)),
               "patched": image(flipped(signed, 0x1100))}
    not_accepted = {"payload": flipped(image(signed), 0x900), "relabelled": flipped(image(signed), 64),
                    "foreign": image(signed, model="ANOTHER BOARD")}
    for name, content in {**not_run, **not_accepted, "genuine": image(signed)}.items():
        machine.stick.write(f"{name}.cap", content)
    machine.set_variable(*ENTER_TOOL, b"\1", 3)
    machine.set_variable(*WRITE_PROTECT, b"\1")
    machine.start()
    open_stick(machine)

    for name in not_run:
        read_file(machine, name)
        dismiss(machine, "Selected file is not a UEFI BIOS")
    assert "flash driver: started" not in machine.log()
    for name in not_accepted:
        read_file(machine, name)
        dismiss(machine, "Selected file is not a proper BIOS")
    assert machine.log().count("flash driver: started") == len(not_accepted)

    read_file(machine, "genuine")
    machine.wait_for_text("really want to update", BOX)
    machine.press("left")
    dismiss(machine, "really want to update")
    dismiss(machine, "flash chip is write-protected")
    machine.press("esc")
    dismiss(machine, "want to leave")
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR)
    assert machine.variable("FlashContent") is None
    assert machine.variable(*ENTER_TOOL) == b"\0"


def test_what_is_too_deep_for_the_fat_driver_is_reported(machine):
    """The stock FAT driver opens nothing whose full path is longer than some 260 characters."""
    folders = [f"Level {level} " + "of a tree that goes deep " * 2 + "ok" for level in range(1, 6)]
    fourth = "/".join(folders[:4])
    machine.stick.write(f"{fourth}/KESTREL.CAP", SAMPLE_IMAGE.read_bytes())
    machine.stick.write(f"{fourth}/UNREADABLE-AS-ITS-PATH-IS-TOO-LONG.CAP", SAMPLE_IMAGE.read_bytes())
    machine.stick.write("/".join(folders) + "/beyond.cap", b"")
    machine.set_variable(*ENTER_TOOL, b"\1", 3)
    machine.set_variable(*WRITE_PROTECT, b"\1")
    machine.start()
    open_stick(machine)
    for level in range(1, len(folders) + 1):
        _, y = machine.wait_for_text(f"Level {level}", FOLDER)
        machine.click(FOLDER[2] - 40, y)
    machine.wait_for_text("This folder cannot be opened", BOX)
    machine.save_screenshot("flash_deep_folder")
    machine.press("enter")
    machine.wait_for_text_to_go("cannot be opened", BOX)
    read_file(machine, "UNREADABLE")
    dismiss(machine, "Reading failed")
    read_file(machine, "KESTREL")
    machine.wait_for_text("Ver. 1301", BOX)


def test_flash_update_boot_writes_its_capsule_unasked(machine):
    machine.set_variable(*NEXT_BOOT_MODE, struct.pack("<I", FLASH_UPDATE))
    machine.start(qemu_arguments=["-fw_cfg", f"name=opt/velk/capsule,file={option_path(SAMPLE_IMAGE)}"])
    wait_for_next_boot(machine)
    assert reported_versions(machine) == ["1101", "1301"]


@pytest.mark.parametrize("mode", [FLASH_UPDATE, RECOVERY])
def test_boot_without_a_capsule_shows_the_tool_and_leaves_by_a_reset(machine, mode):
    machine.set_variable(*NEXT_BOOT_MODE, struct.pack("<I", mode))
    machine.start()
    if mode == FLASH_UPDATE:
        dismiss(machine, "Update failed!")
    machine.wait_for_text("Help", STATUS)
    machine.press("esc")
    machine.wait_for_text("want to leave", BOX)
    machine.press("enter")
    wait_for_next_boot(machine)
    assert reported_versions(machine) == ["1101", "1101"]
