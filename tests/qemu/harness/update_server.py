"""The other end of the board's network cable: a Linux guest that runs dnsmasq, nginx and pppoe-server.

The two guests share nothing but a socket in the test's folder, so no traffic leaves the machine and no
privileges are needed. tests/qemu/update_server/init has the addresses.
"""

import io
import json
import re
import socket
import subprocess
import sys
import zipfile
from pathlib import Path

from sample_machine import ROOT, accelerator, option_path
from unpack_packages import unpacked_root

GUEST_FILES = ROOT / "tests/qemu/update_server"
HOSTILE_SERVER = Path(__file__).parent / "hostile_http.py"
MODULES = ["virtio_pci", "virtio_net", "9pnet_virtio", "9p", "ppp_async"]
TIMEOUT = 180

INDEX = "pub/VELK/mb/idx/CFL/private/YRN-KESTREL-X-BRIGADE.idx"
ACCOUNT, PASSWORD = "subscriber", "opensesame"
# What to enter for a fixed address.
ADDRESS, SUBNET_MASK, GATEWAY, NAME_SERVER = "192.0.2.77", "255.255.255.0", "192.0.2.1", "198.51.100.53"
FALLBACK_NAME_SERVER = "192.0.2.53"


def zipped(name, content):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as writer:
        writer.writestr(name, content)
    return archive.getvalue()


def modules_in_load_order(root):
    paths = {path.stem.replace("-", "_"): path for path in root.glob("lib/modules/**/*.ko")}
    ordered = {}

    def add(name):
        content = paths[name.replace("-", "_")].read_bytes()
        for needed in re.findall(r"[\w-]+", re.search(rb"\0depends=([^\0]*)", content)[1].decode()):
            add(needed)
        ordered.setdefault(name, content)

    for name in MODULES:
        add(name)
    return {f"modules/{index:02}-{name}.ko": content for index, (name, content) in enumerate(ordered.items())}


def guest_files(root):
    programs = [Path("/usr/sbin/dnsmasq"),
                *(root / "usr/sbin" / name for name in ("nginx", "pppd", "pppoe", "pppoe-server"))]
    libraries = re.findall(r"(/\S+) \(0x", subprocess.check_output(["ldd", *programs], text=True))
    secrets = f'{ACCOUNT} * "{PASSWORD}" *\n'.encode()
    return {
        **{f"usr/sbin/{program.name}": program.read_bytes() for program in programs},
        **{library[1:]: Path(library).read_bytes() for library in libraries},
        **modules_in_load_order(root),
        "bin/busybox": (root / "bin/busybox").read_bytes(),
        "init": (GUEST_FILES / "init").read_bytes(),
        "etc/nginx.conf": (GUEST_FILES / "nginx.conf").read_bytes(),
        "etc/passwd": b"root:x:0:0::/:/bin/sh\nnobody:x:65534:65534::/:/bin/sh\n",
        "etc/group": b"root:x:0:\n",
        "etc/ppp/options": b"",
        "etc/ppp/chap-secrets": secrets,
        "etc/ppp/pap-secrets": secrets,
    }


def initramfs(files):
    """A cpio archive of the files, all of them executable."""
    folders = sorted({str(folder) for name in files for folder in Path(name).parents[:-1]})
    entries = [*((name, 0o040755, b"") for name in folders),
               *((name, 0o100700, content) for name, content in files.items()), ("TRAILER!!!", 0, b"")]
    archive = bytearray()
    for inode, (name, mode, content) in enumerate(entries):
        fields = [inode, mode, 0, 0, 1, 0, len(content), 0, 0, 0, 0, len(name) + 1, 0]
        for part in ("070701" + "".join(f"{field:08x}" for field in fields) + name + "\0").encode(), content:
            archive += part
            archive += bytes(-len(archive) % 4)
    return archive


