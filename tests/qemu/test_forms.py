"""The forms engine, judged by the stock firmware's own form sets."""

import re
import struct
import uuid

FORMS_PACKAGE = 2
QUESTION_OPCODES = {0x05, 0x06, 0x07, 0x08, 0x0C, 0x0F, 0x1A, 0x1B, 0x1C, 0x23}
SETUP_CLASSES = {uuid.UUID("93039971-8545-4B04-B45E-32EB8326040E").bytes_le,
                 uuid.UUID("F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3").bytes_le}


def expected_prompts(package_list):
    """The prompts of the questions of the list's first form set, if that is meant for a setup."""
    offset = 20
    while offset < len(package_list) and package_list[offset + 3] != FORMS_PACKAGE:
        offset += int.from_bytes(package_list[offset:offset + 3], "little")
    opcodes = package_list[offset + 4:offset + int.from_bytes(package_list[offset:offset + 3], "little")]
    if opcodes[23:39] not in SETUP_CLASSES:
        return []
    prompts = []
    while opcodes:
        if opcodes[0] in QUESTION_OPCODES:
            prompts += struct.unpack_from("<H", opcodes, 2)
        opcodes = opcodes[opcodes[1] & 0x7F:]
    return prompts


def test_stock_form_sets_are_parsed_edited_and_followed(machine):
    machine.start(app="forms")
    machine.wait_for_log("done\n")
    log = machine.log()
    assert "browsers: 1\nthe browser is ours\nprepared with status 0\n" in log

    counts = []
    for data, prompts in re.findall(r"^list (\w+)(.*)$", log, re.M):
        expected = expected_prompts(bytes.fromhex(data))
        assert sorted(map(int, prompts.split())) == sorted(expected)
        counts.append(len(expected))
    assert sum(count > 0 for count in counts) >= 5 and max(counts) > 100

    count, page = map(int, re.search(r"before: count (\d+), page (\d+)", log).groups())
    assert f"updated: count {count}, page {page}\nremoved: count {count - 1}, page none\n" in log
    assert re.search(rf"added: count {count}, page \d+", log)

    assert "found DHCP 0, initiator ''\nsaved with status 0\n" in log
    assert "board: threads 1, language en-US\n" in log
    machine.power_cycle()
    machine.wait_for_log("saved with status")
    assert re.search("found (.*)", machine.log())[1] == "DHCP 1, initiator 'iqn.2026-01.test:velk'"
    assert "board: threads 0, language zh-TW\n" in machine.log()
