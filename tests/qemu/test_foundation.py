"""The images work on real firmware: they load, allocate, draw, and find their resources."""

import subprocess

import pytest

from sample_machine import ROOT

RUNTIME_APP_VENDOR = "0B1E5D34-62A7-4C19-8E53-7D90F2A6C481"


def test_skia_draws_with_the_volumes_font(machine):
    machine.start(app="skia", driver=False)
    machine.wait_for_log("skia: drawn")
    assert machine.pixel(50, 50) == (0xFF, 0x00, 0x37)
    assert machine.pixel(300, 50) == pytest.approx((0, 0, 0x80), abs=2)
    assert 0 < machine.pixel(530, 50)[1] < 0xFF, "the edge of the circle is blurred"
    assert machine.find_text("Drawn in firmware") == pytest.approx((66, 194), abs=8)


def test_driver_is_dispatched_and_its_strings_are_in_the_hii_database(machine):
    machine.start(app="strings")
    machine.wait_for_log("launcher: handshake")
    assert "string 1: English\n" in machine.log()
    assert "string 10: Velk Setup Utility" in machine.log(), "ids keep their place after a gap"


def test_runtime_allocates_and_halts_when_memory_runs_out(machine):
    machine.start(app="runtime", driver=False)
    machine.wait_for_log("too much: .*\n")
    assert [line for line in machine.log().splitlines() if not line.startswith("launcher")] == [
        "a global that needs the heap", "heap: sound", "memmove: sound", "failed start: clean", "too much: refused"]
    machine.press("esc")
    machine.wait_for_console("System halted: out of memory")


def test_keys_arrive_with_their_shift_state_and_variables_outlive_the_power(machine):
    machine.set_variable("Boots", RUNTIME_APP_VENDOR, bytes([5]))
    machine.start(app="runtime", driver=False)
    machine.wait_for_log("too much")
    machine.type("a?")
    machine.press("ctrl+f10")
    machine.wait_for_log("key 0 61 80000000\nkey 0 3F 80000000\nkey 14 0 80000008\n")
    assert machine.variable("Boots") == bytes([6])

    machine.power_cycle()
    machine.wait_until(lambda: machine.variable("Boots") == bytes([7]))
    machine.reset()
    machine.wait_until(lambda: machine.variable("Boots") == bytes([8]))


@pytest.mark.parametrize("instruction, complaint", [("movq %rax, -8(%rsp)", "red zone"),
                                                    ("movq %fs:0x28, %rax", "thread-local storage")])
def test_build_refuses_code_that_firmware_cannot_run(tmp_path, instruction, complaint):
    elf, image = tmp_path / "bad.elf", tmp_path / "bad.efi"
    subprocess.run(["gcc", "-xassembler", "-", "-nostdlib", "-static-pie", "-T", ROOT / "runtime/image.ld", "-o", elf],
                   input=f".globl ImageStart\nImageStart: {instruction}\n", text=True, check=True)
    result = subprocess.run([ROOT / "tools/make_image.py", "driver", elf, image], capture_output=True, text=True)
    assert complaint in result.stderr
    assert result.returncode != 0 and not image.exists()
