"""The update's server fails in the middle of its answer: the tool says so within seconds, answers the next key,
and leaves the stick and the variables as they were."""

import os
import re
import signal

import pytest

from harness import variable_store
from harness.devices import file_hashes
from harness.update_server import INDEX, zipped
from sample_machine import SAMPLE_IMAGE
from test_hostile_server import ENTRY, PANEL, RELEASE, download, open_internet_update

IMAGE_PATH = f"/pub/bios/{RELEASE}"
# Slow enough that the download is still under way when the server fails, fast enough for the least rate.
IMAGE_PACE = 100_000  # bytes a second
# The least rate ends a download within its window of ten seconds; the rest is the host's.
PROMPTLY = 40


def variables(machine):
    """The live variables, less those that the stock network drivers keep under the card's address: they are
    the connection's own."""
    return {(name, vendor): data for (name, vendor), data in variable_store.live(machine.state.flash).items()
            if not re.fullmatch("[0-9A-F]{12}", name)}


def serving_process(update_server, path):
    """The process of the hostile server that is answering the request for `path`: QEMU starts one for each
    connection, and it logs its id with each line."""
    events = (update_server.hostile / "events.log").read_text().splitlines()
    return next(int(line.split()[0]) for line in reversed(events) if f" request {path} " in line)


def stop_answering(update_server):
    os.kill(serving_process(update_server, IMAGE_PATH), signal.SIGSTOP)


def close_the_connection(update_server):
    os.kill(serving_process(update_server, IMAGE_PATH), signal.SIGKILL)


# (the case, what the server is told before, what happens once the download is under way, what the user reads)
CASES = [
    ("stops answering during the download", {"pace": {IMAGE_PATH: IMAGE_PACE}}, stop_answering, "File not found!"),
    ("closes during the download", {"pace": {IMAGE_PATH: IMAGE_PACE}}, close_the_connection, "File not found!"),
    ("sends the index a byte a second", {"pace": {f"/{INDEX}": 1}}, None, "Server connection failed"),
]


@pytest.mark.parametrize(("case", "hostility", "fault", "message"), CASES, ids=[case for case, *_ in CASES])
def test_a_failing_server(machine, update_server, case, hostility, fault, message):
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    update_server.be_hostile(**hostility)
    stick = open_internet_update(machine, update_server)
    before = variables(machine)
    try:
        if fault:
            download(machine)
            machine.wait_until(lambda: f" request {IMAGE_PATH} " in (update_server.hostile / "events.log").read_text(),
                               "the image to be asked for")
            fault(update_server)
        machine.wait_for_text(message, PANEL, timeout=PROMPTLY)
        machine.save_screenshot(f"faults/server_{case.replace(' ', '_')}")
        machine.press("enter")
        machine.wait_for_text("Internet (", ENTRY)
    finally:
        # A stopped server goes on, and ends by itself.
        for line in (update_server.hostile / "events.log").read_text().splitlines():
            try:
                os.kill(int(line.split()[0]), signal.SIGCONT)
            except ProcessLookupError:
                pass
    assert variables(machine) == before
    machine.power_off()
    assert file_hashes(machine.stick) == stick
