"""KY Flash 3's internet update from the first question to the new firmware, against real servers."""

import pytest

from harness import update_server as server_side
from harness.update_server import zipped
from sample_machine import SAMPLE_IMAGE
from test_flash import BOX, ENTER_TOOL, dismiss, reported_versions

PANEL = (140, 229, 884, 579)


# Only an image named after the release that the index announces is copied to the stick.
RELEASE = f"{SAMPLE_IMAGE.stem}.zip"


def publish(update_server, version):
    update_server.publish_release(version, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)


def choose_internet(machine):
    machine.wait_for_text("select the BIOS update method", BOX)
    machine.press("right", "enter", "enter")


def start_internet_update(machine, **start):
    """Switches the board on, lets the internet update switch the network stack on, and opens it again."""
    machine.set_variable(*ENTER_TOOL, b"\1", 3)
    machine.start(**start)
    choose_internet(machine)
    dismiss(machine, "enables the network-related items")
    machine.wait_for_event("RESET")
    choose_internet(machine)


def choose_connection(machine, place):
    machine.wait_for_text("Internet connection type", PANEL)
    machine.save_screenshot("internet_connection")
    machine.press(*["right"] * place, "enter", "enter")


def by_dhcp(machine, update_server):
    publish(update_server, 1101)
    choose_connection(machine, 0)
    machine.wait_for_text("BIOS version is already up to date!", PANEL)
    machine.press("enter")
    publish(update_server, 1301)
    machine.click_text("Internet (Online)", (16, 580, 296, 632))


def by_pppoe(machine, update_server):
    update_server.serve_pppoe("chap")

    def log_in(keys):
        choose_connection(machine, 1)
        machine.wait_for_text("account and password", PANEL)
        machine.type(keys)
        machine.save_screenshot("internet_pppoe")
        machine.press("tab", "tab", "enter")

    log_in(f"{server_side.ACCOUNT}\nwrong")
    machine.wait_for_text("Connection Failed", PANEL)
    machine.press("enter")
    machine.click_text("Internet (Offline)", (16, 580, 296, 632))
    log_in(f"\n{server_side.PASSWORD}")


def by_fixed_address(machine, _):
    choose_connection(machine, 2)
    machine.wait_for_text("following addresses", PANEL)
    for address in server_side.ADDRESS, server_side.SUBNET_MASK, server_side.GATEWAY, server_side.NAME_SERVER:
        for octet in address.split("."):
            machine.press(*octet, "tab")
    machine.save_screenshot("internet_fixed_address")
    machine.press("tab", "enter")


@pytest.mark.parametrize("connect", [by_dhcp, by_pppoe, by_fixed_address])
def test_newer_version_is_downloaded_and_flashed(machine, update_server, connect):
    publish(update_server, 1301)
    start_internet_update(machine, network=update_server.network)
    connect(machine, update_server)
    machine.wait_for_text(RELEASE, PANEL)
    machine.save_screenshot("internet_note")
    machine.press("enter")
    machine.wait_for_text("Ver. 1301", BOX)
    machine.save_screenshot("internet_question")
    machine.press("left", "enter")  # The question starts on "Cancel".
    machine.wait_until(lambda: len(reported_versions(machine)) == 3, "the boot after the update")
    assert reported_versions(machine) == ["1101", "1101", "1301"]
    assert machine.stick.read(SAMPLE_IMAGE.name) == SAMPLE_IMAGE.read_bytes()
