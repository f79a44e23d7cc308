"""The main road: into setup, change a value, save, and find it again."""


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


def test_the_boot_popup_leads_into_setup(machine):
    machine.start()
    machine.press_until("f8", lambda: machine.find_text("Please select boot device"))
    machine.save_screenshot("boot_popup")
    machine.click_text("Enter Setup")
    machine.wait_for_text("Search on FAQ")
