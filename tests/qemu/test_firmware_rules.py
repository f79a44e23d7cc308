"""What the stock firmware does when a driver breaks one of the rules that the host's fake firmware enforces.

Each trial is one boot of the app firmware_rules, which does one forbidden thing and logs what came of it. Where
the stock firmware survives, the fake still refuses what the standard forbids; where it crashes or hangs, the
fake's refusal copies that.
"""

import re
import time

import pytest

RULES_VENDOR = "3C8E2A51-7F04-4B6D-9A1E-52D0B7C4E913"
BOOT_SERVICES_ONLY = 3
# A trial that has not ended by then hangs.
TRIAL_TIME = 45
FIRMWARE_LOG = "firmware.log"


def run_trial(machine, trial, during=None):
    """Runs a trial and gives how it ended ("done", "crash" or "hang") and the lines that it logged."""
    machine.set_variable("Trial", RULES_VENDOR, trial.encode(), BOOT_SERVICES_ONLY)
    firmware_log = machine.state.folder / FIRMWARE_LOG
    machine.start(app="firmware_rules", driver=False, qemu_arguments=[
        "-chardev", f"file,id=firmware-log,path={firmware_log}",
        "-device", "isa-debugcon,iobase=0x402,chardev=firmware-log"])
    machine.wait_for_log(f"rules: trial {re.escape(trial)}\n")
    if during:
        during(machine)
    deadline = time.monotonic() + TRIAL_TIME
    end = "hang"
    while time.monotonic() < deadline:
        if "rules: done\n" in machine.log():
            end = "done"
            break
        if "X64 Exception" in machine.console() or "ASSERT" in firmware_log.read_text(errors="replace"):
            end = "crash"
            break
        time.sleep(0.2)
    time.sleep(0.5)
    lines = [line.removeprefix("rules: ") for line in machine.log().splitlines() if line.startswith("rules: ")]
    firmware = firmware_log.read_text(errors="replace")
    print(f"{trial}: {end}", *lines, *(line for line in firmware.splitlines() if "ASSERT" in line),
          *re.findall(r"X64 Exception.*", machine.console()), sep="\n  ")
    return end, lines


def press_p(machine):
    machine.wait_for_log("rules: press p")
    for _ in range(3):
        machine.press("p")


def pull_stick(machine):
    machine.wait_for_log("rules: pull the stick")
    machine.qmp.execute("device_del", id="stick")


# Each trial, how the stock firmware ends it, and lines that it logs on the way. Statuses are in hexadecimal:
# 8000000000000002 is EFI_INVALID_PARAMETER, 8000000000000003 EFI_UNSUPPORTED, 800000000000000e EFI_NOT_FOUND.
TRIALS = [
    # Lists that the firmware walks while it calls them. The keyboard and the HII database crash when a
    # notification takes itself out; taking out one that the walk has not reached yet skips that one, and one
    # registered meanwhile may be called in the same walk.
    ("unregister-self-in-key-notify", "crash", ["it unregisters itself -> 0"]),
    ("register-in-key-notify", "done", ["it registers another -> 0"]),
    ("register-in-package-notify", "done", ["it registers another -> 0", "the second package notification runs"]),
    ("unregister-self-in-package-notify", "crash", ["it unregisters a package notification -> 0"]),
    ("unregister-other-in-package-notify", "done",
     ["it unregisters a package notification -> 0", "NewPackageList -> 0"]),
    ("close-group-member", "done", ["it closes the other member -> 0", "signal the group -> 0"]),
    # Events closed by their own notify functions: harmless for a signalled event, but a wait event's is read
    # after it was closed, and reported signalled although nobody signalled it.
    ("close-in-own-notify", "done", ["notify closes its own event -> 0", "a fresh event afterwards -> 0"]),
    ("close-protocol-notify-in-notify", "done", ["protocol notify closes its own event -> 0", "install -> 0"]),
    ("close-wait-event-in-check", "done", ["CheckEvent -> 0", "CheckEvent again -> 8000000000000002"]),
    ("close-wait-event-in-wait", "done", ["WaitForEvent -> 0"]),
    # Interfaces taken away inside a call through them: the core goes on to call Start through the binding
    # that Supported uninstalled or replaced.
    ("uninstall-in-call-through", "done",
     ["Supported uninstalls its own binding -> 0", "Start is called through the binding"]),
    ("reinstall-in-call-through", "done",
     ["Supported reinstalls its own binding -> 0", "Start is called through the binding"]),
    ("uninstall-in-protocol-notify", "done",
     ["protocol notify uninstalls what it was told of -> 0", "HandleProtocol afterwards -> 8000000000000002"]),
    # A handle whose last protocol went away is refused; an interface of a device that went away is freed
    # memory, filled with 0xAF, and a call through it crashes.
    ("stale-handle", "done", ["HandleProtocol of the stale handle -> 8000000000000002",
                              "OpenProtocol of the stale handle -> 8000000000000002",
                              "install on the stale handle -> 8000000000000002"]),
    ("pulled-stick", "crash", ["the stick's handle has gone", "kept interface's first bytes " + "af" * 16]),
    # Stalls and waits inside a notification: a stall at TPL_CALLBACK leaves the timers at TPL_NOTIFY running
    # (100 of 10 ms in a second), one at TPL_NOTIFY stops them; a wait is refused.
    ("stall-in-notify", "done", ["Stall inside a notification -> 0", "ticks of a TPL_NOTIFY timer meanwhile: 64"]),
    ("stall-in-notify@16", "done", ["ticks of a TPL_NOTIFY timer meanwhile: 0"]),
    ("wait-in-notify", "done", ["WaitForEvent inside a notification -> 8000000000000003"]),
    # Freed pool is filled with 0xAF, small blocks and those of pages alike; a second free is refused.
    ("freed-pool", "done", ["freed block starts " + "af" * 32, "AllocatePool 3000 -> 0", "freed block ends " + "af" * 16]),
    ("freed-twice", "done", ["FreePool again -> 8000000000000002", "AllocatePool afterwards -> 0"]),
    # Services above the task priority that the standard allows for them: the release build checks none of
    # them, and WaitForEvent answers EFI_UNSUPPORTED above TPL_APPLICATION, as the standard says.
    *((f"{service}@{tpl}", "done", [f"{service} at {tpl:x} -> 0"])
      for service in ("AllocatePool", "CreateEvent", "LocateProtocol", "InstallProtocolInterface", "GetVariable",
                      "SetVariable") for tpl in (16, 31)),
    *((f"WaitForEvent@{tpl}", "done", [f"WaitForEvent at {tpl:x} -> 8000000000000003"]) for tpl in (8, 16, 31)),
    # File and block I/O at TPL_NOTIFY, which the standard forbids, work on a stick, a SATA disk and FAT.
    *((f"{device}-blocks@{tpl}", "done", [f"ReadBlocks at {tpl:x} -> 0"])
      for device in ("usb", "sata") for tpl in (8, 16)),
    *((f"files@{tpl}", "done", [f"OpenVolume at {tpl:x} -> 0", f"a file's Read at {tpl:x} -> 0"]) for tpl in (8, 16)),
]


@pytest.mark.parametrize(("trial", "end", "lines"), TRIALS, ids=[trial for trial, _, _ in TRIALS])
def test_the_stock_firmware_under_a_broken_rule(machine, trial, end, lines):
    machine.stick.write("trial.txt", b"read at a raised task priority\n")
    during = pull_stick if trial == "pulled-stick" else press_p if "key-notify" in trial else None
    outcome, logged = run_trial(machine, trial, during)
    assert outcome == end
    for line in lines:
        assert line in logged
