"""End-to-end runs of twoway.exe under Wine, whose Winsock answers from the system resolver.

Run inside `hermetic fixture` with WINEPREFIX set to a prefix made by `wineboot -i`:

    hermetic fixture python3 wine_test.py PATH/TO/twoway.exe PATH/TO/console_probe.exe
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest

import dns_server
import expected
import side_by_side_test

TWOWAY_EXE = None  # set from the command line
CONSOLE_PROBE = None  # prints the console's attribute; set from the command line
LAUNCH = None  # starts a program with a UTF-16 command line of the test's own; set from the command line
VERSION_PROBE = None  # prints an executable's version information; set from the command line
CODE_PAGE_PROBE = None  # prints a code page's table as twoway builds it; set from the command line
TWOWAY_UTF8_EXE = None  # twoway.exe with UTF-8 as its ANSI code page; set from the command line
OUT_OF_MEMORY_PROBE = None  # drives twoway's out-of-memory handler; set from the command line
HOST_ERROR_PROBE = None  # prints what Winsock says for each name; set from the command line
CRLF = b"\r\n"
BANNER = expected.banner(CRLF)


def block(first, second):
    return expected.block(first, second, CRLF)


# Wine writes lines of its own to the standard error of whichever process is running when something
# happens elsewhere in the session: a background service (winedevice.exe hosting the device drivers,
# started on demand and inheriting the standard error of the process that woke it) that faults while the
# machine is busy, or a debug channel's "0123:err:..." line. They are about Wine, not about twoway: they are
# set aside and counted, and the count printed at the end, so that a rise is seen. A line that names the
# program under test is never set aside, and a fault of the program itself still fails its test by its
# exit status and its missing lines.
WINE_OWN_LINE = re.compile(rb"^(?:\x1b\[[0-9;?]*[A-Za-z])*(?:wine: |wine client error|[0-9a-f]{4}:(?:err|fixme|warn|trace):)")
wine_lines_set_aside = []


def set_aside_wines_own_lines(written, program):
    """`written` without the lines Wine wrote about other processes of the session (see above); `program`
    is the path of the program run."""
    own_name = os.path.splitext(os.path.basename(program))[0].encode("utf-8", "surrogateescape")
    kept = []
    for line in written.splitlines(keepends=True):
        if WINE_OWN_LINE.match(line) and own_name.lower() not in line.lower():
            wine_lines_set_aside.append(line)
        else:
            kept.append(line)
    return b"".join(kept)


def run_wine(program, *arguments, **options):
    """Runs `program` under Wine, as subprocess.run does; its standard error, when captured, without
    Wine's lines about other processes."""
    result = subprocess.run(["wine", program, *arguments], **options)
    if isinstance(result.stderr, bytes):
        result.stderr = set_aside_wines_own_lines(result.stderr, program)
    return result


def on_terminal(program, *arguments, env=None, before_exec=None):
    """Runs `program` under Wine on a pseudo-terminal: what the terminal received, without Wine's lines
    about other processes, and the exit status."""
    received, status = expected.run_on_terminal(["wine", program, *arguments], env=env, before_exec=before_exec)
    return set_aside_wines_own_lines(received, program), status


