"""An operating system on the board's disk: Debian's GRUB and kernel, with a busybox initramfs that reports
what Linux found in the firmware's ACPI tables and variables on the serial console, and switches off.

The GRUB image and the initramfs are made once and kept under build/, keyed by what goes into them.
"""

import hashlib
import re
import subprocess
import tempfile
from collections import namedtuple
from pathlib import Path

from harness.update_server import initramfs
from sample_machine import BUILD, ROOT
from unpack_packages import unpacked_root

GUEST_FILES = ROOT / "tests/qemu/linux_guest"
LOADER = "EFI/BOOT/BOOTX64.EFI"
KERNEL, INITRD = "vmlinuz", "initrd.img"
KERNEL_OPTIONS = "console=ttyS0 quiet panic=-1 mitigations=off no_timer_check cryptomgr.notests"
GRUB_CONFIG = f"""set timeout=0
insmod part_msdos
insmod fat
search --no-floppy --file --set=root /{KERNEL}
linux /{KERNEL} {KERNEL_OPTIONS}
initrd /{INITRD}
boot
echo "guest: failed GRUB could not start Linux"
"""
TIMEOUT = 240  # From power-on through POST, GRUB and Linux's start, without KVM.

# What the board showed at POST, what Linux then reported, and the board's boot options after Linux.
Boot = namedtuple("Boot", "post_screen report options order")
REPORT = re.compile(r"^guest: (\w+) ?(.*?)\r?$", re.M)


def _made(name, key, make):
    """A file made by `make(path)`, or the one made before from the same `key`."""
    path = BUILD / "linux_guest" / f"{hashlib.sha256(key).hexdigest()[:16]}-{name}"
    if not path.exists():
        path.parent.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory(dir=path.parent) as folder:
            scratch = Path(folder) / name
            make(scratch)
            scratch.rename(path)
    return path


def grub_image():
    def make(path):
        with tempfile.NamedTemporaryFile("w", suffix=".cfg") as config:
            config.write(GRUB_CONFIG)
            config.flush()
            subprocess.run(["grub-mkstandalone", "-O", "x86_64-efi", "-o", path, "--locales=", "--fonts=", "--themes=",
                            f"boot/grub/grub.cfg={config.name}"], check=True, capture_output=True)

    version = subprocess.check_output(["grub-mkstandalone", "--version"])
    return _made("BOOTX64.EFI", version + GRUB_CONFIG.encode(), make)


def kernel(root):
    return next(root.glob("boot/vmlinuz-*"))


def guest_initramfs(root):
    files = {
        "bin/busybox": (root / "bin/busybox").read_bytes(),
        "init": (GUEST_FILES / "init").read_bytes(),
        "efivarfs.ko": next(root.glob("lib/modules/*/kernel/fs/efivarfs/efivarfs.ko")).read_bytes(),
    }
    archive = bytes(initramfs(files))
    return _made(INITRD, archive, lambda path: path.write_bytes(archive))


def install(disk):
    """Puts GRUB in the place of the disk's loader, and Linux beside it."""
    root = unpacked_root()
    disk.write(LOADER, grub_image().read_bytes())
    disk.write(KERNEL, kernel(root).read_bytes())
    disk.write(INITRD, guest_initramfs(root).read_bytes())


def run(machine):
    """Boots the installed guest on a started machine, and returns its report once it has switched off."""
    ended = re.compile(r"^guest: (done|failed)", re.M)
    machine.wait_until(lambda: ended.search(machine.console()), "the Linux guest's report", TIMEOUT)
    lines = report(machine.console())
    assert "failed" not in lines, lines["failed"]
    return lines


def report(console):
    """The guest's report: each kind of line ("table", "bgrt", "variable") as a list of its texts."""
    lines = {}
    for kind, text in REPORT.findall(console):
        lines.setdefault(kind, []).append(text)
    return lines
