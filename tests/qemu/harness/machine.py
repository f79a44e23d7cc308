"""One sample board under the control of a test."""

import random
import re
import socket
import subprocess
import threading
import time
import uuid
from contextlib import contextmanager

from PIL import Image

import pack_volume
import sample_machine
from harness import ocr, variable_store
from harness.qmp import Qmp
from sample_machine import BUILD

# Generous, because a wait ends as soon as its condition holds and the host may be busy.
TIMEOUT = 90
POLL_INTERVAL = 0.05
# The firmware polls its keyboard and pointer, so input comes no faster than a person's.
INPUT_INTERVAL = 0.08
TABLET_RANGE = 0x7FFF
# A held key is sent again at this interval, as a keyboard's repeat does.
REPEAT_INTERVAL = 0.05
# A hand that mashes the keyboard strikes a key about this often: faster than the firmware polls.
MASH_INTERVAL = 0.02
MASH_KEYS = ["tab", "up", "down", "left", "right", "ret", "esc", *(f"f{number}" for number in range(1, 13)),
             *"aeimnqstxz"]

KEY_NAMES = {"enter": "ret", "space": "spc", "del": "delete", "pageup": "pgup", "pagedown": "pgdn"}
PUNCTUATION_KEYS = ["grave_accent", "minus", "equal", "bracket_left", "bracket_right", "backslash", "semicolon",
                    "apostrophe", "comma", "dot", "slash"]
CHARACTER_KEYS = {
    " ": "spc", "\n": "ret",
    **dict(zip("`-=[]\\;',./", PUNCTUATION_KEYS)),
    **{character: f"shift+{key}" for character, key in zip('~_+{}|:"<>?', PUNCTUATION_KEYS)},
    **{character: f"shift+{digit}" for digit, character in enumerate(")!@#$%^&*(")},
    **{letter.upper(): f"shift+{letter}" for letter in "abcdefghijklmnopqrstuvwxyz"},
}


