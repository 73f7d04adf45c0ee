#!/usr/bin/env python3
"""Writes the README a release's user reads, made from the project's README.md, so that a change is made
once: the sections every user needs, and the install steps and platform notes of that release alone.

    packaging/readme.py linux|windows README.md OUTPUT

linux: the README.md of the static musl release archives. windows: the README.txt of the Windows zip, as
plain text (no Markdown), UTF-8 with a byte-order mark (so that Notepad and `type` before Windows 10
1903 read it as UTF-8) and Windows line ends.
"""

import re
import sys
import textwrap

# Per release: the README's sections in order, each by its heading; a "## A / ### B" entry takes that
# subsection alone, under the heading given after "->"; "## A - ### B" takes the section without that
# subsection.
RELEASES = {
    "linux": [
        "## What it prints",
        "## Installing / ### The release archives for Linux -> ## Installing",
        "## Output and exit status",
        "## How it differs from getent, host and dig",
        "## Careful with what comes back",
        "## Platforms",
    ],
    "windows": [
        "## What it prints",
        "## Installing / ### The Windows zip -> ## Installing",
        "## On Windows",
        "## Output and exit status - ### Reading the output from a script",
        "## How it differs from getent, host and dig",
        "## Careful with what comes back",
        "## Platforms",
    ],
}
MANUAL = {
    "linux": "This archive's binary is static, built with musl: it reads the hosts file and asks the name "
             "servers of `/etc/resolv.conf` itself, with musl's resolver, not through the system's name "
             "service switch (no `nsswitch.conf`: no mDNS, LDAP or other name-service modules), so "
             "it can answer otherwise than the programs of a glibc system (see Platforms). The "
             "distribution's package, or a build from source, asks the system's resolver.\n\n"
             "The manual page, `twoway.1` in this archive (`man ./twoway.1`), is the reference.",
    "windows": "The manual page, `twoway.txt` in this zip, is the reference.",
}


def sections(text, level):
    """The title and opening text, then {heading: body} for the headings of `level` ('##' or '###')."""
    parts = re.split(rf"^({level} .*)$", text, flags=re.M)
    return parts[0], {parts[i]: parts[i + 1] for i in range(1, len(parts), 2)}


# A passage of README.md that holds for one kind of system only stands between <!-- posix --> and
# <!-- /posix -->, or <!-- windows --> and <!-- /windows -->: README.md shows both, each release its own.
OTHER_SYSTEM = {"linux": "windows", "windows": "posix"}


def for_release(release, text):
    """`text` without the other system's passages and the markers, and with no link into the source."""
    other = OTHER_SYSTEM[release]
    text = re.sub(rf"<!-- {other} -->.*?<!-- /{other} -->", "", text, flags=re.S)
    text = re.sub(r"<!-- /?(posix|windows) -->", "", text)
    # A link to a file of the source tree leads nowhere in a release: it says where the file is instead.
    return re.sub(r"\[([^\]]+)\]\((?!https?:)([^)#]+)(#[^)]*)?\)", r"\1 (\2 in twoway's source)", text)


def make(release, readme):
    readme = for_release(release, readme)
    opening, top = sections(readme, "##")
    out = [opening.rstrip() + "\n\n" + MANUAL[release] + "\n"]
    for entry in RELEASES[release]:
        path, _, heading = entry.partition(" -> ")
        path, _, left_out = path.partition(" - ")
        names = path.split(" / ")
        if names[0] not in top:
            sys.exit(f"readme.py: README.md has no section {names[0]!r}")
        body = top[names[0]]
        if len(names) == 2:
            _, sub = sections(body, "###")
            if names[1] not in sub:
                sys.exit(f"readme.py: README.md has no section {names[1]!r} under {names[0]!r}")
            body = sub[names[1]]
        if left_out:
            before, sub = sections(body, "###")
            if left_out not in sub:
                sys.exit(f"readme.py: README.md has no section {left_out!r} under {names[0]!r}")
            body = before + "".join(f"{name}{text}" for name, text in sub.items() if name != left_out)
        # Within one release, the other releases' sections are not there to be seen.
        body = re.sub(r' See "(On Windows|Building and testing)"( below)?\.', "", body)
        out.append(f"\n{heading or names[0]}\n{body.rstrip()}\n")
    return "".join(out)


