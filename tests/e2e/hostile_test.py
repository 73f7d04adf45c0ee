"""Hostile input on the real binary: huge and many arguments, bytes the resolver does not expect,
hosts-file names that carry control bytes, names at and over the DNS length limit, and a name server
that never answers. Every case has its exact output and exit status.

Run inside `hermetic fixture`: the test is root in that private mount namespace and, where a case needs
a hosts file or resolv.conf of its own, binds it over the fixture's for that run alone.

    hermetic fixture python3 hostile_test.py PATH/TO/twoway
"""

import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import expected

TWOWAY = None  # set from the command line
BANNER = expected.banner(b"\n")
LONGEST_DNS_NAME = "a" * 63 + "." + "b" * 63 + "." + "c" * 63 + "." + "d" * 56 + ".test"  # 253
MAX_ARGUMENT = 131071  # the kernel's largest single argument, less its NUL


def block(first, second):
    return expected.block(first, second, b"\n")


def run(arguments, etc=None, timeout=120, address_space_kib=None):
    """Runs twoway; `etc` maps file names under /etc to contents bound over them for this run only, and
    `address_space_kib` limits twoway's address space (not that of the mounts before it)."""
    command = expected.command(TWOWAY, *arguments)
    folder = None
    if etc or address_space_kib:
        folder = tempfile.mkdtemp()
        steps = []
        for name, content in (etc or {}).items():
            path = os.path.join(folder, name)
            with open(path, "wb") as out:
                out.write(content)
            steps.append(f"mount --bind {path} /etc/{name}")
        if address_space_kib:
            steps.append(f"ulimit -v {address_space_kib}")
        command = ["unshare", "-m", "sh", "-c", " && ".join(steps) + ' && exec "$@"', "sh", *command]
    try:
        return subprocess.run(command, capture_output=True, timeout=timeout)
    finally:
        if folder:
            shutil.rmtree(folder)


def run_with_peak_memory(arguments):
    """Runs twoway under GNU time: its result, and its peak resident memory in KiB."""
    with tempfile.NamedTemporaryFile() as peak:
        timed = ["/usr/bin/time", "-o", peak.name, "-f", "%M", *expected.command(TWOWAY, *arguments)]
        result = subprocess.run(timed, capture_output=True, timeout=120)
        return result, int(peak.read().split()[-1])


