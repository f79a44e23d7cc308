"""The dialogs of the graphical setup, and the start screen."""

import struct

import pytest

from sample_machine import BUILD

from harness.setup import BOTTOM_BAR

GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
BAND = (190, 230, 850, 578)
TILES = (0, 650, 1024, 690)
CLOCK = (124, 52)
DATE_TIME_BAND = (0, 216, 1024, 567)
ADMINISTRATOR_IMAGE = slice(40, 80)


POPUP_COLUMN = (256, 768)
PANEL_GREY = (0x2B, 0x2C, 0x2D)
RULE_GREY = (0x77, 0x77, 0x77)
RULE_TO_LIST = 7
LIST_HEIGHT = 308  # with the frame around its rows
BUTTONS_Y = 315  # below the list's top
MBR_SIGNATURE = slice(440, 444)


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


def loader_option(disk, name):
    """An option for the loader on the disk's first partition, as an operating system writes one."""
    with open(disk.path, "rb") as image:
        signature = image.read(512)[MBR_SIGNATURE]
    path = (struct.pack("<BBHIQQ16sBB", 4, 1, 42, 1, 0, 0, signature, 1, 1)
            + struct.pack("<BBH", 4, 4, 4 + len("\\loader.efi\0") * 2) + "\\loader.efi\0".encode("utf-16-le")
            + b"\x7f\xff\x04\x00")
    return struct.pack("<IH", 1, len(path)) + f"{name}\0".encode("utf-16-le") + path


def long_names_at_the_popup(machine, setup, count):
    """Options named at length for the loader, and the popup open on them."""
    machine.disk.write("loader.efi", (BUILD / "loader_app.efi").read_bytes())
    for number in range(count):
        name = f"Option {number} " + "with a name that goes on and on " * 4
        machine.set_variable(f"Boot{0x40 + number:04X}", GLOBAL_VARIABLE, loader_option(machine.disk, name))
    machine.set_variable("BootOrder", GLOBAL_VARIABLE, struct.pack(f"<{count}H", *range(0x40, 0x40 + count)))
    setup.interrupt_post("f8")
    machine.wait_for_text("Option 0", BAND)


def popup_parts(screen):
    """The panel's rows, the list's and the highlighted row's, all found by their colours."""
    left, _ = POPUP_COLUMN
    panel = [y for y in range(screen.height) if screen.getpixel((100, y)) == PANEL_GREY]
    rule = next(y for y in range(panel[0], panel[-1]) if screen.getpixel((left + 100, y)) == RULE_GREY)
    list_top = rule + RULE_TO_LIST
    # The highlight is the one red thing at the column's edge.
    highlight = [y for y in range(panel[0], panel[-1] + 1)
                 if (lambda r, g, b: r > g + 40)(*screen.getpixel((left + 4, y)))]
    return (panel[0], panel[-1]), (list_top, list_top + LIST_HEIGHT), highlight


def is_white(pixel):
    return min(pixel) > 200


def scroll_bar(screen, rows):
    """The left edge of the bar, a long white stroke at the list's right edge; None without one."""
    _, right = POPUP_COLUMN
    for x in range(right - 16, right):
        column = "".join("w" if is_white(screen.getpixel((x, y))) else "." for y in range(*rows))
        if "w" * 24 in column:
            return x
    return None


@pytest.mark.parametrize("count", [6, 12])
def test_long_names_stay_inside_the_boot_popup_and_its_list(machine, setup, count):
    long_names_at_the_popup(machine, setup, count)
    left, right = POPUP_COLUMN
    for downs in range(count + 4):
        screen = machine.screen()
        (_, panel_bottom), (list_top, list_bottom), highlight = popup_parts(screen)
        below_the_panel = screen.crop((0, panel_bottom + 1, 1024, 768))
        assert len(set(below_the_panel.getdata())) == 1, f"drawn below the panel after {downs} Downs"
        above_the_buttons = screen.crop((left, list_bottom + 1, right, list_top + BUTTONS_Y - 2))
        assert set(above_the_buttons.getdata()) == {PANEL_GREY}, f"rows over the buttons after {downs} Downs"
        assert highlight, f"no highlighted row after {downs} Downs"
        assert list_top <= highlight[0] and highlight[-1] <= list_bottom, f"row outside the list: {downs} Downs"
        bar = scroll_bar(screen, (list_top, list_bottom))
        if bar:
            beside_the_bar = screen.crop((bar - 4, highlight[0], bar, highlight[-1] + 1))
            assert not any(map(is_white, beside_the_bar.getdata())), f"text under the bar: {downs} Downs"
        if downs == 3:
            machine.save_screenshot(f"boot_popup_{count}_long_names")
        machine.press("down")
    assert machine.find_text("Enter Setup", (left, list_top, right, list_bottom))


def test_ok_in_the_boot_popup_boots_the_highlighted_option(machine, setup):
    long_names_at_the_popup(machine, setup, 3)
    machine.press("down")
    _, (list_top, _), _ = popup_parts(machine.screen())
    machine.click(560, list_top + BUTTONS_Y + 15)
    assert machine.wait_for_log("loader: (.*) end")[1].startswith("current=0041")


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
    machine.press("left", "enter")  # from "Cancel", where the question starts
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