def wine(*arguments, **options):
    """Runs twoway.exe; Wine quotes the arguments into a command line of their own."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return run_wine(TWOWAY_EXE, *arguments, timeout=120, **options)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class WinesOwnLines(unittest.TestCase):
    def test_only_wines_lines_about_other_processes_are_set_aside(self):
        service_fault = (b"wine: Unhandled page fault on read access to 0000000000000000 at address "
                         b"00006FFFFFC41234 (thread 0104), starting debugger...\r\n")
        report = b"twoway.exe: cannot write to standard output: Disk full (error 112)\r\n"
        for written, kept in [
            (service_fault + report, report),
            (b"0104:err:ntoskrnl:ZwLoadDriver failed to create driver L\"WineBus\"\r\n" + report, report),
            (b"\x1b[?25lwine: Unhandled page fault on read access\r\n", b""),
            # About the program itself, or not Wine's at all: kept, and compared.
            (b"wine: Unhandled exception 0xc0000005 in thread 24 at address 0000000140001000 (twoway.exe)\r\n",) * 2,
            (b"wine client error:24: write: Bad file descriptor (twoway)\n",) * 2,
            (b"Unhandled exception: page fault on read access\r\n",) * 2,
        ]:
            with self.subTest(written=written):
                self.assertEqual(set_aside_wines_own_lines(written, "/x/twoway.exe"), kept)
        wine_lines_set_aside.clear()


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
            return run_wine("cmd", "/c", batch, capture_output=True, timeout=120)

    def test_quotes_group_and_vanish_and_touching_pieces_join(self):
        result = self.run_batch(b'"nowhere .test"x  multi.test "" a\\"b c"')
        self.assertEqual(
            result.stdout,
            BANNER
            + block("nowhere\\x20.testx=", "=")
            + block("multi.test=192.0.2.10", "192.0.2.10=multi.test")
            + block("a\\x5cb\\x20c=", "="),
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
        result.stderr = set_aside_wines_own_lines(result.stderr, TWOWAY_EXE)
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
        return on_terminal(*command)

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

    def test_a_character_the_code_page_lacks_shows_as_itself_where_it_can_be_seen_as_itself(self):
        # 1252 lacks 日, 本 and the dot below: a file gets a '?' for each (UnicodeCommandLine), a console
        # the characters, the mark on the letter it was typed on. A bidi override and a zero-width space
        # stay '?', and so does a mark that would join the line's start or an escape; a real '?' is \x3f
        # on both.
        received, status = self.on_console(TWOWAY_EXE, "?\u65e5\u672c.test", "e\u0323.test", "a\u202eb\u200b.test",
                                            "\u0323x.test", "?\u0323y.test")
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual(status, 0)
        shown = (block("\\x3f\u65e5\u672c.test=", "=") + block("e\u0323.test=", "=") + block("a?b?.test=", "=") +
                 block("?x.test=", "=") + block("\\x3f?y.test=", "="))
        self.assertTrue(received.endswith(shown.replace(b"\n", b"\r\n")), received[-300:])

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


def launch(command_line, *options, program=None, env=None):
    """Starts twoway.exe (or `program`) with CreateProcessW and exactly `command_line`, as PowerShell,
    Python's subprocess and Explorer do; in `env` (a locale's, say) where given."""
    environment = {**(env or os.environ), "TWOWAY_COMMAND_LINE": command_line}
    result = subprocess.run(["wine", LAUNCH, *options, windows_path(program or TWOWAY_EXE)], env=environment,
                            capture_output=True, timeout=300)
    result.stderr = set_aside_wines_own_lines(result.stderr, program or TWOWAY_EXE)
    return result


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

    def test_a_real_question_mark_never_looks_like_a_character_the_code_page_lacks(self):
        # "??.test" typed is asked (the hosts file names it) and shown escaped; a bare '?' is only ever a
        # character the code page lacks, also beside a real one in the same word.
        self.expect(
            "twoway.exe ??.test \u65e5\u672c.test ?\u65e5.test a?b\u200b",
            block("\\x3f\\x3f.test=192.0.2.98", "192.0.2.98=\\x3f\\x3f.test"),
            block("??.test=", "="),
            block("\\x3f?.test=", "="),
            block("a\\x3fb?=", "="),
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

    def test_a_soft_hyphen_is_escaped(self):
        # 0xad in code page 1252 is U+00AD, which shows as nothing: "soft" and "softhyphen" would look alike.
        self.expect("twoway.exe soft\u00adhyphen", block("soft\\xadhyphen=", "="))

    def test_the_program_name_is_not_made_a_look_alike(self):
        # Best fit made two.exe of ｔｗｏ.exe, and b.exe of a＼b.exe; the code page lacks them: '?'.
        with tempfile.TemporaryDirectory() as folder:
            for name, shown in [("\uff54\uff57\uff4f.exe", b"???.exe"), ("a\uff3cb.exe", b"a?b.exe"),
                                ("c\u00a5d.exe", "c\u00a5d.exe".encode("cp1252"))]:
                with self.subTest(name=name):
                    copy = os.path.join(folder, name)
                    shutil.copy(TWOWAY_EXE, copy)
                    result = run_wine(copy, capture_output=True, timeout=120)
                    expected.assert_complete_run(self, result, BANNER,
                                                 b"Usage: " + shown + b" domain1 [domain2] [domain3]...\r\n")

    def test_an_empty_program_word_loses_no_argument(self):
        both = [block("localhost=127.0.0.1", "127.0.0.1=localhost"),
                block("multi.test=192.0.2.10", "192.0.2.10=multi.test")]
        self.expect('"" localhost multi.test', *both)
        self.expect(" localhost multi.test", *both)
        self.expect('"twoway.exe"localhost multi.test', *both)


def make_locales(folder, *names):
    """Locales of our own (ja_JP, en_US, ...) in UTF-8, under `folder`, for LOCPATH."""
    if shutil.which("localedef") is None or not os.path.isdir("/usr/share/i18n/locales"):
        if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
            raise AssertionError("localedef and the locale sources are missing (Debian: locales)")
        raise unittest.SkipTest("localedef and the locale sources are missing (Debian: locales)")
    for name in names:
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, f"{name}.UTF-8")],
                       check=True, capture_output=True)


def make_japanese_locale(folder):
    """A ja_JP.UTF-8 locale of our own, from which Wine takes code page 932; gives the environment."""
    make_locales(folder, "ja_JP")
    return {**os.environ, "LOCPATH": folder, "LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}


class DoubleByteCodePage(unittest.TestCase):
    """Code page 932: 表 is 0x95 0x5c, its trail byte the byte of a backslash; 日本 is 0x93 0xfa 0x96 0x7b,
    whose trail bytes the first lead byte's row (0x81) leaves unassigned."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.env = make_japanese_locale(cls.folder)
        cls.exe = os.path.join(cls.folder, "\u8868\u793a.exe")  # 表示.exe
        shutil.copy(TWOWAY_EXE, cls.exe)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_exe(self, *arguments, exe=None):
        return run_wine(exe or self.exe, *arguments, env=self.env, capture_output=True, timeout=120)

    def expect_usage(self, exe, name):
        expected.assert_complete_run(self, self.run_exe(exe=exe), BANNER,
                                     b"Usage: " + name.encode("cp932") + b" domain1 [domain2] [domain3]...\r\n")

    def test_a_real_question_mark_never_looks_like_a_character_the_code_page_lacks(self):
        # 932 has 表 but not é: the word is never asked; its real '?' is escaped, é is the bare one.
        result = launch("twoway.exe \u8868?\u00e9.test ??.test", env=self.env)
        expected.assert_complete_run(self, result, BANNER, block("\u8868".encode("cp932") + b"\\x3f?.test=", "="),
                                     block("\\x3f\\x3f.test=192.0.2.98", "192.0.2.98=\\x3f\\x3f.test"))

    def test_the_usage_line_names_a_file_whose_name_holds_a_trail_byte_0x5c(self):
        self.expect_usage(self.exe, "\u8868\u793a.exe")

    def test_the_usage_line_names_files_across_the_rows_and_under_a_long_path(self):
        for name in ["\u65e5\u8868.exe", "\uff54\uff57\uff4f.exe"]:  # 日表.exe, ｔｗｏ.exe
            with self.subTest(name=name):
                copy = os.path.join(self.folder, name)
                shutil.copy(TWOWAY_EXE, copy)
                self.expect_usage(copy, name)
        # A path of more than 300 bytes in code page 932, cut short by the ANSI call that was used.
        deep = os.path.join(self.folder, *["\u30d5\u30a9\u30eb\u30c0" * 10] * 4)
        os.makedirs(deep)
        copy = os.path.join(deep, "\u8868\u793a.exe")
        shutil.copy(TWOWAY_EXE, copy)
        self.assertGreater(len(windows_path(copy).encode("cp932")), 300)
        self.expect_usage(copy, "\u8868\u793a.exe")

    def test_names_across_the_rows_are_written_as_their_own_characters(self):
        # The hosts file names 日本.test and 日表.test (in code page 932) at 192.0.2.60 and 192.0.2.61.
        nihon, nippyo = "\u65e5\u672c.test".encode("cp932"), "\u65e5\u8868.test".encode("cp932")
        konnichiwa, sakura = "\u3053\u3093\u306b\u3061\u306f.test", "\u3055\u304f\u3089.test"
        result = self.run_exe("\u65e5\u672c.test", "\u65e5\u8868.test", konnichiwa, sakura, "\u5b89\u5bdb", "\uff41")
        expected.assert_complete_run(
            self, result, BANNER,
            block(nihon + b"=192.0.2.60", b"192.0.2.60=" + nihon),
            block(nippyo + b"=192.0.2.61", b"192.0.2.61=" + nippyo),
            *(block(text.encode("cp932") + b"=", b"=") for text in [konnichiwa, sakura, "\u5b89\u5bdb", "\uff41"]))

    def test_answers_with_pairs_the_code_page_lacks_and_controls_are_escaped(self):
        # 0x85 0x5c is no character of 932: the lead byte is escaped and the 0x5c after it is a
        # backslash of its own. 0x01, 0x1f and DEL come from the hosts file.
        result = self.run_exe("192.0.2.62", "192.0.2.63")
        expected.assert_complete_run(
            self, result, BANNER,
            block("192.0.2.62=x\\x85\\x5c.test", "x\\x85\\x5c.test=192.0.2.62"),
            block("192.0.2.63=c\\x01\\x1f\\x7f.test", "c\\x01\\x1f\\x7f.test=192.0.2.63"))

    def test_a_name_is_written_as_its_own_characters(self):
        name = "\u8868.test".encode("cp932")  # 表.test
        self.assertEqual(name, b"\x95\x5c.test")
        result = self.run_exe("\u8868.test", "\uff41")
        # Wine's own words when it fails, whole, rather than cut short by the comparison's message.
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        expected.assert_complete_run(self, result, BANNER,
                                     block(name + b"=", b"="),
                                     block("\uff41".encode("cp932") + b"=", b"="))


