"""Two builds of twoway answer alike, one of them run under an emulator (qemu-user): for every run the
same bytes on standard output and standard error and the same exit status.

Run inside `hermetic fixture`:

    hermetic fixture python3 same_answers.py REFERENCE OTHER...

REFERENCE is a twoway binary; OTHER is the command that runs the other build, such as
`qemu-aarch64 build-musl-aarch64/twoway`.
"""

import subprocess
import sys
import unittest

REFERENCE = OTHER = None  # set from the command line

RUNS = [
    [],
    ["localhost", "multi-alias.test", "alias.test", "198.51.100.5", "multi.test"],
    ["203.0.113.9", "nowhere.test", "", "1.2.3.4.5", ".......", "999.999.999.999"],
    ["255.255.255.255", "4294967295", "3221225994", "1.2.3", "0300.0.2.10", "037777777777"],
    ["a=b.test", "192.0.2.4", "esc\x01.test"],
    ["caf\u00e9.test", "--help", "x" * 300 + ".test"],
]


class SameAnswers(unittest.TestCase):
    def test_every_run_answers_alike(self):
        for arguments in RUNS:
            with self.subTest(arguments=arguments):
                reference = subprocess.run([REFERENCE, *arguments], capture_output=True, timeout=120)
                other = subprocess.run([*OTHER, *arguments], capture_output=True, timeout=120)
                self.assertEqual(other.stdout, reference.stdout)
                self.assertEqual(other.stderr, reference.stderr)
                self.assertEqual(other.returncode, reference.returncode)

    def test_a_failed_write_is_reported_alike(self):
        with open("/dev/full", "wb") as full:
            reference = subprocess.run([REFERENCE, "localhost"], stdout=full, stderr=subprocess.PIPE)
            other = subprocess.run([*OTHER, "localhost"], stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(other.stderr, reference.stderr)
        self.assertEqual((other.returncode, reference.returncode), (1, 1))


if __name__ == "__main__":
    REFERENCE = sys.argv[1]
    OTHER = sys.argv[2:]
    del sys.argv[1:]
    unittest.main(verbosity=2)
