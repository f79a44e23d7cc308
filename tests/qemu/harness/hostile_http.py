#!/usr/bin/python3
"""A web server that is slow or silent on purpose, for one connection: QEMU starts it for each one.

Usage: hostile_http.py FOLDER WWW. Its standard input and output are the connection. It serves the files of
WWW as a plain server would, except what FOLDER/case.json asks of a path: {"pace": {path: bytes a second},
"stall": [path], "raw": {path: response}}; a raw response, header and all, is sent at once, and then the
server ends its side. It writes what it saw to FOLDER/events.log, one line each with its process id and the
seconds since the connection opened: "open", "request PATH", and how it ended: "end left" when the client closed or reset its
end, "end lifetime" when it never did. It ends by itself.
"""

import json
import os
import select
import signal
import socket
import sys
import time
from pathlib import Path

# However the client behaves, the process is gone after this, and the test has its answer long before.
LIFETIME = 180
MAX_REQUESTS = 16
MAX_HEADER = 16 << 10
TICK = 0.1

folder, www = Path(sys.argv[1]), Path(sys.argv[2])
case = json.loads((folder / "case.json").read_text()) if (folder / "case.json").exists() else {}
started = time.monotonic()


def log(line):
    with open(folder / "events.log", "a") as events:
        events.write(f"{os.getpid()} {line} {time.monotonic() - started:.1f}\n")


def expire(*_):
    log("end lifetime")
    os._exit(0)


signal.signal(signal.SIGALRM, expire)
signal.alarm(LIFETIME)


def client_left(timeout):
    """Whether the client closed or reset its end within `timeout` seconds; data it sends meanwhile is dropped."""
    readable, _, _ = select.select([0], [], [], timeout)
    if not readable:
        return False
    try:
        return not os.read(0, 4096)
    except OSError:
        return True


def read_request():
    request = b""
    while b"\r\n\r\n" not in request and len(request) < MAX_HEADER:
        try:
            piece = os.read(0, 4096)
        except OSError:
            piece = b""
        if not piece:
            return None
        request += piece
    return request.split(b" ")[1].decode(errors="replace") if request.count(b" ") >= 2 else ""


def send(data, pace):
    """Sends at `pace` bytes a second, or at once; stops when the client leaves. Whether all of it went."""
    if not pace:
        os.write(1, data)
        return True
    step = max(1, int(pace * TICK))
    for start in range(0, len(data), step):
        try:
            os.write(1, data[start:start + step])
        except OSError:
            return False
        if client_left(step / pace):
            return False
    return True


def respond(path):
    file = www / path.lstrip("/")
    if path in case.get("stall", []):
        return False
    if path in case.get("raw", {}):
        send(case["raw"][path].encode("latin-1"), None)
        socket.socket(fileno=os.dup(1)).shutdown(socket.SHUT_WR)
        return False
    if file.is_file():
        body = file.read_bytes()
        head = f"HTTP/1.1 200 OK\r\nContent-Length: {len(body)}\r\n\r\n".encode()
    else:
        body, head = b"", b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"
    return send(head + body, case.get("pace", {}).get(path))


log("open")
for _ in range(MAX_REQUESTS):
    path = read_request()
    if path is None:
        break
    log(f"request {path}")
    if not respond(path):
        break
while not client_left(TICK):
    pass
log("end left")
