"""A hostile peer on the board's cable, beside the update server: a DHCP server or a PPPoE concentrator that
misbehaves in a way the test chooses, and says nothing otherwise.

The board's card sits on a QEMU hub with two more ports: the update server's cable and a datagram socket whose
other end is this peer, so that each sees every frame the board sends and the board sees both. Each frame is
one datagram. The peer runs in a thread of the test.
"""

import socket
import struct
import threading
import time

from sample_machine import option_path

BROADCAST = b"\xff" * 6
OWN_MAC = bytes.fromhex("525400000099")
# The peer's own address, on the update server's network, beside its router.
OWN_ADDRESS = "192.0.2.2"
ROUTER, NAME_SERVER = "192.0.2.1", "198.51.100.53"
LEASED = "192.0.2.160"
# The address of a lease that lapses, which outlasts it on the network.
LAPSING = "192.0.2.161"

ARP, IPV4, DISCOVERY, SESSION = 0x0806, 0x0800, 0x8863, 0x8864
PADI, PADO, PADR, PADS, PADT = 0x09, 0x07, 0x19, 0x65, 0xA7
SERVICE_NAME, AC_NAME, HOST_UNIQ = 0x0101, 0x0102, 0x0103
LCP, IPCP, IP = 0xC021, 0x8021, 0x0021
IP_ADDRESS, PRIMARY_DNS, SECONDARY_DNS = 3, 129, 131
# What the concentrator that ends the session gives: the board's address and its own.
SESSION_ADDRESS, CONCENTRATOR_ADDRESS = "203.0.113.20", "203.0.113.1"
CONFIGURE_REQUEST, CONFIGURE_ACK, CONFIGURE_NAK = 1, 2, 3
ECHO_REQUEST, ECHO_REPLY = 9, 10
DHCP_DISCOVER, DHCP_OFFER, DHCP_REQUEST, DHCP_ACK = 1, 2, 3, 5
DHCP_MAGIC = bytes([99, 130, 83, 99])

# What the peer does, by name. Each one is hostile from the first frame that it answers.
BEHAVIOURS = {
    "silent": "answers nothing",
    "offer only": "answers PADI with a PADO, and never answers PADR",
    "endless nak": "starts a session, then naks every Configure-Request of the board's and sends its own for ever",
    "echo only": "starts a session and opens LCP with CHAP asked for, then sends only echo requests",
    "ends the session": "starts a session, gives the board an address without authentication, and ends the "
                        "session with a PADT at the first IP packet",
    "own address": "offers the board its own address, and names itself the router and the name server",
    "short lease": "leases an address for one second, and renews it whenever asked",
    # The stock firmware's DHCP client renews no lease, and keeps using the address: the lease ends for the
    # network only when the server gives the address to another machine, which then says that it has it.
    "lapsing lease": "leases an address for one second, and gives it to another machine once the board "
                     "starts a download",
}


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f"!{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def address(text):
    return socket.inet_aton(text)


