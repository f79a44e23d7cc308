"""Advanced Mode on real firmware: its function keys and the favourites."""

import time

from harness.setup import BOTTOM_BAR, MENU, PROMPTS, TOP_BAR


def test_the_function_keys(machine, setup):
    setup.enter_advanced_mode()
    for key, text in [("f10", "You have not made any changes"), ("f1", "General Help"), ("f4", "Stealth Mode")]:
        machine.press(key)
        machine.wait_for_text(text)
        machine.press("esc")
        machine.wait_for_text_to_go(text)

    setup.open_tab("Boot")
    # A discard starts on "Cancel".
    for key, question, answer in [("f2", "Load Previous Values", ("left", "enter")),
                                  ("f5", "Load Optimized Defaults", ("enter",))]:
        setup.choose("Fast Boot", -1)
        machine.wait_for_text_to_go("AC Power Loss", PROMPTS)
        machine.press(key)
        machine.wait_for_text(question)
        machine.press(*answer)
        machine.wait_for_text("AC Power Loss", PROMPTS)


def test_a_favourite_survives_the_reset(machine, setup):
    setup.enter_advanced_mode()
    machine.press("f3")
    machine.wait_for_text("Setup Tree Map")
    machine.save_screenshot("favorites")
    machine.click_text("Delete All")
    machine.click_text("Advanced")
    machine.click_text("USB Configuration")
    machine.press("enter", "esc")
    setup.save_and_reset()

    setup.enter_advanced_mode()
    setup.open_tab("My Favorites")
    assert not machine.find_text("Overclock Tuner", MENU)
    setup.open("USB Configuration")
    machine.wait_for_text("USB Single Port Control", MENU)


def test_the_language_changes_at_once_and_survives_the_reset(machine, setup):
    setup.enter_advanced_mode()
    machine.click_text("English", TOP_BAR)
    machine.click_text("Deutsch")
    machine.wait_for_text("FAQ durchsuchen", BOTTOM_BAR)
    machine.save_screenshot("advanced_mode_german")

    # The choice is stored at once, so a reset without a save keeps it.
    machine.reset()
    setup.interrupt_post("del")
    machine.wait_for_text("FAQ durchsuchen", BOTTOM_BAR)


def test_a_tab_slides_in_on_time(machine, setup):
    """The slide is timed by the processor's counter, whose rate a busy moment of the host must not skew. It
    is timed from its first picture on, as the key itself takes a while to arrive."""
    setup.enter_advanced_mode()
    setup.settle()
    before = machine.screen(MENU).tobytes()
    machine.press("right")
    pictures = []
    deadline = time.monotonic() + 10
    # A busy host may deliver the key late, so the menu may rest a while before it starts to move.
    while len(pictures) < 8 or len({picture for _, picture in pictures[-8:]}) > 1 or pictures[-1][1] == before:
        assert time.monotonic() < deadline, "the key did not switch the tab, or the menu never came to rest"
        pictures.append((time.monotonic(), machine.screen(MENU).tobytes()))
    final = pictures[-1][1]
    started = next(moment for moment, picture in pictures if picture != before)
    arrived = next(moment for moment, picture in pictures if picture == final)
    # The slide lasts 0.4 s. A skewed rate made it take 3 to 5 s; the rest of the bound is for the pictures,
    # which are read late and slowly when the host is busy.
    assert arrived - started < 1.0, f"the slide took {arrived - started:.2f} s"