def windows_code_page_table(code_page):
    """The table twoway builds for `code_page`, as code_page_probe prints it: the single bytes' characters,
    the lead bytes, and each lead byte's row of 256 pairs (0 where the pair is no character)."""
    result = run_wine(CODE_PAGE_PROBE, str(code_page), capture_output=True, check=True, timeout=120)
    single, lead, rows = {}, set(), {}
    for line in result.stdout.decode().splitlines():
        fields = line.split()
        if fields[0] == "single":
            single[int(fields[1], 16)] = int(fields[2], 16)
            if fields[3:] == ["lead"]:
                lead.add(int(fields[1], 16))
        elif fields[0] == "row":
            rows[int(fields[1], 16)] = [int(unit, 16) for unit in fields[2:]]
    return single, lead, rows


def python_decode(codec, data):
    """The one character `data` decodes to in Python's `codec`, or 0."""
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 else 0


def is_private_use(unit):
    return 0xE000 <= unit <= 0xF8FF


class CodePageTables(unittest.TestCase):
    """The table twoway builds of each double-byte code page, pair by pair, held against decoders of
    their own: Python's codecs, and for 932 and 1252 glibc's, the tables of the platform-free tests."""

    def test_every_pair_of_the_double_byte_code_pages_is_a_character_where_windows_decodes_one(self):
        # Where Windows decodes a pair to a private-use character (its end-user-defined ranges), Python's
        # codecs decode none, or for 950 another character; everywhere else the two agree on every pair.
        for code_page, codec, characters in [(932, "cp932", 9604), (936, "gbk", 23940), (949, "cp949", 17236),
                                             (950, "cp950", 19720)]:
            with self.subTest(code_page=code_page):
                single, lead, rows = windows_code_page_table(code_page)
                differences = []
                for first in sorted(lead):
                    for second in range(256):
                        windows = rows[first][second]
                        python = python_decode(codec, bytes([first, second]))
                        if windows != python and not is_private_use(windows):
                            differences.append(f"{first:02x} {second:02x}: {windows:04x} {python:04x}")
                self.assertEqual(differences, [])
                self.assertEqual(sum(1 for row in rows.values() for unit in row if unit != 0), characters)
                # A byte Python takes for the start of a pair is a lead byte to Windows too.
                python_lead = {byte for byte in range(256) if python_decode(codec, bytes([byte])) == 0
                               and any(python_decode(codec, bytes([byte, second])) for second in range(256))}
                self.assertLessEqual(python_lead, lead)

    def test_the_platform_free_tests_tables_are_windows_own(self):
        # tests/fakes/code_pages.h decodes 932 and 1252 with glibc's iconv, and gives the bytes glibc
        # leaves undefined what Windows gives them; a byte both leave undefined is no character (0xffff).
        windows_own = {932: {0x80: 0x0080},
                       1252: {byte: byte for byte in (0x81, 0x8D, 0x8F, 0x90, 0x9D)}}
        for code_page in (932, 1252):
            with self.subTest(code_page=code_page):
                single, lead, rows = windows_code_page_table(code_page)
                glibc = GlibcDecoder(f"CP{code_page}")
                for byte in range(256):
                    if byte not in lead:
                        self.assertEqual(single[byte], windows_own[code_page].get(byte) or glibc.decode(bytes([byte]))
                                         or (0xFFFF if byte else 0), f"{byte:02x}")
                for first in lead:
                    self.assertEqual(rows[first], [glibc.decode(bytes([first, second])) for second in range(256)],
                                     f"row {first:02x}")

    def test_a_utf8_code_page_is_cut_by_the_utf8_rule(self):
        single, lead, rows = windows_code_page_table(65001)
        self.assertEqual((lead, rows), (set(), {}))


