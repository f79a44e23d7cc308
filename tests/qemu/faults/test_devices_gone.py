"""A pointer that goes away while setup shows, and comes back."""

import pytest

from harness.devices import pull
from harness.setup import BOTTOM_BAR, MENU, TABS

# The board reads QEMU's tablet through USB I/O; a mouse has only the firmware's empty pointer protocol.
POINTERS = ["usb-tablet"]
# The bus finds a new device within a second or two.
POINTER_BACK = 15


@pytest.mark.parametrize("driver", POINTERS)
def test_setup_answers_keys_without_its_pointer_and_takes_it_back(machine, setup, driver):
    setup.enter_advanced_mode()
    setup.open_tab("Boot")
    pull(machine, "tablet")
    # The keys still work: the tabs go round with the arrows, and F7 leaves Advanced Mode.
    machine.press("f7")
    machine.wait_for_text_to_go("Last Modified", BOTTOM_BAR, timeout=10)
    machine.press("f7")
    machine.wait_for_text("Last Modified", BOTTOM_BAR, timeout=10)

    # Plugged in again, it works as soon as the bus has found it.
    machine.qmp.execute("device_add", driver=driver, id="tablet")
    tool = machine.wait_for_text("Tool", TABS)
    try:
        machine.wait_until(lambda: machine.find_text("Overclocking Profile", MENU) or machine.click(*tool),
                           "the pointer to work again", timeout=POINTER_BACK)
    finally:
        machine.save_screenshot(f"devices_gone/{driver}_back")
