import struct
import tempfile
from pathlib import Path

import pytest

from harness import Machine, Setup, linux_guest
from harness.update_server import UpdateServer

ENGINE_VARIABLE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
BOOT_SERVICES_ONLY = 3
POST_DELAY = 2  # Seconds of the logo, long enough to see it.
POST_PROMPT = (200, 670, 824, 730)


@pytest.fixture
def machine(request):
    """A sample board fresh from the factory, not yet switched on. Its last screen is saved under the test's name.

    A test marked `secure_boot` gets one whose firmware starts only signed images.
    """
    secure_boot = request.node.get_closest_marker("secure_boot") is not None
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, Machine(Path(folder), secure_boot) as board:
        yield board
        if board.is_on:
            board.save_screenshot(f"last/{request.node.name}")


@pytest.fixture
def setup(machine):
    """The verbs of the graphical setup, on that board."""
    return Setup(machine)


@pytest.fixture(scope="session")
def linux_boot():
    """One boot of Linux from the board's disk, for all the tests of the `xdist_group` "linux"."""
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, Machine(Path(folder)) as board:
        linux_guest.install(board.disk)
        board.set_variable("SetupTimeout", ENGINE_VARIABLE, struct.pack("<H", POST_DELAY), BOOT_SERVICES_ONLY)
        board.start()
        try:
            # The prompt is drawn after the logo.
            board.wait_until(lambda: board.screen(POST_PROMPT).getbbox(), "the POST prompt")
            post_screen = board.screen()
            yield linux_guest.Boot(post_screen, linux_guest.run(board), *board.boot_options())
        finally:
            board.save_screenshot("last/linux_guest")


@pytest.fixture(scope="session")
def running_update_server():
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, UpdateServer(Path(folder)) as server:
        yield server


@pytest.fixture
def update_server(running_update_server):
    """The servers on the board's network, with no files yet. Start the machine with its `network`."""
    running_update_server.restore()
    return running_update_server