class GlibcDecoder:
    """glibc's iconv, through ctypes: one character from a few bytes, or 0."""

    def __init__(self, name):
        import ctypes
        self.ctypes = ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        pointer, size = ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)
        libc.iconv.argtypes = [ctypes.c_void_p, pointer, size, pointer, size]
        self.libc = libc
        self.decoder = libc.iconv_open(b"UTF-16LE", name.encode())

    def decode(self, data):
        ctypes = self.ctypes
        self.libc.iconv(self.decoder, None, None, None, None)
        source, target = ctypes.create_string_buffer(data, len(data)), ctypes.create_string_buffer(8)
        source_next, source_left = ctypes.c_char_p(ctypes.addressof(source)), ctypes.c_size_t(len(data))
        target_next, target_left = ctypes.c_char_p(ctypes.addressof(target)), ctypes.c_size_t(8)
        result = self.libc.iconv(self.decoder, ctypes.byref(source_next), ctypes.byref(source_left),
                                 ctypes.byref(target_next), ctypes.byref(target_left))
        if result == ctypes.c_size_t(-1).value or source_left.value != 0 or target_left.value != 6:
            return 0
        return int.from_bytes(target.raw[:2], "little")


class Utf8CodePage(unittest.TestCase):
    """A Windows whose ANSI code page is UTF-8 (a manifest asking for it, as Windows' "Use Unicode UTF-8
    for worldwide language support" sets it for every program): the POSIX rule."""

    def test_c1_controls_in_both_forms_are_escaped(self):
        result = launch("twoway.exe c1\u009b31mred.test a\u0085b \u65e5\u672c 192.0.2.64", program=TWOWAY_UTF8_EXE)
        expected.assert_complete_run(
            self, result, BANNER,
            block("c1\\xc2\\x9b31mred.test=", "="),
            block("a\\xc2\\x85b=", "="),
            block("\u65e5\u672c".encode() + b"=", b"="),
            # A lone 0x9b from the hosts file, which no UTF-8 sequence holds: a C1 control to an 8-bit
            # terminal.
            block("192.0.2.64=raw\\x9b.test", "raw\\x9b.test=192.0.2.64"))

    def test_a_real_replacement_character_is_escaped_and_a_question_mark_is_not(self):
        # U+FFFD is what the conversion to UTF-8 writes for a lost character (an unpaired surrogate): a
        # real one is escaped; '?' is a character like any other here.
        result = launch("twoway.exe a\ufffd.test ??.test", program=TWOWAY_UTF8_EXE)
        expected.assert_complete_run(self, result, BANNER, block("a\\xef\\xbf\\xbd.test=", "="),
                                     block("??.test=192.0.2.98", "192.0.2.98=??.test"))

    def test_a_variation_selector_and_a_stray_byte_are_escaped(self):
        result = launch("twoway.exe 192.0.2.85 192.0.2.86", program=TWOWAY_UTF8_EXE)
        answers = (block("192.0.2.85=vs\\xef\\xb8\\x8f.test", "vs\\xef\\xb8\\x8f.test=192.0.2.85")
                   + block("192.0.2.86=end\\xf0", "end\\xf0=192.0.2.86"))
        expected.assert_complete_run(self, result, BANNER, answers)
        # On a console every line keeps its end and its '=': no byte that is no character is converted
        # together with what follows it.
        received, status = on_terminal(TWOWAY_UTF8_EXE, "192.0.2.85", "192.0.2.86")
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual(status, 0)
        self.assertTrue(received.endswith(answers.replace(b"\n", b"\r\n")), received[-200:])