class LinkPeer:
    def __init__(self, folder):
        self._theirs = folder / "peer-qemu.sock"
        self._ours = folder / "peer.sock"
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self._socket.bind(str(self._ours))
        self._socket.settimeout(0.1)
        self.behaviour = "silent"
        self.log = []  # (seconds, what) for each frame of note that it took or sent
        self._lock = threading.Lock()
        self._stop = False
        self._session_id = 0x2A00
        self._host_uniq = b""
        self._board_mac = BROADCAST
        self._taken = False
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def qemu_arguments(self, update_server):
        """The board's arguments, with network="hubport,hubid=0", for a cable to both the server and this peer."""
        return ["-netdev", f"{update_server.network},id=cable", "-netdev", "hubport,id=server,hubid=0,netdev=cable",
                "-netdev", f"dgram,id=peer,local.type=unix,local.path={option_path(self._theirs)},"
                           f"remote.type=unix,remote.path={option_path(self._ours)}",
                "-netdev", "hubport,id=hostile,hubid=0,netdev=peer"]

    def behave(self, behaviour):
        assert behaviour in BEHAVIOURS, behaviour
        with self._lock:
            self.behaviour = behaviour
            self._session_id += 1
            self._taken = False
            self.log.clear()

    def events(self, what):
        with self._lock:
            return [seconds for seconds, event in self.log if event == what]

    def close(self):
        self._stop = True
        self._thread.join()
        self._socket.close()

    # The loop

    def _run(self):
        next_tick = time.monotonic()
        while not self._stop:
            try:
                frame = self._socket.recv(65536)
            except socket.timeout:
                frame = None
            except OSError:
                return
            with self._lock:
                if frame and len(frame) >= 14:
                    self._take(frame)
                if time.monotonic() >= next_tick:
                    next_tick = time.monotonic() + 0.5
                    self._tick()

    def _note(self, what):
        self.log.append((time.monotonic(), what))

    def _send(self, destination, ethertype, payload):
        try:
            self._socket.sendto(destination + OWN_MAC + struct.pack("!H", ethertype) + payload, str(self._theirs))
        except OSError:
            pass  # The board is not on yet, or off again.

    def _take(self, frame):
        source, ethertype = frame[6:12], struct.unpack("!H", frame[12:14])[0]
        if source == OWN_MAC:
            return
        payload = frame[14:]
        if ethertype == DISCOVERY and self.behaviour in ("offer only", "endless nak", "echo only", "ends the session"):
            self._board_mac = source
            self._discovery(payload)
        elif ethertype == SESSION and self.behaviour in ("endless nak", "echo only", "ends the session"):
            self._session(payload)
        elif ethertype == ARP and self.behaviour in ("own address", "short lease", "lapsing lease"):
            self._arp(source, payload)
        elif ethertype == IPV4 and self.behaviour in ("own address", "short lease", "lapsing lease"):
            self._ipv4(payload)
            if self.behaviour == "lapsing lease" and b"GET /pub/bios/" in payload and not self._taken:
                self._note("taken")
                self._taken = True
                self._announce_taken()

    def _tick(self):
        if self.behaviour == "endless nak" and self._board_mac != BROADCAST:
            self._lcp(CONFIGURE_REQUEST, int(time.monotonic() * 2) & 0xFF, struct.pack("!BBH", 1, 4, 1400))
        elif self.behaviour == "echo only" and self._board_mac != BROADCAST:
            self._lcp(ECHO_REQUEST, int(time.monotonic() * 2) & 0xFF, b"\0\0\0\0")
        elif self._taken:
            self._announce_taken()

    def _announce_taken(self):
        # The new holder announces the address, and the router sends what was meant for the board to it.
        announcement = struct.pack("!HHBBH", 1, IPV4, 6, 4, 1) + OWN_MAC + address(LAPSING) + bytes(6)
        self._send(BROADCAST, ARP, announcement + address(LAPSING))

    # PPPoE

    def _discovery(self, payload):
        code, session_id = payload[1], struct.unpack("!H", payload[2:4])[0]
        tags = self._tags(payload[6:6 + struct.unpack("!H", payload[4:6])[0]])
        self._host_uniq = tags.get(HOST_UNIQ, b"")
        reply = {SERVICE_NAME: tags.get(SERVICE_NAME, b""), AC_NAME: b"hostile", HOST_UNIQ: self._host_uniq}
        if code == PADI:
            self._note("PADI")
            self._pppoe(DISCOVERY, PADO, 0, reply)
        elif code == PADR:
            self._note("PADR")
            if self.behaviour != "offer only":
                self._pppoe(DISCOVERY, PADS, self._session_id, reply)
        elif code == PADT and session_id == self._session_id:
            self._note("PADT")

    @staticmethod
    def _tags(data):
        tags = {}
        while len(data) >= 4:
            kind, length = struct.unpack("!HH", data[:4])
            tags[kind], data = data[4:4 + length], data[4 + length:]
        return tags

    def _pppoe(self, ethertype, code, session_id, tags=None, data=b""):
        if tags is not None:
            data = b"".join(struct.pack("!HH", kind, len(value)) + value for kind, value in tags.items())
        self._send(self._board_mac, ethertype, struct.pack("!BBHH", 0x11, code, session_id, len(data)) + data)

    def _lcp(self, code, identifier, options, protocol=LCP):
        packet = struct.pack("!BBH", code, identifier, 4 + len(options)) + options
        self._pppoe(SESSION, 0, self._session_id, data=struct.pack("!H", protocol) + packet)

    def _session(self, payload):
        ppp = payload[6:6 + struct.unpack("!H", payload[4:6])[0]]
        protocol = struct.unpack("!H", ppp[:2])[0] if len(ppp) >= 2 else 0
        if protocol == IP and self.behaviour == "ends the session":
            self._note("IP")
            self._pppoe(DISCOVERY, PADT, self._session_id, {})
            self._note("ended")
            return
        if len(ppp) < 6 or protocol not in (LCP, IPCP):
            return
        code, identifier = ppp[2], ppp[3]
        options = ppp[6:struct.unpack("!H", ppp[4:6])[0] + 2]
        if protocol == IPCP:
            return self._ipcp(code, identifier, options)
        if code == CONFIGURE_REQUEST and self.behaviour == "ends the session":
            self._lcp(CONFIGURE_ACK, identifier, options)
            self._lcp(CONFIGURE_REQUEST, identifier, b"")
        elif code == CONFIGURE_REQUEST:
            self._note("Configure-Request")
            if self.behaviour == "endless nak":
                # A new MRU each time, so that no answer of the board's can ever satisfy it.
                self._lcp(CONFIGURE_NAK, identifier, struct.pack("!BBH", 1, 4, 1000 + identifier))
            else:
                self._lcp(CONFIGURE_ACK, identifier, options)
                self._lcp(CONFIGURE_REQUEST, identifier, struct.pack("!BBHB", 3, 5, 0xC223, 5))
        elif code == ECHO_REQUEST:
            self._lcp(ECHO_REPLY, identifier, b"\0\0\0\0" + ppp[10:])

    def _ipcp(self, code, identifier, options):
        """Its own request first, then a Nak with the board's address and name servers, then an Ack."""
        if code != CONFIGURE_REQUEST:
            return
        self._note("IPCP Configure-Request")
        offered = self._ipcp_options(options)
        wanted = {IP_ADDRESS: SESSION_ADDRESS, PRIMARY_DNS: NAME_SERVER, SECONDARY_DNS: NAME_SERVER}
        if all(offered.get(kind) == address(value) for kind, value in wanted.items() if kind in offered):
            self._lcp(CONFIGURE_ACK, identifier, options, IPCP)
            return
        self._lcp(CONFIGURE_REQUEST, identifier, struct.pack("!BB4s", IP_ADDRESS, 6, address(CONCENTRATOR_ADDRESS)),
                  IPCP)
        nak = b"".join(struct.pack("!BB4s", kind, 6, address(wanted[kind])) for kind in offered if kind in wanted)
        self._lcp(CONFIGURE_NAK, identifier, nak, IPCP)

    @staticmethod
    def _ipcp_options(data):
        options = {}
        while len(data) >= 2 and data[1] >= 2:
            options[data[0]], data = data[2:data[1]], data[data[1]:]
        return options

    # DHCP, and the ARP that goes with the peer's own address

    def _arp(self, source, payload):
        if len(payload) < 28 or struct.unpack("!H", payload[6:8])[0] != 1:
            return
        if payload[24:28] != address(OWN_ADDRESS):
            return
        reply = payload[:6] + struct.pack("!H", 2) + OWN_MAC + address(OWN_ADDRESS) + payload[8:18]
        self._send(source, ARP, reply)

    def _ipv4(self, packet):
        header = (packet[0] & 0x0F) * 4
        if len(packet) < header + 8 + 240 or packet[9] != socket.IPPROTO_UDP:
            return
        if struct.unpack("!H", packet[header + 2:header + 4])[0] != 67:
            return
        bootp = packet[header + 8:]
        if bootp[0] != 1 or bootp[236:240] != DHCP_MAGIC:
            return
        options = self._dhcp_options(bootp[240:])
        kind = options.get(53, b"\0")[0]
        renewal = bootp[12:16] != bytes(4)  # The client already has the address.
        if kind == DHCP_DISCOVER:
            self._note("DHCPDISCOVER")
            self._dhcp_reply(bootp, DHCP_OFFER)
        elif kind == DHCP_REQUEST:
            self._note("DHCPREQUEST renewal" if renewal else "DHCPREQUEST")
            if options.get(54, address(OWN_ADDRESS)) != address(OWN_ADDRESS):
                return  # For another server.
            self._dhcp_reply(bootp, DHCP_ACK)

    @staticmethod
    def _dhcp_options(data):
        options = {}
        while data and data[0] != 255:
            if data[0] == 0:
                data = data[1:]
                continue
            options[data[0]], data = data[2:2 + data[1]], data[2 + data[1]:]
        return options

    def _dhcp_reply(self, request, kind):
        leased = {"own address": OWN_ADDRESS, "lapsing lease": LAPSING}.get(self.behaviour, LEASED)
        lease = 1 if self.behaviour in ("short lease", "lapsing lease") else 3600
        # As a home router does, which serves DHCP and names alike.
        router, name_server = (OWN_ADDRESS, OWN_ADDRESS) if self.behaviour == "own address" else (ROUTER, NAME_SERVER)
        options = {53: bytes([kind]), 54: address(OWN_ADDRESS), 51: struct.pack("!I", lease),
                   1: address("255.255.255.0"), 3: address(router), 6: address(name_server)}
        bootp = bytearray(236)
        bootp[0:4] = bytes([2, 1, 6, 0])
        bootp[4:12] = request[4:12]  # transaction id, seconds, flags
        bootp[16:20] = address(leased)
        bootp[20:24] = address(OWN_ADDRESS)
        bootp[28:44] = request[28:44]
        body = bytes(bootp) + DHCP_MAGIC + b"".join(bytes([code, len(value)]) + value
                                                      for code, value in options.items()) + b"\xff"
        body += bytes(max(0, 300 - len(body)))
        udp = struct.pack("!HHHH", 67, 68, 8 + len(body), 0) + body
        header = bytearray(struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, socket.IPPROTO_UDP, 0,
                                       address(OWN_ADDRESS), b"\xff" * 4))
        header[10:12] = struct.pack("!H", checksum(bytes(header)))
        self._note("DHCPOFFER" if kind == DHCP_OFFER else "DHCPACK")
        self._send(BROADCAST, IPV4, bytes(header) + udp)
