"""The test namespace hides a name service cache daemon from the lookups made in it.

The C library asks nscd, when its socket exists, before it reads the hosts file or asks DNS, so a
daemon on the machine could answer a test's lookups in place of the fixture. Here a stand-in daemon
listens at /run/nscd/socket, in a mount and network namespace of this test's own (so neither the real
/run nor any network is touched): twoway run beside `hermetic` must reach it, which shows the stand-in
works, and twoway run inside `hermetic` must not.

Only host lookups count. Where HOME is unset (as under CI), bash asks for the passwd entry of its user
as it starts, and hermetic's own shell starts before it has hidden /run; that request says nothing of
where twoway's answers come from.

    isolation_test.py HERMETIC FIXTURE_DIR PATH/TO/twoway

Exits 77 (skipped) where namespaces are not permitted, except under TWOWAY_REQUIRE_ALL_TESTS=1, where
that is a failure.
"""

import os
import socket
import subprocess
import sys
import threading
import unittest

import expected

HERMETIC = FIXTURE = TWOWAY = None  # set from the command line
SOCKET = "/run/nscd/socket"
NAME = "multi-alias.test"

# nscd's request types that ask of hosts: by name (v4 and v6), by address (v4 and v6), the shared
# hosts table, and getaddrinfo's own.
HOST_REQUESTS = {4: "GETHOSTBYNAME", 5: "GETHOSTBYNAMEv6", 6: "GETHOSTBYADDR", 7: "GETHOSTBYADDRv6",
                 13: "GETFDHST", 14: "GETAI"}


def host_requests(received):
    """The requests among `received` that ask of hosts, as (type name, key) pairs. A request opens
    with version, type and key length as native 32-bit integers, then the key; anything too short
    to say counts as a host request, so that a garbled request cannot pass unseen."""
    found = []
    for request in received:
        if len(request) < 12:
            found.append(("unreadable", request))
            continue
        kind = int.from_bytes(request[4:8], sys.byteorder)
        if kind in HOST_REQUESTS:
            found.append((HOST_REQUESTS[kind], request[12:].rstrip(b"\0")))
    return found


class StandInDaemon:
    """Takes every connection at SOCKET, keeps what the client sent, and hangs up without an answer,
    so that the C library goes on to its other sources."""

    def __init__(self):
        os.makedirs(os.path.dirname(SOCKET), exist_ok=True)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(SOCKET)
        self.listener.listen(16)
        self.received = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            with connection:
                connection.settimeout(2)
                try:
                    self.received.append(connection.recv(4096))
                except OSError:
                    self.received.append(b"")

    def take(self):
        received, self.received = self.received, []
        return received


@unittest.skipIf(os.environ.get("TWOWAY_RESOLVER") == "musl",
                 "musl's resolver never asks a name service cache daemon: there is nothing to hide from it")
class Isolation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.daemon = StandInDaemon()

    def test_a_lookup_beside_the_namespace_reaches_the_stand_in(self):
        # No network in this namespace: what nscd does not answer fails here, and nothing leaves.
        subprocess.run(expected.command(TWOWAY, NAME), capture_output=True, timeout=60)
        keys = [key for _, key in host_requests(self.daemon.take())]
        self.assertIn(NAME.encode(), keys)

    def test_a_lookup_inside_the_namespace_does_not(self):
        result = subprocess.run([HERMETIC, FIXTURE, *expected.command(TWOWAY, NAME)], capture_output=True,
                                timeout=120)
        expected.assert_complete_run(self, result, expected.banner(b"\n"),
                                     expected.block(f"{NAME}=192.0.2.10", "192.0.2.10=multi.test", b"\n"))
        self.assertEqual(host_requests(self.daemon.take()), [])


# Every variable a C library's resolver reads from the environment: glibc's (seen with strace), of which
# musl reads none. The caller's must never change an answer of the suites.
RESOLVER_VARIABLES = ["LOCALDOMAIN", "RES_OPTIONS", "HOSTALIASES", "RESOLV_HOST_CONF", "RESOLV_MULTI",
                      "RESOLV_REORDER", "RESOLV_ADD_TRIM_DOMAINS", "RESOLV_OVERRIDE_TRIM_DOMAINS"]


class Environment(unittest.TestCase):
    def test_the_callers_resolver_variables_are_cleared(self):
        # RESOLV_ADD_TRIM_DOMAINS=.test would make glibc answer 192.0.2.10 with "multi".
        env = {**os.environ, **{name: ".test" for name in RESOLVER_VARIABLES}}
        result = subprocess.run([HERMETIC, FIXTURE, "env"], env=env, capture_output=True, timeout=120)
        names = {line.split(b"=", 1)[0].decode() for line in result.stdout.splitlines()}
        self.assertEqual(names & set(RESOLVER_VARIABLES), set())
        result = subprocess.run([HERMETIC, FIXTURE, *expected.command(TWOWAY, "192.0.2.10")], env=env,
                                capture_output=True, timeout=120)
        expected.assert_complete_run(self, result, expected.banner(b"\n"),
                                     expected.block("192.0.2.10=multi.test", "multi.test=192.0.2.10", b"\n"))


def enter_namespace():
    """Runs this file again in a private mount and network namespace, over an empty /run."""
    # A user who is not root becomes root of a user namespace of its own first.
    namespaces = ["--mount", "--net"] + (["--user", "--map-root-user"] if os.getuid() != 0 else [])
    if subprocess.run(["unshare", *namespaces, "true"], capture_output=True).returncode != 0:
        if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
            sys.exit("isolation_test: FAILED, TWOWAY_REQUIRE_ALL_TESTS=1: cannot make private namespaces")
        print("skipped: not permitted here: cannot make private namespaces", file=sys.stderr)
        sys.exit(77)
    script = 'mount --make-rprivate / && mount -t tmpfs isolation-run /run && exec "$@"'
    os.execvp("unshare", ["unshare", *namespaces, "--", "sh", "-c", script, "sh",
                          sys.executable, os.path.abspath(__file__), "--inside", *sys.argv[1:]])


if __name__ == "__main__":
    if sys.argv[1:2] != ["--inside"]:
        enter_namespace()
    HERMETIC, FIXTURE, TWOWAY = sys.argv[2:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