class WhatCannotBeSeen(unittest.TestCase):
    """A character that cannot be seen as the text it is, in each code page that has one, comes out escaped
    where the hosts file names it (tests/e2e/fixture/hosts); so does a byte the code page does not define."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        make_locales(cls.folder, "en_US", "ja_JP", "ko_KR", "vi_VN", "el_GR")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def environment(self, locale):
        # Wine takes the ANSI code page from the locale: 1252, 932, 949, 1258, 1253.
        return {**os.environ, "LOCPATH": self.folder, "LANG": f"{locale}.UTF-8", "LC_ALL": f"{locale}.UTF-8"}

    def test_blank_invisible_and_undefined_characters_of_each_code_page(self):
        for locale, address, shown in [
            ("en_US", "192.0.2.80", "nb\\xa0sp.test"),              # 1252: a no-break space
            ("ja_JP", "192.0.2.81", "wide\\x81\\x40space.test"),    # 932: the full-width space
            ("ko_KR", "192.0.2.82", "\\xa4\\xd4filler.test"),       # 949: U+3164, a Hangul filler
            ("vi_VN", "192.0.2.83", "\\xccgrave.test"),              # 1258: U+0300 would sit on the '='
            ("el_GR", "192.0.2.84", "greek\\xaa.test"),              # 1253: 0xaa is no character
        ]:
            with self.subTest(locale=locale):
                result = run_wine(TWOWAY_EXE, address, env=self.environment(locale), capture_output=True,
                                  timeout=120)
                expected.assert_complete_run(self, result, BANNER, block(f"{address}={shown}", f"{shown}={address}"))

    def test_an_argument_that_converts_only_to_an_undefined_byte_is_not_asked(self):
        # U+F8F9 converts to 1253's 0xaa, which converts back to no character: the code page lacks it.
        result = launch("twoway.exe \uf8f9 localhost", env=self.environment("el_GR"))
        expected.assert_complete_run(self, result, BANNER, block("?=", "="),
                                     block("localhost=127.0.0.1", "127.0.0.1=localhost"))


class VietnameseCodePage(unittest.TestCase):
    """Code page 1258 holds the letters with circumflex, breve and horn, and the tone marks apart: what a
    keyboard types precomposed ("ệ") is written as the code page has it (0xea, then the combining dot below
    0xf2), and looked up so. Judged by Python's own cp1258 decoder and its normalization, not Windows'."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        make_locales(cls.folder, "vi_VN", "en_US")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def environment(self, locale):
        return {**os.environ, "LOCPATH": self.folder, "LANG": f"{locale}.UTF-8", "LC_ALL": f"{locale}.UTF-8"}

    def launch(self, locale, command_line):
        return launch(command_line, env=self.environment(locale))

    def test_names_typed_precomposed_are_looked_up_as_the_code_page_writes_them(self):
        # The fixture's hosts file names vi\xea\xf2t.test (192.0.2.87) and da\xf2.test (192.0.2.88):
        # "việt" and "dạ" as 1258 writes them.
        written = "vi\u00ea\u0323t.test".encode("cp1258")
        for typed, address in [("vi\u1ec7t.test", "192.0.2.87"),        # NFC, as typed
                               ("vi\u00ea\u0323t.test", "192.0.2.87"),  # already as 1258 has it
                               ("vie\u0323\u0302t.test", "192.0.2.87"),  # fully decomposed
                               ("d\u1ea1.test", "192.0.2.88")]:        # a base letter and a tone mark
            with self.subTest(typed=typed):
                result = self.launch("vi_VN", f"twoway.exe {typed}")
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout[len(BANNER):].split(CRLF)
                query, answer = lines[0].split(b"=")
                self.assertEqual(answer, address.encode())
                self.assertEqual(unicodedata.normalize("NFC", query.decode("cp1258")),
                                 unicodedata.normalize("NFC", typed))
                self.assertEqual(lines[1], address.encode() + b"=" + query)
        self.assertIn(written, self.launch("vi_VN", "twoway.exe vi\u1ec7t.test").stdout)

    def test_what_no_form_holds_is_still_never_asked(self):
        for locale, command_line, shown in [
                ("vi_VN", "twoway.exe \u65e5\u1ec7.test", b"?\xea\xf2.test"),  # 1258 lacks the ideograph
                ("en_US", "twoway.exe vi\u1ec7t.test", b"vi?t.test"),         # 1252 lacks the dot below
                # Shown cluster by cluster: e and its circumflex as 1258's \xea, beside what it lacks.
                ("vi_VN", "twoway.exe e\u0302\u65e5", b"\xea?"),
                ("en_US", "twoway.exe x\u20dd", b"x?")]:
            with self.subTest(command_line=command_line):
                result = self.launch(locale, command_line)
                expected.assert_complete_run(self, result, BANNER, block(shown + b"=", "="))

    def test_a_program_named_in_vietnamese_names_itself_so(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "vi\u1ec7t.exe")
            shutil.copy(TWOWAY_EXE, copy)
            result = run_wine(copy, env=self.environment("vi_VN"), capture_output=True, timeout=120)
            shown = "vi\u00ea\u0323t.exe".encode("cp1258")
            expected.assert_complete_run(self, result, BANNER,
                                         b"Usage: " + shown + b" domain1 [domain2] [domain3]...\r\n")


