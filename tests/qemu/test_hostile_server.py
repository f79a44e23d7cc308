"""KY Flash 3's internet update against a web server that is slow, silent or hostile, and a stick of the user's."""

import hashlib
import io
import random
import re
import zipfile

import pytest

from harness import update_server as server_side
from harness.devices import file_hashes
from harness.link_peer import LinkPeer
from harness.update_server import INDEX, zipped
from sample_machine import SAMPLE_IMAGE
from test_flash import BOX
from test_internet_update import PANEL, choose_connection, start_internet_update

NETWORK_STACK = "NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"
ENTRY = (16, 580, 296, 632)
AWAY = (700, 620)
# The name that a release of the sample image has in the index, and the name of the image in its archive.
RELEASE = f"{SAMPLE_IMAGE.stem}.zip"
# The user's own files, which no download may touch, and their own copy of an image of the release's name.
USER_FILES = {"NOTES.TXT": b"the user's notes\r\n", "BACKUP.CAP": random.Random(2).randbytes(200_000),
              SAMPLE_IMAGE.name: random.Random(3).randbytes(3 << 20)}
# Long enough for a bound of some seconds and a busy machine; the failures this catches take far longer.
PROMPTLY = 40


def put_user_files(machine):
    """Returns the hashes of the user's files on the stick."""
    for name, content in USER_FILES.items():
        machine.stick.write(name, content)
    return file_hashes(machine.stick)


def open_internet_update(machine, update_server):
    """Starts the board with the user's files on its stick, connects by DHCP and returns the stick's hashes."""
    before = put_user_files(machine)
    start_internet_update(machine, network=update_server.network)
    choose_connection(machine, 0)
    return before


def download(machine, shown_name=RELEASE):
    machine.wait_for_text(shown_name, PANEL)
    machine.press("enter")
    machine.wait_for_text("Downloading", PANEL)


def offer_again(machine, update_server, archive, name=RELEASE, connected=True):
    """After a failure or a refused image: the next release, from the flash page, as the user would ask for it."""
    update_server.publish_release(1301, archive, name)
    machine.click_text(f"Internet ({'Online' if connected else 'Offline'})", ENTRY)
    machine.move(*AWAY)  # The pointer would hide the entry's text from the next look.
    if not connected:
        choose_connection(machine, 0)


def open_with_a_slow_release(machine, update_server):
    """A release that comes at a byte a second; returns the stick's hashes."""
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    update_server.be_hostile(pace={f"/pub/bios/{RELEASE}": 1})
    return open_internet_update(machine, update_server)


def test_slow_download_can_be_cancelled_or_is_given_up(machine, update_server):
    """A byte a second: Esc ends the download at once, and the least rate ends it by itself."""
    before = open_with_a_slow_release(machine, update_server)

    download(machine)
    machine.press("esc")
    machine.wait_for_text("Internet (Offline)", ENTRY, timeout=PROMPTLY)
    machine.save_screenshot("hostile_download_cancelled")

    offer_again(machine, update_server, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), connected=False)
    download(machine)
    machine.wait_for_text("File not found!", PANEL, timeout=PROMPTLY)
    machine.save_screenshot("hostile_download_too_slow")
    machine.press("enter")

    downloads = [events for events in update_server.hostile_events()
                 if f"request /pub/bios/{RELEASE}" in [event for event, _ in events]]
    assert len(downloads) == 2
    # The server heard that the board had gone, each time.
    assert all(events[-1][0] == "end left" for events in downloads)
    assert file_hashes(machine.stick) == before


def test_cancel_button_ends_a_download_by_pointer_alone(machine, update_server):
    before = open_with_a_slow_release(machine, update_server)
    machine.wait_for_text(RELEASE, PANEL)
    cancel = machine.wait_for_text("Cancel", PANEL)
    download(machine)
    machine.click(*cancel)
    machine.wait_for_text("Internet (Offline)", ENTRY, timeout=PROMPTLY)
    machine.save_screenshot("hostile_download_cancel_clicked")
    # Not the least rate's failure, which would come a few seconds later and say so.
    assert not machine.find_text("File not found!", PANEL)
    machine.wait_until(lambda: update_server.hostile_events()[-1][-1][0] == "end left", "the server to hear of it",
                       timeout=10)
    assert file_hashes(machine.stick) == before


