"""The tuning wizard and the slot page on real firmware."""

NEXT = (787, 725)


def go_on(machine, text):
    machine.click(*NEXT)
    machine.wait_for_text(text)


def test_the_answers_are_stored_and_applied(machine, setup):
    setup.enter()
    machine.press("f11")
    machine.wait_for_text("Ratio")
    go_on(machine, "Select your computer usage")
    machine.click_text("Media Editing")
    go_on(machine, "Select the type of CPU fan")
    machine.click_text("Tower cooler")
    machine.save_screenshot("wizard_cooling")
    go_on(machine, "CPU performance")
    machine.click(*NEXT)
    machine.wait_for_text_to_go("CPU performance")
    machine.press("enter")
    machine.wait_for_event("RESET")
    machine.wait_for_pixel(2, 400, (0, 0, 0))
    assert machine.variable("Setup")[4683:4685] == bytes([2, 1])

    setup.enter_advanced_mode()
    setup.open_tab("Tuning")
    setup.wait_for_value("CPU Core Ratio", "Sync All Cores")
    setup.open_tab("Tool")
    setup.open("Graphics Card Information")
    machine.press("down")
    machine.wait_for_text("Install the graphics card in")
    machine.save_screenshot("slots")


def test_raid_is_enabled_and_a_volume_created(machine, setup):
    setup.enter()
    machine.press("f11")
    machine.wait_for_text("Current System Configuration")
    machine.click(218, 116)
    machine.wait_for_text("From AHCI to RAID")
    go_on(machine, "Do you want enable RAID")
    machine.press("enter")
    machine.wait_for_event("RESET")
    machine.wait_for_pixel(2, 400, (0, 0, 0))

    setup.interrupt_post("del")
    machine.wait_for_text("Please select the port")
    machine.press("down", "enter")
    go_on(machine, "HD2000")
    go_on(machine, "Which function")
    go_on(machine, "Select the RAID type")
    go_on(machine, "The following drives")
    machine.save_screenshot("wizard_raid_confirmation")
    assert not machine.find_text("HD2000")
    machine.press("enter")
    machine.wait_for_text("Select the RAID type")
    assert machine.variable("RaidVolumes") is None

    go_on(machine, "The following drives")
    machine.press("left", "enter")
    machine.wait_for_text("Ensure that you back up")
    machine.press("left", "enter")
    machine.wait_for_text("Congratulations")
    machine.press("enter")
    machine.wait_for_text("system will be reset")
    machine.press("enter")
    machine.wait_for_event("RESET")
    assert machine.variable("RaidVolumes")[:4] == bytes([2, 0b11, 0, 0])
