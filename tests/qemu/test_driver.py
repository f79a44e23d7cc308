"""The DXE core dispatches the driver from its volume."""


def test_drivers_strings_are_in_the_hii_database(machine):
    machine.start(app="strings")
    machine.wait_for_log("string 1: English\n")
    machine.wait_for_log("string 10: Velk Setup Utility")
