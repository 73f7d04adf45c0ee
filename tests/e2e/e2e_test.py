"""End-to-end runs of the built binary against the real system resolver.

Run inside `hermetic fixture`: the hosts file and the DNS records the expectations name are the
fixture's, and nothing reaches a name server off this machine.

    hermetic fixture python3 e2e_test.py PATH/TO/twoway
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import expected

TWOWAY = None  # set from the command line
BANNER = expected.banner(b"\n")
# The C library whose resolver the binary carries: glibc, or musl for the static musl build, which reads
# less of the environment and reads more of a name as a number (each place below says how).
MUSL = os.environ.get("TWOWAY_RESOLVER") == "musl"


def run(*arguments, **options):
    return subprocess.run(expected.command(TWOWAY, *arguments), capture_output=True, timeout=60, **options)


def block(first, second):
    return expected.block(first, second, b"\n")


def expect_complete_run(test, arguments, *blocks, env=None):
    """Runs twoway on `arguments`, with `env` added to the environment, and expects a complete run."""
    result = run(*arguments, env={**os.environ, **(env or {})})
    expected.assert_complete_run(test, result, BANNER, *blocks)


class Runs(unittest.TestCase):
    expect = expect_complete_run

    def test_no_arguments_prints_the_usage_line_with_the_file_name(self):
        self.expect([], b"Usage: twoway domain1 [domain2] [domain3]...\n")

    def test_one_argument(self):
        self.expect(["localhost"], block("localhost=127.0.0.1", "127.0.0.1=localhost"))

    def test_three_arguments_in_order_without_blank_lines(self):
        self.expect(
            ["multi-alias.test", "alias.test", "198.51.100.5"],
            # An alias in the hosts file: the reverse answer is the official name.
            block("multi-alias.test=192.0.2.10", "192.0.2.10=multi.test"),
            # A CNAME in DNS: the name registered for the address differs from the argument.
            block("alias.test=198.51.100.7", "198.51.100.7=real.test"),
            # A PTR whose name has no address.
            block("198.51.100.5=orphan.test", "orphan.test="),
        )

    def test_several_addresses_show_the_first_and_its_name(self):
        self.expect(["multi.test"], block("multi.test=192.0.2.10", "192.0.2.10=multi.test"))

    def test_failed_lookups_end_at_the_equals_sign(self):
        self.expect(
            ["203.0.113.9", "nowhere.test", "", "1.2.3.4.5"],
            block("203.0.113.9=", "="),  # an address without PTR
            block("nowhere.test=", "="),  # a name that does not exist
            block("=", "="),  # an empty argument
            block("1.2.3.4.5=", "="),  # numeric by its look, no address
        )

    def test_texts_that_are_no_address_never_ask_for_the_all_ones_address(self):
        # The hosts file names 255.255.255.255; none of these may find it.
        self.expect(
            [".......", "999.999.999.999", "nowhere.test"],
            block(".......=", "="),
            block("999.999.999.999=", "="),
            block("nowhere.test=", "="),
        )

    def test_the_all_ones_address_itself_is_looked_up(self):
        self.expect(
            ["255.255.255.255", "4294967295"],
            block("255.255.255.255=broadcasthost", "broadcasthost=255.255.255.255"),
            block("4294967295=broadcasthost", "broadcasthost=255.255.255.255"),
        )

    def test_numbers_and_short_dotted_texts(self):
        self.expect(
            ["3221225994", "1.2.3"],
            # Ten digits: one 32-bit number, 192.0.2.10.
            block("3221225994=multi.test", "multi.test=192.0.2.10"),
            # Too short to be taken for an address: the resolver's by-name lookup reads it itself.
            block("1.2.3=1.2.0.3", "1.2.0.3="),
        )

    def test_equals_signs_and_backslashes_in_names_are_escaped(self):
        # Every answer line splits at its first "=", and every backslash starts an escape: a name
        # holding the four characters \x0a reads back as such, not as a line end.
        self.expect(
            ["a=b.test", "192.0.2.4", "esc\n.test"],
            block("a\\x3db.test=192.0.2.3", "192.0.2.3=a\\x3db.test"),
            block("192.0.2.4=esc\\x5cx0a.test", "esc\\x5cx0a.test=192.0.2.4"),
            block("esc\\x0a.test=", "="),
        )

    def test_control_bytes_in_arguments_are_escaped(self):
        self.expect(
            ["forged\n192.0.2.1=trusted", "\x1b[2J.test"],
            block("forged\\x0a192.0.2.1\\x3dtrusted=", "="),
            block("\\x1b[2J.test=", "="),
        )


class WhatTheResolverReads(unittest.TestCase):
    """What the README and the manual page say the arguments and the resolver's variables do."""

    expect = expect_complete_run

    def test_octal_and_whole_number_addresses_are_read_as_inet_aton_reads_them(self):
        self.expect(
            ["0300.0.2.10", "037777777777", "0xffffffff"],
            block("0300.0.2.10=multi.test", "multi.test=192.0.2.10"),
            block("037777777777=broadcasthost", "broadcasthost=255.255.255.255"),
            # An x is no digit: a name, which glibc's resolver does not know; musl's by-name lookup
            # reads it as a number.
            block("0xffffffff=255.255.255.255", "255.255.255.255=broadcasthost") if MUSL
            else block("0xffffffff=", "="),
        )

    def test_a_name_that_is_its_addresss_own_text(self):
        # A hosts line "192.0.2.1 192.0.2.1" and a PTR record naming "192.0.2.72.": real names, which glibc
        # gives as they are. musl answers every address without a name with its own text, so there such
        # a name cannot be told from none, and none is what it means.
        if MUSL:
            self.expect(["192.0.2.1", "192.0.2.72"], block("192.0.2.1=", "="), block("192.0.2.72=", "="))
        else:
            self.expect(["192.0.2.1", "192.0.2.72"], block("192.0.2.1=192.0.2.1", "192.0.2.1=192.0.2.1"),
                        block("192.0.2.72=192.0.2.72", "192.0.2.72=192.0.2.72"))

    def test_localdomain_adds_a_search_domain(self):
        self.expect(["real"], block("real=", "="))
        # musl's resolver knows no LOCALDOMAIN.
        found = block("real=", "=") if MUSL else block("real=198.51.100.7", "198.51.100.7=real.test")
        self.expect(["real"], found, env={"LOCALDOMAIN": "test"})

    def test_host_conf_overrides_trim_domains_from_names(self):
        # glibc's RESOLV_ADD_TRIM_DOMAINS, as host.conf's "trim"; musl reads no host.conf.
        found = (block("192.0.2.10=multi.test", "multi.test=192.0.2.10") if MUSL
                 else block("192.0.2.10=multi", "multi="))
        self.expect(["192.0.2.10"], found, env={"RESOLV_ADD_TRIM_DOMAINS": ".test"})

    def test_hostaliases_names_a_file_of_aliases_for_single_names(self):
        with tempfile.NamedTemporaryFile("w", suffix=".aliases") as aliases:
            aliases.write("shortcut real.test\n")
            aliases.flush()
            # musl's resolver knows no HOSTALIASES.
            found = block("shortcut=", "=") if MUSL else block("shortcut=198.51.100.7", "198.51.100.7=real.test")
            self.expect(["shortcut"], found, env={"HOSTALIASES": aliases.name})