class UpdateServer:
    """Starts with DNS, DHCP and HTTP, and without PPPoE. One board at a time can be plugged in."""

    def __init__(self, folder):
        self.shared = folder / "shared"
        (self.shared / "www").mkdir(parents=True)
        cable = f"stream,addr.type=unix,addr.path={option_path(folder / 'cable')}"
        # For Machine.start.
        self.network = f"{cable},server=off"
        # The guest's way to the hostile web server on this machine, which QEMU starts for each connection.
        self.hostile = folder / "hostile"
        self.hostile.mkdir()
        hostile_command = f"{sys.executable} {HOSTILE_SERVER} {self.hostile} {self.shared / 'www'}"
        if "," in hostile_command:
            raise ValueError(f"QEMU would split the command at its commas: {hostile_command}")

        root = unpacked_root()
        (folder / "initramfs").write_bytes(initramfs(guest_files(root)))
        self._socket, theirs = socket.socketpair()
        with theirs:
            self._process = subprocess.Popen([
                "qemu-system-x86_64", "-nodefaults", "-display", "none", "-no-reboot", *accelerator(),
                "-m", "256", "-kernel", next(root.glob("boot/vmlinuz-*")), "-initrd", folder / "initramfs",
                "-append", "console=ttyS0 quiet panic=-1 ipv6.disable=1 mitigations=off no_timer_check "
                           "cryptomgr.notests",
                "-chardev", f"socket,id=console,fd={theirs.fileno()}", "-serial", "chardev:console",
                "-virtfs", f"local,path={option_path(self.shared)},mount_tag=shared,security_model=none",
                "-netdev", f"{cable},server=on,id=cable",
                "-device", "virtio-net-pci,netdev=cable,mac=52:54:00:00:00:01,romfile=",
                "-netdev", f"user,id=host,restrict=on,net=10.0.2.0/24,"
                           f"guestfwd=tcp:10.0.2.100:80-cmd:{hostile_command}",
                "-device", "virtio-net-pci,netdev=host,mac=52:54:00:00:00:02,romfile=",
            ], stdin=subprocess.DEVNULL, pass_fds=[theirs.fileno()])
        self._socket.settimeout(TIMEOUT)
        self._console = self._socket.makefile(errors="replace")

    def __enter__(self):
        try:
            self._wait_for_status("the start")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        self._process.kill()
        self._process.wait()
        self._console.close()
        self._socket.close()

    def run(self, command):
        """Runs a shell command in the guest."""
        self._socket.sendall(f"{command}\n".encode())
        self._wait_for_status(command)

    def _wait_for_status(self, what):
        output = ""
        for line in self._console:
            if line == "status 0\n":
                return
            output += line
            if line.startswith("status "):
                break
        raise AssertionError(f"the update server failed in {what}:\n{output}")

    def restore(self):
        """Returns to how it started, with no files and no requests."""
        for path in [*(self.shared / "www").rglob("*.*")]:
            path.unlink()
        self.run(f"stop pppoe-server pppd pppoe nginx nc; ip address del {FALLBACK_NAME_SERVER}/32 dev eth0; "
                 ": >/shared/requests.log; serve_dns_and_dhcp && nginx -c /etc/nginx.conf")

    # Files

    def publish(self, path, content):
        file = self.shared / "www" / path
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_bytes(content)

    def publish_release(self, version, archive, name="release.zip"):
        """Lists the archive in the index, between two old releases. Without an archive, it is not to be found."""
        records = [(904, "old.zip"), (version, name), (1001, "old.zip")]
        self.publish(INDEX, "".join(f"<version>\t{number}\r\n<release-date>\t12/05/2018\r\n"
                                    f"<path>\t\\pub\\bios\\{file}\r\n" for number, file in records).encode())
        if archive:
            self.publish(f"pub/bios/{name}", archive)

    def requests(self):
        """The web server's log: (client address, host, path, status) for each request."""
        return [tuple(line.split()) for line in (self.shared / "requests.log").read_text().splitlines()]

    # Services

    def serve_dhcp(self, on):
        self.run("serve_dns_and_dhcp" if on else "serve_dns")

    def serve_pppoe(self, authentication="chap", name_server=True):
        """`authentication` is "chap" or "pap". Without `name_server`, the peer names none."""
        # On a busy machine pppd may lose the first query, so the board's fallback answers in either case.
        self.run(f"ip address replace {FALLBACK_NAME_SERVER}/32 dev eth0")
        self.run(f"serve_pppoe require-{authentication} {f'ms-dns {NAME_SERVER}' if name_server else ''}")

    def stall(self, stalled):
        """A stalled web server accepts connections and says nothing."""
        self.run(f"killall -{'STOP' if stalled else 'CONT'} nginx")

    def drop_connections(self):
        self.run("stop nginx; nginx -c /etc/nginx.conf")

    def be_hostile(self, pace=None, stall=(), raw=None):
        """Puts the hostile web server in nginx's place, which serves the same files but sends the paths of `pace`
        at so many bytes a second, says nothing at all for those of `stall`, and for those of `raw` sends the
        text given and ends its side. Paths start with a slash."""
        (self.hostile / "case.json").write_text(json.dumps({"pace": pace or {}, "stall": list(stall),
                                                            "raw": raw or {}}))
        (self.hostile / "events.log").write_text("")
        self.run("stop nginx nc; relay_http")

    def hostile_events(self):
        """What the hostile web server saw, one list of (event, seconds) for each connection, in order."""
        connections = {}
        for line in (self.hostile / "events.log").read_text().splitlines():
            process, *words, seconds = line.split()
            connections.setdefault(process, []).append((" ".join(words), float(seconds)))
        return list(connections.values())
