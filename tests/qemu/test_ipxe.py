"""Saving among other drivers' form sets: Debian's iPXE on a second network card, and the stock HTTP-boot driver.

Each of them may act on a write to its store: the HTTP-boot driver adds a boot option each time, and iPXE on a
card without non-volatile storage refuses every write.
"""

from harness.setup import MENU

IPXE_ROMS = "/usr/lib/ipxe/qemu"
IPXE_MAC = "52:54:00:00:00:42"
IPXE_FORM_SET = f"iPXE ({IPXE_MAC})"
SAVE_FAILED = "The settings could not all be saved"
MESSAGE_BOX = (200, 230, 840, 330)


def start_with_ipxe(machine, card):
    """`card` is QEMU's device; Debian names its iPXE ROM after the driver."""
    rom = "virtio" if card.startswith("virtio") else card
    machine.start(qemu_arguments=["-netdev", "user,id=ipxe,restrict=on",
                                  "-device", f"{card},netdev=ipxe,mac={IPXE_MAC},romfile={IPXE_ROMS}/efi-{rom}.rom"])


def descriptions(options):
    """The description of each load option: UCS-2 after its attributes and path length."""
    return {name: data[6:].decode("utf-16le", "replace").split("\0")[0] for name, data in options.items()}


def assert_no_option_was_added(machine, before):
    options, order = machine.boot_options()
    added = {name: text for name, text in descriptions(options).items() if name not in before[0]}
    assert not added, f"the save added the boot options {added}"
    assert order == before[1]


def test_saves_add_no_boot_option(machine, setup):
    start_with_ipxe(machine, "rtl8139")
    setup.enter_advanced_mode()
    before = machine.boot_options()
    for steps, change in ((-1, "[Enabled]->[Disabled]"), (1, "[Disabled]->[Enabled]"), (-1, "[Enabled]->[Disabled]")):
        setup.open_tab("Boot")
        setup.choose("Fast Boot", steps)
        setup.save_and_reset(f"Fast Boot {change}")
        setup.enter_advanced_mode()
        assert_no_option_was_added(machine, before)
    setup.open_tab("Boot")
    setup.wait_for_value("Fast Boot", "Disabled")


def edit_an_ipxe_setting(machine, setup, card, driver):
    """Opens iPXE's form, reads it, and edits one setting. Returns the boot options from before."""
    start_with_ipxe(machine, card)
    setup.enter_advanced_mode()
    before = machine.boot_options()
    setup.open_tab("Advanced")
    setup.open(IPXE_FORM_SET)
    setup.wait_for_value("Driver", driver)
    setup.focus("DNS domain")
    machine.type("velk.example")
    machine.press("enter")
    return before


def test_a_save_that_ipxe_takes_adds_no_boot_option(machine, setup):
    before = edit_an_ipxe_setting(machine, setup, "rtl8139", "rtl8139")
    # iPXE keeps the setting only until the reset, but takes it: a refused write would keep setup open.
    setup.save_and_reset()
    assert_no_option_was_added(machine, before)


def test_a_save_that_ipxe_refuses_fails_cleanly(machine, setup):
    before = edit_an_ipxe_setting(machine, setup, "virtio-net-pci", "virtio-net")
    machine.press("f10")
    machine.wait_for_text("Cancel")
    machine.press("enter")
    machine.wait_for_text(SAVE_FAILED, MESSAGE_BOX)
    machine.save_screenshot("ipxe/refused")
    machine.press("enter")
    machine.wait_for_text_to_go(SAVE_FAILED, MESSAGE_BOX)
    machine.wait_for_text(IPXE_FORM_SET, MENU)
    assert not any(event["event"] == "RESET" for event in machine.qmp.events)
    assert_no_option_was_added(machine, before)
