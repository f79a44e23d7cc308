"""Screen capture, the O.C. profiles and SSD Secure Erase."""

import io
import re

from PIL import Image, ImageChops

from harness.devices import plug_stick
from harness.setup import TABS

BOX = (200, 229, 824, 579)
DRIVE_ROWS = (0, 190, 1024, 320)


def answer(machine, question):
    machine.wait_for_text(question, BOX)
    machine.press("enter")


def test_f12_saves_the_page_to_the_stick(machine, setup):
    setup.enter_advanced_mode()
    setup.open_tab("Boot")
    # Below the clock and beside the sensors, nothing moves: the Main tab would show the time.
    still = (0, TABS[1], TABS[2], 700)
    page = machine.screen(still)
    machine.press("f12")
    answer(machine, "Please select the USB flash drive")
    answer(machine, "Screen Capture Successfully")

    [name] = machine.stick.list()
    assert re.fullmatch(r"\d{12}\.BMP", name)
    with Image.open(io.BytesIO(machine.stick.read(name))) as picture:
        assert not ImageChops.difference(picture.convert("RGB").crop(still), page).getbbox()


def test_f12_fails_on_a_full_stick_and_without_one(machine, setup):
    machine.stick.write("FILLER", bytes(61 << 20))
    setup.enter()
    machine.press("f12")
    answer(machine, "Please select the USB flash drive")
    answer(machine, "out of resources")
    assert machine.stick.list() == ["FILLER"]

    machine.qmp.execute("device_del", id="stick")
    machine.reset()
    machine.wait_until(lambda: not machine.find_text("Search on FAQ"), "setup to be gone")
    setup.enter()
    machine.press("f12")
    machine.wait_for_text("Screen Capture Failed", BOX)


def test_a_stick_keeps_its_name_and_is_said_to_be_gone_once_pulled(machine, setup):
    setup.enter()
    disk = machine.disk.list()
    # The sizes of the disk and the stick as the boot list gives them.
    machine.wait_for_text("QEMU HARDDISK (64MB)")
    machine.wait_for_text("USB Stick (64MB)")
    machine.press("f12")
    machine.wait_for_text("fs1:\\ [USB 64 MB]", BOX)
    machine.press("enter")
    answer(machine, "Image saved in fs1:\\")

    # Pulled while its list is shown.
    machine.press("f12")
    machine.wait_for_text("Please select the USB flash drive", BOX)
    machine.qmp.execute("device_del", id="stick")
    machine.press("enter")
    answer(machine, "The USB flash drive has been removed")

    # Plugged in again, it comes after the disk; pulled as the capture is written, at the file system's raised
    # priority, each transfer waits for the controller's time-out, so that only one may meet it.
    plug_stick(machine, machine.stick, "stick-again")
    machine.press_until("f12", lambda: machine.find_text("Please select the USB flash drive", BOX))
    machine.wait_for_text("fs2:\\ [USB", BOX)
    machine.press("enter")
    machine.qmp.execute("device_del", id="stick-again")
    machine.wait_for_text("The USB flash drive has been removed", BOX)
    machine.save_screenshot("capture_stick_pulled")
    machine.press("enter")
    machine.press("f12")
    answer(machine, "Please ensure that USB flash drive")
    machine.wait_for_text("Search on FAQ")
    assert machine.disk.list() == disk
    assert all(name.endswith(".BMP") for name in machine.stick.list())


def test_a_profile_restores_the_settings(machine, setup):
    def open_profiles():
        setup.open_tab("Tool")
        setup.open("Overclocking Profile")
        machine.wait_for_text("File Path")

    def save(key):
        machine.press(key)
        machine.wait_for_text("to the USB drive", BOX)
        machine.type("oc1\n")
        answer(machine, "saved successfully")

    def leave_for_boot_tab():
        machine.press("esc")
        answer(machine, "Do you want to exit")
        setup.open_tab("Boot")

    machine.stick.write("oc1.CMO", bytes(1 << 20))  # A longer one, to be replaced.
    setup.enter_advanced_mode()
    open_profiles()
    save("f2")
    save("ctrl+f2")
    assert sorted(machine.stick.list()) == ["oc1.CMO", "oc1_setting.txt"]
    assert "\r\nFast Boot [Enabled]\r\n" in machine.stick.read("oc1_setting.txt").decode("utf-16")
    leave_for_boot_tab()
    setup.choose("Fast Boot", -1)
    setup.wait_for_value("Fast Boot", "Disabled")

    open_profiles()
    machine.save_screenshot("oc_profile")
    machine.click_text("CMO", (264, 250, 1008, 584))
    answer(machine, "Do you want to load")
    answer(machine, "loaded successfully")
    leave_for_boot_tab()
    setup.wait_for_value("Fast Boot", "Enabled")


def test_a_frozen_drive_is_erased_after_the_reset(machine, setup):
    setup.enter_advanced_mode()
    setup.open_tab("Tool")
    setup.open("Secure Erase")
    machine.wait_for_text("Frozen", DRIVE_ROWS)
    machine.save_screenshot("secure_erase")
    machine.click_text("Frozen", DRIVE_ROWS)
    answer(machine, "backed up")
    answer(machine, "is frozen")
    machine.wait_for_event("RESET")

    drive = machine.wait_for_text("Sample SSD 250", DRIVE_ROWS)
    assert machine.variable("SecureErase") == b"\0"
    machine.click(*drive)
    answer(machine, "delete all partitions")
    machine.wait_for_text("be recoverable", BOX)
    machine.press("left", "enter")  # The last warning starts on "Cancel".
    machine.wait_for_text("Progress", BOX)
    machine.save_screenshot("secure_erase_progress")
    answer(machine, "completed successfully")
    machine.wait_for_event("RESET")


def test_the_pointer_alone_saves_a_profile(machine, setup):
    bottom = (380, 700, 1024, 750)
    setup.enter_advanced_mode()
    setup.open_tab("Tool")
    setup.open("Overclocking Profile")
    machine.click_text("Save Profile", bottom)
    machine.wait_for_text("File name", BOX)
    machine.type("oc2")
    machine.save_screenshot("oc_profile_name")
    machine.click_text("Ok", BOX)
    machine.wait_for_text("saved successfully", BOX)
    machine.move(100, 400)  # The pointer would hide the next box's button.
    machine.click_text("Ok", BOX)
    machine.wait_for_text_to_go("saved successfully", BOX)
    assert machine.stick.list() == ["oc2.CMO"]
