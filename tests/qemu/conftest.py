import tempfile
from pathlib import Path

import pytest

from harness import Machine, Setup
from harness.update_server import UpdateServer


@pytest.fixture
def machine(request):
    """A sample board fresh from the factory, not yet switched on. Its last screen is saved under the test's name."""
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, Machine(Path(folder)) as board:
        yield board
        if board.is_on:
            board.save_screenshot(f"last/{request.node.name}")


@pytest.fixture
def setup(machine):
    """The verbs of the graphical setup, on that board."""
    return Setup(machine)


@pytest.fixture(scope="session")
def running_update_server():
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, UpdateServer(Path(folder)) as server:
        yield server


@pytest.fixture
def update_server(running_update_server):
    """The servers on the board's network, with no files yet. Start the machine with its `network`."""
    running_update_server.restore()
    return running_update_server
