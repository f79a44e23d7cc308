"""The sample board's hardware: the QEMU machine that both ./run and the end-to-end tests start."""

import os
import shutil
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build"
SAMPLE_IMAGE = BUILD / "YRN-KESTREL-X-BRIGADE-VELK-1301.CAP"

STOCK_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
STOCK_VARIABLES = Path("/usr/share/OVMF/OVMF_VARS_4M.fd")
# The stock firmware with Secure Boot, and variables in which it is on: they enrol a test key to sign with.
SECURE_BOOT_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.secboot.fd")
SECURE_BOOT_VARIABLES = Path("/usr/share/OVMF/OVMF_VARS_4M.snakeoil.fd")
SECURE_BOOT_KEY = Path("/usr/share/ovmf/PkKek-1-snakeoil.key")
SECURE_BOOT_CERTIFICATE = Path("/usr/share/ovmf/PkKek-1-snakeoil.pem")
SECURE_BOOT_PASSPHRASE = "snakeoil"  # As Debian's package documents it.
BOOT_LOADER = Path("/usr/lib/systemd/boot/efi/systemd-bootx64.efi")

SECTOR_SIZE = 512
DISK_SIZE = 64 << 20
PARTITION_START = 1 << 20


class Disk:
    """A disk image with one FAT partition. Paths in it are written with forward slashes."""

    def __init__(self, path):
        self.path = path

    def create(self, label):
        with open(self.path, "wb") as image:
            image.truncate(DISK_SIZE)
        subprocess.run(["/usr/sbin/sfdisk", "--quiet", self.path], check=True, text=True,
                       input=f"label: dos\nstart={PARTITION_START // SECTOR_SIZE}, type=ef\n")
        self._mtools("mformat", "-v", label, "::")

    def write(self, name, content):
        for folder in reversed(Path(name).parents[:-1]):
            self._mtools("mmd", "-D", "s", f"::/{folder}", check=False)  # It may be there already.
        self._mtools("mcopy", "-D", "o", "-", f"::/{name}", input=content)

    def read(self, name):
        """The file's content, or None."""
        result = self._mtools("mcopy", f"::/{name}", "-", check=False)
        return result.stdout if result.returncode == 0 else None

    def list(self):
        """The paths of all files."""
        lines = self._mtools("mdir", "-/", "-b", "::", check=False).stdout.decode().splitlines()
        return [line.removeprefix("::/") for line in lines if not line.endswith("/")]

    def copy_folder(self, folder):
        for path in sorted(folder.rglob("*")):
            if path.is_file():
                self.write(path.relative_to(folder).as_posix(), path.read_bytes())

    def _mtools(self, tool, *arguments, input=None, check=True):
        return subprocess.run([tool, "-i", f"{self.path}@@{PARTITION_START}", *arguments], input=input,
                              check=check, capture_output=True)


class State:
    """What outlives a power cycle: the variable flash and the disks. What is missing is made new."""

    def __init__(self, folder, secure_boot=False):
        self.folder = folder
        self.secure_boot = secure_boot
        self.flash = folder / "variables.fd"
        self.disk = Disk(folder / "disk.img")
        self.stick = Disk(folder / "stick.img")
        self.serial_log = folder / "serial.log"
        self.debug_log = folder / "debug.log"

        folder.mkdir(parents=True, exist_ok=True)
        if not self.flash.exists():
            shutil.copyfile(SECURE_BOOT_VARIABLES if secure_boot else STOCK_VARIABLES, self.flash)
        if not self.disk.path.exists():
            self.disk.create("SYSTEM")
            self.disk.write("EFI/BOOT/BOOTX64.EFI", BOOT_LOADER.read_bytes())
            self.disk.write("loader/loader.conf", b"timeout menu-force\n")
        if not self.stick.path.exists():
            self.stick.create("STICK")


def option_path(path):
    """A path as part of a QEMU option, in which a comma would start the next setting."""
    return str(path).replace(",", ",,")


def accelerator():
    """QEMU's options for running the processor: emulated, unless VELK_KVM=1 asks for KVM.

    Some hosts offer a /dev/kvm that cannot run the firmware: it stops at the first FPU instruction.
    """
    return ["-accel", "kvm", "-accel", "tcg"] if os.environ.get("VELK_KVM") == "1" else ["-accel", "tcg"]


def signed_launcher():
    """The launcher, signed so that the stock firmware starts it with Secure Boot on."""
    plain, signed, key = BUILD / "launcher.efi", BUILD / "launcher.signed.efi", BUILD / "secure_boot_test_key.pem"
    if not signed.exists() or signed.stat().st_mtime < plain.stat().st_mtime:
        # sbsign cannot ask for the passphrase.
        subprocess.run(["openssl", "pkey", "-in", SECURE_BOOT_KEY, "-passin", f"pass:{SECURE_BOOT_PASSPHRASE}",
                        "-out", key], check=True, capture_output=True)
        subprocess.run(["sbsign", "--key", key, "--cert", SECURE_BOOT_CERTIFICATE, "--output", signed, plain],
                       check=True, capture_output=True)
    return signed


def qemu_command(state, volumes=BUILD / "setup.fv", network="user", display="ramfb"):
    """The command line, less the display's window. `volumes` is the file that the launcher dispatches drivers from.

    The first of the `display` "VGA"'s modes that is 1024 pixels wide is 1024 x 600; 1024 x 768 comes later.
    """
    if state.secure_boot:
        # Its variables can be written only from system management mode, so the flash is for that mode alone.
        machine = ["-machine", "q35,smm=on", "-global", "driver=cfi.pflash01,property=secure,value=on"]
        code, launcher = SECURE_BOOT_CODE, signed_launcher()
    else:
        machine, code, launcher = ["-machine", "q35"], STOCK_CODE, BUILD / "launcher.efi"
    return [
        "qemu-system-x86_64", "-name", "Velk Setup", "-nodefaults",
        *machine, *accelerator(), "-cpu", "max", "-m", "512",
        "-drive", f"if=pflash,format=raw,readonly=on,file={code}",
        "-drive", f"if=pflash,format=raw,file={option_path(state.flash)}",
        # Started this way, the launcher runs before the stock boot manager has acted on any boot variable.
        "-kernel", str(launcher),
        "-fw_cfg", f"name=opt/velk/volumes,file={option_path(volumes)}",
        "-device", display,
        "-device", "qemu-xhci,id=usb", "-device", "usb-tablet,id=tablet",
        "-drive", f"if=none,id=stick-image,format=raw,file={option_path(state.stick.path)}",
        "-device", "usb-storage,id=stick,drive=stick-image,removable=on",
        "-drive", f"if=none,id=disk-image,format=raw,file={option_path(state.disk.path)}",
        # The board's own SATA controller is device 0x17.
        "-device", "ich9-ahci,id=sata,addr=0x17", "-device", "ide-hd,id=disk,drive=disk-image,bus=sata.0",
        "-netdev", f"{network},id=network", "-device", "virtio-net-pci,id=card,netdev=network,romfile=",
        "-serial", f"file:{state.serial_log}", "-debugcon", f"file:{state.debug_log}",
    ]
