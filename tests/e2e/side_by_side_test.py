"""Lookups side by side, on the real binary and the real resolver: a name server of the tests' own answers
every question late (up to 30 ms) and out of order, or never. The output must be what the name server's
table says, line for line, in argument order; many names must take a few round trips, not one each; a
run that fails must end at once, however many lookups are in flight.

Run inside `hermetic fixture` (the test binds a resolv.conf naming its server over the fixture's, for
each run alone):

    hermetic fixture python3 side_by_side_test.py PATH/TO/twoway [THREAD_COUNTER.so] [HOST_ERROR_PROBE]

The Windows build runs the same cases under Wine (wine_test.py imports this module).
"""

import glob
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import dns_server
import emulated_core
import expected

TWOWAY = None  # set from the command line
THREAD_COUNTER = None  # a preloaded library that counts the threads a dynamic binary starts; optional
HOST_ERROR_PROBE = None  # what the C library's resolver says, name by name (host_error_probe.cc)
FAILING_HOST_CALLS = None  # a preloaded library whose host calls fail as the test says; optional
SERVER = "127.0.0.2"


class Table:
    """The name server's answers, and what twoway must print for them: judged from the table, not from
    another run of twoway."""

    def __init__(self, count, seed):
        chooser = random.Random(seed)
        self.addresses, self.names, self.arguments = {}, {}, []
        for i in range(count):
            name = f"n{i}.far.test"
            address = f"203.0.113.{i % 250 + 1}" if i < 250 else f"198.51.100.{i % 250 + 1}"
            if i % 9 != 4:  # some names have no address
                self.addresses[name] = address
                if i % 5 != 2:  # some addresses have no name, some another name
                    self.names[address] = name if i % 3 else f"other-{i}.far.test"
            self.arguments.append(name)
            if i % 13 == 0:
                self.arguments.append(address)
        self.arguments += [f"unknown{i}.far.test" for i in range(5)]
        chooser.shuffle(self.arguments)

    def answers(self):
        return {**{(dns_server.reverse_name(address), dns_server.TYPE_PTR): name.encode()
                   for address, name in self.names.items()},
                **{(name.encode(), dns_server.TYPE_A): address for name, address in self.addresses.items()}}

    def block_lines(self, argument):
        """The two answer lines of `argument`, as the Part's two roads give them."""
        if len(argument) >= 7 and argument.replace(".", "").isdigit():
            name = self.names.get(argument, "")
            return [f"{argument}={name}", f"{name}={self.addresses.get(name, '')}"]
        address = self.addresses.get(argument, "")
        return [f"{argument}={address}", f"{address}={self.names.get(address, '')}"]


def runs(arguments, resolv_conf, line_end=b"\n", command=None, **options):
    """Starts twoway (or `command`) with `arguments` where resolv.conf is `resolv_conf` (bytes): a
    Popen, its output pipes open unless `options` say otherwise."""
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "resolv.conf")
    with open(path, "wb") as out:
        out.write(resolv_conf)
    hosts = os.path.join(folder, "hosts")
    with open(hosts, "wb") as out:
        out.write(b"127.0.0.1\tlocalhost\n192.0.2.20\tfiles.test\n")
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    program = command or expected.command(TWOWAY)
    process = subprocess.Popen(
        ["unshare", "-m", "sh", "-c", f"mount --bind {path} /etc/resolv.conf && mount --bind {hosts} /etc/hosts "
         '&& rm -r "$0" && exec "$@"', folder, *program, *arguments], **options)
    return process


def run(arguments, resolv_conf, timeout=120, **options):
    process = runs(arguments, resolv_conf, **options)
    stdout, stderr = process.communicate(timeout=timeout)
    return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)


FAST_RESOLVER = f"nameserver {SERVER}\noptions timeout:1 attempts:1\n".encode()


