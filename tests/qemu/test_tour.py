"""Walks through every page of the setup: by the mouse on two displays, and by the keys in Russian.

Each page must open, and leaves a screenshot in build/screenshots/tour/ for a person to look at.
"""

import shutil
import time

import pytest
from PIL import ImageChops

from sample_machine import BUILD

from harness import ocr
from harness.setup import BOTTOM_BAR, MENU, TABS, TOP_BAR

TITLE = (200, 0, 1024, 40)
BOX = (190, 220, 850, 650)
LANGUAGES = (200, 70, 460, 280)
TILES = (0, 600, 1024, 768)
BACK_ARROW = (64, 104)
METHOD_NEXT = (512, 535)
# Rows of the language list: English, Français, Deutsch, Español, Русский, ...
GERMAN_ROW, RUSSIAN_ROW = 2, 4
# The longest of the slides and fades, with room for a busy host.
ANIMATIONS = 1.5
# A page that opens at all opens well within this.
WAIT = 30
TAB_NAMES = ["My Favorites", "Main", "Tuning", "Advanced", "Monitor", "Boot", "Tool", "Exit"]


class Tour:
    """The setup's verbs at any screen height. Boxes are written for 768 lines and scaled to the screen."""

    def __init__(self, machine, height, folder):
        self.machine = machine
        self.height = height
        self.folder = folder
        self.missed = []

    def box(self, area):
        left, top, right, bottom = area
        return left, top * self.height // 768, right, bottom * self.height // 768

    def click(self, text, area=None):
        self.machine.click(*self.machine.wait_for_text(text, area and self.box(area), WAIT))

    def see(self, text, name, area=None):
        """Waits for the text, if any, and keeps a picture of the page once its animations have ended."""
        if text:
            self.machine.wait_for_text(text, area and self.box(area), WAIT)
        # Live values keep some pages moving for ever, so rest is not waited for.
        time.sleep(ANIMATIONS)
        self.machine.save_screenshot(f"tour/{self.folder}/{name}")

    def click_at(self, x, y):
        """Clicks a place of the design, for a button whose caption is too small to read on the smaller screen."""
        self.machine.click(x, y * self.height // 768)

    def gone(self, text, area=None):
        self.machine.wait_for_text_to_go(text, area and self.box(area), WAIT)

    def stop(self, name, visit):
        """Runs one visit; a page that does not open is noted, and the walk goes on from Advanced Mode."""
        try:
            visit()
        except AssertionError as fault:
            self.missed.append(f"{name}: {str(fault).splitlines()[0]}")
            self.machine.save_screenshot(f"tour/{self.folder}/missed_{name}")
            self.back_to_advanced_mode()

    def back_to_advanced_mode(self):
        for _ in range(4):
            if self.machine.find_text("Last Modified", self.box(BOTTOM_BAR)) and \
                    not self.machine.find_text("Cancel", self.box(BOX)):
                return
            if self.machine.find_text("Advanced Mode(F7)", self.box(BOTTOM_BAR)):
                self.click("Advanced Mode(F7)", BOTTOM_BAR)
                continue
            self.machine.press("esc")
            if self.machine.find_text("Quit without saving", self.box(BOX)):
                self.click("Cancel", BOX)


def visit_ky_mode(tour):
    tour.see("WFan Control", "ky_mode")
    for button, text, name in [("Default(F5)", "Load Optimized Defaults", "ky_defaults"),
                               ("Save & Exit(F10)", "Save configuration", "ky_review"),
                               ("Boot Menu(F8)", "Boot Menu", "ky_boot_menu")]:
        tour.click(button)
        tour.see(text, name, BOX)
        tour.click("Cancel", BOX)
        tour.gone(text, BOX)
    tour.click("WFan Control")
    tour.see("Optimize All", "ky_fans")
    tour.click("Exit (ESC)")
    tour.see("Advanced Mode(F7)", "ky_mode_again", BOTTOM_BAR)
    tour.click("Advanced Mode(F7)", BOTTOM_BAR)
    tour.see("Last Modified", "advanced_mode", BOTTOM_BAR)


def visit_tabs(tour):
    for name in TAB_NAMES:
        tour.click(name, TABS)
        # The underline of the chosen tab puts the reading of its name off.
        tour.see(None, "tab_" + name.replace(" ", "_").lower())


def visit_header(tour):
    tour.click("English", TOP_BAR)
    tour.see("Deutsch", "languages")
    tour.click("English", LANGUAGES)
    tour.gone("Deutsch")

    for button, text, name, leave in [("MyFavorite(F3)", "Setup Tree Map", "favourites", "Exit (ESC)"),
                                      ("Wfan Control(F6)", "Optimize All", "fans", "Exit (ESC)"),
                                      ("Hot Keys", "General Help", "hot_keys", "Cancel")]:
        tour.click(button, TOP_BAR)
        tour.see(text, name)
        tour.click(leave)
        tour.gone(text)

    tour.click("OREN ON/OFF(F4)", TOP_BAR)
    tour.see("Stealth Mode", "lighting")
    tour.machine.press("esc")
    # The button's tip names the modes as well.
    tour.machine.move(512, 650 * tour.height // 768)
    tour.gone("Stealth Mode")


def visit_wizard(tour):
    tour.click("KY Tuning Wizard(F11)", TOP_BAR)
    tour.see("Current System Configuration", "wizard")
    for choice, text, name in [(None, "Select your computer usage", "wizard_usage"),
                               ("Daily Computing", "cooling system", "wizard_cooling"),
                               ("Tower cooler", "CPU performance", "wizard_result")]:
        if choice:
            tour.click(choice)
        tour.click("Next")
        tour.see(text, name)
    tour.click("RAID")
    tour.see("From AHCI to RAID", "wizard_raid")
    tour.click("Cancel")
    tour.gone("From AHCI to RAID")


def visit_bottom_bar(tour):
    tour.click("Last Modified", BOTTOM_BAR)
    tour.see("Last modified", "last_modified", BOX)
    tour.click("Cancel", BOX)
    tour.gone("Last modified", BOX)


def open_row(tour, tab, row):
    tour.click(tab, TABS)
    tour.see(row, f"tab_{tab.lower()}", MENU)
    tour.click(row, MENU)


def visit_main_tab(tour):
    open_row(tour, "Main", "Security")
    tour.see("Administrator Password", "security", MENU)
    tour.click("Administrator Password", MENU)
    tour.see("Confirm New Password", "password", BOX)
    tour.machine.press("esc")
    tour.gone("Confirm New Password", BOX)


def visit_tool_tab(tour):
    open_row(tour, "Tool", "Flash 3 Utility")
    tour.see("select the BIOS update method", "flash_method", BOX)
    tour.click("via Internet", BOX)
    tour.click_at(*METHOD_NEXT)
    # The network drivers of the sample board are off until this is answered.
    tour.see("enables the network-related items", "flash_network_notice", BOX)
    tour.click("Cancel", BOX)
    tour.click("via Storage", BOX)
    tour.click_at(*METHOD_NEXT)
    tour.see("Folder", "flash")
    tour.click("Exit", (700, 640, 1024, 768))
    tour.see("want to leave", "flash_leave", BOX)
    tour.click("Ok", BOX)
    tour.see("Last Modified", "after_flash", BOTTOM_BAR)

    for row, text, name in [("Secure Erase", "SSD Name", "secure_erase"),
                            ("Overclocking Profile", "File Path", "oc_profile")]:
        open_row(tour, "Tool", row)
        tour.see(text, name)
        tour.machine.press("esc")
        tour.see("Do you want to", name + "_leave", BOX)
        tour.machine.click(*tour.machine.wait_until(
            lambda: tour.machine.find_text("Yes", tour.box(BOX)) or tour.machine.find_text("Ok", tour.box(BOX)),
            "the first button"))
        tour.see("Last Modified", "after_" + name, BOTTOM_BAR)

    for row, text, name in [("SPD Information", "Module Type", "spd"), ("Graphics Card Information", "PCIe", "slots")]:
        open_row(tour, "Tool", row)
        tour.see(text, name, MENU)
        tour.machine.press("esc")  # Up to the tab, which a click on the tab does not do.


def visit_start_screen(tour):
    tour.machine.press("esc")
    tour.see("Quit without saving", "quit", BOX)
    tour.click("Ok", BOX)
    tour.see("Continue Boot", "start")
    for tile, text, name in [("Boot Menu", "Hard Disk", "boot_page"), ("Boot Order", "Drag a device", "boot_order")]:
        tour.click(tile, TILES)
        tour.see(text, name)
        tour.click_at(*BACK_ARROW)
        tour.see("Save configuration and exit", name + "_leave", BOX)
        tour.click("Ok", BOX)
        tour.see("Continue Boot", "start_again")
    tour.click("Setup", TILES)
    tour.see("Search on FAQ", "setup_again", BOTTOM_BAR)


# Both displays offer 1024 x 768, which setup takes; the VGA device's first mode of that width is 1024 x 600.
# The layouts of a smaller screen are toured on the host.
@pytest.mark.parametrize("display", ["ramfb", "VGA"])
def test_every_page_opens_by_mouse(machine, setup, monkeypatch, display):
    shutil.rmtree(BUILD / "screenshots" / "tour" / display, ignore_errors=True)
    machine.start(display=display)
    setup.interrupt_post("del")
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR, WAIT)
    height = machine.screen().height
    # A smaller screen's letters are too small for the reader at the usual enlargement.
    if height < 768:
        monkeypatch.setattr(ocr, "SCALE", 3)
    tour = Tour(machine, height, display)
    tour.see("Search on FAQ", "first_page", BOTTOM_BAR)
    if not machine.find_text("Last Modified", tour.box(BOTTOM_BAR)):
        tour.stop("ky_mode", lambda: visit_ky_mode(tour))
    for name, visit in [("tabs", visit_tabs), ("header", visit_header), ("wizard", visit_wizard),
                        ("bottom_bar", visit_bottom_bar), ("main_tab", visit_main_tab),
                        ("tool_tab", visit_tool_tab), ("start_screen", visit_start_screen)]:
        tour.stop(name, lambda: visit(tour))
    assert not tour.missed, "\n".join(tour.missed)


# Keys that open a page from Advanced Mode, and keys that leave it again. The tabs come first, from the left.
KEY_STOPS = [
    *[(["right"], [], f"tab_{tab}") for tab in range(1, len(TAB_NAMES))],
    (["f1"], ["esc"], "hot_keys"),
    (["f3"], ["esc"], "favourites"),
    (["f4"], ["esc"], "lighting"),
    (["f5"], ["esc"], "defaults"),
    (["f6"], ["esc"], "fans"),
    (["f10"], ["esc"], "review"),
    (["f11"], ["esc"], "wizard"),
    (["f12"], ["esc"], "screen_capture"),
    (["f7"], ["f7"], "ky_mode"),
]
# The page less the clock and the monitor panel, which change by themselves; the share of its pixels that even
# the smallest popup changes, and that the seconds of the time on the Main tab do not.
STILL = (0, 81, 837, 768)
OPENED, RESTORED = 0.01, 0.005


def changed_share(before, after):
    difference = ImageChops.difference(before, after).convert("L").point(lambda level: level > 16 and 255)
    return difference.histogram()[255] / (before.width * before.height)


def choose_russian(machine):
    """By the language list, whose rows the reader can find only where they are Latin."""
    machine.click_text("English", TOP_BAR)
    english = machine.wait_for_text("English", LANGUAGES)
    german = machine.wait_for_text("Deutsch", LANGUAGES)
    pitch = (german[1] - english[1]) // GERMAN_ROW
    machine.click(english[0], english[1] + RUSSIAN_ROW * pitch)
    machine.wait_for_text_to_go("Search on FAQ", BOTTOM_BAR)


def test_every_page_opens_by_keyboard_in_the_longest_language(machine, setup):
    """Russian needs the most room. The reader knows no Cyrillic, so a page counts as open when it has
    changed much of the screen, and as left when the screen is as it was."""
    shutil.rmtree(BUILD / "screenshots" / "tour" / "russian", ignore_errors=True)
    setup.enter_advanced_mode()
    choose_russian(machine)
    # The language outlives the reset, and setup comes back with the focus on the page, not on the language
    # button, so that the arrows move between the tabs.
    machine.reset()
    setup.interrupt_post("del")
    machine.wait_for_text("FAQ", BOTTOM_BAR)
    if machine.find_text("KY", TITLE):
        machine.press("f7")
        time.sleep(ANIMATIONS)

    missed = []
    for opening, leaving, name in KEY_STOPS:
        before = machine.screen(STILL)
        machine.press(*opening)
        try:
            machine.wait_until(lambda: changed_share(before, machine.screen(STILL)) > OPENED, f"{name} to open",
                               WAIT)
            time.sleep(ANIMATIONS)
            machine.save_screenshot(f"tour/russian/{name}")
            if leaving:
                machine.press(*leaving)
                machine.wait_until(lambda: changed_share(before, machine.screen(STILL)) < RESTORED,
                                   f"{name} to go", WAIT)
        except AssertionError as fault:
            missed.append(f"{name}: {str(fault).splitlines()[0]}")
            machine.save_screenshot(f"tour/russian/missed_{name}")
    assert not missed, "\n".join(missed)
