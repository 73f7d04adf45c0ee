"""End-to-end runs of twoway.exe under Wine, whose Winsock answers from the system resolver.

Run inside `hermetic fixture` with WINEPREFIX set to a prefix made by `wineboot -i`:

    hermetic fixture python3 wine_test.py PATH/TO/twoway.exe PATH/TO/console_probe.exe
"""

import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import expected

TWOWAY_EXE = None  # set from the command line
CONSOLE_PROBE = None  # prints the console's attribute; set from the command line
LAUNCH = None  # starts a program with a UTF-16 command line of the test's own; set from the command line
VERSION_PROBE = None  # prints an executable's version information; set from the command line
CRLF = b"\r\n"
BANNER = expected.banner(CRLF)


def block(first, second):
    return expected.block(first, second, CRLF)


def wine(*arguments, **options):
    """Runs twoway.exe; Wine quotes the arguments into a command line of their own."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return subprocess.run(["wine", TWOWAY_EXE, *arguments], timeout=120, **options)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Runs(unittest.TestCase):
    def expect(self, arguments, *blocks):
        expected.assert_complete_run(self, wine(*arguments), BANNER, *blocks)

    def test_usage_line_names_the_exe(self):
        self.expect([], b"Usage: twoway.exe domain1 [domain2] [domain3]...\r\n")

    def test_round_trip_of_names_and_addresses(self):
        self.expect(
            ["localhost", "multi-alias.test", "alias.test", "198.51.100.5", "multi.test"],
            block("localhost=127.0.0.1", "127.0.0.1=localhost"),
            block("multi-alias.test=192.0.2.10", "192.0.2.10=multi.test"),
            block("alias.test=198.51.100.7", "198.51.100.7=real.test"),
            block("198.51.100.5=orphan.test", "orphan.test="),
            block("multi.test=192.0.2.10", "192.0.2.10=multi.test"),
        )

    def test_failed_lookups_and_the_all_ones_address(self):
        # The same conversion as the Linux build: what is no address is not looked up, and the
        # all-ones address written as such is.
        self.expect(
            ["203.0.113.9", "nowhere.test", ".......", "999.999.999.999", "4294967295", "1.2.3"],
            block("203.0.113.9=", "="),
            block("nowhere.test=", "="),
            block(".......=", "="),
            block("999.999.999.999=", "="),
            block("4294967295=broadcasthost", "broadcasthost=255.255.255.255"),
            block("1.2.3=1.2.0.3", "1.2.0.3="),
        )

    def test_output_to_a_file_has_crlf_and_no_escape_byte(self):
        with tempfile.TemporaryFile() as out:
            result = wine("localhost", stdout=out)
            out.seek(0)
            written = out.read()
        self.assertEqual(result.returncode, 0)
        self.assertEqual(written, BANNER + block("localhost=127.0.0.1", "127.0.0.1=localhost"))

    def test_equals_signs_and_backslashes_in_names_are_escaped(self):
        self.expect(
            ["a=b.test", "192.0.2.4"],
            block("a\\x3db.test=192.0.2.3", "192.0.2.3=a\\x3db.test"),
            block("192.0.2.4=esc\\x5cx0a.test", "esc\\x5cx0a.test=192.0.2.4"),
        )


def write_batch(folder, *commands):
    """A batch file of `commands` (bytes), echo off; gives its Windows path."""
    batch = os.path.join(folder, "run.bat")
    with open(batch, "wb") as out:
        out.write(b"".join(b"@" + command + CRLF for command in commands))
    return windows_path(batch)


class RawCommandLine(unittest.TestCase):
    """A batch file run by cmd hands the program its command line exactly as written."""

    def run_batch(self, command_line):
        with tempfile.TemporaryDirectory() as folder:
            batch = write_batch(folder, windows_path(TWOWAY_EXE).encode() + b" " + command_line)
            return subprocess.run(["wine", "cmd", "/c", batch], capture_output=True, timeout=120)

    def test_quotes_group_and_vanish_and_touching_pieces_join(self):
        result = self.run_batch(b'"nowhere .test"x  multi.test "" a\\"b c"')
        self.assertEqual(
            result.stdout,
            BANNER
            + block("nowhere .testx=", "=")
            + block("multi.test=192.0.2.10", "192.0.2.10=multi.test")
            + block("a\\x5cb c=", "="),
        )
        self.assertEqual(result.returncode, 0)

    def test_an_empty_quoted_word_is_no_argument(self):
        result = self.run_batch(b'""')
        self.assertEqual(result.stdout, BANNER + b"Usage: twoway.exe domain1 [domain2] [domain3]...\r\n")


class WriteFailures(unittest.TestCase):
    def expect_failure(self, result, code):
        self.assertEqual(result.returncode, 1)
        # The report names the program as its usage line does.
        self.assertRegex(
            result.stderr.decode(),
            r"\Atwoway\.exe: cannot write to standard output: [^\r\n]+ \(error " + str(code) + r"\)\r\n\Z",
        )

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            self.expect_failure(wine("localhost", stdout=full), 112)  # ERROR_DISK_FULL

    def test_closed_standard_output(self):
        result = subprocess.run(
            ["sh", "-c", 'exec wine "$0" localhost >&-', TWOWAY_EXE], stderr=subprocess.PIPE, timeout=120
        )
        self.expect_failure(result, 6)  # ERROR_INVALID_HANDLE

    def test_pipe_whose_reader_has_gone(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = wine("localhost", stdout=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"\Atwoway\.exe: cannot write to standard output: .+\r\n\Z")


class Console(unittest.TestCase):
    @staticmethod
    def on_console(*command):
        pid, master = pty.fork()
        if pid == 0:
            os.execvp("wine", ["wine", *command])
        return expected.read_terminal(pid, master)

    def test_banner_in_light_green_then_the_consoles_own_colours(self):
        received, status = self.on_console(TWOWAY_EXE, "localhost")
        # Wine's own: the cursor hidden and shown around every write.
        received = re.sub(rb"\x1b\[\?25[lh]", b"", received)
        # The console's attributes reach the terminal as colour sequences; attribute 7 is Wine's reset
        # "\x1b[m", sent with the next text. The terminal adds its "\r" to our "\r\n".
        answers = block("localhost=127.0.0.1", "127.0.0.1=localhost")
        self.assertEqual(
            received, (b"\x1b[92m" + BANNER + b"\x1b[m" + answers).replace(b"\n", b"\r\n")
        )
        self.assertEqual(status, 0)

    def test_8_bit_names_show_as_their_characters(self):
        # The names are in the ANSI code page (1252 here); the console shows its own code page (437),
        # where the byte of "é" is "Θ". The console is given the characters, and Wine's console shows
        # them to its terminal in UTF-8.
        received, status = self.on_console(TWOWAY_EXE, "café.test")
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual(status, 0)
        self.assertTrue(received.endswith(block("café.test=", "=").replace(b"\n", b"\r\n")), received[-80:])

    def test_a_blue_background_is_kept_and_the_attribute_put_back(self):
        # White on blue (0x17): the banner is light green on blue, and the console is at 0x17 again
        # once twoway has ended.
        probe = windows_path(CONSOLE_PROBE).encode()
        with tempfile.TemporaryDirectory() as folder:
            batch = write_batch(folder, b"color 17", probe, windows_path(TWOWAY_EXE).encode() + b" localhost", probe)
            received, status = self.on_console("cmd", "/c", batch)
        self.assertEqual(status, 0)
        text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual(re.findall(rb"console attribute \w+", text),
                         [b"console attribute 0x17", b"console attribute 0x17"])
        # Wine shows the blue background as SGR 44 when `color` fills the screen, and then changes only
        # the foreground for the banner.
        banner_start = received.index(b"------")
        self.assertTrue(received[:banner_start].endswith(b"\x1b[92m"), received[banner_start - 40:banner_start])


def launch(command_line, *options, program=None):
    """Starts twoway.exe (or `program`) with CreateProcessW and exactly `command_line`, as PowerShell,
    Python's subprocess and Explorer do."""
    environment = {**os.environ, "TWOWAY_COMMAND_LINE": command_line}
    return subprocess.run(["wine", LAUNCH, *options, windows_path(program or TWOWAY_EXE)], env=environment,
                          capture_output=True, timeout=300)


