"""Setup over another vendor's driver that is legal but unkind (tests/qemu/apps/peer_driver).

It refuses its first read and then answers for only part of its store, sets the browser's copy of its store from
inside its callbacks, asks for a reset, a submit or an exit as setup opens, retrieves and closes its form, and has
questions past the end of its store. It logs each configuration that it is routed.
"""

import re

STORE_SIZE = 16
FIRST_BYTE = 0xA0  # each byte of its store starts as this plus its offset
WITHHELD = range(4, 8)  # it never answers for these bytes
MODE_OFFSET = 2
UNTOUCHED_OFFSET = 9
RESTLESS = 0x01
CHANGING, FORM_CLOSE = 0, 4  # browser actions

ROUTED = re.compile(r"peer: routed (.*)")
BLOCK = re.compile(r"&OFFSET=([0-9A-Fa-f]+)&WIDTH=([0-9A-Fa-f]+)&VALUE=([0-9A-Fa-f]+)")


def written_bytes(configuration):
    """Offset to byte, for every block of a configuration. A block's value is one number, its last byte first."""
    written = {}
    for offset, width, value in BLOCK.findall(configuration):
        data = bytes.fromhex(value.rjust(2 * int(width, 16), "0"))[::-1]
        written.update({int(offset, 16) + i: byte for i, byte in enumerate(data)})
    return written


def test_a_save_over_an_unkind_driver_writes_the_edit_and_no_other_byte(machine, setup):
    machine.start(app="peer_driver")
    setup.enter_advanced_mode()
    before = machine.boot_options()
    setup.open_tab("Advanced")
    setup.open("Peer Driver")
    # Shown although its first read was refused and the next ones leave bytes out.
    setup.wait_for_value("Untouched Value", str(FIRST_BYTE + UNTOUCHED_OFFSET))
    setup.choose("Peer Mode", 1)
    setup.wait_for_value("Peer Mode", "Restless")
    machine.save_screenshot("peer_driver/edited")
    # Its form-close callback asks for an exit without saving, which must not hold up the reset.
    setup.save_and_reset()

    log = machine.log()
    # Else the walk no longer meets what makes the driver unkind.
    assert "peer: refused a read" in log
    for action in (CHANGING, FORM_CLOSE):
        assert f"peer: callback {action:X} of" in log, f"the driver was not called with the action {action}"

    routes = ROUTED.findall(log)
    assert len(routes) == 1, f"the store was written {len(routes)} times: {routes}"
    written = written_bytes(routes[0])
    assert written.get(MODE_OFFSET) == RESTLESS, f"the edit was not written: {routes[0]}"
    junk = {offset: byte for offset, byte in written.items()
            if offset != MODE_OFFSET and (offset >= STORE_SIZE or offset in WITHHELD or byte != FIRST_BYTE + offset)}
    assert not junk, f"bytes that nobody changed were written: {junk}"
    assert machine.boot_options() == before