class Machine:
    def __init__(self, folder, secure_boot=False):
        """With `secure_boot`, the stock firmware starts only signed images, and the launcher is signed."""
        self.state = sample_machine.State(folder, secure_boot)
        self.disk = self.state.disk
        self.stick = self.state.stick
        self.qmp = None
        self._process = None
        self._command = None
        self._images = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.power_off()

    # Power

    @property
    def is_on(self):
        return self.qmp is not None

    def start(self, app=None, driver=True, qemu_arguments=(), network="user,restrict=on", display="ramfb",
              app_first=False):
        """Switches the machine on.

        `app` names a folder of tests/qemu/apps. It starts after the setup driver and before the handshake,
        which it may replace by not returning; with `app_first` it starts before the driver, as a platform's
        driver would. Without `driver` it has the driver's resources to itself. The `display` is a QEMU device:
        on "ramfb" setup has a screen of 1024 x 768; "VGA" and "virtio-gpu-pci" offer 1024 x 600 before
        1024 x 768.
        """
        volumes = self.state.folder / "volumes.bin"
        volume_list = [(BUILD / ("setup.fv" if driver else "resources.fv")).read_bytes()]
        self._images = ["launcher", *(["VelkSetup"] if driver else [])]
        if app:
            app_volume = pack_volume.pack([f"{uuid.uuid5(uuid.NAMESPACE_OID, app)}:driver:{BUILD}/{app}_app.efi"])
            volume_list.insert(0 if app_first else 1, app_volume)
            self._images.insert(1 if app_first else 2, f"{app}_app")
        volumes.write_bytes(b"".join(volume_list))
        self._command = [*sample_machine.qemu_command(self.state, volumes, network, display), *qemu_arguments]
        self.power_on()

    def power_on(self):
        """Switches on again as `start` did, with the variables and disks as they were left and empty logs."""
        ours, theirs = socket.socketpair()
        with theirs:
            # With -no-shutdown, a machine that switches itself off can still be asked about it.
            self._process = subprocess.Popen(
                [*self._command, "-display", "none", "-no-shutdown", "-mon", "qmp,mode=control",
                 "-chardev", f"socket,id=qmp,fd={theirs.fileno()}"],
                stdin=subprocess.DEVNULL, pass_fds=[theirs.fileno()])
        self.qmp = Qmp(ours)

    def power_off(self):
        if self._process:
            self._process.kill()
            self._process.wait()
        if self.qmp:
            self.qmp.close()
        self._process = self.qmp = None

    def power_cycle(self):
        self.power_off()
        self.power_on()

    def reset(self):
        self.qmp.execute("system_reset")
        self.wait_for_event("RESET")
        # Until the firmware starts again, the screen still shows what was there before.
        self.wait_for_pixel(2, 400, (0, 0, 0))

    # Keyboard and pointer

    def press(self, *keys):
        """Presses each key in turn: "f10", "enter", "down", "ctrl+alt+del", or any other of QEMU's names."""
        for chord in keys:
            codes = [{"type": "qcode", "data": KEY_NAMES.get(key, key)} for key in chord.split("+")]
            self._send(*(("key", {"key": code, "down": True}) for code in codes),
                       *(("key", {"key": code, "down": False}) for code in reversed(codes)))

    @contextmanager
    def hold(self, key):
        """Holds a key down for the scope as a keyboard's repeat sends it: again and again, and let go at the end."""
        code = {"type": "qcode", "data": KEY_NAMES.get(key, key)}
        released = threading.Event()

        def key_event(down):
            self.qmp.execute("input-send-event", events=[{"type": "key", "data": {"key": code, "down": down}}])

        def repeat():
            while not released.wait(REPEAT_INTERVAL):
                key_event(True)

        thread = threading.Thread(target=repeat, daemon=True)
        key_event(True)
        thread.start()
        try:
            yield
        finally:
            released.set()
            thread.join()
            if self.is_on:
                key_event(False)

    def mash(self, count, seed, keys=MASH_KEYS):
        """Strikes `count` keys drawn from `keys` by a generator of that seed, quicker than a person types."""
        for key in random.Random(seed).choices(keys, k=count):
            code = {"type": "qcode", "data": KEY_NAMES.get(key, key)}
            self.qmp.execute("input-send-event", events=[{"type": "key", "data": {"key": code, "down": down}}
                                                         for down in (True, False)])
            time.sleep(MASH_INTERVAL)

    def type(self, text):
        self.press(*(CHARACTER_KEYS.get(character, character) for character in text))

    def press_until(self, key, condition):
        """Taps a key, as one does during POST, until `condition()` holds."""
        return self.wait_until(lambda: condition() or self.press(key), f"an answer to the key {key}")

    def move(self, x, y):
        width, height = self.screen().size
        self._send(*(("abs", {"axis": axis, "value": round((pixel + 0.5) * TABLET_RANGE / size)})
                     for axis, pixel, size in (("x", x, width), ("y", y, height))))

    def button(self, down, button="left"):
        self._send(("btn", {"button": button, "down": down}))

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.button(True, button)
        self.button(False, button)

    def drag(self, start, end):
        self.move(*start)
        self.button(True)
        self.move(*end)
        self.button(False)

    def click_text(self, text, box=None):
        self.click(*self.wait_for_text(text, box))

    def scroll(self, notches):
        """Turns the wheel; a positive count scrolls down."""
        for _ in range(abs(notches)):
            for down in (True, False):
                self.button(down, "wheel-down" if notches > 0 else "wheel-up")

    def _send(self, *events):
        self.qmp.execute("input-send-event", events=[{"type": kind, "data": data} for kind, data in events])
        time.sleep(INPUT_INTERVAL)

    # Screen. A box is (left, top, right, bottom); reading a small one is faster and surer.

    def screen(self, box=None):
        path = self.state.folder / "screen.ppm"
        self.qmp.execute("screendump", filename=str(path))
        with Image.open(path) as picture:
            return picture.convert("RGB").crop(box)

    def pixel(self, x, y):
        return self.screen().getpixel((x, y))

    def text(self, box=None):
        return ocr.read_text(self.screen(box))

    def find_text(self, text, box=None):
        """Where the text is on the screen, or None. Case, spacing and punctuation do not count."""
        left, top, *_ = box or (0, 0)
        found = ocr.find_text(self.screen(box), text)
        return found and (left + found[0], top + found[1])

    def save_screenshot(self, name):
        path = BUILD / "screenshots" / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        self.screen().save(path)
        return path

    # Variables and logs

    def variable(self, name, vendor=None):
        """A non-volatile variable's content, or None. Without `vendor`, the name alone decides."""
        return variable_store.read(self.state.flash, name, vendor)

    def boot_options(self):
        """The load options that the boot manager offers: the `Boot####` variables, and `BootOrder`."""
        names = variable_store.names(self.state.flash)
        options = {name: self.variable(name, variable_store.GLOBAL_VARIABLE) for name in names
                   if re.fullmatch(r"Boot[0-9A-F]{4}", name)}
        return options, self.variable("BootOrder", variable_store.GLOBAL_VARIABLE)

    def set_variable(self, name, vendor, data, attributes=variable_store.NON_VOLATILE_WITH_RUNTIME_ACCESS):
        """Presets a variable; empty data deletes it."""
        assert not self.is_on, "the flash can be written only while the machine is off"
        variable_store.write(self.state.flash, name, vendor, data, attributes)

    def log(self):
        """What the launcher and test applications wrote with board::Log."""
        return self.state.debug_log.read_text(errors="replace")

    def console(self):
        """All that was written to the text console, as its serial copy shows it."""
        return re.sub(r"\x1b\[[0-9;=?]*[A-Za-z]", "", self.state.serial_log.read_text(errors="replace"))

    # Waits. Each fails at once when the firmware has crashed.

    def wait_until(self, condition, what="a condition", timeout=TIMEOUT):
        """Returns the first true value of `condition()`."""
        deadline = time.monotonic() + timeout
        while not (result := condition()):
            assert not (crash := self._crash()), f"crashed while waiting for {what}:\n{crash}"
            assert time.monotonic() < deadline, f"waited in vain for {what}; the log:\n{self.log()}"
            time.sleep(POLL_INTERVAL)
        return result

    def wait_for_log(self, pattern, timeout=TIMEOUT):
        return self.wait_until(lambda: re.search(pattern, self.log()), f"{pattern!r} in the log", timeout)

    def wait_for_console(self, text, timeout=TIMEOUT):
        self.wait_until(lambda: text in self.console(), f"{text!r} on the console", timeout)

    def wait_for_text(self, text, box=None, timeout=TIMEOUT):
        return self.wait_until(lambda: self.find_text(text, box), f"{text!r} on the screen", timeout)

    def wait_for_text_to_go(self, text, box=None, timeout=TIMEOUT):
        self.wait_until(lambda: not self.find_text(text, box), f"{text!r} to leave the screen", timeout)

    def wait_for_pixel(self, x, y, colour, timeout=TIMEOUT):
        def matches():
            return self.screen((x, y, x + 1, y + 1)).getpixel((0, 0)) == colour

        self.wait_until(matches, f"the colour {colour} at {x}, {y}", timeout)

    def wait_for_event(self, name, timeout=TIMEOUT):
        """Takes the oldest QMP event of that name, such as RESET or SHUTDOWN."""
        def received():
            self.qmp.execute("query-status")
            return next((event for event in self.qmp.events if event["event"] == name), None)

        self.qmp.events.remove(self.wait_until(received, f"the event {name}", timeout))

    def _crash(self):
        if self._process.poll() is not None:
            return "QEMU has ended"
        console = self.console()
        if exception := re.search(r"(?s)(X64 Exception.*?)\n.*?RIP +- (\w+),", console):
            return f"{exception[1]}\n{self._source_of(int(exception[2], 16))}"
        stop = re.search(r"System halted: .*", console) or re.search(r"launcher: stopped: .*\n", self.log())
        return stop and stop[0]

    def _source_of(self, address):
        """The source line at an address. The launcher logs the images in the order of their loading."""
        loaded = re.findall(r"launcher: image at (\w+) size (\w+)", self.log())
        for name, (base, size) in zip(self._images, loaded):
            if 0 <= (offset := address - int(base, 16)) < int(size, 16):
                return subprocess.check_output(["addr2line", "-Cfipe", BUILD / f"{name}.elf", hex(offset)], text=True)
        return f"at {address:#x}"