class Hostile(unittest.TestCase):
    def expect(self, result, *blocks):
        expected.assert_complete_run(self, result, BANNER, *blocks)

    def test_an_argument_of_the_largest_size(self):
        name = "n" * (MAX_ARGUMENT - 5) + ".test"
        number = "1" * MAX_ARGUMENT  # numeric by its look; far too large to be an address
        self.expect(run([name, number]), block(name + "=", "="), block(number + "=", "="))

    def test_fifty_thousand_arguments_in_little_more_memory_than_the_arguments(self):
        # One run, its output and its peak memory. GNU time reports the peak of the program alone (a
        # child forked from this test would count the test's own memory too).
        require("/usr/bin/time")
        arguments = ["files.test", "192.0.2.20"] * 25000
        few, few_kib = run_with_peak_memory(arguments[:10])
        result, many_kib = run_with_peak_memory(arguments)
        answers = [block("files.test=192.0.2.20", "192.0.2.20=files.test"),
                   block("192.0.2.20=files.test", "files.test=192.0.2.20")]
        self.expect(few, *answers * 5)
        self.expect(result, *answers * 25000)
        if os.environ.get("TWOWAY_SANITIZED") == "1" or expected.EMULATOR:
            return  # an instrumented or emulated binary's memory says nothing about the tool's
        argument_kib = sum(len(a) + 1 for a in arguments) // 1024
        print(f"\npeak RSS: {few_kib} KiB for 10 arguments, {many_kib} KiB for 50,000 "
              f"({argument_kib} KiB of argument text)", file=sys.stderr)
        # The kernel holds the arguments and a pointer to each, the program a view of each; nothing
        # grows with the output or the lookups.
        self.assertLess(many_kib - few_kib, 4 * argument_kib + 1024)

    def test_c1_controls_are_escaped_and_other_bytes_from_128_on_pass(self):
        # 0x9b is CSI to an 8-bit terminal, U+009B (0xc2 0x9b) to one that honours C1 controls in
        # UTF-8: either could turn all later output red. UTF-8 and Latin-1 names stay as they are.
        hosts = (b"127.0.0.1\tlocalhost\n192.0.2.40\tcaf\xc3\xa9.test\n192.0.2.41\t\xe2\x82\xac.test\n"
                 b"192.0.2.42\traw\x9b31mred.test\n192.0.2.43\tutf\xc2\x9b31mred.test\n"
                 b"192.0.2.44\tlatin\xe9\xff.test\n")
        result = run([b"caf\xc3\xa9.test", "192.0.2.41", "192.0.2.42", "192.0.2.43", "192.0.2.44",
                      b"\x85\xfe.test"], etc={"hosts": hosts})
        self.expect(
            result,
            block(b"caf\xc3\xa9.test=192.0.2.40", b"192.0.2.40=caf\xc3\xa9.test"),
            block(b"192.0.2.41=\xe2\x82\xac.test", b"\xe2\x82\xac.test=192.0.2.41"),
            block("192.0.2.42=raw\\x9b31mred.test", "raw\\x9b31mred.test=192.0.2.42"),
            block("192.0.2.43=utf\\xc2\\x9b31mred.test", "utf\\xc2\\x9b31mred.test=192.0.2.43"),
            block(b"192.0.2.44=latin\xe9\xff.test", b"latin\xe9\xff.test=192.0.2.44"),
            block(b"\\x85\xfe.test=", b"="),
        )

    def test_control_bytes_in_hosts_file_names_come_out_escaped(self):
        hosts = b"127.0.0.1\tlocalhost\n192.0.2.30\tctl\x01\x1b[31m\x7f.test\n"
        self.expect(
            run(["192.0.2.30"], etc={"hosts": hosts}),
            block("192.0.2.30=ctl\\x01\\x1b[31m\\x7f.test", "ctl\\x01\\x1b[31m\\x7f.test=192.0.2.30"),
        )

    def test_names_that_would_show_as_others_come_out_escaped(self):
        # A bidi override turns the line around its '=', a zero-width space hides a difference, U+2028
        # and U+2029 end a line for some readers, U+FEFF and the isolates vanish, a combining mark opening
        # the answer sits on the '='. An accent inside a name belongs to its letter and stays.
        names = {
            "192.0.2.37": ("x\u202eelpmaxe.test", "x\\xe2\\x80\\xaeelpmaxe.test"),
            "192.0.2.38": ("goo\u200bgle.test", "goo\\xe2\\x80\\x8bgle.test"),
            "192.0.2.39": ("a\u2028b\u2029c.test", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9c.test"),
            "192.0.2.45": ("\ufeffbom.test", "\\xef\\xbb\\xbfbom.test"),
            "192.0.2.46": ("\u2066iso\u2069.test", "\\xe2\\x81\\xa6iso\\xe2\\x81\\xa9.test"),
            "192.0.2.47": ("\u0338evil.test", "\\xcc\\xb8evil.test"),
            "192.0.2.48": ("cafe\u0301.test", "cafe\u0301.test"),
        }
        hosts = b"127.0.0.1\tlocalhost\n" + b"".join(
            f"{address}\t{name}\n".encode() for address, (name, _) in names.items())
        result = run(list(names), etc={"hosts": hosts})
        self.expect(result, *(block(f"{address}={shown}".encode(), f"{shown}={address}".encode())
                              for address, (_, shown) in names.items()))

    def test_names_at_and_over_the_dns_length_limit(self):
        too_long = "e" * 63 + "." + LONGEST_DNS_NAME[64:] + "e"  # 254 characters
        self.expect(
            run([LONGEST_DNS_NAME, "198.51.100.253", too_long, "x" * 300 + ".test"]),
            block(LONGEST_DNS_NAME + "=198.51.100.253", "198.51.100.253=" + LONGEST_DNS_NAME),
            block("198.51.100.253=" + LONGEST_DNS_NAME, LONGEST_DNS_NAME + "=198.51.100.253"),
            block(too_long + "=", "="),
            block("x" * 300 + ".test=", "="),
        )

    def test_a_name_server_that_never_answers(self):
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind(("127.0.0.2", 53))
        received = []
        stop = threading.Event()

        def swallow():
            silent.settimeout(0.1)
            while not stop.is_set():
                try:
                    received.append(silent.recv(4096))
                except socket.timeout:
                    pass

        listener = threading.Thread(target=swallow)
        listener.start()
        try:
            started = time.monotonic()
            result = run(
                ["silent.test", "203.0.113.77"],
                etc={
                    "resolv.conf": b"nameserver 127.0.0.2\noptions timeout:1 attempts:1\n",
                    "hosts": b"127.0.0.1\tlocalhost\n",
                },
                timeout=60,
            )
            elapsed = time.monotonic() - started
        finally:
            stop.set()
            listener.join()
            silent.close()
        self.expect(result, block("silent.test=", "="), block("203.0.113.77=", "="))
        self.assertTrue(received, "the resolver never asked the silent server")
        # It waits as the resolver waits (a second a query here), and no longer.
        self.assertGreaterEqual(elapsed, 1.0)
        self.assertLess(elapsed, 20.0)


@unittest.skipIf(os.environ.get("TWOWAY_SANITIZED") == "1", "the sanitizers' runtime needs more address space")
@unittest.skipIf(expected.EMULATOR, "under an emulator the limit bounds the emulator, not the program; "
                 "the native builds run the sweep over the same code")
class AddressSpaceLimit(unittest.TestCase):
    """Memory running out ends a run with a report and exit status 1, never with a signal."""

    def run_limited(self, kib, arguments):
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, kib * 1024))
        return subprocess.run(expected.command(TWOWAY, *arguments), capture_output=True, timeout=60,
                              preexec_fn=limit)

    def test_no_limit_makes_a_run_die_by_a_signal(self):
        # From a limit too small for the C library to load (the loader says so, 127) up to one that
        # holds the whole run, every run ends by itself: a complete run, or the report and exit 1.
        name = "x" * (MAX_ARGUMENT - 5) + ".test"
        complete = BANNER + block(name + "=", "=") + block("localhost=127.0.0.1", "127.0.0.1=localhost")
        ends = {}
        for kib in range(1024, 8 * 1024 + 1, 64):
            result = self.run_limited(kib, [name, "localhost"])
            self.assertIn(result.returncode, (0, 1, 127), f"{kib} KiB: {result.stderr[:200]}")
            if result.returncode == 1:
                self.assertEqual(result.stderr, b"twoway: out of memory\n", f"{kib} KiB")
                # Never half a block: nothing, the banner alone, or the banner and whole blocks.
                self.assertIn(result.stdout, (b"", BANNER, BANNER + block(name + "=", "=")), f"{kib} KiB")
                ends.setdefault(result.stdout, kib)
            if result.returncode == 0:
                self.assertEqual(result.stdout, complete, f"{kib} KiB")
                ends.setdefault(complete, kib)
        # The sweep reaches the case of the report: the banner written, the large argument's block not.
        self.assertIn(BANNER, ends)
        self.assertIn(complete, ends)
        print(f"\naddress-space limits: the report after the banner from {ends[BANNER]} KiB, "
              f"complete runs from {ends[complete]} KiB", file=sys.stderr)


    def test_memory_running_out_inside_the_resolver_is_no_empty_answer(self):
        # glibc needs room for every alias of a hosts line: with 40,000 of them, a tight limit makes it
        # give no entry, h_errno NETDB_INTERNAL and errno ENOMEM, which must end the run as memory running
        # out, never read as "no such host" (bigname.test=, or a mismatch 192.0.2.1= that does not exist).
        aliases = b" ".join(b"alias%d.test" % i for i in range(40000))
        hosts = b"127.0.0.1\tlocalhost\n192.0.2.1\tbigname.test " + aliases + b"\n"
        complete = BANNER + block("bigname.test=192.0.2.1", "192.0.2.1=bigname.test")
        ends = {}
        for kib in range(1024, 8 * 1024 + 1, 64):
            result = run(["bigname.test"], etc={"hosts": hosts}, address_space_kib=kib)
            self.assertIn(result.returncode, (0, 1, 127), f"{kib} KiB: {result.stderr[:200]}")
            if result.returncode == 1:
                self.assertEqual(result.stderr, b"twoway: out of memory\n", f"{kib} KiB")
                self.assertIn(result.stdout, (b"", BANNER), f"{kib} KiB")
            if result.returncode == 0:
                self.assertEqual(result.stdout, complete, f"{kib} KiB")
            ends.setdefault((result.returncode, result.stdout), kib)
        self.assertIn((0, complete), ends)
        if os.environ.get("TWOWAY_RESOLVER") != "musl":
            # The lookup itself ran out: the banner was written, the block not.
            self.assertIn((1, BANNER), ends)
            print(f"\n40,000 aliases: the report after the banner from {ends[(1, BANNER)]} KiB, complete "
                  f"runs from {ends[(0, complete)]} KiB", file=sys.stderr)


