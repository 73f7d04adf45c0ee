"""The escaping's table of Unicode classes (text/unicode_table.cc) against Python's own Unicode
database, and against its generator run again on the Unicode Character Database the machine has (every
code point through the escaping itself, judged by the database's lists: tests/escape_test.cc).

    python3 unicode_table_test.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import unicodedata
import unittest

SOURCE_DIR = None  # set from the command line
DATABASE = "/usr/share/unicode"  # Debian: unicode-data
HIDDEN = {"Cc", "Cf", "Zl", "Zp", "Zs"}
COMBINING = {"Mn", "Me"}
# Categories of characters that the database's properties (default-ignorable, grapheme extender or spacing
# mark, Hangul vowel or final) may set apart though Python's categories alone do not say so.
BY_PROPERTY = {"Mc", "Lo", "Lm", "Sk"}


def table_path():
    return os.path.join(SOURCE_DIR, "text", "unicode_table.cc")


def committed_classes():
    """Every code point the table names, with its class."""
    with open(table_path(), encoding="utf-8") as source:
        text = source.read()
    classes = {}
    for first, last, kind in re.findall(r"\{0x([0-9a-f]+), 0x([0-9a-f]+), (kHidden|kJoining)\}", text):
        for code_point in range(int(first, 16), int(last, 16) + 1):
            classes[code_point] = kind
    return text, classes


class UnicodeTable(unittest.TestCase):
    def test_every_character_pythons_database_knows_has_its_class(self):
        text, classes = committed_classes()
        version = re.search(r"Unicode Character Database (\d+\.\d+\.\d+)", text)[1]
        self.assertGreaterEqual(tuple(map(int, version.split("."))),
                                tuple(map(int, unicodedata.unidata_version.split("."))))
        wrong = []
        for code_point in range(0x110000):
            character = chr(code_point)
            category = unicodedata.category(character)
            kind = classes.get(code_point)
            if category == "Cn":
                continue  # unassigned in Python's version; it may be assigned in the table's newer one
            if category in HIDDEN or code_point == 0x2800:
                right = kind == "kHidden"
            elif category in COMBINING:
                right = kind in ("kJoining", "kHidden")  # a variation selector is both, and hidden
            elif unicodedata.name(character, "").startswith(("HANGUL JUNGSEONG", "HANGUL JONGSEONG")):
                right = kind in ("kJoining", "kHidden")  # the vowels and finals; the filler is hidden
            else:
                right = kind is None or category in BY_PROPERTY
            if not right:
                wrong.append(f"U+{code_point:04X} {category}: {kind}")
        self.assertEqual(wrong[:20], [])

    def test_the_table_is_what_its_generator_makes(self):
        if not os.path.exists(DATABASE):
            message = f"{DATABASE} is missing (Debian: unicode-data)"
            if os.environ.get("TWOWAY_REQUIRE_ALL_TESTS") == "1":
                raise AssertionError(message)
            raise unittest.SkipTest(message)
        generated = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "text", "unicode_table.py"), DATABASE],
                                   capture_output=True, check=True).stdout.decode()
        with open(table_path(), encoding="utf-8") as source:
            self.assertEqual(source.read(), generated)


if __name__ == "__main__":
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
