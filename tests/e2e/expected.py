"""What twoway writes, for the end-to-end tests of every build, how the tests start it and how they read
what it wrote."""

import fcntl
import os
import re
import shlex
import subprocess
import termios
import threading

# A cross-built binary (arm64) runs here through the emulator its build names, qemu-user, given by the
# build as TWOWAY_EMULATOR; a native binary runs as it is.
EMULATOR = shlex.split(os.environ.get("TWOWAY_EMULATOR", ""))


def command(binary, *arguments):
    """The command that runs `binary` with `arguments`."""
    return [*EMULATOR, binary, *arguments]


def target_file(path):
    """Where this machine holds the file that the target system has at `path`: under qemu-user's -L
    folder when the emulator has one and the file is there."""
    if "-L" in EMULATOR[:-1]:
        held = EMULATOR[EMULATOR.index("-L") + 1] + path
        if os.path.exists(held):
            return held
    return path


def command_started_as(name, binary):
    """The command and the executable that run `binary` with `name` as its argv[0]."""
    if EMULATOR:
        return [*EMULATOR, "-0", name, binary], None  # qemu-user's own option for argv[0]
    return [name], binary

def project_version():
    """The project's version, the newest release of CHANGELOG.md: CMake hands it to the suites as
    TWOWAY_VERSION; run by hand from the source tree, they read it there."""
    if os.environ.get("TWOWAY_VERSION"):
        return os.environ["TWOWAY_VERSION"]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CHANGELOG.md")) as changelog:
        return re.search(r"^## ([0-9.]+) - ", changelog.read(), re.M)[1]


VERSION = project_version()
BANNER_LINES = [
    "------------------------------------------------",
    f"Domain name resolver Version {VERSION}",
    "",
    "",
    "Use it at your OWN-RISKS.",
    "",
    "Download more free tools at https://www.example.org/tools/",
    "------------------------------------------------",
]
SEPARATOR = "==========================="


def lines(texts, line_end):
    """The texts as lines; a text given as bytes (a code page's own, or not UTF-8) is taken as it is."""
    return b"".join((text if isinstance(text, bytes) else text.encode()) + line_end for text in texts)


def banner(line_end):
    return lines(BANNER_LINES, line_end)


def block(first, second, line_end):
    """One argument's two answer lines and its separator."""
    return lines([first, second, SEPARATOR], line_end)


# A pseudo-terminal read until its far side is reported closed can lose what was written last: Linux may
# report the close before the last write has passed to the near side (a run's whole answer block went
# missing once, its exit status 0). So the far side stays open here until the run has ended, and a mark
# written on it then ends the reading: everything the run wrote passes before it, in order.
RUN_ENDED = b"\x00run ended\x00"


def read_in_background(source):
    """Reads `source` (a pipe's read end, or a terminal's near side) in a thread of its own, so that no
    stream fills up and stops a run while another is being read. Gives a function that waits for the
    end (a pipe's end, or RUN_ENDED on a terminal) and returns what was read before it."""
    received = bytearray()

    def read():
        while not received.endswith(RUN_ENDED):
            try:
                chunk = os.read(source, 65536)
            except OSError:
                break
            if not chunk:
                break
            received.extend(chunk)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()

    def everything_read(timeout=120):
        reader.join(timeout)
        if reader.is_alive():
            raise AssertionError(f"the stream did not end; read so far: {bytes(received[-2000:])!r}")
        return bytes(received).removesuffix(RUN_ENDED)

    return everything_read


def run_on_terminal(command, env=None, before_exec=None):
    """Runs `command` from a pseudo-terminal, as a shell at a terminal starts it: the terminal its
    controlling terminal and its three standard streams (`before_exec`, run in the child just before the
    program starts, may put a file over one). Gives what the terminal received and the exit status."""
    near, far = os.openpty()

    def start():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        if before_exec:
            before_exec()

    try:
        process = subprocess.Popen(command, stdin=far, stdout=far, stderr=far, env=env,
                                   start_new_session=True, preexec_fn=start)
        received = read_in_background(near)
        process.wait()
        os.write(far, RUN_ENDED)
        return received(), process.returncode
    finally:
        os.close(far)
        os.close(near)


def assert_complete_run(test, result, banner_bytes, *blocks):
    """A run that wrote it all: the banner, then the blocks; nothing on standard error; status 0."""
    test.assertEqual(result.stdout, banner_bytes + b"".join(blocks))
    test.assertEqual(result.stderr, b"")
    test.assertEqual(result.returncode, 0)