def test_only_a_verified_image_of_the_announced_name_goes_to_the_stick(machine, update_server):
    """Every refused download leaves the stick as it was; a verified one replaces only its own name there."""
    image = SAMPLE_IMAGE.read_bytes()
    unsigned = random.Random(4).randbytes(len(image))
    # (what the index announces, the archive's entry, its content, what the user is told)
    cases = [
        ("NOTES.zip", "NOTES.TXT", unsigned, "not a UEFI BIOS"),
        (RELEASE, SAMPLE_IMAGE.name, unsigned, "not a UEFI BIOS"),
        # Packs to some 65 KB, and fills the stick.
        (RELEASE, SAMPLE_IMAGE.name, bytes(64 << 20), "not a UEFI BIOS"),
        # A genuine image, but under another name than the release's.
        (RELEASE, "BACKUP.CAP", image, "Do you really want to update"),
    ]
    update_server.publish_release(1301, zipped(cases[0][1], cases[0][2]), cases[0][0])
    before = open_internet_update(machine, update_server)
    for number, (announced, entry, content, answer) in enumerate(cases):
        if number:
            offer_again(machine, update_server, zipped(entry, content), announced)
        download(machine, announced)
        machine.wait_for_text(answer, BOX)
        machine.save_screenshot(f"hostile_copy_{number}")
        machine.press("enter")  # "OK", or the question's "Cancel".
        machine.wait_for_text("Internet (", ENTRY)
        assert file_hashes(machine.stick) == before, entry

    offer_again(machine, update_server, zipped(SAMPLE_IMAGE.name, image))
    download(machine)
    machine.wait_for_text("Do you really want to update", BOX)
    machine.press("enter")
    machine.wait_for_text("Internet (", ENTRY)
    after = file_hashes(machine.stick)
    assert after == {**before, SAMPLE_IMAGE.name: hashlib.sha256(image).hexdigest()}


def start_network_app(machine, update_server):
    """The network clients' test application: each key is a step, and the log has its result."""
    def step(key, timeout=PROMPTLY):
        start = len(machine.log())
        machine.press(key)
        return machine.wait_until(lambda: re.search("result: (.*)\n", machine.log()[start:]), "a result",
                                  timeout)[1]

    machine.set_variable(*NETWORK_STACK, b"\1" + bytes(8))
    machine.start(app="network", driver=False, network=update_server.network)
    machine.wait_for_log("ready\n")
    return step


def test_given_up_connection_is_ended_and_the_next_boot_takes_other_ports(machine, update_server):
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    update_server.be_hostile(stall=[f"/{INDEX}"])
    step = start_network_app(machine, update_server)
    assert step("d") == "connected"
    assert step("i") == "failed"
    machine.wait_until(lambda: update_server.hostile_events()[-1][-1][0] == "end left", "the server to hear of it",
                       timeout=10)
    first_ports = re.findall(r"StationPort = (\d+)", machine.log())

    # As when the user gives up and resets the board: the next connection must not run into the last one.
    update_server.be_hostile()
    machine.reset()
    machine.wait_until(lambda: machine.log().count("ready\n") == 2, "the application to start again")
    start = len(machine.log())
    assert step("d") == "connected"
    assert step("i") == f"1301 {RELEASE}"
    assert not set(re.findall(r"StationPort = (\d+)", machine.log()[start:])) & set(first_ports)


