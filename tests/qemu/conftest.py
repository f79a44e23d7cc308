import tempfile
from pathlib import Path

import pytest

from harness import Machine


@pytest.fixture
def machine(request):
    """A sample board fresh from the factory, not yet switched on. Its last screen is saved under the test's name."""
    with tempfile.TemporaryDirectory(prefix="velk-") as folder, Machine(Path(folder)) as board:
        yield board
        if board.is_on:
            board.save_screenshot(f"last/{request.node.name}")