class UnderWine:
    """How the Linux suites' cases run twoway.exe: under Wine, lines ending \\r\\n, Wine's own lines on
    standard error set aside."""

    line_end = CRLF

    @property
    def command(self):
        return ["wine", TWOWAY_EXE]

    def own_lines(self, stderr):
        return set_aside_wines_own_lines(stderr, TWOWAY_EXE)


class SideBySide(UnderWine, side_by_side_test.SideBySide):
    """The same cases as the Linux builds': Winsock's lookups on worker threads of Windows' own."""


class LimitedPaths(UnderWine, side_by_side_test.LimitedPaths):
    """Paths that refuse or drop what they cannot take, for Winsock's lookups on Windows' own threads."""


class TryAgain(side_by_side_test.TryAgain):
    """What Winsock says for each failure (Wine's, over the host's C library), and twoway.exe's answer
    that does not fit a UDP packet."""

    SAYS = {"glibc": ["answered", "answered", "HOST_NOT_FOUND", "TRY_AGAIN", "TRY_AGAIN", "NO_RECOVERY",
                      "TRY_AGAIN", "TRY_AGAIN"]}

    @property
    def command(self):
        return ["wine", TWOWAY_EXE]

    def test_what_the_c_library_says_for_each(self):
        side_by_side_test.HOST_ERROR_PROBE = HOST_ERROR_PROBE
        with self.server():
            result = side_by_side_test.run(self.NAMES, side_by_side_test.FAST_RESOLVER,
                                           command=["wine", HOST_ERROR_PROBE])
        said = dict(line.split(" ", 1) for line in result.stdout.decode().splitlines() if " " in line)
        self.assertEqual([said.get(name) for name in self.NAMES], self.SAYS["glibc"], result.stdout)


