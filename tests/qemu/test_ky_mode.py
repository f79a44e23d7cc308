"""KY Mode and W-Fan on the sample board."""

import struct

from sample_machine import BUILD

CORE_VOLTAGE = (540, 105, 720, 138)
FIRST_ENTRY, SECOND_ENTRY = (870, 387), (870, 433)

CPU_FAN_PROFILE = 4380
CPU_FAN_MIDDLE_TEMPERATURE = 4393
MANUAL = 3


def on_plot(degrees, percent):
    return 335 + degrees * 495 // 100, 500 - percent * 246 // 100


def boot_order(machine):
    return [number for number, in struct.iter_unpack("<H", machine.variable("BootOrder"))]


def test_the_first_page_is_live_and_a_dragged_entry_boots_first(machine, setup):
    machine.stick.write("EFI/BOOT/BOOTX64.EFI", (BUILD / "loader_app.efi").read_bytes())
    setup.enter()
    machine.wait_for_text("YRN KESTREL X BRIGADE")
    machine.wait_for_text("QEMU HARDDISK", (371, 235, 726, 370))
    first_reading = machine.screen(CORE_VOLTAGE).tobytes()
    machine.wait_until(lambda: machine.screen(CORE_VOLTAGE).tobytes() != first_reading, "another reading")
    machine.save_screenshot("ky_mode")

    machine.press("f7")
    machine.wait_for_text("Hardware Monitor")
    machine.press("f7")
    machine.wait_for_text("Boot Priority")

    before = boot_order(machine)
    machine.drag(SECOND_ENTRY, FIRST_ENTRY)
    setup.save_and_reset()
    assert boot_order(machine)[:2] == [before[1], before[0]]
    assert machine.wait_for_log(r"loader: current=(\w+)")[1] == f"{before[1]:04X}"


def test_a_fan_curve_reaches_nvram_only_with_the_save(machine, setup):
    setup.enter()
    machine.press("f6")
    machine.click_text("Optimize All")
    machine.wait_for_text("Lowest duty: 16%")
    machine.click(797, 551)  # Manual
    machine.drag(on_plot(45, 50), on_plot(55, 70))
    machine.save_screenshot("fan_page")
    machine.click(686, 654)  # Apply
    assert machine.variable("Setup")[CPU_FAN_PROFILE] != MANUAL

    machine.press("esc")
    machine.wait_for_text("Boot Priority")
    setup.save_and_reset()
    assert machine.variable("Setup")[CPU_FAN_PROFILE] == MANUAL
    assert machine.variable("Setup")[CPU_FAN_MIDDLE_TEMPERATURE] == 55
