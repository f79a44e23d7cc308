"""The dialogs of the graphical setup, and the start screen."""

import struct

from sample_machine import BUILD

from harness.setup import BOTTOM_BAR

GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
BAND = (190, 230, 850, 578)
TILES = (0, 650, 1024, 690)
CLOCK = (124, 52)
DATE_TIME_BAND = (0, 216, 1024, 567)
ADMINISTRATOR_IMAGE = slice(40, 80)


def disabled_option(name):
    path = b"\x04\x04\x0a\x00" + "\\x\0".encode("utf-16-le") + b"\x7f\xff\x04\x00"
    return struct.pack("<IH", 0, len(path)) + f"{name}\0".encode("utf-16-le") + path


def test_the_popup_at_post_hides_a_disabled_option_and_boots_the_chosen_one(machine, setup):
    machine.set_variable("Boot0020", GLOBAL_VARIABLE, disabled_option("Sleeping Beauty"))
    machine.stick.write("EFI/BOOT/BOOTX64.EFI", (BUILD / "shell.efi").read_bytes())
    setup.interrupt_post("f8")
    machine.wait_for_text("Hard Disk", BAND)
    assert not machine.find_text("Sleeping Beauty", BAND)
    machine.click_text("USB Stick", BAND)
    machine.wait_for_console("UEFI Interactive Shell")


def test_another_drivers_boxes_appear_in_the_graphical_setup(machine, setup):
    machine.start(app="boxes")
    setup.interrupt_post("del")
    machine.wait_for_text("Progress: 40%", BAND)
    machine.press("space")
    machine.wait_for_text("The cable is out", BAND)
    machine.click(725, 551)
    machine.wait_for_log("boxes: no")


def test_the_administrator_password_is_set_used_and_cleared(machine, setup):
    def open_editor():
        setup.open_tab("Main")
        setup.open("Security")
        setup.open("Administrator Password")
        machine.wait_for_text("Confirm New Password", BAND)

    setup.enter_advanced_mode()
    open_editor()
    machine.click(600, 365)
    for column, row in (2, 1), (3, 1), (4, 1):  # "qwe" on the on-screen keyboard
        machine.click(260 + 36 * column, 628 + 30 * row)
    machine.save_screenshot("password_editor")
    machine.type("\nqwe\n\n")
    machine.wait_for_text_to_go("Confirm New Password", BAND)
    setup.settle()
    setup.save_and_reset("Administrator Password []->[********]")
    image = machine.variable("QELKVBSetup")[ADMINISTRATOR_IMAGE]
    assert any(image) and "qwe".encode("utf-16-le") not in image

    machine.press_until("del", lambda: "Enter Password" in machine.console())
    machine.type("qwe\n")
    setup.enter_advanced_mode()
    open_editor()
    machine.type("qwe\n\n\n\n")
    machine.wait_for_text("Clear Old Password", BAND)
    machine.press("enter")
    machine.wait_for_text_to_go("Clear Old Password", BAND)
    setup.save_and_reset("Administrator Password [********]->[]")
    assert not any(machine.variable("QELKVBSetup")[ADMINISTRATOR_IMAGE])


def open_start_screen(machine, setup):
    setup.enter_advanced_mode()
    machine.press("esc")
    machine.wait_for_text("Quit without saving?", BAND)
    machine.press("enter")
    machine.wait_for_text("Continue Boot", TILES)


def test_escape_leads_to_the_start_screen_and_its_tiles_back(machine, setup):
    open_start_screen(machine, setup)
    machine.save_screenshot("start_screen")
    machine.click_text("Boot Order", TILES)
    machine.wait_for_text("Drag a device", (90, 190, 320, 270))
    machine.press("esc", "enter")
    machine.click_text("Boot Menu", TILES)
    machine.wait_for_text("BBS Menu", (100, 80, 900, 130))
    machine.save_screenshot("boot_menu_page")
    machine.press("esc", "enter")
    machine.click_text("Setup", TILES)
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR)


def test_the_shell_tile_starts_the_shell_and_comes_back(machine, setup):
    open_start_screen(machine, setup)
    machine.click_text("EFI Shell", TILES)
    machine.wait_for_console("Shell>")
    machine.type("exit\n")
    machine.wait_for_text("Continue Boot", TILES)


def test_the_clock_opens_the_date_and_time_popup(machine, setup):
    setup.enter_advanced_mode()
    machine.click(*CLOCK)
    machine.wait_for_text("Use the arrow keys", DATE_TIME_BAND)
    machine.save_screenshot("date_and_time")
    machine.click_text("Cancel", DATE_TIME_BAND)
    machine.wait_for_text_to_go("Use the arrow keys", DATE_TIME_BAND)