def require(tool):
    """Skips a test whose tool is missing; under CI the tool must be there."""
    if shutil.which(tool) is None:
        if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
            raise AssertionError(f"{tool} is not installed (TWOWAY_REQUIRE_ALL_TESTS=1)")
        raise unittest.SkipTest(f"{tool} is not installed")


@unittest.skipIf(os.environ.get("TWOWAY_SANITIZED") == "1", "the binary is built with sanitizers")
@unittest.skipIf(os.environ.get("TWOWAY_RESOLVER") == "musl",
                 "valgrind does not know static musl's resolver (it reports musl's own poll call); "
                 "the glibc build runs it over the same code")
@unittest.skipIf(expected.EMULATOR, "valgrind runs the machine's own processor's code only; the native "
                 "build runs it over the same code")
class Memory(unittest.TestCase):
    def test_memcheck_finds_no_leak_and_no_error(self):
        require("valgrind")
        result = subprocess.run(
            ["valgrind", "--quiet", "--error-exitcode=99", "--leak-check=full",
             "--errors-for-leak-kinds=definite,indirect", "--show-leak-kinds=definite,indirect",
             TWOWAY, "localhost", "multi.test", "198.51.100.5", "nowhere.test", "......."],
            capture_output=True, timeout=300,
        )
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    TWOWAY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
