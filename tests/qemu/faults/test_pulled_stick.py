"""The stick pulled at each step of each operation that uses it, on the stock firmware's USB and FAT drivers.

Each case plugs a stick of its own with the user's files, takes the operation to its step, and pulls the stick
there: between two steps, or inside a transfer of a stick that is slowed down for it. Setup must say what happened,
answer the next key, and leave alone every file and variable that the operation does not own.
"""

import random
import re
import tempfile
from collections import namedtuple
from pathlib import Path

import pytest

from harness import Machine, Setup
from harness.devices import (Stopwatch, file_hashes, new_stick, plug_stick, pull, pull_once_busy, slow_down,
                             transferred, variables)
from harness.setup import BOTTOM_BAR
from harness.update_server import zipped
from sample_machine import SAMPLE_IMAGE
from test_internet_update import PANEL, RELEASE, choose_connection, start_internet_update

# The cases of one board run one after another, on one worker.
ON_ONE_BOARD = pytest.mark.xdist_group("pulled_stick")

BOX = (200, 229, 824, 579)
FOLDER = (328, 280, 992, 624)
PROFILES = (264, 250, 1008, 584)
DRIVES = (32, 315, 280, 570)
USER_FILES = {"NOTES.TXT": b"the user's notes\r\n", "PHOTOS/HOLIDAY.BMP": random.Random(1).randbytes(300_000),
              "oc0.CMO": random.Random(2).randbytes(1 << 20), "KESTREL.CAP": SAMPLE_IMAGE.read_bytes()}
# The one call that meets the pull waits inside the stock stack for the controller's time-out: 20 to 45 s.
STALL_BOUND = 75
# Once setup has said so, it answers as it always does.
ANSWER_BOUND = 10
# Slow enough that a pull lands inside the transfer, fast enough that each request of the file system takes at
# most a few seconds: QEMU's monitor waits for the request in flight.
SLOW = 256 << 10

GONE = "The USB flash drive has been removed"
NO_DRIVE = "Please ensure that USB flash drive"
READING_FAILED = "Reading failed"


@pytest.fixture(scope="module")
def board():
    """One board in setup's Advanced Mode, without the stick it came with: each case brings its own."""
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, Machine(Path(folder)) as machine:
        Setup(machine).enter_advanced_mode()
        pull(machine, "stick")
        yield machine


class Stick:
    """The case's own stick, plugged in, and what was on the board before it was pulled."""

    def __init__(self, machine, name, disk=None, label=None, **rates):
        """A new stick of the user's files, or the `disk` of a stick that is the board's already. Its screenshot
        takes the `label`, or else the stick's name."""
        self.machine = machine
        self.name = name
        self.label = label or name
        self.disk = disk or new_stick(machine, name, USER_FILES)
        self.files = file_hashes(self.disk)
        self.disk_files = file_hashes(machine.disk)
        if not disk:
            plug_stick(machine, self.disk, name, **rates)

    def pull(self, inside_transfer):
        start = transferred(self.machine, self.name)
        self.variables = variables(self.machine)
        if inside_transfer:
            pull_once_busy(self.machine, self.name, start)
        else:
            pull(self.machine, self.name)
        self.clock = Stopwatch()

    def says(self, message):
        """Waits for what setup says and dismisses it. The seconds from the pull to each."""
        try:
            self.machine.wait_for_text(message, BOX, timeout=STALL_BOUND)
        finally:
            self.machine.save_screenshot(f"pulled_stick/{self.label}")
        said = self.clock()
        self.machine.press("enter")
        self.machine.wait_for_text_to_go(message, BOX, timeout=ANSWER_BOUND)
        return said, self.clock() - said

    def check_left_alone(self, owned):
        """Only the files whose paths match `owned` may differ; no variable may."""
        def others(hashes):
            return {path: digest for path, digest in hashes.items() if not (owned and re.fullmatch(owned, path))}

        assert others(file_hashes(self.disk)) == others(self.files)
        assert file_hashes(self.machine.disk) == self.disk_files
        assert variables(self.machine) == self.variables


# The operations' ways to their steps, and back to the setup page.

def nothing(_):
    pass


def capture_picker(machine):
    """F12 until the new stick is offered: the bus takes a moment to find it."""
    def offered():
        if machine.find_text(NO_DRIVE, BOX):
            machine.press("enter")
        return machine.find_text("Please select the USB flash drive", BOX) or machine.press("f12")

    machine.wait_until(offered, "the stick to be offered")


def profiles(machine):
    setup = Setup(machine)
    setup.open_tab("Tool")
    setup.open("Overclocking Profile")
    machine.wait_for_text("oc0", PROFILES)


def profile_name(machine):
    profiles(machine)
    machine.press("f2")
    machine.wait_for_text("to the USB drive", BOX)


def profile_question(machine):
    profiles(machine)
    machine.click_text("oc0", PROFILES)
    machine.wait_for_text("Do you want to load", BOX)


def leave(question):
    """Esc out of a tool, and Enter to the question whether to leave it, back to setup."""
    def leave_tool(machine):
        machine.press("esc")
        machine.wait_for_text(question, BOX)
        machine.press("enter")
        machine.wait_for_text("Last Modified", BOTTOM_BAR)
    return leave_tool


