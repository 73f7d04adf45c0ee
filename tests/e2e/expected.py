"""What twoway writes, for the end-to-end tests of every build, how the tests start it and how they read
what it wrote."""

import os
import re
import shlex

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


def read_terminal(pid, master):
    """Everything the program wrote to the pseudo-terminal `master`, and its exit status."""
    received = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal's far side closed
            break
        if not chunk:
            break
        received += chunk
    os.close(master)
    _, status = os.waitpid(pid, 0)
    return received, os.waitstatus_to_exitcode(status)


def assert_complete_run(test, result, banner_bytes, *blocks):
    """A run that wrote it all: the banner, then the blocks; nothing on standard error; status 0."""
    test.assertEqual(result.stdout, banner_bytes + b"".join(blocks))
    test.assertEqual(result.stderr, b"")
    test.assertEqual(result.returncode, 0)