class UnicodeCommandLine(unittest.TestCase):
    """The words come from the UTF-16 command line, converted to the ANSI code page (1252 here) without
    best fit. The fixture's hosts file names "?????????" and "??.test", so a word that did not convert
    exactly and were looked up all the same would get an answer."""

    def expect(self, command_line, *blocks):
        expected.assert_complete_run(self, launch(command_line), BANNER, *blocks)

    def test_look_alikes_of_names_are_shown_and_never_looked_up(self):
        # Best fit made "localhost" of the fullwidth letters, and looked it up.
        self.expect(
            "twoway.exe \uff4c\uff4f\uff43\uff41\uff4c\uff48\uff4f\uff53\uff54 \u65e5\u672c.test",
            block("?????????=", "="),
            block("??.test=", "="),
        )

    def test_only_a_quote_quotes_and_only_blanks_and_controls_separate(self):
        # The fullwidth quote became a real one, and the ideographic space a separator.
        self.expect(
            "twoway.exe x\uff02y z\uff02 w a\u3000b multi.test",
            block("x?y=", "="),
            block("z?=", "="),
            block("w=", "="),
            block("a?b=", "="),
            block("multi.test=192.0.2.10", "192.0.2.10=multi.test"),
        )

    def test_characters_the_code_page_maps_to_c1_controls_are_escaped(self):
        # 0x81 and 0x9d in code page 1252 are U+0081 and U+009D: on a console, C1 controls.
        self.expect("twoway.exe a\u0081\u009db.test", block("a\\x81\\x9db.test=", "="))

    def test_an_empty_program_word_loses_no_argument(self):
        both = [block("localhost=127.0.0.1", "127.0.0.1=localhost"),
                block("multi.test=192.0.2.10", "192.0.2.10=multi.test")]
        self.expect('"" localhost multi.test', *both)
        self.expect(" localhost multi.test", *both)
        self.expect('"twoway.exe"localhost multi.test', *both)


