import tempfile
from pathlib import Path

import pytest

from harness import Machine, Setup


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
