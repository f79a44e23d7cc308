"""The lists on real firmware, driven by the keyboard and the USB tablet."""

LONG_LIST = (100, 100, 400, 500)


def test_a_long_list_scrolls_and_a_dragged_row_changes_places(machine):
    machine.start(app="containers", driver=False)
    machine.wait_for_text("Setting 2", LONG_LIST)
    machine.press("end")
    machine.wait_for_text("Setting 299", LONG_LIST)

    machine.drag((700, 220), (700, 105))
    machine.wait_for_log("order 3 1 2\n")
    machine.save_screenshot("containers")
