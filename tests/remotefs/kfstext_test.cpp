// Text and output helpers of the protocol package.
#include "remotefs/kfstext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "remotefs/kfs_fixture.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"

namespace {

using Text = KfsTest;

// KfsPadText fills with blanks up to a multiple of four, but adds at least one when the length is
// already such a multiple: 5 characters become 8, 4 become 5, and 0 become 1. KfsPadTo gives
// exactly n characters, clipping or filling, and treats null as empty text.
TEST_F(Text, PaddedCopies) {
  struct Case {
    const char* text;
    const char* padded;
  } cases[] = {{"", " "},      {"abcde", "abcde   "},  {"1.11", "1.11 "}, {"abcdefgh", "abcdefgh "},
               {"ab", "ab  "}, {"abcdefg", "abcdefg "}};
  for (const Case& c : cases) {
    char* p = KfsPadText(c.text);
    ASSERT_NE(p, nullptr) << c.text;
    EXPECT_STREQ(p, c.padded) << c.text;
    FreeMem(p);
  }
  EXPECT_EQ(KfsPadText(nullptr), nullptr);
  struct To {
    const char* text;
    int32_t n;
    const char* out;
  } tos[] = {{"abc", 5, "abc  "},
             {"abcdef", 4, "abcd"},
             {"", 3, "   "},
             {"xy", 0, ""},
             {nullptr, 2, "  "}};
  for (const To& c : tos) {
    char* p = KfsPadTo(c.text, c.n);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, c.out);
    FreeMem(p);
  }
  // A negative length gives null, unlike length 0, which gives an allocated empty string that
  // still has to be freed.
  EXPECT_EQ(KfsPadTo("a", -1), nullptr);
  expect_baseline();
}

TEST_F(Text, ShortMemoryGivesNullAndHoldsNothing) {
  testing::internal::CaptureStderr();
  // An argument of 0 makes the very next allocation fail; -1 switches the failure off again.
  arena_fail_after(0);
  EXPECT_EQ(KfsPadText("abc"), nullptr);
  arena_fail_after(0);
  EXPECT_EQ(KfsPadTo("abc", 8), nullptr);
  arena_fail_after(-1);
  testing::internal::GetCapturedStderr();
  expect_baseline();
}

TEST_F(Text, FieldsAndTrimming) {
  char f[8];
  std::memset(f, 'x', sizeof f);
  // Five blanks and a terminator are written, so a field needs one byte more than the count. The
  // byte after the terminator stays untouched.
  KfsBlankFill(f, 5);
  EXPECT_EQ(std::string(f, 6), std::string("     \0", 6));
  EXPECT_EQ(f[6], 'x');

  char d[6];
  std::memset(d, 'x', sizeof d);
  // The count limits the characters and leaves out the terminator, so a limit of 5 needs a buffer
  // of 6.
  KfsStrCopy(d, "abcdefgh", 5);
  EXPECT_STREQ(d, "abcde");
  KfsStrCopy(d, "ab", 5);
  EXPECT_STREQ(d, "ab");
  EXPECT_EQ(d[5], '\0');

  char t[] = "ab c   ";
  // Trimming happens in place and returns the same pointer. Inner blanks stay.
  EXPECT_EQ(KfsTrimRight(t), t);
  EXPECT_STREQ(t, "ab c");
  char b[] = "   ";
  EXPECT_STREQ(KfsTrimRight(b), "");
  EXPECT_STREQ(KfsSkipBlanks("  a b"), "a b");
  EXPECT_STREQ(KfsSkipBlanks("   "), "");

  struct Blank {
    const char* text;
    // The result is -1 for blank, empty or null text and 0 for text with something in it, so blank
    // is the nonzero answer.
    int32_t result;
  } blanks[] = {{nullptr, -1}, {"", -1}, {"    ", -1}, {"  a", 0}, {"a  ", 0}};
  for (const Blank& c : blanks)
    EXPECT_EQ(KfsIsBlank(c.text), c.result) << (c.text ? c.text : "null");

  char u[] = "abz AZ 09-\xe4";
  // Only the letters a to z change; the byte 0xE4, outside ASCII, must come through as it was.
  KfsUpper(u);
  EXPECT_STREQ(u, "ABZ AZ 09-\xe4");
}