def test_unreachable_server_and_silent_name_server_fail_within_seconds(machine, update_server):
    """With a fixed address, so that only the connect and the name server count."""
    step = start_network_app(machine, update_server)
    # The name resolves to an address that nothing answers for.
    update_server.run("serve_dns --address=/update.velk.example/198.51.100.99; "
                      "ip route add blackhole 198.51.100.99/32")
    assert step("f", timeout=12) == "failed"
    assert "Connect to Flag Fail" in machine.log()
    update_server.run("ip route del blackhole 198.51.100.99/32; stop dnsmasq")
    assert step("f", timeout=10) == "failed"


def archive_text(archive):
    return f"HTTP/1.1 200 OK\r\nContent-Length: {len(archive)}\r\n\r\n" + archive.decode("latin-1")


def stored(name, content):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as writer:
        writer.writestr(name, content)
    return archive.getvalue()


OK = "HTTP/1.1 200 OK\r\n"
# What the server sends for the image, and then it ends its side of the connection.
HOSTILE_RESPONSES = {
    "not found": "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
    "server error": "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
    "redirect to itself": f"HTTP/1.1 301 Moved Permanently\r\nLocation: /pub/bios/{RELEASE}\r\n"
                          "Content-Length: 0\r\n\r\n",
    "cut short": OK + "Content-Length: 1000\r\n\r\n" + "x" * 999,
    "2 GiB announced": OK + "Content-Length: 2147483648\r\n\r\n" + "x" * 1000,
    "chunked": OK + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
    "no length": OK + "\r\n" + "x" * 1000,
    "64 KiB header line": OK + "X-Long: " + "a" * 65536 + "\r\nContent-Length: 0\r\n\r\n",
    "10,000 headers": OK + "X-A: b\r\n" * 10_000 + "Content-Length: 0\r\n\r\n",
    "not an archive": OK + "Content-Length: 5\r\n\r\nhello",
    "a path in the archive": archive_text(zipped(f"../{SAMPLE_IMAGE.name}", b"x" * 1000)),
    "a stored entry": archive_text(stored(SAMPLE_IMAGE.name, b"x" * 1000)),
}


def test_hostile_responses_fail_promptly_and_leave_the_stick_as_it_was(machine, update_server):
    before = put_user_files(machine)
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    step = start_network_app(machine, update_server)
    for case, response in HOSTILE_RESPONSES.items():
        update_server.be_hostile(raw={f"/pub/bios/{RELEASE}": response})
        assert step("f") == "connected", case
        assert step("i") == f"1301 {RELEASE}", case
        assert step("g") == "failed", case
        # The board does not leave the connection open behind it.
        machine.wait_until(lambda: update_server.hostile_events()[-1][-1][0] == "end left",
                           f"the server to hear the end after {case}", timeout=10)
    machine.power_off()
    assert file_hashes(machine.stick) == before


def test_session_that_the_concentrator_ends_fails_promptly_and_the_cable_works_after(machine, update_server):
    update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
    update_server.serve_pppoe("chap")
    step = start_network_app(machine, update_server)
    assert step("p") == "connected"
    # The concentrator's end of the session goes, and nothing more comes over it.
    update_server.run("killall -TERM pppd; sleep 1")
    assert step("i") == "failed"
    assert step("x") == "disconnected"
    assert step("d") == "connected"
    assert step("i") == f"1301 {RELEASE}"


@pytest.fixture
def link_peer(machine):
    peer = LinkPeer(machine.state.folder)
    yield peer
    peer.close()


def start_beside(machine, update_server, link_peer):
    """Opens the internet update on a cable to both the update server and the hostile peer, which is silent."""
    start_internet_update(machine, network="hubport,hubid=0", qemu_arguments=link_peer.qemu_arguments(update_server))


def connect_by(machine, kind):
    if kind == "PPPoE":
        choose_connection(machine, 1)
        machine.wait_for_text("account and password", PANEL)
        # After the first try, the account is kept.
        account = "" if machine.find_text(server_side.ACCOUNT, PANEL) else server_side.ACCOUNT
        machine.type(f"{account}\n{server_side.PASSWORD}")
        machine.press("tab", "tab", "enter")
    else:
        choose_connection(machine, 0)


