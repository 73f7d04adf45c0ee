"""Hostile input on the real binary: huge and many arguments, bytes the resolver does not expect,
hosts-file names that carry control bytes, names at and over the DNS length limit, and a name server
that never answers. Every case has its exact output and exit status.

Run inside `hermetic fixture`: the test is root in that private mount namespace and, where a case needs
a hosts file or resolv.conf of its own, binds it over the fixture's for that run alone.

    hermetic fixture python3 hostile_test.py PATH/TO/twoway
"""

import os
import resource
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata
import unittest

import dns_server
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

    def test_c1_controls_and_bytes_that_are_no_utf8_are_escaped(self):
        # 0x9b is CSI to an 8-bit terminal, U+009B (0xc2 0x9b) to one that honours C1 controls in
        # UTF-8: either could turn all later output red. UTF-8 names stay as they are; Latin-1 bytes are
        # no UTF-8, which a terminal drops (tmux) or shows as U+FFFD (xterm, VTE): escaped.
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
            block("192.0.2.44=latin\\xe9\\xff.test", "latin\\xe9\\xff.test=192.0.2.44"),
            block("\\x85\\xfe.test=", "="),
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
            # Invisible, blank and unassigned characters, and letters of no width that join the character
            # before them (a Hangul vowel carrying a mark onto the '=').
            "192.0.2.101": ("localhost\ufe0f", "localhost\\xef\\xb8\\x8f"),
            "192.0.2.102": ("\u1160", "\\xe1\\x85\\xa0"),
            "192.0.2.103": ("\u1161\u0338x", "\\xe1\\x85\\xa1\\xcc\\xb8x"),
            "192.0.2.104": ("pay\u034fpal.test", "pay\\xcd\\x8fpal.test"),
            "192.0.2.105": ("\u00a0\u3000\u2800", "\\xc2\\xa0\\xe3\\x80\\x80\\xe2\\xa0\\x80"),
            "192.0.2.106": ("x\u0897\ufdd0.test", "x\\xe0\\xa2\\x97\\xef\\xb7\\x90.test"),
            "192.0.2.107": ("\u05e9\u05dc\u05d5\u05dd", "\u05e9\u05dc\u05d5\u05dd"),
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


def escaped_answer(text):
    """`text` (bytes of printable ASCII) as twoway writes it in an answer: '=', '\\' and space escaped."""
    return "".join(f"\\x{byte:02x}" if byte in b"=\\ " else chr(byte) for byte in text)


class NamesFromTheNetwork(unittest.TestCase):
    """Whoever answers for an address block names its addresses. glibc refuses a PTR answer that is no
    host name; musl takes every byte from 0x80 up: what it takes must come out escaped like a name from
    the hosts file."""

    def test_raw_bytes_in_answers_of_a_name_server(self):
        names = {
            "203.0.113.10": (b"localhost\xef\xb8\x8f.test", "localhost\\xef\\xb8\\x8f.test"),  # a variation selector
            "203.0.113.11": (b"caf\xe9.test", "caf\\xe9.test"),  # Latin-1: no UTF-8
            "203.0.113.12": (b"\xe1\x85\xa0.test", "\\xe1\\x85\\xa0.test"),  # a Hangul filler
            "203.0.113.13": (b"ok.test", "ok.test"),
        }
        answers = {(dns_server.reverse_name(address), dns_server.TYPE_PTR): name
                   for address, (name, _) in names.items()}
        answers[(b"ok.test", dns_server.TYPE_A)] = "203.0.113.13"
        with dns_server.NameServer("127.0.0.2", answers):
            result = run(list(names), etc={"resolv.conf": b"nameserver 127.0.0.2\noptions timeout:2 attempts:1\n",
                                           "hosts": b"127.0.0.1\tlocalhost\n"})
        musl = os.environ.get("TWOWAY_RESOLVER") == "musl"
        blocks = []
        for address, (name, shown) in names.items():
            if name == b"ok.test":
                blocks.append(block(f"{address}=ok.test", f"ok.test={address}"))
            elif musl:
                blocks.append(block(f"{address}={shown}", f"{shown}="))
            else:
                # glibc refuses such a name (2.36 as Debian builds it for x86-64), or gives it with every
                # byte it does not print as \DDD (the same version in Debian's arm64 cross C library):
                # either way no byte of the name itself; the backslashes then come out escaped.
                written = b"".join(bytes([b]) if 0x20 < b < 0x7f else b"\\%d" % b for b in name)
                as_text = escaped_answer(written)
                if result.stdout.count(as_text.encode()) == 2:
                    blocks.append(block(f"{address}={as_text}", f"{as_text}="))
                else:
                    blocks.append(block(f"{address}=", "="))
        self.expect(result, *blocks)

    def test_a_name_server_that_answers_with_an_error_gives_no_answer(self):
        # FORMERR, SERVFAIL and REFUSED: no answer, like an unknown name; never "out of memory", which
        # some C libraries' error codes for them (NO_RECOVERY) share with memory running out.
        failures = {b"formerr.test": 1, b"servfail.test": 2, b"refused.test": 5,
                    dns_server.reverse_name("203.0.113.20"): 2}
        with dns_server.NameServer("127.0.0.2", failures=failures):
            result = run(["formerr.test", "servfail.test", "refused.test", "203.0.113.20"],
                         etc={"resolv.conf": b"nameserver 127.0.0.2\noptions timeout:1 attempts:1\n",
                              "hosts": b"127.0.0.1\tlocalhost\n"})
        self.expect(result, block("formerr.test=", "="), block("servfail.test=", "="), block("refused.test=", "="),
                    block("203.0.113.20=", "="))

    expect = Hostile.expect


