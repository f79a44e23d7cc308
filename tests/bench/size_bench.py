"""How much of a flash chip the firmware takes."""

import lzma

from sample_machine import BUILD

KIB = 1024

print(f"driver_kib: {(BUILD / 'VelkSetup.efi').stat().st_size // KIB}")
print(f"volume_lzma_kib: {len(lzma.compress((BUILD / 'setup.fv').read_bytes(), lzma.FORMAT_ALONE)) // KIB}")