class WriteFailures(unittest.TestCase):
    def expect_failure(self, result, error_text):
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stderr, f"twoway: cannot write to standard output: {error_text}\n".encode()
        )

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run(expected.command(TWOWAY, "localhost"), stdout=full,
                                    stderr=subprocess.PIPE)
        self.expect_failure(result, "No space left on device (error 28)")

    def test_closed_standard_output(self):
        result = subprocess.run(
            ["sh", "-c", 'exec "$@" localhost >&-', "sh", *expected.command(TWOWAY)], stderr=subprocess.PIPE
        )
        self.expect_failure(result, "Bad file descriptor (error 9)")

    def test_pipe_whose_reader_has_gone(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = subprocess.run(expected.command(TWOWAY, "localhost"), stdout=write_end,
                                    stderr=subprocess.PIPE)
        finally:
            os.close(write_end)
        self.expect_failure(result, "Broken pipe (error 32)")

    def test_nothing_follows_the_failed_block(self):
        # A file size limit that takes the banner and the first block exactly: the second block's
        # write fails whole, and the third argument is never written. SIGXFSZ is left as a service
        # manager or a shell leaves it, at its default, which would kill the run without a word.
        first = block("localhost=127.0.0.1", "127.0.0.1=localhost")
        limit = len(BANNER) + len(first)
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"twoway-e2e-{os.getpid()}")

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        try:
            with open(path, "wb") as out:
                result = subprocess.run(
                    expected.command(TWOWAY, "localhost", "multi.test", "alias.test"),
                    stdout=out,
                    stderr=subprocess.PIPE,
                    preexec_fn=limit_file_size,
                )
            with open(path, "rb") as out:
                self.assertEqual(out.read(), BANNER + first)
        finally:
            os.unlink(path)
        self.expect_failure(result, "File too large (error 27)")


    def test_the_report_names_the_program_as_its_usage_line_does(self):
        # Escaped as there: a file named with an escape sequence drives no terminal from its report.
        with tempfile.TemporaryDirectory() as folder:
            for name, shown in [("renamed-twoway", b"renamed-twoway"), ("tw\x1b[31mred", b"tw\\x1b[31mred")]:
                renamed = os.path.join(folder, name)
                shutil.copy(TWOWAY, renamed)
                with open("/dev/full", "wb") as full:
                    result = subprocess.run(expected.command(renamed, "localhost"), stdout=full,
                                            stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(
                    result.stderr, shown + b": cannot write to standard output: No space left on device (error 28)\n")


class ProgramName(unittest.TestCase):
    """The usage line names the file that runs, whatever it was started as."""

    USAGE = b"Usage: %s domain1 [domain2] [domain3]...\n"

    def last_line(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.splitlines(keepends=True)[-1]

    def test_started_under_another_name(self):
        started, executable = expected.command_started_as("another-name", TWOWAY)
        result = subprocess.run(started, executable=executable, capture_output=True, timeout=60)
        self.assertEqual(self.last_line(result), self.USAGE % b"twoway")

    def test_started_through_the_dynamic_loader(self):
        # Then /proc/self/exe is the loader: the name comes from argv[0], which the loader sets to the
        # program's path, or to what --argv0 says; an empty one leaves the default name.
        headers = subprocess.run(["readelf", "-l", TWOWAY], capture_output=True, check=True).stdout
        loader = re.search(rb"Requesting program interpreter: ([^\]]+)\]", headers)
        if loader is None:
            self.skipTest("a statically linked binary has no loader to start it through")
        loader = expected.target_file(loader[1].decode())
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "renamed-copy")
            shutil.copy(TWOWAY, copy)
            for options, name in [([], b"renamed-copy"), (["--argv0", "given-name"], b"given-name"),
                                  (["--argv0", ""], b"twoway")]:
                with self.subTest(options=options):
                    result = subprocess.run(expected.command(loader, *options, copy), capture_output=True,
                                            timeout=60)
                    self.assertEqual(self.last_line(result), self.USAGE % name)

    def test_a_binary_deleted_while_it_runs(self):
        # A package upgrade replaces the file under a running program. The pipe is full when the run
        # starts, so the banner waits until the file is gone.
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "twoway-old")
            shutil.copy(TWOWAY, copy)
            read_end, write_end = os.pipe()
            os.set_blocking(write_end, False)
            filled = 0
            try:
                while True:
                    filled += os.write(write_end, b"x" * 4096)
            except BlockingIOError:
                pass
            os.set_blocking(write_end, True)
            child = subprocess.Popen(expected.command(copy), stdout=write_end)
            os.close(write_end)
            time.sleep(0.3)
            os.unlink(copy)
            received = b""
            while chunk := os.read(read_end, 65536):
                received += chunk
            os.close(read_end)
            self.assertEqual(child.wait(), 0)
        self.assertEqual(received[filled:], BANNER + self.USAGE % b"twoway-old")