TEST_F(Text, PrintableBytes) {
  char bytes[] = {'a', 'Z', '5', ' ', '~', '!', '\t', '\n', '\0', '\x7f', '\x80', '\xff', 'q'};
  // Bytes from blank to '~' stay and all others become a dot. The work goes by length, so the zero
  // byte does not end it and the final 'q' is still reached.
  KfsPrintable(bytes, static_cast<int32_t>(sizeof bytes));
  EXPECT_EQ(std::string(bytes, sizeof bytes), "aZ5 ~!......q");
}

TEST_F(Text, IndentIsCappedAt120) {
  struct Case {
    int32_t level;
    // Four blanks per level: level 30 gives 120, and larger levels give no more. Negative levels
    // give none.
    std::size_t blanks;
  } cases[] = {{-1, 0}, {0, 0}, {1, 4}, {3, 12}, {30, 120}, {31, 120}, {1000000, 120}};
  for (const Case& c : cases) {
    const char* s = KfsIndent(c.level);
    EXPECT_EQ(std::string(s), std::string(c.blanks, ' ')) << c.level;
  }
}

TEST_F(Text, TextsOfObjects) {
  const char* t24 = "abcdefghijklmnopqrstuvwx";
  KFS_MSG* o = ObjNew(7, t24, 24);
  char buf[17];
  std::memset(buf, 'x', sizeof buf);
  // The size includes the terminator: 17 bytes take 16 of the 24 characters, and a size of 1 takes
  // only the terminator. A null buffer is accepted, and a null object reads as empty text.
  EXPECT_EQ(ObjGetText(o, buf, 17), 0);
  EXPECT_STREQ(buf, "abcdefghijklmnop");
  char one[1] = {'x'};
  EXPECT_EQ(ObjGetText(o, one, 1), 0);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(ObjGetText(o, nullptr, 10), 0);
  char big[40];
  EXPECT_EQ(ObjGetText(o, big, 40), 0);
  EXPECT_STREQ(big, t24);
  EXPECT_EQ(ObjGetText(nullptr, big, 40), 0);
  EXPECT_STREQ(big, "");

  char* c = ObjTextCopy(o);
  EXPECT_STREQ(c, t24);
  FreeMem(c);
  // An invalid pointer value as the start shows that the call sets its output without reading or
  // freeing what was there.
  char* a = reinterpret_cast<char*>(1);
  EXPECT_EQ(ObjGetTextAlloc(o, a), 0);
  EXPECT_STREQ(a, t24);
  FreeMem(a);
  KFS_MSG* empty = ObjNew(7, nullptr, 0);
  // The two copying calls differ for an empty object: ObjGetTextAlloc gives null, ObjTextCopy an
  // allocated empty string that must be freed.
  EXPECT_EQ(ObjGetTextAlloc(empty, a), 0);
  EXPECT_EQ(a, nullptr);
  c = ObjTextCopy(empty);
  EXPECT_STREQ(c, "");
  FreeMem(c);
  testing::internal::CaptureStderr();
  arena_fail_after(0);
  EXPECT_EQ(ObjGetTextAlloc(o, a), KFS_RC_NOMEMORY);
  EXPECT_EQ(a, nullptr);
  arena_fail_after(-1);
  testing::internal::GetCapturedStderr();
  ObjFree(empty);
  ObjFree(o);
  expect_baseline();
}

// A newline is added only where the text does not end in one, so empty text prints a bare newline.
// The text with percent signs proves that it is never used as a format.
TEST_F(Text, PrintAndTraceWriteTheTextUnchanged) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {{"line", "line\n"}, {"line\n", "line\n"}, {"", "\n"}, {"%s %n %d", "%s %n %d\n"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    KfsPrint(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    testing::internal::CaptureStderr();
    KfsTrace(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("KFS: ") + c.out);
  }
  testing::internal::CaptureStdout();
  KfsPrint(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Text, TimeTextHasTheCtimeLayout) {
  const std::string t = KfsTimeText();
  EXPECT_TRUE(
      std::regex_match(t, std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9][0-9] "
                                     "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n")))
      << t;
}

}  // namespace