class SideBySide(unittest.TestCase):
    """The cases, for any build: `line_end` and `command` say how this one writes and is started."""

    line_end = b"\n"
    command = None

    def own_lines(self, stderr):
        """What the program itself wrote on standard error (the Wine suite sets Wine's own lines aside)."""
        return stderr

    def expected_output(self, table):
        blocks = [expected.block(*table.block_lines(argument), self.line_end) for argument in table.arguments]
        return expected.banner(self.line_end) + b"".join(blocks)

    def test_answers_late_and_out_of_order_come_out_in_argument_order(self):
        for seed in range(3):
            with self.subTest(seed=seed):
                table = Table(300, seed)
                delays = random.Random(seed)
                with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: delays.uniform(0.0, 0.03)):
                    started = time.monotonic()
                    result = run(table.arguments, FAST_RESOLVER, command=self.command)
                    elapsed = time.monotonic() - started
                self.assertEqual(self.own_lines(result.stderr), b"")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, self.expected_output(table))
                # 330 arguments of two lookups each, one at a time, are 10 s at the mean 15 ms.
                print(f"\n{len(table.arguments)} arguments, answers up to 30 ms late: {elapsed:.2f} s",
                      file=sys.stderr)
                self.assertLess(elapsed, 5.0)

    def test_names_never_answered_cost_about_two_time_outs_not_one_each(self):
        # The first argument shows the lookups slow (a time-out), the other five are then asked side by
        # side: two time-outs in all, where one at a time took six. Each is asked once: a third time-out
        # would be the first name asked again, though nothing was asked beside it.
        names = [f"silent{i}.far.test" for i in range(6)]
        with dns_server.NameServer(SERVER, drop=[name.encode() for name in names]):
            started = time.monotonic()
            result = run(names, FAST_RESOLVER, command=self.command)
            elapsed = time.monotonic() - started
        self.assertEqual(result.stdout, expected.banner(self.line_end) +
                         b"".join(expected.block(f"{name}=", "=", self.line_end) for name in names))
        self.assertEqual(result.returncode, 0)
        print(f"\nsix names never answered, time-out 1 s: {elapsed:.2f} s", file=sys.stderr)
        self.assertLess(elapsed, 3.0)

    def test_a_failed_write_ends_the_run_at_once_with_lookups_in_flight(self):
        # The first name answers in 20 ms, so the run looks ahead; the second in a second; the others
        # never (two tries of 5 s). The reader takes the banner and the first block and goes: the second
        # block's write fails, and the run must end then, not after the lookups still in flight.
        names = ["n0.far.test", "n1.far.test"] + [f"silent{i}.far.test" for i in range(40)]
        table = {(b"n0.far.test", dns_server.TYPE_A): "203.0.113.1", (b"n1.far.test", dns_server.TYPE_A): "203.0.113.2"}
        with dns_server.NameServer(SERVER, table, drop=[name.encode() for name in names[2:]],
                                   delay=lambda name: 1.0 if name.startswith(b"n1.") else 0.02):
            process = runs(names, f"nameserver {SERVER}\noptions timeout:5 attempts:2\n".encode(),
                           command=self.command)
            wanted = len(expected.banner(self.line_end) + expected.block("n0.far.test=203.0.113.1", "203.0.113.1=",
                                                                         self.line_end))
            received = b""
            while len(received) < wanted:
                chunk = process.stdout.read1(4096)
                if not chunk:
                    break
                received += chunk
            process.stdout.close()
            closed = time.monotonic()
            _, stderr = process.communicate(timeout=60)
            ended = time.monotonic() - closed
        self.assertEqual(process.returncode, 1)
        self.assertIn(b"cannot write to standard output", self.own_lines(stderr))
        print(f"\nended {ended:.2f} s after its reader went", file=sys.stderr)
        # A second for n1's answers, then at once: not the ten seconds of the names in flight.
        self.assertLess(ended, 4.0)


def most_threads_while_running(process):
    """The most threads `process` had at once, seen in /proc every two milliseconds until it ends (its
    output must go where nobody needs to read it meanwhile)."""
    most = 0
    while process.poll() is None:
        try:
            most = max(most, len(os.listdir(f"/proc/{process.pid}/task")))
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    return most


