"""A name server of the tests' own, on the private loopback of the hermetic namespace: it answers A and PTR
questions from a table (names as raw bytes, which no ordinary server would serve), each answer after a
delay of the test's choosing, so that answers can come back late and out of order; names it is told to
drop are never answered, and everything else is answered "no such name". It can hold only so many
questions at once (`capacity`), refusing or dropping the rest as a full forwarder or server does; an
answer too long for a UDP packet is sent truncated, and in full over TCP.

    with NameServer("127.0.0.2", answers={...}, delay=lambda name: 0.02) as server:
        ...  # resolv.conf: nameserver 127.0.0.2
        server.questions  # every question it received, as (name, type)
"""

import heapq
import socket
import struct
import threading
import time

TYPE_A = 1
TYPE_PTR = 12


def encode_name(name):
    """`name` (bytes, dot-separated labels of any bytes) in DNS wire form."""
    wire = b""
    for label in name.rstrip(b".").split(b"."):
        wire += bytes([len(label)]) + label
    return wire + b"\0"


def read_question(message):
    """The name (lower case bytes, no final dot), type and end offset of the first question."""
    offset, labels = 12, []
    while message[offset]:
        length = message[offset]
        labels.append(message[offset + 1:offset + 1 + length])
        offset += 1 + length
    qtype, _ = struct.unpack("!HH", message[offset + 1:offset + 5])
    return b".".join(labels).lower(), qtype, offset + 5


def reverse_name(address):
    """The PTR question's name for a dotted IPv4 address."""
    return (".".join(reversed(address.split("."))) + ".in-addr.arpa").encode()


class NameServer:
    """answers: {(name bytes, TYPE_A): "192.0.2.1" or a list of addresses, (reverse_name(address), TYPE_PTR):
    b"raw name"}; drop: names (bytes) whose questions are never answered; delay(name): seconds before each
    answer; failures: {name bytes: response code} for names answered with an error; capacity: at most
    this many questions waiting for their answers, those beyond it refused (over_capacity "refuse") or
    never answered ("drop")."""

    def __init__(self, address, answers=None, drop=(), delay=lambda name: 0.0, failures=None, capacity=None,
                 over_capacity="refuse"):
        self.answers = {(name.lower(), qtype): value for (name, qtype), value in (answers or {}).items()}
        # name (bytes) -> the response code it is answered with: 1 FORMERR, 2 SERVFAIL, 5 REFUSED.
        self.failures = {name.lower(): code for name, code in (failures or {}).items()}
        self.known = {name for name, _ in self.answers}
        self.drop = {name.lower() for name in drop}
        self.delay = delay
        self.questions = []
        self.capacity = capacity
        self.over_capacity = over_capacity
        self.turned_away = 0  # questions refused or dropped for want of capacity
        self.most_waiting = 0
        self.waiting_over_time = []  # (seconds since start, questions waiting), at each question taken
        self.started = time.monotonic()
        self.address = address
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
        self.socket.bind((address, 53))
        self.stopped = threading.Event()
        # Answers wait in a heap by the time they are due; one thread sends them, so that thousands of
        # questions at once cost no thread each.
        self.due = []
        self.due_changed = threading.Condition()
        self.listener = threading.Thread(target=self.serve, daemon=True)
        self.sender = threading.Thread(target=self.send_when_due, daemon=True)
        # TCP, for the answers that do not fit a UDP packet.
        self.stream = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.stream.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.stream.bind((address, 53))
        self.stream.listen(64)
        self.stream.settimeout(0.05)
        self.stream_listener = threading.Thread(target=self.serve_streams, daemon=True)

    def __enter__(self):
        self.listener.start()
        self.sender.start()
        self.stream_listener.start()
        return self

    def __exit__(self, *_):
        self.stopped.set()
        with self.due_changed:
            self.due_changed.notify()
        self.listener.join()
        self.sender.join()
        self.stream_listener.join()
        self.socket.close()
        self.stream.close()

    def serve(self):
        self.socket.settimeout(0.05)
        sequence = 0
        while not self.stopped.is_set():
            try:
                message, client = self.socket.recvfrom(4096)
            except socket.timeout:
                continue
            name, qtype, end = read_question(message)
            self.questions.append((name, qtype))
            if name in self.drop:
                continue
            with self.due_changed:
                waiting = len(self.due)
            if self.capacity is not None and waiting >= self.capacity:
                self.turned_away += 1
                if self.over_capacity == "refuse":
                    self.socket.sendto(self.failure(message, end, 5), client)
                continue
            reply = self.reply(message, name, qtype, end)
            if len(reply) > 512:
                # Truncated: the question alone, with the TC bit; the client asks again over TCP.
                reply = message[:2] + struct.pack("!HHHHH", 0x8380, 1, 0, 0, 0) + message[12:end]
            sequence += 1
            with self.due_changed:
                heapq.heappush(self.due, (time.monotonic() + self.delay(name), sequence, reply, client))
                self.most_waiting = max(self.most_waiting, len(self.due))
                self.waiting_over_time.append((time.monotonic() - self.started, len(self.due)))
                self.due_changed.notify()

    def serve_streams(self):
        while not self.stopped.is_set():
            try:
                connection, _ = self.stream.accept()
            except socket.timeout:
                continue
            with connection:
                connection.settimeout(2)
                try:
                    length = struct.unpack("!H", connection.recv(2, socket.MSG_WAITALL))[0]
                    message = connection.recv(length, socket.MSG_WAITALL)
                    name, qtype, end = read_question(message)
                    self.questions.append((name, qtype))
                    reply = self.reply(message, name, qtype, end)
                    connection.sendall(struct.pack("!H", len(reply)) + reply)
                except (OSError, struct.error, IndexError):
                    pass

    @staticmethod
    def failure(message, end, code):
        return message[:2] + struct.pack("!HHHHH", 0x8180 | code, 1, 0, 0, 0) + message[12:end]

    def send_when_due(self):
        while not self.stopped.is_set():
            with self.due_changed:
                while not self.stopped.is_set() and (not self.due or self.due[0][0] > time.monotonic()):
                    self.due_changed.wait(self.due[0][0] - time.monotonic() if self.due else None)
                if self.stopped.is_set():
                    return
                _, _, reply, client = heapq.heappop(self.due)
            self.socket.sendto(reply, client)

    def reply(self, message, name, qtype, end):
        question = message[12:end]
        if name in self.failures:
            return self.failure(message, end, self.failures[name])
        value = self.answers.get((name, qtype))
        if value is None:
            # Known name of another type: no data; unknown name: NXDOMAIN.
            known = name in self.known
            flags = 0x8180 if known else 0x8183
            return message[:2] + struct.pack("!HHHHH", flags, 1, 0, 0, 0) + question
        values = value if isinstance(value, list) else [value]
        records = b""
        for one in values:
            data = socket.inet_aton(one) if qtype == TYPE_A else encode_name(one)
            records += b"\xc0\x0c" + struct.pack("!HHIH", qtype, 1, 60, len(data)) + data
        return message[:2] + struct.pack("!HHHHH", 0x8180, 1, len(values), 0, 0) + question + records
