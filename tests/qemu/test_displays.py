"""Setup on display adapters that are not the board's own: each offers 1024 x 768 after other modes 1024 wide."""

import pytest

from harness.setup import BOTTOM_BAR, TOP_BAR

SETUP_SCREEN = (1024, 768)


@pytest.mark.parametrize("display", ["virtio-gpu-pci", "VGA"])
def test_setup_opens_at_1024_by_768(machine, setup, display):
    machine.start(display=display)
    setup.interrupt_post("del")
    machine.wait_for_text("UEFI BIOS Utility", TOP_BAR)
    screenshot = machine.save_screenshot(f"displays/{display}")
    assert machine.screen().size == SETUP_SCREEN, f"setup opened at {machine.screen().size}; see {screenshot}"
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR)