class EarlyEnd(unittest.TestCase):
    """A reader that goes after a few lines (`twoway NAMES | head`) while lookups are in flight: the run
    ends with its report and status 1, never with a signal, however the lookups in flight stand. Run many
    times, core dumps on, since what can go wrong at the end of a process with threads inside the C
    library's resolver goes wrong seldom."""

    def test_a_reader_that_goes_early_ends_the_run_cleanly_every_time(self):
        slow = expected.EMULATOR or os.environ.get("TWOWAY_SANITIZED") == "1"
        times = 100 if slow else 1000
        table = Table(1000, 7)
        output = SideBySide.expected_output(SideBySide(), table)
        chooser = random.Random(7)
        statuses = {}
        # Each run's own working folder, where qemu-user writes the core of a run that died.
        cores = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, cores)
        with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: chooser.uniform(0.0, 0.02)):
            for _ in range(times):
                wanted = chooser.randrange(len(expected.banner(b"\n")), len(output) // 4)
                process = runs(table.arguments, FAST_RESOLVER, command=["sh", "-c", 'ulimit -c unlimited; exec "$@"',
                                                                        "sh", *expected.command(TWOWAY)], cwd=cores)
                received = b""
                while len(received) < wanted:
                    chunk = process.stdout.read1(wanted - len(received))
                    if not chunk:
                        break
                    received += chunk
                process.stdout.close()
                _, stderr = process.communicate(timeout=60)
                self.assertEqual(received, output[:len(received)])
                statuses[process.returncode] = statuses.get(process.returncode, 0) + 1
                if process.returncode != 1:
                    where = [line for core in sorted(glob.glob(os.path.join(cores, "qemu_*.core")))
                             for line in emulated_core.describe(core, TWOWAY, expected.target_file("/"))]
                    self.fail(f"status {process.returncode} after {len(received)} of {wanted} bytes: "
                              f"{stderr[-500:]!r}" + "".join(f"\n  {line}" for line in where))
                self.assertIn(b"cannot write to standard output", stderr)
        print(f"\n{times} runs ended early: statuses {statuses}", file=sys.stderr)


class Forwarder:
    """dnsmasq on the private loopback forwarding to `server` (the tests' name server), taking at most
    `limit` queries at once, as a forwarder in front of a site's name server does (150 by default)."""

    ADDRESS = "127.0.0.3"

    def __init__(self, limit, server=SERVER):
        self.limit = limit
        self.server = server

    def __enter__(self):
        self.process = subprocess.Popen(
            ["dnsmasq", "--no-daemon", "--no-resolv", "--no-hosts", "--pid-file=", "--bind-interfaces",
             f"--listen-address={self.ADDRESS}", f"--server={self.server}", f"--dns-forward-max={self.limit}",
             "--cache-size=0"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            probe = subprocess.run(["python3", "-c", "import socket; s = socket.socket(socket.AF_INET, "
                                    f"socket.SOCK_DGRAM); s.bind(('{self.ADDRESS}', 53))"],
                                   stderr=subprocess.DEVNULL)
            if probe.returncode != 0:  # bound: dnsmasq is listening
                return self
            time.sleep(0.05)
        raise RuntimeError("dnsmasq did not start")

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()

    @property
    def resolv_conf(self):
        return f"nameserver {self.ADDRESS}\noptions timeout:1 attempts:1\n".encode()


class LimitedPaths(unittest.TestCase):
    """Resolver paths that refuse or drop what they cannot take: every line is the one-at-a-time run's
    (what the name server's table says), however many lookups the run has in flight."""

    command = None
    line_end = b"\n"

    def own_lines(self, stderr):
        return stderr

    def check(self, table, result, what, took, most):
        print(f"\n{what}: {len(table.arguments)} arguments in {took:.2f} s", file=sys.stderr)
        self.assertEqual(self.own_lines(result.stderr), b"")
        self.assertEqual(result.returncode, 0)
        expected_output = SideBySide.expected_output(self, table)
        wrong = [line for line, wanted in zip(result.stdout.splitlines(), expected_output.splitlines())
                 if line != wanted]
        self.assertEqual(wrong, [], f"{len(wrong)} lines wrong {what}")
        self.assertEqual(result.stdout, expected_output)
        self.assertLess(took, most)

    def test_behind_a_forwarder_that_takes_150_or_30_at_once(self):
        table = Table(1000, 4)
        # musl ignores a refusal and waits out its time-out (a second here) before it says "try again".
        for limit, most in ((150, 6.0), (30, 20.0)):
            with self.subTest(limit=limit):
                delays = random.Random(limit)
                with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: delays.uniform(0.01, 0.03)), \
                        Forwarder(limit) as forwarder:
                    started = time.monotonic()
                    result = run(table.arguments, forwarder.resolv_conf, command=self.command)
                    took = time.monotonic() - started
                self.check(table, result, f"behind a forwarder taking {limit}", took, most)

    def test_a_server_that_drops_what_it_cannot_take(self):
        table = Table(1000, 5)
        delays = random.Random(5)
        with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: delays.uniform(0.01, 0.03),
                                   capacity=100, over_capacity="drop") as server:
            started = time.monotonic()
            result = run(table.arguments, FAST_RESOLVER, command=self.command)
            took = time.monotonic() - started
        print(f"\n{server.turned_away} questions dropped", file=sys.stderr)
        self.check(table, result, "from a server dropping beyond 100", took, 30.0)

    def test_a_server_that_refuses_beyond_its_capacity(self):
        table = Table(300, 6)
        with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.02, capacity=12) as server:
            started = time.monotonic()
            result = run(table.arguments, FAST_RESOLVER, command=self.command)
            took = time.monotonic() - started
        print(f"\n{server.turned_away} questions refused, at most {server.most_waiting} waiting",
              file=sys.stderr)
        self.assertGreater(server.turned_away, 0)
        self.check(table, result, "from a server refusing beyond 12", took, 20.0)


