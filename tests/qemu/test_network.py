"""The network clients on the stock network stack, judged by dnsmasq, nginx and pppd."""

import random
import re
import zlib

import pytest

from harness import update_server as server_side
from harness.update_server import zipped

NETWORK_STACK = "NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"
# The keys of tests/qemu/apps/network.
DHCP, FIXED, PPPOE, WRONG_PASSWORD, INDEX, DOWNLOAD, DISCONNECT = "dfpwigx"

IMAGE = random.Random(1).randbytes(300_000)
UNPACKED = f"{len(IMAGE)} {zlib.crc32(IMAGE):08X}"


@pytest.fixture
def step(machine, update_server):
    """Has the application take a step, and returns its result."""
    def take(key):
        start = len(machine.log())
        machine.press(key)
        return machine.wait_until(lambda: re.search("result: (.*)\n", machine.log()[start:]), "a result")[1]

    update_server.publish_release(1301, zipped("KESTREL.CAP", IMAGE))
    machine.stick.write("KESTREL.CAP", bytes(2 * len(IMAGE)))
    machine.set_variable(*NETWORK_STACK, b"\1" + bytes(8))
    machine.start(app="network", driver=False, network=update_server.network)
    machine.wait_for_log("ready\n")
    yield take
    print(machine.log())  # Shown when the test fails.


def update(step, link):
    return [step(link), step(INDEX), step(DOWNLOAD)]


UPDATED = ["connected", "1301 release.zip", UNPACKED]


def test_cable_links_download_and_recover_from_failures(step, machine, update_server):
    update_server.serve_dhcp(False)
    assert step(DHCP) == "failed"
    assert update(step, FIXED) == UPDATED
    assert update_server.requests()[0] == (server_side.ADDRESS, "update.velk.example", f"/{server_side.INDEX}", "200")
    # The image is not verified, so the user's own file of its name stays as it was.
    assert machine.stick.read("KESTREL.CAP") == bytes(2 * len(IMAGE))
    assert machine.disk.read("KESTREL.CAP") is None

    update_server.stall(True)
    assert step(INDEX) == "failed"
    update_server.stall(False)

    bad_crc = bytearray(zipped("BAD.CAP", IMAGE))
    bad_crc[14] ^= 1
    boot_loader = zipped("EFI/BOOT/BOOTX64.EFI", IMAGE)
    for name, archive in ("missing.zip", None), ("crc.zip", bad_crc), ("path.zip", boot_loader):
        update_server.publish_release(1302, archive, name)
        assert update(step, FIXED) == ["connected", f"1302 {name}", "failed"]
    assert machine.stick.list() == ["KESTREL.CAP"]

    update_server.serve_dhcp(True)
    update_server.publish_release(1301, None)
    assert update(step, DHCP) == UPDATED
    assert re.fullmatch(r"192\.0\.2\.1\d\d", update_server.requests()[-1][0])
    # As when the user leaves the question on the screen for longer than the server keeps a connection.
    update_server.drop_connections()
    assert step(DOWNLOAD) == UNPACKED
    assert update(step, DHCP) == UPDATED


def test_pppoe_logs_in_with_chap_and_with_pap(step, machine, update_server):
    assert step(PPPOE) == "failed"
    assert "Discovery fail" in machine.log()

    for authentication, name_server in ("chap", True), ("pap", False):
        update_server.serve_pppoe(authentication, name_server)
        assert step(WRONG_PASSWORD) == "failed"
        assert f"{authentication.upper()}_FAIL" in machine.log()
        start = len(machine.log())
        assert update(step, PPPOE) == UPDATED
        first_asked = re.search(r"RemoteAddr = (\S+)", machine.log()[start:])[1]
        assert first_asked == (server_side.NAME_SERVER if name_server else server_side.FALLBACK_NAME_SERVER)
        assert update_server.requests()[-1][0].startswith("203.0.113.")
        assert step(DISCONNECT) == "disconnected"

    for secret in server_side.ACCOUNT, server_side.PASSWORD:
        assert secret not in machine.log() and secret.encode()[:4].hex(" ").upper() not in machine.log()
    # The card is back on plain Ethernet.
    assert update(step, DHCP) == UPDATED
