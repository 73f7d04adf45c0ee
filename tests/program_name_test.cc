#include "app/program_name.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameOfPath, PosixCutsAtTheLastSlash) {
  EXPECT_EQ(FileNameOfPath("/usr/local/bin/twoway", kPosixPathSeparators), "twoway");
  EXPECT_EQ(FileNameOfPath("twoway", "/"), "twoway");
  EXPECT_EQ(FileNameOfPath("/opt/my tools/two.way", "/"), "two.way");
  EXPECT_EQ(FileNameOfPath("/odd/dir/", "/"), "");
  // A backslash is an ordinary character of a POSIX file name.
  EXPECT_EQ(FileNameOfPath("/tmp/a\\b", "/"), "a\\b");
}

TEST(FileNameOfPath, WindowsCutsAtBackslashOrColonButNotSlash) {
  EXPECT_EQ(FileNameOfPath(u"C:\\Tools\\twoway.exe", kWindowsPathSeparators), u"twoway.exe");
  EXPECT_EQ(FileNameOfPath(u"C:twoway.exe", kWindowsPathSeparators), u"twoway.exe");
  EXPECT_EQ(FileNameOfPath(u"C:\\Tools/bin/twoway.exe", kWindowsPathSeparators), u"Tools/bin/twoway.exe");
  EXPECT_EQ(FileNameOfPath(u"\\\\server\\share\\twoway.exe", kWindowsPathSeparators), u"twoway.exe");
  // In UTF-16 表 is one unit, no byte of it a backslash; the fullwidth backslash and the yen sign
  // that best fit would turn into '\' are characters of a name.
  EXPECT_EQ(FileNameOfPath(u"C:\\tools\\\u8868\u793a.exe", kWindowsPathSeparators), u"\u8868\u793a.exe");
  EXPECT_EQ(FileNameOfPath(u"C:\\a\uff3cb.exe", kWindowsPathSeparators), u"a\uff3cb.exe");
  EXPECT_EQ(FileNameOfPath(u"C:\\c\u00a5d.exe", kWindowsPathSeparators), u"c\u00a5d.exe");
}

}  // namespace