class TryAgain(unittest.TestCase):
    """What the C library says when a name server refuses, fails or never answers ("try again", which
    the lookups ahead ask again) and when it answers "no such name" (an answer); and that an answer too
    long for a UDP packet is answered."""

    NAMES = ["ok.test", "big.test", "unknown.test", "refused.test", "servfail.test", "formerr.test", "notimp.test",
             "silent.test"]
    # Read off each C library (tests/e2e/host_error_probe.cc); resolve/host_calls_reentrant.cc says the same.
    SAYS = {
        "glibc": ["answered", "answered", "HOST_NOT_FOUND", "TRY_AGAIN", "TRY_AGAIN", "NO_RECOVERY", "TRY_AGAIN",
                  "TRY_AGAIN"],
        "musl": ["answered", "answered", "HOST_NOT_FOUND", "TRY_AGAIN", "TRY_AGAIN", "TRY_AGAIN", "TRY_AGAIN",
                 "TRY_AGAIN"],
    }
    BIG = [f"198.51.100.{i}" for i in range(1, 81)]
    command = None

    def server(self):
        table = {(b"ok.test", dns_server.TYPE_A): "192.0.2.1", (b"big.test", dns_server.TYPE_A): self.BIG}
        return dns_server.NameServer(SERVER, table, drop=[b"silent.test"],
                                     failures={b"refused.test": 5, b"servfail.test": 2, b"formerr.test": 1,
                                               b"notimp.test": 4})

    def test_what_the_c_library_says_for_each(self):
        if HOST_ERROR_PROBE is None:
            self.fail("the suite wants host_error_probe beside twoway")
        library = os.environ.get("TWOWAY_RESOLVER", "glibc")
        with self.server():
            result = run(self.NAMES, FAST_RESOLVER, command=[*expected.command(HOST_ERROR_PROBE)])
        said = dict(line.split(" ", 1) for line in result.stdout.decode().splitlines())
        self.assertEqual([said.get(name) for name in self.NAMES], self.SAYS[library])

    def test_a_name_with_many_addresses_is_answered_over_tcp(self):
        with self.server():
            result = run(["big.test"], FAST_RESOLVER, command=self.command)
        self.assertIn(b"big.test=198.51.100.1", result.stdout)


