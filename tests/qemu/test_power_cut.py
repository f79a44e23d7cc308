"""A confirmed save that the power cuts short is whole after the next start, in every store that it wrote."""

import shutil
import time

import sample_machine
from harness import variable_store

ENGINE_VARIABLE = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
BOARD_MAKER = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"
# The stores that the save below changes, and the change log.
STORES = [
    ("Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"),
    ("VARSTORE_OCMR_SETTINGS_NAME", "A3A3B874-7636-4182-BA1E-F52C584494E3"),
    ("NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"),
    ("BiosEventLog", BOARD_MAKER),
]
# Measured on the stock firmware without KVM: the save appends eight records over about two seconds, its own
# record at once, Setup after about 1.2 s, the overclocking store at 1.4 s, NetworkStackVar at 2.1 s, the
# change log, the favourites and the save counter by 2.2 s. The power goes once so many new records have
# appeared, which falls at the same step of the save however busy the host is: while Setup is written, while
# the overclocking store is, once the network store is begun, and with the change log.
CUTS = (1, 2, 4, 6)
CUT_WAIT = 10  # seconds; a save that has not written so much by then has failed
START = 5  # seconds until the next start is past the point where it would finish a save


def edit_and_confirm(setup, machine):
    setup.enter_advanced_mode()
    setup.open_tab("Boot")
    setup.choose("Fast Boot", -1)
    setup.wait_for_value("Fast Boot", "Disabled")
    setup.open_tab("Tuning")
    setup.choose("System Tuning", 1)
    setup.open_tab("Advanced")
    setup.open("Network Stack Configuration")
    setup.choose("Network Stack", 1)
    machine.press("f10")
    machine.wait_for_text("Fast Boot [Enabled]->[Disabled]")


def stores(flash):
    """What each store holds; the change log without its time stamp, which each attempt has its own of."""
    contents = flash.read_bytes()
    found = {}
    for name, vendor in STORES:
        records = variable_store.live_records(contents, name, vendor)
        found[name] = records[-1].data if records else None
    if found["BiosEventLog"]:
        found["BiosEventLog"] = found["BiosEventLog"].decode("utf-16le").split("\0", 1)[1]
    return found


def records_in(flash):
    return len(list(variable_store.records(flash.read_bytes())))


def cut_after(machine, flash, writes):
    """Switches off as soon as the flash holds so many more records."""
    first = records_in(flash)
    machine.press("enter")
    deadline = time.monotonic() + CUT_WAIT
    while records_in(flash) < first + writes:
        assert time.monotonic() < deadline, f"the save wrote fewer than {writes} records"
        time.sleep(0.002)
    machine.power_off()


def record_left(flash):
    return any(name.startswith("VelkSaveRecord") for name in variable_store.names(flash))


def test_a_save_that_the_power_cuts_short_is_whole_after_the_next_start(machine, setup):
    flash = machine.state.flash
    edit_and_confirm(setup, machine)
    old = stores(flash)
    kept = flash.with_name("before_save.fd")
    shutil.copyfile(flash, kept)
    machine.press("enter")
    machine.wait_until(lambda: stores(flash)["BiosEventLog"] is not None and not record_left(flash),
                       "the save to end")
    machine.power_off()
    new = stores(flash)
    assert all(new[name] != old[name] for name, _ in STORES)

    for cut in CUTS:
        # Back to the moment before Ok, with the same edits made again.
        shutil.copyfile(kept, flash)
        machine.power_on()
        edit_and_confirm(setup, machine)
        cut_after(machine, flash, cut)
        # Once its record stands, the save was under way, and the next start finishes it.
        expected = (new,) if record_left(flash) else (old, new)

        machine.power_on()
        time.sleep(START)
        machine.wait_until(lambda: not record_left(flash), "the save to be finished")
        machine.power_off()
        after = stores(flash)
        assert after in expected, f"after {cut} records: " + ", ".join(
            f"{name} {'old' if after[name] == old[name] else 'new' if after[name] == new[name] else 'other'}"
            for name, _ in STORES)


def test_the_store_reader_goes_on_past_a_header_that_a_cut_left_half_written(tmp_path):
    # As the stock firmware leaves it when the power goes while it writes a header: the marker, an erased
    # state, the attributes, and the sizes still erased. It writes its next record right after that header.
    flash = tmp_path / "variables.fd"
    shutil.copyfile(sample_machine.STOCK_VARIABLES, flash)
    contents = bytearray(flash.read_bytes())
    end = max((record.end for record in variable_store.records(contents)),
              default=variable_store.first_offset(contents))
    half = bytes.fromhex("aa55ff0003000000") + bytes(28)
    contents[end:end + len(half)] = half
    flash.write_bytes(contents)
    variable_store.write(flash, "After", ENGINE_VARIABLE, b"\x01\x02", 3)

    after = flash.read_bytes()
    assert after[end:end + len(half)] == half
    assert variable_store.read(flash, "After", ENGINE_VARIABLE) == b"\x01\x02"
    assert variable_store.live_records(after, "After", ENGINE_VARIABLE)[0].offset == end + 60