def connect_and_go_offline(machine, update_server, kind):
    """A good connect reaches the note; its download is not found, which ends the connection."""
    connect_by(machine, kind)
    machine.wait_for_text(RELEASE, PANEL)
    (update_server.shared / "www/pub/bios" / RELEASE).unlink()
    machine.press("enter")
    machine.wait_for_text("File not found!", PANEL, timeout=PROMPTLY)
    machine.press("enter")
    machine.click_text("Internet (Offline)", ENTRY)
    machine.move(*AWAY)


# (the peer's behaviour, the connection, what the peer hears of the board)
HOSTILE_LINKS = [
    ("own address", "DHCP", ["DHCPACK"]),
    ("offer only", "PPPoE", ["PADR"]),
    # A session that the board gives up is ended towards the concentrator.
    ("endless nak", "PPPoE", ["Configure-Request", "PADT"]),
    ("echo only", "PPPoE", ["Configure-Request", "PADT"]),
    # The board's first IP packet over the session, which the concentrator ends with a PADT.
    ("ends the session", "PPPoE", ["IP", "ended"]),
]


def test_hostile_link_peers_fail_promptly_and_a_good_one_works_after(machine, update_server, link_peer):
    update_server.serve_dhcp(False)
    start_beside(machine, update_server, link_peer)
    for behaviour, kind, heard in HOSTILE_LINKS:
        update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
        link_peer.behave(behaviour)
        connect_by(machine, kind)
        machine.wait_for_text("Connection Failed.", PANEL, timeout=PROMPTLY)
        assert all(link_peer.events(event) for event in heard), (behaviour, link_peer.log[-5:])
        machine.save_screenshot(f"hostile_link_{behaviour.replace(' ', '_')}")
        machine.press("enter")
        machine.click_text("Internet (Offline)", ENTRY)
        machine.move(*AWAY)

        link_peer.behave("silent")
        update_server.publish_release(1301, zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes()), RELEASE)
        if kind == "PPPoE":
            update_server.serve_pppoe("chap")
        else:
            update_server.serve_dhcp(True)
        connect_and_go_offline(machine, update_server, kind)
        update_server.run("stop pppoe-server pppd pppoe")
        update_server.serve_dhcp(False)




def test_lease_of_a_second_serves_an_update_and_its_loss_fails_the_download(machine, update_server, link_peer):
    """The stock firmware keeps a lease until it stops, so a short one is no reason to refuse the network; when
    the address goes to another machine during the download, the download fails as on any dead link."""
    image = zipped(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes())
    before = put_user_files(machine)
    update_server.serve_dhcp(False)
    update_server.publish_release(1301, image, RELEASE)
    # At full speed the download takes about a second, less than the peer, a thread of this test, may take to
    # answer on a busy machine; paced, it is still under way when the address goes.
    update_server.be_hostile(pace={f"/pub/bios/{RELEASE}": 64 << 10})
    start_beside(machine, update_server, link_peer)

    link_peer.behave("lapsing lease")
    connect_by(machine, "DHCP")
    download(machine)
    machine.wait_for_text("File not found!", PANEL, timeout=PROMPTLY)
    assert link_peer.events("taken")
    machine.save_screenshot("hostile_lease_lapsed")
    machine.press("enter")
    assert file_hashes(machine.stick) == before

    update_server.be_hostile()
    link_peer.behave("short lease")
    machine.click_text("Internet (Offline)", ENTRY)
    machine.move(*AWAY)
    connect_by(machine, "DHCP")
    download(machine)
    machine.wait_for_text("Do you really want to update", BOX, timeout=PROMPTLY)
    machine.press("enter")  # The question starts on "Cancel".
    machine.wait_for_text("Internet (Online)", ENTRY)
    # The board asked for no renewal: its address outlived the lease, and served the whole download.
    assert len(link_peer.events("DHCPACK")) == 1
    assert file_hashes(machine.stick) == {**before, SAMPLE_IMAGE.name: hashlib.sha256(SAMPLE_IMAGE.read_bytes()).hexdigest()}