class Progress(unittest.TestCase):
    """A long run to a file, watched on a terminal: a count on standard error, erased at the end."""

    def run_watched(self, stdout_to, stderr_to_terminal=True):
        """A run of 600 names answered 0.3 s late (about two seconds with the look-ahead): standard
        output to `stdout_to` ("file", "pipe" or "terminal"), standard error to a terminal or a pipe.
        Gives what standard output and standard error received."""
        table = Table(600, 3)
        with tempfile.TemporaryDirectory() as folder, \
                dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.3):
            out_path = os.path.join(folder, "out")
            out_terminal, out_other = os.openpty() if stdout_to == "terminal" else (None, None)
            err_terminal, err_other = os.openpty() if stderr_to_terminal else (None, None)
            stdout = {"file": open(out_path, "wb"), "pipe": subprocess.PIPE, "terminal": out_other}[stdout_to]
            process = runs(table.arguments, FAST_RESOLVER, stdout=stdout,
                           stderr=err_other if stderr_to_terminal else subprocess.PIPE)
            readers = {"stdout": expected.read_in_background(out_terminal) if stdout_to == "terminal" else
                       (expected.read_in_background(process.stdout.fileno()) if stdout_to == "pipe" else None),
                       "stderr": expected.read_in_background(err_terminal) if stderr_to_terminal else
                       expected.read_in_background(process.stderr.fileno())}
            process.wait(timeout=60)
            # The terminals' far sides stay open until the run has ended (see expected.RUN_ENDED).
            for end in (out_other, err_other):
                if end is not None:
                    os.write(end, expected.RUN_ENDED)
            received = {key: reader() if reader else b"" for key, reader in readers.items()}
            for end in (out_terminal, out_other, err_terminal, err_other):
                if end is not None:
                    os.close(end)
            if stdout_to == "file":
                stdout.close()
                with open(out_path, "rb") as written:
                    received["stdout"] = written.read()
            self.assertEqual(process.returncode, 0, received["stderr"][-2000:])
            return table, received

    def test_a_count_to_a_terminal_while_a_file_is_written(self):
        table, received = self.run_watched("file")
        self.assertEqual(received["stdout"], SideBySide.expected_output(SideBySide(), table))
        shown = received["stderr"]
        self.assertRegex(shown, rb"\rtwoway: \d+ of %d looked up" % len(table.arguments))
        # Taken off the terminal at the end: blanks over it, and the cursor back at the line's start.
        last = shown.rindex(b"\r", 0, len(shown) - 1)
        self.assertRegex(shown[last:], rb"\A\r +\r\Z")
        self.assertLessEqual(shown.count(b"looked up"), 30)  # at most ten a second

    @staticmethod
    def screen_line(shown):
        """What a terminal's line shows after `shown` (carriage returns and characters, no line feed)."""
        line, column = [], 0
        for byte in shown.decode(errors="replace"):
            if byte == "\r":
                column = 0
                continue
            if column < len(line):
                line[column] = byte
            else:
                line.append(byte)
            column += 1
        return "".join(line).rstrip()

    def interrupted(self, signal_number, columns=80):
        """A long run to a file, its count on a terminal of `columns`, sent `signal_number` once the
        count shows: what the terminal received, and the exit status."""
        import fcntl
        import signal
        import struct
        import termios
        table = Table(600, 3)
        with tempfile.TemporaryDirectory() as folder, \
                dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.3):
            terminal, other = os.openpty()
            fcntl.ioctl(other, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
            with open(os.path.join(folder, "out"), "wb") as out:
                process = runs(table.arguments, FAST_RESOLVER, stdout=out, stderr=other)
            shown = b""
            while b"looked up" not in shown and b" of " not in shown:
                ready, _, _ = select.select([terminal], [], [], 10)
                self.assertTrue(ready, "no count shown")
                shown += os.read(terminal, 65536)
            # The process started in its namespace's shell execs twoway: the signal reaches twoway.
            process.send_signal(signal_number)
            process.wait(timeout=60)
            os.write(other, expected.RUN_ENDED)
            shown += expected.read_in_background(terminal)()
            os.close(terminal)
            os.close(other)
        return shown, process.returncode

    def test_an_interrupt_takes_the_count_off_and_ends_the_run_as_the_signal_says(self):
        import signal
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number):
                shown, status = self.interrupted(signal_number)
                self.assertEqual(status, -signal_number)
                self.assertNotIn(b"\n", shown)
                self.assertEqual(self.screen_line(shown), "", shown[-200:])

    def test_a_narrow_terminal_gets_a_count_that_fits_its_line(self):
        import signal
        shown, status = self.interrupted(signal.SIGINT, columns=24)
        self.assertEqual(status, -signal.SIGINT)
        for update in shown.split(b"\r"):
            self.assertLess(len(update), 24, shown[-300:])
        self.assertEqual(self.screen_line(shown), "")

    def test_no_count_for_a_pipe_a_terminal_or_a_standard_error_that_is_no_terminal(self):
        for stdout_to, stderr_to_terminal in (("pipe", True), ("terminal", True), ("file", False)):
            with self.subTest(stdout=stdout_to, stderr_to_terminal=stderr_to_terminal):
                _, received = self.run_watched(stdout_to, stderr_to_terminal)
                self.assertEqual(received["stderr"], b"")


