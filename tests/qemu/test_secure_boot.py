"""The stock firmware with Secure Boot on, which starts only signed images: the launcher is signed with its test key."""

import pytest

SECURE_BOOT_FORM_SET = "Secure Boot Configuration"


@pytest.mark.secure_boot
def test_setup_opens_with_secure_boot_on(machine, setup):
    setup.enter_advanced_mode()
    machine.save_screenshot("secure_boot/setup")
    setup.open_tab("Advanced")
    setup.open(SECURE_BOOT_FORM_SET)
    setup.wait_for_value("Current Secure Boot State", "Enabled")
