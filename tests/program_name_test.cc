#include "app/program_name.h"

#include <gtest/gtest.h>

#include "tests/fakes/code_pages.h"

namespace {

TEST(FileNameOfPath, PosixCutsAtTheLastSlash) {
  EXPECT_EQ(FileNameOfPath("/usr/local/bin/twoway", kPosixPathSeparators), "twoway");
  EXPECT_EQ(FileNameOfPath("twoway", "/"), "twoway");
  EXPECT_EQ(FileNameOfPath("/opt/my tools/two.way", "/"), "two.way");
  EXPECT_EQ(FileNameOfPath("/odd/dir/", "/"), "");
  // A backslash is an ordinary character in a POSIX file name.
  EXPECT_EQ(FileNameOfPath("/tmp/a\\b", "/"), "a\\b");
}

TEST(FileNameOfPath, WindowsCutsAtBackslashOrColonButNotSlash) {
  EXPECT_EQ(FileNameOfPath("C:\\Tools\\twoway.exe", kWindowsPathSeparators), "twoway.exe");
  EXPECT_EQ(FileNameOfPath("C:twoway.exe", kWindowsPathSeparators), "twoway.exe");
  EXPECT_EQ(FileNameOfPath("C:\\Tools/bin/twoway.exe", kWindowsPathSeparators), "Tools/bin/twoway.exe");
  EXPECT_EQ(FileNameOfPath("\\\\server\\share\\twoway.exe", kWindowsPathSeparators), "twoway.exe");
}

// Code page 932: 表 is 0x95 0x5c and 示 0x8e 0xa6.
TEST(FileNameOfPath, WindowsCutsOnlyAtSeparatorsThatAreCharactersOfTheirOwn) {
  const CodePage shift_jis = ShiftJisCodePage();
  EXPECT_EQ(FileNameOfPath("C:\\tools\\\x95\x5c\x8e\xa6.exe", kWindowsPathSeparators, &shift_jis),
            "\x95\x5c\x8e\xa6.exe");
  EXPECT_EQ(FileNameOfPath("C:\\\x95\x5c\\\x95\x5c.exe", kWindowsPathSeparators, &shift_jis), "\x95\x5c.exe");
  // A folder whose name ends in 表: its trail byte is no separator either.
  EXPECT_EQ(FileNameOfPath("C:\x95\x5c:x.exe", kWindowsPathSeparators, &shift_jis), "x.exe");
  // Byte by byte, as without a code page, the cut would fall inside the character.
  EXPECT_EQ(FileNameOfPath("C:\\\x95\x5c\x8e\xa6.exe", kWindowsPathSeparators), "\x8e\xa6.exe");
}

}  // namespace