# The width plain text is wrapped to: Notepad and a console of 120 columns show it whole.
PLAIN_WIDTH = 100


def plain_table(rows):
    """A Markdown table as lines: each row's first cell, then each other cell under its column's name."""
    cells = [[cell.strip() for cell in row.strip().strip("|").split("|")] for row in rows]
    # The second row is the line under the header.
    header, body = cells[0], cells[2:]
    out = []
    for row in body:
        out.append(textwrap.fill(row[0], PLAIN_WIDTH, break_on_hyphens=False, break_long_words=False))
        for name, cell in zip(header[1:], row[1:]):
            out.append(textwrap.fill(f"{name}: {cell}", PLAIN_WIDTH, initial_indent="    ",
                                     subsequent_indent="      ", break_on_hyphens=False, break_long_words=False))
        out.append("")
    return out[:-1]


def plain_inline(text):
    """A line without the marks only a Markdown reader takes away: code spans, emphasis, link brackets."""
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", lambda m: m[1] if m[1] == m[2] else f"{m[1]} ({m[2]})", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    # A span of several words is quoted, so that it stands apart from the sentence around it.
    return re.sub(r"`([^`]+)`", lambda m: f'"{m[1]}"' if " " in m[1] and '"' not in m[1] else m[1], text)


def plain_text(markdown, program):
    """README Markdown as the plain text a Windows user reads in Notepad: headings underlined, paragraphs
    and list items wrapped, code blocks indented (a command with its prompt as cmd shows it, `program`
    named as it is run there), tables as lines."""
    out = []
    lines = markdown.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            i += 1
            while not lines[i].startswith("```"):
                code = re.sub(r"^\$ twoway ", f"C:\\> {program} ", lines[i])
                out.append(f"    {code}".rstrip())
                i += 1
            i += 1
            continue
        heading = re.match(r"^(#+) (.*)$", line)
        if heading:
            title = plain_inline(heading[2])
            out += [title, ("=" if len(heading[1]) <= 1 else "-" if len(heading[1]) == 2 else "~") * len(title)]
            i += 1
            continue
        if line.startswith("|"):
            table = []
            while i < len(lines) and lines[i].startswith("|"):
                table.append(plain_inline(lines[i]))
                i += 1
            out += plain_table(table)
            continue
        if not line.strip():
            if out and out[-1]:
                out.append("")
            i += 1
            continue
        # A paragraph or a list item runs to a blank line, a heading, a fence, a table or the next item.
        block = [line]
        i += 1
        while (i < len(lines) and lines[i].strip() and not re.match(r"^(#+ |```|\||- )", lines[i])):
            block.append(lines[i])
            i += 1
        text = plain_inline(" ".join(part.strip() for part in block))
        item = line.startswith("- ")
        out.append(textwrap.fill(text[2:] if item else text, PLAIN_WIDTH, initial_indent="- " if item else "",
                                 subsequent_indent="  " if item else "", break_on_hyphens=False,
                                 break_long_words=False))
    return "\n".join(out).strip() + "\n"


def newest_release(source):
    """The version of the newest release in the CHANGELOG.md beside README.md `source`: the one place a
    release is written (its heading `## VERSION - YYYY-MM-DD`, as packaging/newest-release reads it)."""
    import os
    with open(os.path.join(os.path.dirname(os.path.abspath(source)), "CHANGELOG.md"), encoding="utf-8") as log:
        for line in log:
            found = re.match(r"^## ([0-9][0-9.]*) - [0-9]{4}-[0-9]{2}-[0-9]{2}$", line.rstrip("\n"))
            if found:
                return found.group(1)
            if line.startswith("## "):
                break
    sys.exit("readme.py: CHANGELOG.md's newest heading is not '## VERSION - YYYY-MM-DD'")


def main():
    release, source, output = sys.argv[1:]
    with open(source, encoding="utf-8") as readme:
        # README.md writes the version as <version>; a release's README says which it is.
        text = make(release, readme.read()).replace("<version>", newest_release(source))
    if release == "windows":
        text = plain_text(text, "twoway.exe")
        with open(output, "wb") as out:
            out.write(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))
    else:
        with open(output, "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