class NonBlockingOutput(unittest.TestCase):
    """Another program may leave a shared pipe non-blocking: a full pipe then says "try again", or takes
    part of a write, and neither is a failure."""

    def expect_complete_through_slow_reader(self, arguments, chunk_size, pause, *blocks):
        """Runs twoway into a non-blocking pipe whose reader starts late and reads slowly."""
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        child = subprocess.Popen(expected.command(TWOWAY, *arguments), stdout=write_end,
                                 stderr=subprocess.PIPE)
        os.close(write_end)
        time.sleep(0.3)
        received = b""
        while chunk := os.read(read_end, chunk_size):
            received += chunk
            time.sleep(pause)
        os.close(read_end)
        stderr = child.stderr.read()
        child.stderr.close()
        self.assertEqual(child.wait(), 0, stderr)
        self.assertEqual(stderr, b"")
        self.assertEqual(received, BANNER + b"".join(blocks))

    def test_a_full_non_blocking_pipe_is_waited_for_not_failed(self):
        # Many small blocks: the pipe fills many times.
        answers = block("files.test=192.0.2.20", "192.0.2.20=files.test") + block(
            "192.0.2.20=files.test", "files.test=192.0.2.20"
        )
        self.expect_complete_through_slow_reader(["files.test", "192.0.2.20"] * 2500, 16384, 0.001,
                                                 answers * 2500)

    def test_a_block_larger_than_the_pipe_arrives_whole(self):
        # One block of 128 KB into a pipe of 64 KiB: the pipe takes part of the write and says "try
        # again" for the rest; every part must follow, in order.
        name = "long" * 32000 + ".test"
        self.expect_complete_through_slow_reader([name, "localhost"], 4096, 0.0005, block(name + "=", "="),
                                                 block("localhost=127.0.0.1", "127.0.0.1=localhost"))


