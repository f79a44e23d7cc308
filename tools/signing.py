#!/usr/bin/python3
"""Makes a key that signs BIOS images: key.pem, certificate.pem and certificate.der in a folder."""

import argparse
import subprocess
import tempfile
from pathlib import Path


def run(*command, input=None):
    result = subprocess.run(command, input=input, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {result.stderr.decode().strip()}")
    return result.stdout


class Key:
    def __init__(self, folder):
        self.private = folder / "key.pem"
        self.certificate = folder / "certificate.pem"
        self.certificate_der = folder / "certificate.der"

    def generate(self):
        self.private.parent.mkdir(parents=True, exist_ok=True)
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-noenc", "-days", "7300",
            "-subj", "/CN=Velk sample board", "-keyout", self.private, "-out", self.certificate)
        run("openssl", "x509", "-in", self.certificate, "-outform", "DER", "-out", self.certificate_der)
        return self

    def sign(self, data):
        """The bare signature."""
        return run("openssl", "dgst", "-sha256", "-sign", self.private, input=data)

    def sign_pe(self, image):
        """The PE32+ image with an Authenticode signature in it."""
        with tempfile.TemporaryDirectory() as folder:
            plain, signed = Path(folder, "plain"), Path(folder, "signed")
            plain.write_bytes(image)
            run("sbsign", "--key", self.private, "--cert", self.certificate, "--output", signed, plain)
            return signed.read_bytes()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path)
    key = Key(parser.parse_args().folder)
    # A new key would disown every image made so far.
    if not key.certificate_der.exists():
        key.generate()


if __name__ == "__main__":
    main()