def as_the_eye_sees(text):
    """What a reader sees of a line a terminal holds: characters of no width (marks, format characters,
    variation selectors, Hangul fillers, vowels and finals that join the syllable before them, code points
    unassigned in Python's Unicode) are gone, blanks are spaces, and trailing spaces cannot be seen. Judged by
    Python's own Unicode database, not by the table twoway carries."""
    seen = []
    for character in text:
        category = unicodedata.category(character)
        name = unicodedata.name(character, "")
        if category in ("Mn", "Me", "Cf", "Cn") or "VARIATION SELECTOR" in name or "FILLER" in name \
                or name.startswith(("HANGUL JUNGSEONG", "HANGUL JONGSEONG")) or character == "\u034f":
            continue
        seen.append(" " if category == "Zs" or character == "\u2800" else character)
    return "".join(seen).rstrip(" ")


class Terminal(unittest.TestCase):
    """The hostile names on a real terminal (tmux, which drops bytes that are no UTF-8 and keeps the rest
    in its cells), read back from the screen."""

    LOOK_ALIKES = ["localhost.test", "localhost.test\ufe0f", "localhost.test\u200b", "local\u034fhost.test",
                   "localhost.test\u3000", "localhost.test\u2800", "\u1160localhost.test",
                   b"localhost.test\xe9", b"local\xc0\xadhost.test"]
    NAMELESS = {"192.0.2.115": "\u1160", "192.0.2.116": "\u00a0\u2800", "192.0.2.117": "\ufe0f"}

    def test_every_line_shows_as_itself(self):
        require("tmux")
        encode = lambda name: name if isinstance(name, bytes) else name.encode()
        hosts = b"127.0.0.1\tlocalhost\n" + b"".join(b"192.0.2.111\t" + encode(name) + b"\n"
                                                     for name in self.LOOK_ALIKES)
        hosts += b"".join(f"{address}\t{name}\n".encode() for address, name in self.NAMELESS.items())
        hosts += b"192.0.2.118\tunnamed-decoy\n"
        with tempfile.TemporaryDirectory() as folder:
            hosts_file = os.path.join(folder, "hosts")
            with open(hosts_file, "wb") as out:
                out.write(hosts)
            script = os.path.join(folder, "run")
            with open(script, "wb") as out:
                arguments = b" ".join(b"'" + encode(name) + b"'" for name in self.LOOK_ALIKES)
                out.write(b"mount --bind " + hosts_file.encode() + b" /etc/hosts\n" +
                          shlex.join(expected.command(TWOWAY)).encode() + b" " + arguments + b" " +
                          " ".join(self.NAMELESS).encode() + b" 203.0.113.99\n" +
                          b"touch " + os.path.join(folder, "done").encode() + b"\nsleep 60\n")
            environment = {**os.environ, "LANG": "C.UTF-8", "TMUX_TMPDIR": folder}
            tmux = ["tmux", "-u", "-L", "twoway-test"]
            subprocess.run([*tmux, "new-session", "-d", "-x", "250", "-y", "80", "unshare", "-m", "sh", script],
                           env=environment, check=True)
            try:
                for _ in range(200):
                    if os.path.exists(os.path.join(folder, "done")):
                        break
                    time.sleep(0.05)
                screen = subprocess.run([*tmux, "capture-pane", "-p"], env=environment, check=True,
                                        capture_output=True).stdout.decode()
            finally:
                subprocess.run([*tmux, "kill-server"], env=environment)
        lines = [line for line in screen.splitlines() if "=" in line and set(line) != {"="}]
        # Each look-alike's forward line, its own query with the same answer: no two may look the same.
        forward = [as_the_eye_sees(line) for line in lines if line.endswith("=192.0.2.111")]
        self.assertEqual(len(forward), len(self.LOOK_ALIKES), screen)
        self.assertEqual(len(set(forward)), len(forward), forward)
        # A name of nothing visible must not look like no name: only the address without one ends at '='.
        for address in [*self.NAMELESS, "203.0.113.99"]:
            reverse = [line for line in lines if line.startswith(address + "=")]
            self.assertEqual(len(reverse), 1, screen)
            shown = as_the_eye_sees(reverse[0])
            self.assertEqual(shown == address + "=", address == "203.0.113.99", shown)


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