class OnThisSystem(unittest.TestCase):
    """What only the native build shows: the threads it starts, and a limit on its address space."""

    def test_a_run_answered_from_the_hosts_file_starts_no_thread(self):
        if THREAD_COUNTER is None or expected.EMULATOR or os.environ.get("TWOWAY_RESOLVER") == "musl":
            raise unittest.SkipTest("a static or emulated binary takes no preloaded library; the glibc build counts")
        with tempfile.TemporaryDirectory() as folder:
            counted = os.path.join(folder, "threads")
            env = {**os.environ, "LD_PRELOAD": THREAD_COUNTER, "TWOWAY_THREAD_COUNT": counted}
            result = run(["files.test", "192.0.2.20", "localhost"] * 100, FAST_RESOLVER, env=env)
            with open(counted) as count:
                threads = int(count.read())
            # The same counter sees the threads of a run whose answers come from afar.
            table = Table(40, 1)
            with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.02):
                far = run(table.arguments, FAST_RESOLVER, env=env)
            with open(counted) as count:
                far_threads = int(count.read())
        self.assertEqual(result.returncode, 0)
        self.assertEqual(threads, 0)
        self.assertEqual(far.returncode, 0)
        self.assertGreater(far_threads, 10)

    def threads_of(self, arguments, resolv_conf=FAST_RESOLVER, prefix=""):
        """The run's result and the threads it started: counted by the preloaded counter (glibc), or, for
        the static musl binary, seen in /proc every two milliseconds while it runs (a worker lives for
        64 lookups at least)."""
        if expected.EMULATOR or os.environ.get("TWOWAY_SANITIZED") == "1":
            raise unittest.SkipTest("an emulated or instrumented binary's threads are not its own")
        if THREAD_COUNTER is None:
            command = ["sh", "-c", f'{prefix} exec "$@"', "sh", TWOWAY]
            # Output to files: a pipe nobody reads while the threads are counted would stop the run.
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                process = runs(arguments, resolv_conf, command=command, stdout=out, stderr=err)
                most = most_threads_while_running(process)
                out.seek(0)
                err.seek(0)
                result = subprocess.CompletedProcess(process.args, process.returncode, out.read(), err.read())
            return result, max(most - 1, 0)
        with tempfile.TemporaryDirectory() as folder:
            counted = os.path.join(folder, "threads")
            env = {**os.environ, "LD_PRELOAD": THREAD_COUNTER, "TWOWAY_THREAD_COUNT": counted}
            command = ["sh", "-c", f'{prefix} exec "$@"', "sh", *expected.command(TWOWAY)]
            result = run(arguments, resolv_conf, env=env, command=command)
            with open(counted) as count:
                return result, int(count.read())

    def test_a_run_from_the_hosts_file_on_a_busy_machine_starts_no_thread(self):
        # Six processes that never wait, on a machine of fewer processors: the lookups are put aside
        # for them again and again, and slow; none waits for an answer.
        hogs = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(6)]
        try:
            for attempt in range(5):
                result, threads = self.threads_of(["files.test", "192.0.2.20", "localhost"] * 1000)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(threads, 0, f"run {attempt}")
        finally:
            for hog in hogs:
                hog.kill()
                hog.wait()

    def test_a_small_limit_on_descriptors_or_address_space_leaves_fewer_workers_not_none(self):
        table = Table(300, 2)
        for limit in ("ulimit -n 32 &&", "ulimit -v 60000 &&"):
            if "-v" in limit and os.environ.get("TWOWAY_SANITIZED") == "1":
                continue
            with self.subTest(limit=limit), dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.02):
                started = time.monotonic()
                result, threads = self.threads_of(table.arguments, prefix=limit)
                took = time.monotonic() - started
                print(f"\n{limit} {took:.2f} s, {threads} threads", file=sys.stderr)
                self.assertEqual(result.stdout, SideBySide.expected_output(SideBySide(), table))
                self.assertGreater(threads, 4)
                # One at a time, 300 names 20 ms away take 12 s.
                self.assertLess(took, 6.0)

    def test_memory_running_out_inside_the_resolver_ends_the_run_other_failures_are_no_answer(self):
        if FAILING_HOST_CALLS is None:
            raise unittest.SkipTest("a static or emulated binary takes no preloaded library; the glibc build's")
        enomem, eagain, netdb_internal, host_not_found, try_again, no_recovery = 12, 11, -1, 1, 2, 3
        rows = [  # what the host calls give, and whether that is memory running out
            (enomem, netdb_internal, True),  # glibc's way of saying it
            (enomem, no_recovery, True),     # musl's
            (enomem, host_not_found, False),
            (eagain, try_again, False),
            (0, host_not_found, False),
            (eagain, no_recovery, False),
        ]
        for error, host_error, out_of_memory in rows:
            with self.subTest(error=error, host_error=host_error):
                env = {**os.environ, "LD_PRELOAD": FAILING_HOST_CALLS,
                       "TWOWAY_HOST_CALLS_FAIL": f"{error} {host_error}"}
                result = run(["a.test", "192.0.2.1"], FAST_RESOLVER, env=env)
                if out_of_memory:
                    self.assertEqual((result.returncode, result.stderr), (1, b"twoway: out of memory\n"))
                    self.assertEqual(result.stdout, expected.banner(b"\n"))
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    self.assertEqual(result.stdout, expected.banner(b"\n") + expected.block("a.test=", "=", b"\n") +
                                     expected.block("192.0.2.1=", "=", b"\n"))

    def test_an_address_space_too_small_for_the_threads_still_completes(self):
        if os.environ.get("TWOWAY_SANITIZED") == "1" or expected.EMULATOR:
            raise unittest.SkipTest("the limit would bound the sanitizers' runtime or the emulator")
        table = Table(200, 2)
        limit_kib = 24 * 1024  # room for the one-at-a-time run, not for 128 stacks of 256 KiB
        with dns_server.NameServer(SERVER, table.answers(), delay=lambda name: 0.005):
            result = run(table.arguments, FAST_RESOLVER,
                         command=["sh", "-c", f'ulimit -v {limit_kib} && exec "$@"', "sh",
                                  *expected.command(TWOWAY)])
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, SideBySide.expected_output(SideBySide(), table))


if __name__ == "__main__":
    TWOWAY = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1].endswith("thread_counter.so"):
        THREAD_COUNTER = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1].endswith("failing_host_calls.so"):
        FAILING_HOST_CALLS = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and "host_error_probe" in sys.argv[1]:
        HOST_ERROR_PROBE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