leave_profiles = leave("Do you want to exit")


def flash_drives(machine):
    setup = Setup(machine)
    setup.open_tab("Tool")
    setup.open("Flash 3 Utility")
    machine.wait_for_text("select the BIOS update method", BOX)
    machine.press("enter", "enter")
    machine.wait_for_text_to_go("update method", BOX)


def flash_folder(machine):
    """On the newest drive, which is the case's stick."""
    flash_drives(machine)
    machine.press("end", "enter")
    machine.wait_for_text("PHOTOS", FOLDER)


def choose(name):
    def choose_entry(machine):
        _, y = machine.wait_for_text(name, FOLDER)
        machine.click(FOLDER[2] - 40, y)  # where the pointer hides no name
    return choose_entry


def flash_question(machine):
    flash_folder(machine)
    choose("KESTREL")(machine)
    machine.wait_for_text("want to read this file", BOX)


leave_flash = leave("want to leave")


def keys(*names):
    return lambda machine: machine.press(*names)


Case = namedtuple("Case", "name rates reach inside act says owned leave")
CASES = [
    # The screen capture, pulled before F12, with its list of sticks shown, and while the picture is written.
    Case("capture_before", {}, nothing, False, keys("f12"), NO_DRIVE, None, nothing),
    Case("capture_listed", {}, capture_picker, False, keys("enter"), GONE, None, nothing),
    Case("capture_written", {"write_rate": SLOW}, capture_picker, True, keys("enter"), GONE, r"\d{12}\.BMP", nothing),
    # A profile saved: pulled as its name is asked for, and while it is written.
    Case("profile_named", {}, profile_name, False, keys(*"oc1", "enter"), GONE, None, leave_profiles),
    Case("profile_saved", {"write_rate": 32 << 10}, profile_name, True, keys(*"oc1", "enter"), GONE, r"oc1.*",
         leave_profiles),
    # A profile loaded, pulled as the load is asked for, and while it is read.
    Case("profile_loaded", {}, profile_question, False, keys("enter"), GONE, None, leave_profiles),
    Case("profile_read", {"read_rate": SLOW}, profile_question, True, keys("enter"), GONE, None, leave_profiles),
    # KY Flash 3's file chooser, pulled with the drives shown, and with a folder shown.
    Case("flash_drive_listed", {}, flash_drives, False, keys("end", "enter"), GONE, None, leave_flash),
    Case("flash_folder_listed", {}, flash_folder, False, choose("PHOTOS"), GONE, None, leave_flash),
    # An image for the update, pulled as its reading is asked for, and while it is read.
    Case("flash_image_asked", {}, flash_question, False, keys("enter"), READING_FAILED, None, leave_flash),
    Case("flash_image_read", {"read_rate": SLOW}, flash_question, True, keys("enter"), READING_FAILED, None,
         leave_flash),
]


@ON_ONE_BOARD
@pytest.mark.parametrize("case", CASES, ids=[case.name for case in CASES])
def test_a_pulled_stick_is_said_to_be_gone_and_nothing_else_changes(board, case):
    stick = Stick(board, case.name, **case.rates)
    case.reach(board)
    if case.inside:
        case.act(board)
        stick.pull(inside_transfer=True)
    else:
        stick.pull(inside_transfer=False)
        case.act(board)
    print(case.name, "said after %.1f s, answered after %.1f s" % stick.says(case.says))
    case.leave(board)
    stick.check_left_alone(case.owned)


@ON_ONE_BOARD
def test_kyflash_offers_only_the_drives_that_are_there(board):
    """The bus may keep for good the handle of a stick pulled inside a transfer, as in the cases above; the
    controller's root port shows it empty. What stays is the launcher's file system and the disk."""
    flash_drives(board)
    board.save_screenshot("pulled_stick/flash_drives_after_pulls")
    # The first row is white on red, which the reader may miss.
    offered = set(re.findall(r"fs(\d+)", board.text(DRIVES)))
    assert "1" in offered and offered <= {"0", "1"}
    leave_flash(board)


def test_the_update_goes_on_when_the_stick_is_pulled_as_the_download_is_copied_to_it(machine, update_server):
    """The copy is the update's own business and says nothing of a failure; the question after it must come."""
    for path, content in USER_FILES.items():
        machine.stick.write(path, content)
    machine.stick.write(SAMPLE_IMAGE.name, random.Random(3).randbytes(1 << 20))  # The user's own copy.
    stick = Stick(machine, "stick", machine.stick, label="update_copied")
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    start_internet_update(machine, network=update_server.network)
    choose_connection(machine, 0)
    machine.wait_for_text(RELEASE, PANEL)
    slow_down(machine, "stick", SLOW)
    machine.press("enter")
    stick.pull(inside_transfer=True)
    print("update copy", "said after %.1f s, answered after %.1f s" % stick.says("Do you really want to update"))
    stick.check_left_alone(owned=re.escape(SAMPLE_IMAGE.stem) + r".*")
