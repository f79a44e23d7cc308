"""A client of QEMU's machine protocol."""

import json
import socket
import threading

REPLY_TIMEOUT = 60


class Qmp:
    def __init__(self, connection: socket.socket):
        connection.settimeout(REPLY_TIMEOUT)
        self._connection = connection
        self._replies = connection.makefile("r")
        # A key can be held from another thread while the test reads the screen.
        self._lock = threading.Lock()
        self.events = []  # Those received so far; they arrive with the reply to a command.
        self._receive()  # The greeting.
        self.execute("qmp_capabilities")

    def execute(self, command, **arguments):
        with self._lock:
            self._connection.sendall(json.dumps({"execute": command, "arguments": arguments}).encode())
            while "event" in (message := self._receive()):
                self.events.append(message)
        if "error" in message:
            raise RuntimeError(f"{command}: {message['error']['desc']}")
        return message["return"]

    def close(self):
        self._replies.close()
        self._connection.close()

    def _receive(self):
        line = self._replies.readline()
        if not line:
            raise ConnectionError("QEMU has ended")
        return json.loads(line)