def make_japanese_locale(folder):
    """A ja_JP.UTF-8 locale of our own, from which Wine takes code page 932; gives the environment."""
    if shutil.which("localedef") is None or not os.path.isdir("/usr/share/i18n/locales"):
        if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
            raise AssertionError("localedef and the locale sources are missing (Debian: locales)")
        raise unittest.SkipTest("localedef and the locale sources are missing (Debian: locales)")
    subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", os.path.join(folder, "ja_JP.UTF-8")],
                   check=True, capture_output=True)
    return {**os.environ, "LOCPATH": folder, "LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}


class DoubleByteCodePage(unittest.TestCase):
    """Code page 932: 表 is 0x95 0x5c, its trail byte the byte of a backslash."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.env = make_japanese_locale(cls.folder)
        cls.exe = os.path.join(cls.folder, "\u8868\u793a.exe")  # 表示.exe
        shutil.copy(TWOWAY_EXE, cls.exe)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_exe(self, *arguments):
        return subprocess.run(["wine", self.exe, *arguments], env=self.env, capture_output=True, timeout=120)

    def test_the_usage_line_names_a_file_whose_name_holds_a_trail_byte_0x5c(self):
        expected.assert_complete_run(
            self, self.run_exe(), BANNER,
            b"Usage: " + "\u8868\u793a".encode("cp932") + b".exe domain1 [domain2] [domain3]...\r\n")

    def test_a_name_is_written_as_its_own_characters(self):
        name = "\u8868.test".encode("cp932")  # 表.test
        self.assertEqual(name, b"\x95\x5c.test")
        expected.assert_complete_run(self, self.run_exe("\u8868.test", "\uff41"), BANNER,
                                     name + b"=\r\n=\r\n" + expected.SEPARATOR.encode() + CRLF,
                                     "\uff41".encode("cp932") + b"=\r\n=\r\n" + expected.SEPARATOR.encode() + CRLF)


class Reports(unittest.TestCase):
    def test_a_report_on_a_console_shows_the_programs_characters(self):
        # Standard output is full, standard error the console: the report names café.exe, whose "é"
        # would show as another character were the code page's byte given to the console as it is.
        with tempfile.TemporaryDirectory() as folder:
            cafe = os.path.join(folder, "caf\u00e9.exe")
            shutil.copy(TWOWAY_EXE, cafe)
            pid, master = pty.fork()
            if pid == 0:
                full = os.open("/dev/full", os.O_WRONLY)
                os.dup2(full, 1)
                os.execvp("wine", ["wine", cafe, "localhost"])
            received, status = expected.read_terminal(pid, master)
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual(status, 1)
        self.assertEqual(received, "caf\u00e9.exe: cannot write to standard output: Disk full (error 112)\r\r\n"
                         .encode())


class NonBlockingPipe(unittest.TestCase):
    def test_a_full_pipe_nowait_is_waited_for(self):
        # A PIPE_NOWAIT pipe of 4 KiB, read slowly: full most of the time, it takes nothing and says so
        # by a successful write of no bytes.
        result = launch("twoway.exe " + " ".join(["files.test 192.0.2.20"] * 300), "--nowait-pipe")
        answers = block("files.test=192.0.2.20", "192.0.2.20=files.test") + block(
            "192.0.2.20=files.test", "files.test=192.0.2.20")
        expected.assert_complete_run(self, result, BANNER, answers * 300)


class TheExe(unittest.TestCase):
    def test_version_information_reads_back(self):
        result = subprocess.run(["wine", VERSION_PROBE, windows_path(TWOWAY_EXE)], capture_output=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout)
        values = dict(line.split("=", 1) for line in result.stdout.decode().splitlines())
        self.assertEqual(values["FixedFileVersion"], "1.0.0.0")
        self.assertEqual(values["FileVersion"], "1.0")
        self.assertEqual(values["ProductVersion"], "1.0")
        self.assertEqual(values["ProductName"], "twoway")
        self.assertEqual(values["OriginalFilename"], "twoway.exe")
        self.assertIn("both ways", values["FileDescription"])
        self.assertEqual(values["LegalCopyright"], "Copyright 2026 the twoway developers")

    def test_terminal_server_aware_without_debug_sections_or_time_stamp(self):
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if objdump is None:
            raise unittest.SkipTest("no x86_64-w64-mingw32-objdump")
        headers = subprocess.run([objdump, "-p", "-h", TWOWAY_EXE], capture_output=True, check=True).stdout
        self.assertIn(b"TERMINAL_SERVICE_AWARE", headers)
        self.assertNotIn(b".debug_", headers)
        self.assertRegex(headers, rb"Time/Date\s+Thu Jan  1 00:00:00 1970")

    def test_a_usage_path_longer_than_260_characters(self):
        with tempfile.TemporaryDirectory() as folder:
            deep = os.path.join(folder, *["a-folder-of-forty-characters-in-its-name"] * 8)
            os.makedirs(deep)
            copy = os.path.join(deep, "two way.exe")
            shutil.copy(TWOWAY_EXE, copy)
            self.assertGreater(len(windows_path(copy)), 260)
            result = subprocess.run(["wine", copy], capture_output=True, timeout=120)
        expected.assert_complete_run(self, result, BANNER, b"Usage: two way.exe domain1 [domain2] [domain3]...\r\n")


if __name__ == "__main__":
    TWOWAY_EXE = os.path.abspath(sys.argv.pop(1))
    CONSOLE_PROBE = os.path.abspath(sys.argv.pop(1))
    LAUNCH = os.path.abspath(sys.argv.pop(1))
    VERSION_PROBE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