class Terminal(unittest.TestCase):
    def run_on_terminal(self, *arguments, stdout=None, stderr=None):
        """Runs twoway on a terminal; `stdout` or `stderr` names a file to take that stream instead."""
        def redirect():
            for descriptor, path in ((1, stdout), (2, stderr)):
                if path is not None:
                    os.dup2(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), descriptor)

        return expected.run_on_terminal(expected.command(TWOWAY, *arguments), before_exec=redirect)

    def test_the_colours_follow_standard_output_alone(self):
        # `twoway x 2>log` at a terminal is in colour; `twoway x >file` typed at one writes no colour code
        # into the file.
        answers = block("localhost=127.0.0.1", "127.0.0.1=localhost")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "stream")
            received, status = self.run_on_terminal("localhost", stderr=path)
            self.assertEqual(status, 0)
            self.assertEqual(received, (b"\x1b[92m" + BANNER + b"\x1b[39m" + answers).replace(b"\n", b"\r\n"))
            received, status = self.run_on_terminal("localhost", stdout=path)
            self.assertEqual((received, status), (b"", 0))
            with open(path, "rb") as written:
                self.assertEqual(written.read(), BANNER + answers)

    def test_banner_in_light_green_then_the_terminals_own_colours(self):
        received, status = self.run_on_terminal("localhost")
        # The terminal turns every line end into carriage return and line feed. After the banner only
        # the foreground goes back (39): a background or bold set before the run stays.
        expected = (
            b"\x1b[92m"
            + BANNER
            + b"\x1b[39m"
            + block("localhost=127.0.0.1", "127.0.0.1=localhost")
        ).replace(b"\n", b"\r\n")
        self.assertEqual(received, expected)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    TWOWAY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
