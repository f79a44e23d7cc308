"""A pointer that goes away while setup shows, and comes back. A display cannot: the stock firmware never
answers QEMU's request to unplug a PCI device, so the device stays."""

import pytest

from harness.devices import pull
from harness.setup import BOTTOM_BAR, MENU, TABS

# The board reads QEMU's tablet through USB I/O. The stock firmware has no driver for a USB mouse, which only
# comes and goes beside the tablet.
POINTERS = ["usb-tablet", "usb-mouse"]
# The bus finds a new device within a second or two.
POINTER_BACK = 15
KEY_ANSWER = 10


@pytest.mark.parametrize("driver", POINTERS)
def test_setup_answers_keys_without_a_pointer_and_takes_it_back(machine, setup, driver):
    device = "tablet" if driver == "usb-tablet" else "mouse"
    setup.enter_advanced_mode()
    if device == "mouse":
        machine.qmp.execute("device_add", driver=driver, id=device)
    setup.open_tab("Boot")
    pull(machine, device)
    # The keys still work: F7 leaves Advanced Mode and comes back to it.
    machine.press("f7")
    machine.wait_for_text_to_go("Last Modified", BOTTOM_BAR, timeout=KEY_ANSWER)
    machine.press("f7")
    machine.wait_for_text("Last Modified", BOTTOM_BAR, timeout=KEY_ANSWER)

    # Plugged in again, the pointer works as soon as the bus has found it.
    machine.qmp.execute("device_add", driver=driver, id=device)
    tool = machine.wait_for_text("Tool", TABS)
    try:
        machine.wait_until(lambda: machine.find_text("Overclocking Profile", MENU) or machine.click(*tool),
                           "the pointer to work again", timeout=POINTER_BACK)
    finally:
        machine.save_screenshot(f"devices_gone/{driver}_back")
