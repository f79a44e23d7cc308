#!/usr/bin/python3
"""Builds Velk Setup and boots it on the sample board in QEMU."""

import argparse
import os
import socket
import subprocess
import sys
from pathlib import Path

from sample_machine import ROOT, SAMPLE_IMAGE, State, option_path, qemu_command

VNC_PORTS = range(5900, 6000)


def parse_arguments():
    parser = argparse.ArgumentParser(prog="run", description=__doc__)
    parser.add_argument("--headless", action="store_true", help="open no window; serve the screen over VNC")
    parser.add_argument("--state", type=Path, default=ROOT / ".state", metavar="DIR",
                        help="where variables and disks are kept (default: .state)")
    parser.add_argument("--qmp", type=Path, metavar="SOCKET", help="listen for QMP commands on this socket")
    parser.add_argument("--usb", type=Path, metavar="DIR", help="copy this folder's files to the USB stick")
    parser.add_argument("qemu_arguments", nargs="*", metavar="-- QEMU_ARGS", help="passed on to QEMU")
    arguments = parser.parse_args()
    if arguments.usb and not arguments.usb.is_dir():
        parser.error(f"{arguments.usb} is not a folder")
    return arguments


def display_options(headless):
    if not headless and (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return ["-display", "gtk"]
    for port in VNC_PORTS:
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) != 0:
                print(f"The screen is on VNC at 127.0.0.1:{port}. Ctrl+C switches the machine off.", flush=True)
                return ["-display", "none", "-vnc", f"127.0.0.1:{port - VNC_PORTS.start}"]
    sys.exit("run: no VNC port is free")


def main():
    arguments = parse_arguments()
    if subprocess.run([ROOT / "tools/build", "image"]).returncode != 0:
        sys.exit("run: the build failed")

    state = State(arguments.state.resolve())
    try:
        # Each time, since the board accepts only images of the build that it comes from.
        state.stick.write(SAMPLE_IMAGE.name, SAMPLE_IMAGE.read_bytes())
        if arguments.usb:
            state.stick.copy_folder(arguments.usb)
    except subprocess.CalledProcessError as error:
        sys.exit(f"run: cannot copy to the USB stick: {error.stderr.decode().strip()}")

    command = qemu_command(state) + display_options(arguments.headless)
    if arguments.qmp:
        command += ["-qmp", f"unix:{option_path(arguments.qmp)},server=on,wait=off"]
    os.execvp(command[0], command + arguments.qemu_arguments)


if __name__ == "__main__":
    main()
