/*
 * Checks the path conversions between slash and backslash forms and the errno wrappers.
 * _NutPathToWin32 puts C: before a path that starts with a slash and _NutPathToNutc takes it off
 * again, so the two undo each other for absolute paths on that drive. A conversion returns 0, or
 * -1 with the reason left in errno, where NutQueryErrno reads it.
 */
#include "nutc/nutc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace {

TEST(NutcPaths, ToWin32) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a/b", "C:\\a\\b"},
      {"/", "C:\\"},
      {"a/b", "a\\b"},
      {"", ""},
      {"C:\\x", "C:\\x"},
      {"d:/y/z", "d:\\y\\z"},
      {"//srv/s", "C:\\\\srv\\s"},
  };
  for (const auto& c : cases) {
    char out[NUT_MAX_PATH];
    EXPECT_EQ(_NutPathToWin32(c.in, out, 0), 0) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

// Drive C is dropped in either letter case, and a bare C: becomes the root. What follows the colon
// is kept as it is, so C:x gives the relative x.
TEST(NutcPaths, ToNutc) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\b", "/a/b"}, {"c:/a", "/a"},   {"C:", "/"},  {"\\x\\y", "/x/y"},
      {"rel\\p", "rel/p"},  {"/u/v", "/u/v"}, {"C:x", "x"},
  };
  for (const auto& c : cases) {
    char out[NUT_MAX_PATH];
    EXPECT_EQ(_NutPathToNutc(c.in, out, 0), 0) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST(NutcPaths, AbsoluteFlagUsesTheWorkingDirectory) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string c = cwd;
  if (c.size() > 200) GTEST_SKIP() << "working directory too long";
  char out[NUT_MAX_PATH];
  ASSERT_EQ(_NutPathToNutc("sub\\f", out, NUT_PATH_ABSOLUTE), 0);
  // A root working directory already ends in a slash, so none is added before sub/f.
  EXPECT_EQ(std::string(out), (c == "/" ? std::string("/") : c + "/") + "sub/f");
  ASSERT_EQ(_NutPathToWin32("sub/f", out, NUT_PATH_ABSOLUTE), 0);
  char back[NUT_MAX_PATH];
  ASSERT_EQ(_NutPathToNutc(out, back, 0), 0);
  EXPECT_EQ(std::string(back), (c == "/" ? std::string("/") : c + "/") + "sub/f");
  ASSERT_EQ(_NutPathToWin32("/abs", out, NUT_PATH_ABSOLUTE), 0);
  EXPECT_STREQ(out, "C:\\abs");
}

TEST(NutcPaths, Refusals) {
  // Starts as "x" so that the empty string after the refusal shows that the buffer was cleared.
  char out[NUT_MAX_PATH] = "x";
  EXPECT_EQ(_NutPathToNutc("D:\\data", out, 0), -1);
  EXPECT_EQ(NutQueryErrno(), ENOENT);
  EXPECT_STREQ(out, "");
  std::string lng = "/" + std::string(NUT_MAX_PATH - 3, 'a');  // "C:" makes it one too many
  EXPECT_EQ(_NutPathToWin32(lng.c_str(), out, 0), -1);
  EXPECT_EQ(NutQueryErrno(), ENAMETOOLONG);
  // One slash and NUT_MAX_PATH - 4 letters, with the two characters of C: added, make NUT_MAX_PATH
  // - 1, which leaves just the terminating 0 byte.
  std::string fits = "/" + std::string(NUT_MAX_PATH - 4, 'a');
  EXPECT_EQ(_NutPathToWin32(fits.c_str(), out, 0), 0);
  EXPECT_EQ(_NutPathToWin32(nullptr, out, 0), -1);
  EXPECT_EQ(NutQueryErrno(), EINVAL);
}

TEST(NutcErrno, QueryAndSet) {
  NutSetErrno(EACCES);
  EXPECT_EQ(errno, EACCES);
  errno = ENOSPC;
  EXPECT_EQ(NutQueryErrno(), ENOSPC);
  NutSetErrno(0);
  EXPECT_EQ(NutQueryErrno(), 0);
}

}  // namespace
