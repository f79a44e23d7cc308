"""Drives the sample board in QEMU as a person would: by keyboard, pointer and screen."""

from harness.machine import Machine
from harness.setup import Setup
from harness.variable_store import GLOBAL_VARIABLE

__all__ = ["GLOBAL_VARIABLE", "Machine", "Setup"]
