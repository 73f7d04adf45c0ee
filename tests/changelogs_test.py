"""The Debian and RPM changelogs that packaging/changelogs.cmake makes from CHANGELOG.md, judged by Python's
own calendar and a reading of each format written here: every release, its date and weekday, every
word of every change, the lines' width; and the changelogs it refuses.

    python3 changelogs_test.py SOURCE_DIR
"""

import datetime
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE_DIR = None  # set from the command line
MAINTAINER = "twoway developers <twoway@example.org>"

# Characters CMake's lists and rpm's macros treat as their own, a word longer than a line, a change over
# several lines, days and months under 10, a leap day.
CHANGELOG = textwrap.dedent("""\
    # Changelog

    Text before the first release is for people alone.

    ## 2.0.1 - 2028-02-29

    - Brackets [a link](https://example.org/a;b) and a semicolon; 100% of `\\xHH` kept.
    - A change written over
      three lines of the file, which the package changelogs wrap again at their own width, word by word,
      without losing one.
    - https://example.org/a/very/long/address/that/is/longer/than/any/line/of/either/changelog/can/hold

    ## 1.5 - 2027-01-05

    - One change.

    ## 1.0 - 2026-12-13

    - First release.
    """)


def make_changelogs(text):
    """(status, Debian form, RPM form, cmake's standard error) for a CHANGELOG.md of `text`."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "CHANGELOG.md")
        with open(source, "w", encoding="utf-8") as out:
            out.write(text)
        run = subprocess.run(["cmake", f"-DCHANGELOG={source}", f"-DDEBIAN_CHANGELOG={work}/debian",
                              f"-DRPM_CHANGELOG={work}/rpm", "-P",
                              os.path.join(SOURCE_DIR, "packaging", "changelogs.cmake")],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return run.returncode, None, None, run.stderr
        with open(f"{work}/debian", encoding="utf-8") as debian, open(f"{work}/rpm", encoding="utf-8") as rpm:
            return 0, debian.read(), rpm.read(), run.stderr


def releases_of(text):
    """[(version, date, [change, ...])] as CHANGELOG.md holds them, each change's lines joined."""
    releases = []
    for line in text.splitlines():
        heading = re.fullmatch(r"## (\S+) - (\d{4})-(\d\d)-(\d\d)", line)
        if heading:
            releases.append((heading[1], datetime.date(*map(int, heading.groups()[1:])), []))
        elif releases and line.startswith("- "):
            releases[-1][2].append(line[2:])
        elif releases and line.startswith("  "):
            releases[-1][2][-1] += " " + line.strip()
    return releases


def items(lines, opening, continuing):
    """The changes of one entry, each item's lines joined, from lines opening with `opening` and
    continued by lines opening with `continuing`."""
    found = []
    for line in lines:
        if line.startswith(opening):
            found.append(line[len(opening):])
        elif line.startswith(continuing) and found:
            found[-1] += " " + line[len(continuing):]
        elif line:
            raise AssertionError(f"a line that is no change: {line!r}")
    return found