class Threads(unittest.TestCase):
    """The threads twoway.exe starts, seen from Linux (Wine's threads are the process's own tasks),
    sampled every two milliseconds while it runs: a worker lives for 64 lookups at least."""

    def most_threads(self, arguments):
        process = side_by_side_test.runs(arguments, side_by_side_test.FAST_RESOLVER, command=["wine", TWOWAY_EXE],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        most = side_by_side_test.most_threads_while_running(process)
        self.assertEqual(process.returncode, 0)
        return most

    def test_a_run_from_the_hosts_file_on_a_busy_machine_starts_no_thread(self):
        alone = self.most_threads(["localhost"])
        hogs = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(6)]
        try:
            for attempt in range(3):
                # Wine may start a thread of its own now and then (room for one, not for workers).
                self.assertLessEqual(self.most_threads(["files.test", "192.0.2.20", "localhost"] * 1000),
                                     alone + 1, f"run {attempt}")
        finally:
            for hog in hogs:
                hog.kill()
                hog.wait()
        # The same count sees the workers of a run whose answers come from afar.
        table = side_by_side_test.Table(60, 1)
        with dns_server.NameServer(side_by_side_test.SERVER, table.answers(), delay=lambda name: 0.02):
            self.assertGreater(self.most_threads(table.arguments), alone + 4)


def report_on_console(program, env=None):
    """Runs `program` with a full standard output and standard error on a console: what the console
    showed (colour and cursor sequences left out) and the exit status."""
    def full_standard_output():
        os.dup2(os.open("/dev/full", os.O_WRONLY), 1)

    received, status = on_terminal(program, "localhost", env=env, before_exec=full_standard_output)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received), status


class Reports(unittest.TestCase):
    def test_a_report_on_a_console_shows_the_programs_characters(self):
        # Standard output is full, standard error the console: the report names café.exe, whose "é"
        # would show as another character were the code page's byte given to the console as it is.
        with tempfile.TemporaryDirectory() as folder:
            cafe = os.path.join(folder, "caf\u00e9.exe")
            shutil.copy(TWOWAY_EXE, cafe)
            received, status = report_on_console(cafe)
        self.assertEqual(status, 1)
        self.assertEqual(received, "caf\u00e9.exe: cannot write to standard output: Disk full (error 112)\r\r\n"
                         .encode())

    def test_the_system_message_in_the_users_language_where_it_can_be_shown(self):
        # A Japanese user interface on an English code page (1252): a console shows the Japanese message,
        # its closing 。 trimmed; a file receives the code page's bytes, which cannot hold it, so the
        # English message, not question marks.
        with tempfile.TemporaryDirectory() as folder:
            make_locales(folder, "ja_JP", "en_US")
            env = {**os.environ, "LOCPATH": folder, "LANG": "en_US.UTF-8", "LC_MESSAGES": "ja_JP.UTF-8"}
            env.pop("LC_ALL", None)
            received, status = report_on_console(TWOWAY_EXE, env)
            self.assertEqual(status, 1)
            self.assertEqual(received.decode(), "twoway.exe: cannot write to standard output: "
                             "\u30c7\u30a3\u30b9\u30af\u304c\u3044\u3063\u3071\u3044\u3067\u3059 (error 112)\r\r\n")
            with open("/dev/full", "wb") as full:
                result = wine("localhost", stdout=full, env=env)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"twoway.exe: cannot write to standard output: Disk full (error 112)\r\n")


