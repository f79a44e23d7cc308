"""The graphical setup, as a person uses it."""

# (left, top, right, bottom) of the parts of Advanced Mode.
TOP_BAR = (0, 0, 1024, 81)
TABS = (0, 81, 837, 111)
MENU = (0, 111, 837, 577)
PROMPTS = (0, 111, 500, 577)
BOTTOM_BAR = (0, 700, 1024, 740)


class Setup:
    def __init__(self, machine):
        self.machine = machine

    def interrupt_post(self, key):
        """Switches on if need be, and taps the key until a graphical page is up."""
        if not self.machine.is_on:
            self.machine.start()
        # POST's screens are black at their edge. Reading text between two taps could outlast its delay.
        self.machine.press_until(key, lambda: any(self.machine.pixel(2, 400)))

    def enter(self):
        self.interrupt_post("del")
        self.machine.wait_for_text("Search on FAQ", BOTTOM_BAR)

    def enter_advanced_mode(self):
        self.enter()
        if not self.machine.find_text("Last Modified", BOTTOM_BAR):
            self.machine.press("f7")
            self.machine.wait_for_text("Last Modified", BOTTOM_BAR)

    def settle(self):
        """Waits until the menu has stopped moving."""
        pictures = []

        def is_still():
            pictures.append(self.machine.screen(PROMPTS).tobytes())
            return len(pictures) >= 6 and len(set(pictures[-6:])) == 1

        self.machine.wait_until(is_still, "the menu to come to rest")

    def open_tab(self, name):
        self.machine.click_text(name, TABS)
        self.settle()

    def find_row(self, prompt):
        """Scrolls down to the row, and returns where its prompt is."""
        def visible():
            self.settle()
            return self.machine.find_text(prompt, PROMPTS)

        return self.machine.press_until("pagedown", visible)

    def open(self, prompt):
        """Clicks a row that leads to a form or runs a command."""
        self.machine.click(*self.find_row(prompt))
        self.settle()

    def focus(self, prompt):
        """Gives the focus to the value beside the prompt."""
        self.machine.click(*self.find_row(prompt))

    def choose(self, prompt, steps):
        """Picks the option of a one-of that is so many below the present one; above it when negative."""
        self.focus(prompt)
        self.machine.press("enter", *["down" if steps > 0 else "up"] * abs(steps), "enter")

    def toggle(self, prompt):
        self.focus(prompt)
        self.machine.press("enter")

    def wait_for_value(self, prompt, value):
        _, y = self.find_row(prompt)
        self.machine.wait_for_text(value, (PROMPTS[2], y - 12, MENU[2], y + 12))

    def save_and_reset(self, change=None):
        """F10 and Ok. `change` is a text that the review must list."""
        self.machine.press("f10")
        self.machine.wait_for_text(change or "Cancel")
        self.machine.press("enter")
        self.machine.wait_for_event("RESET")
        self.machine.wait_for_pixel(2, 400, (0, 0, 0))
