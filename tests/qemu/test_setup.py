"""The main road: into setup, change a value, save, and find it again."""

import re

from harness.setup import BOTTOM_BAR, PROMPTS, TABS, TOP_BAR

POPUP = (240, 230, 640, 420)


def test_a_saved_change_survives_the_reset(machine, setup):
    setup.enter_advanced_mode()
    machine.save_screenshot("setup_main")
    setup.open_tab("Boot")
    setup.choose("Fast Boot", -1)
    setup.wait_for_value("Fast Boot", "Disabled")
    setup.save_and_reset("Fast Boot [Enabled]->[Disabled]")

    setup.enter_advanced_mode()
    setup.open_tab("Boot")
    setup.wait_for_value("Fast Boot", "Disabled")
    machine.click_text("Last Modified")
    machine.wait_for_text("Fast Boot [Enabled]->[Disabled]")


def test_the_boot_popup_leads_into_setup(machine, setup):
    setup.interrupt_post("f8")
    machine.wait_for_text("Please select boot device", POPUP)
    machine.save_screenshot("boot_popup")
    machine.click_text("Enter Setup", POPUP)
    machine.wait_for_text("Search on FAQ", BOTTOM_BAR)


# Each form set of the stock firmware, as the Advanced tab lists them, and a text of its first form.
STOCK_FORM_SETS = {
    "Secure Boot Configuration": "Current Secure Boot State",
    "Driver Health Manager": "Driver Health Manager",
    "RAM Disk Configuration": "Create raw",
    "Tls Auth Configuration": "Server CA Configuration",
    "Platform Configuration": "Preferred Resolution",
    "iSCSI Configuration": "Add an Attempt",
    "VLAN Configuration": "Enter Configuration Menu",
    "IPv4 Network Configuration": "Save Changes and Exit",
    "IPv6 Network Configuration": "Enter Configuration Menu",
    "HTTP Boot Configuration": "Boot URI",
}


def test_the_stock_form_sets_open(machine, setup):
    setup.enter_advanced_mode()
    setup.open_tab("Advanced")
    for title, row in STOCK_FORM_SETS.items():
        setup.open(title)
        machine.wait_for_text(row, PROMPTS)
        machine.save_screenshot("stock/" + title.replace(" ", "_"))
        machine.press("esc")
    # Only looking at them has changed nothing, so even the stores that take no writes do not stop a save.
    setup.save_and_reset()


def test_a_stock_setting_survives_the_reset(machine, setup):
    def open_iscsi_form():
        setup.enter_advanced_mode()
        setup.open_tab("Advanced")
        setup.open("iSCSI Configuration")

    open_iscsi_form()
    setup.focus("Initiator Name")
    machine.type("iqn.2026-01.test.example")
    machine.press("enter")
    setup.save_and_reset()

    open_iscsi_form()
    setup.wait_for_value("Initiator Name", "test.example")



def test_the_screen_and_the_input_come_back_from_the_stock_file_explorer(machine, setup):
    setup.enter_advanced_mode()
    setup.open_tab("Advanced")
    boot_tab = machine.find_text("Boot", TABS)
    setup.open("RAM Disk Configuration")
    # The clock in the top bar may turn a minute meanwhile.
    header = re.sub(r"\d\d:\d\d", "", machine.text(TOP_BAR))
    setup.open("Create from file")
    machine.wait_for_text_to_go("Create raw", PROMPTS)
    machine.save_screenshot("file_explorer")
    # The explorer takes no clicks; setup, where its Boot tab was, must not take this one either.
    machine.click(*boot_tab)
    machine.press("esc")
    machine.wait_for_text("Create raw", PROMPTS)
    machine.save_screenshot("after_file_explorer")
    assert machine.find_text("Advanced", TABS)
    assert re.sub(r"\d\d:\d\d", "", machine.text(TOP_BAR)) == header
    setup.settle()
    assert machine.find_text("Create raw", PROMPTS), "the click went to the Boot tab"