class OutOfMemory(unittest.TestCase):
    def test_the_report_in_the_programs_name_and_status_1(self):
        # To a pipe, in the ANSI code page with Windows' line end; on a console, as characters.
        result = run_wine(OUT_OF_MEMORY_PROBE, capture_output=True, timeout=120)
        self.assertEqual((result.stderr, result.returncode), (b"probe.exe: out of memory\r\n", 1))
        received, status = on_terminal(OUT_OF_MEMORY_PROBE)
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual((received, status), (b"probe.exe: out of memory\r\r\n", 1))

    def test_on_a_console_with_standard_output_a_file_the_report_shows_the_programs_characters(self):
        # Standard error is the console, standard output a file: the report is written as characters
        # because standard error is a console, whatever standard output is. "é" given to the console as
        # the code page's byte would show as another character.
        with tempfile.TemporaryDirectory() as folder:
            def output_to_a_file():
                os.dup2(os.open(os.path.join(folder, "out"), os.O_WRONLY | os.O_CREAT), 1)

            received, status = on_terminal(OUT_OF_MEMORY_PROBE, "caf\u00e9.exe", before_exec=output_to_a_file)
        received = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", received)
        self.assertEqual((received, status), ("caf\u00e9.exe: out of memory\r\r\n".encode(), 1))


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
        result = run_wine(VERSION_PROBE, windows_path(TWOWAY_EXE), capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        values = dict(line.split("=", 1) for line in result.stdout.decode().splitlines())
        self.assertEqual(values["FixedFileVersion"], ".".join((expected.VERSION.split(".") + ["0"] * 4)[:4]))
        self.assertEqual(values["FileVersion"], expected.VERSION)
        self.assertEqual(values["ProductVersion"], expected.VERSION)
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
            result = run_wine(copy, capture_output=True, timeout=120)
        expected.assert_complete_run(self, result, BANNER, b"Usage: two way.exe domain1 [domain2] [domain3]...\r\n")


def start_private_session():
    """Gives this part of the suite a Wine session of its own, started before any test.

    The parts run side by side, each in a private namespace with its own wineserver; over one shared
    prefix, three servers would each write the registry back when they end, and a part that then finds the
    prefix changed boots it again while the others run. So each part sees the prefix through an overlay
    whose writes stay in its own temporary folder. The session is then booted once, its wineserver kept
    alive for the whole part: the services Wine starts at boot (winedevice.exe, plugplay, rpcss) write to
    a log of their own instead of to the standard error of whichever test happened to start them."""
    shared = os.environ["WINEPREFIX"]
    private = tempfile.mkdtemp(prefix="wineprefix-")
    layers = {name: os.path.join(private, name) for name in ("upper", "work", "prefix")}
    for folder in layers.values():
        os.mkdir(folder)
    mounted = subprocess.run(
        ["mount", "-t", "overlay", "overlay", "-o",
         f"lowerdir={shared},upperdir={layers['upper']},workdir={layers['work']}", layers["prefix"]],
        capture_output=True)
    if mounted.returncode == 0:
        os.environ["WINEPREFIX"] = layers["prefix"]
    else:
        print(f"wine_test: the shared prefix, no overlay here: {mounted.stderr.decode().strip()}", file=sys.stderr)
    subprocess.run(["wineserver", "-p"], check=True)
    with open(os.path.join(private, "boot.log"), "wb") as log:
        subprocess.run(["wine", "wineboot"], stdout=log, stderr=log, check=True, timeout=300)


def end_private_session():
    subprocess.run(["wineserver", "-k"], capture_output=True)
    print(f"Wine's own lines about other processes, set aside: {len(wine_lines_set_aside)}", file=sys.stderr)
    for line in wine_lines_set_aside:
        print("  " + line.decode(errors="replace").rstrip(), file=sys.stderr)


if __name__ == "__main__":
    TWOWAY_EXE = os.path.abspath(sys.argv.pop(1))
    CONSOLE_PROBE = os.path.abspath(sys.argv.pop(1))
    LAUNCH = os.path.abspath(sys.argv.pop(1))
    VERSION_PROBE = os.path.abspath(sys.argv.pop(1))
    CODE_PAGE_PROBE = os.path.abspath(sys.argv.pop(1))
    TWOWAY_UTF8_EXE = os.path.abspath(sys.argv.pop(1))
    OUT_OF_MEMORY_PROBE = os.path.abspath(sys.argv.pop(1))
    HOST_ERROR_PROBE = os.path.abspath(sys.argv.pop(1))
    start_private_session()
    suite = unittest.main(verbosity=2, exit=False)
    end_private_session()
    sys.exit(0 if suite.result.wasSuccessful() else 1)
