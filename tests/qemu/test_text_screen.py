"""The text-mode popups work on real firmware's console, font and keyboard."""


def test_popups_draw_and_answer(machine):
    machine.start(app="text_screen", driver=False)
    machine.wait_for_console("Secret")
    machine.type("a12")
    machine.press("enter")
    machine.type("pw")
    machine.wait_for_console("**")
    machine.save_screenshot("text_screen/form")
    machine.press("enter")
    machine.wait_for_log("form EFI_SUCCESS 12 pw")

    machine.wait_for_console("Esc to leave")
    machine.save_screenshot("text_screen/menu")
    # An item's callback reads what it is handed at the published offsets.
    machine.type("i")
    machine.wait_for_log("peer key 1 105 highlighted 0 of 5 index 4 drawn EFI_SUCCESS")
    machine.press("down", "enter")
    machine.wait_for_log("menu EFI_SUCCESS 3")

    machine.wait_for_text("Proceed with this")
    machine.save_screenshot("text_screen/box")
    machine.press("right", "enter")
    machine.wait_for_log("box 1")
