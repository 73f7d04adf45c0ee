"""The shell completions of twoway complete host names from the hosts file: bash through
bash-completion's helper, zsh through _hosts, fish through __fish_print_hostnames. Each shell is tried
as a user would use it, inside `hermetic fixture`, whose hosts file names alpha.test.

    hermetic fixture python3 completion_test.py COMPLETION_DIR
"""

import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

COMPLETIONS = None  # the folder of the completion files; set from the command line
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def require(*paths):
    """Skips a test whose shell is missing; under TWOWAY_REQUIRE_ALL_TESTS=1 it must be there."""
    for path in paths:
        if shutil.which(path) is None and not os.path.exists(path):
            message = f"{path} is not installed (Debian: bash-completion, zsh, fish)"
            if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
                raise AssertionError(message)
            raise unittest.SkipTest(message)


class Completion(unittest.TestCase):
    def setUp(self):
        # No known-hosts files of the caller's.
        self.home = tempfile.mkdtemp()
        self.env = {**os.environ, "HOME": self.home, "TERM": "xterm"}

    def tearDown(self):
        shutil.rmtree(self.home)

    def test_bash(self):
        require("bash", BASH_COMPLETION)
        script = (f'source {BASH_COMPLETION}; source {COMPLETIONS}/twoway.bash; '
                  'COMP_WORDS=(twoway al); COMP_CWORD=1; COMP_LINE="twoway al"; COMP_POINT=9; '
                  '_twoway; printf "%s\\n" "${COMPREPLY[@]}"')
        result = subprocess.run(["bash", "--norc", "-c", script], env=self.env, capture_output=True, timeout=60)
        self.assertEqual(result.stdout.split(), [b"alpha.test"], result.stderr)

    def test_fish(self):
        require("fish")
        result = subprocess.run(["fish", "--no-config", "-c",
                                 f"source {COMPLETIONS}/twoway.fish; complete -C'twoway al'"],
                                env=self.env, capture_output=True, timeout=60)
        self.assertEqual(result.stdout, b"alpha.test\thost\n", result.stderr)

    def test_zsh(self):
        # zsh completes only at its line editor: an interactive zsh on a terminal, given TAB.
        require("zsh")
        pid, master = pty.fork()
        if pid == 0:
            os.execvpe("zsh", ["zsh", "-f", "-i"], self.env)
        setup = (f"fpath=({COMPLETIONS} $fpath); autoload -Uz compinit; compinit -u -D; "
                 "PS1='ready> '\n")
        os.write(master, setup.encode())
        self.assertIn(b"ready> ", read_until(master, b"ready> "))
        os.write(master, b"twoway al\t")
        screen = read_until(master, b"alpha.test")
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(master)
        self.assertIn(b"twoway alpha.test", screen)


def read_until(fd, wanted, timeout=20.0):
    """What the terminal shows until `wanted` appears (or the time is up)."""
    seen = b""
    deadline = time.monotonic() + timeout
    while wanted not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                seen += os.read(fd, 4096)
            except OSError:
                break
    return seen


if __name__ == "__main__":
    COMPLETIONS = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
