"""The graphical toolkit on real firmware, driven by the USB tablet."""

from PIL import ImageChops

BOX = (100, 100, 500, 220)
CURSOR_SIZE = 32


def start(machine):
    machine.start(app="toolkit", driver=False)
    machine.wait_for_log("one second")
    machine.wait_for_text("turn the wheel", BOX)


def test_cursor_follows_the_tablet_without_a_trail(machine):
    start(machine)
    machine.move(1023, 767)
    machine.wait_for_pixel(514, 390, machine.pixel(5, 5))
    without_cursor = machine.screen()

    def only_the_cursor_differs():
        changed = ImageChops.difference(machine.screen((0, 0, 1000, 740)), without_cursor).getbbox()
        return changed and 700 <= changed[0] < changed[2] <= 700 + CURSOR_SIZE \
            and 300 <= changed[1] < changed[3] <= 300 + CURSOR_SIZE

    for x in range(90, 520, 45):
        machine.move(x, 100 + x // 5)
    machine.move(700, 300)
    machine.wait_until(only_the_cursor_differs, "the cursor alone, at its last place")
    machine.save_screenshot("toolkit")


def test_buttons_and_wheel_reach_a_view_in_every_session(machine):
    start(machine)
    machine.click(0x110 + 100, 0x20 + 100)
    machine.wait_for_log("click 110 20\n")
    machine.wait_for_text("The box was clicked", BOX)
    machine.scroll(2)
    machine.scroll(-1)
    machine.click(200, 200, "middle")
    machine.wait_for_log("down\ndown\nup\nmiddle\n")

    machine.press("esc")
    machine.wait_for_log("closed\none second")
    machine.click(105, 106)
    machine.wait_for_log("click 5 6\n")