class PackageChangelogs(unittest.TestCase):
    def setUp(self):
        status, self.debian, self.rpm, errors = make_changelogs(CHANGELOG)
        self.assertEqual(status, 0, errors)
        self.releases = releases_of(CHANGELOG)
        self.assertEqual(len(self.releases), 3)

    def test_debian_form_holds_every_release_its_date_and_every_word(self):
        entries = re.split(r"\n\n(?=twoway \()", self.debian.rstrip("\n"))
        self.assertEqual(len(entries), len(self.releases))
        for entry, (version, date, changes) in zip(entries, self.releases):
            lines = entry.split("\n")
            # The upstream version and the package's first revision, as the RPM's Release is 1.
            self.assertEqual(lines[0], f"twoway ({version}-1) unstable; urgency=medium")
            self.assertEqual(lines[1], "")
            # Debian policy's date: day-of-week, dd month yyyy hh:mm:ss +zzzz.
            self.assertEqual(lines[-1], f" -- {MAINTAINER}  {date.strftime('%a, %d %b %Y')} 00:00:00 +0000")
            self.assertEqual(lines[-2], "")
            self.assertEqual(items(lines[2:-2], "  * ", "    "), changes)
            for line in lines:
                # lintian's limit; a single word longer than a line stands alone on its own.
                self.assertTrue(len(line) <= 80 or " " not in line.strip().lstrip("* "), line)

    def test_rpm_form_holds_every_release_its_date_and_every_word(self):
        entries = self.rpm.rstrip("\n").split("\n\n")
        self.assertEqual(len(entries), len(self.releases))
        for entry, (version, date, changes) in zip(entries, self.releases):
            lines = entry.split("\n")
            self.assertEqual(lines[0], f"* {date.strftime('%a %b %d %Y')} {MAINTAINER} - {version}-1")
            # rpm would expand %... as a macro: the RPM build file holds it doubled.
            self.assertEqual(items(lines[1:], "- ", "  "), [change.replace("%", "%%") for change in changes])
            for line in lines:
                self.assertTrue(len(line) <= 80 or " " not in line.strip().lstrip("- "), line)

    def test_newest_release_is_the_projects_version(self):
        script = ("include(" + os.path.join(SOURCE_DIR, "packaging", "changelogs.cmake") + ")\n"
                  "twoway_newest_release(${CHANGELOG} version date)\nmessage(\"${version} ${date}\")\n")
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "CHANGELOG.md"), "w") as out:
                out.write(CHANGELOG)
            with open(os.path.join(work, "newest.cmake"), "w") as out:
                out.write(script)
            run = subprocess.run(["cmake", f"-DCHANGELOG={work}/CHANGELOG.md", "-P", f"{work}/newest.cmake"],
                                 capture_output=True, text=True, check=True)
        self.assertEqual(run.stderr.strip(), "2.0.1 2028-02-29")


class Weekdays(unittest.TestCase):
    def test_every_day_from_1970_to_2100_as_pythons_calendar_has_it(self):
        script = textwrap.dedent("""\
            include(%s)
            set(lines "")
            foreach(year RANGE 1970 2100)
              foreach(month RANGE 1 12)
                foreach(day RANGE 1 31)
                  twoway_weekday(${year} ${month} ${day} weekday)
                  string(APPEND lines "${year} ${month} ${day} ${weekday}\\n")
                endforeach()
              endforeach()
            endforeach()
            file(WRITE ${OUT} "${lines}")
            """) % os.path.join(SOURCE_DIR, "packaging", "changelogs.cmake")
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "weekdays.cmake"), "w") as out:
                out.write(script)
            subprocess.run(["cmake", f"-DOUT={work}/weekdays", "-P", f"{work}/weekdays.cmake"], check=True)
            with open(os.path.join(work, "weekdays")) as found:
                checked = 0
                for line in found:
                    year, month, day, weekday = map(int, line.split())
                    try:
                        date = datetime.date(year, month, day)
                    except ValueError:
                        continue  # 31 April and the like
                    self.assertEqual(weekday, (date.weekday() + 1) % 7, f"{year}-{month}-{day}")
                    checked += 1
        self.assertEqual(checked, (datetime.date(2101, 1, 1) - datetime.date(1970, 1, 1)).days)


class Refused(unittest.TestCase):
    CASES = [
        ("a paragraph under a release", "## 1.0 - 2026-12-13\n\nSome prose.\n- A change.\n", "Some prose."),
        ("a heading of another form", "## 1.0 (2026-12-13)\n\n- A change.\n", "## 1.0 (2026-12-13)"),
        ("a heading naming no date", "## Unreleased\n\n- A change.\n", "## Unreleased"),
        ("a release without a change", "## 1.1 - 2026-12-20\n\n## 1.0 - 2026-12-13\n\n- A change.\n", "1.1"),
    ]

    def test_a_changelog_that_cannot_be_read_whole_stops_the_build(self):
        for name, text, named in self.CASES:
            with self.subTest(name):
                status, _, _, errors = make_changelogs(text)
                self.assertNotEqual(status, 0)
                self.assertIn(named, errors)


if __name__ == "__main__":
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
