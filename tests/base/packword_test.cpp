/*
 * Checks bit fields and bytes packed into 32-bit words, text helpers for fixed-width fields, and
 * arrays of blank-padded items stored back to back in a char buffer. The bit-field routines are
 * swept over positions and widths against the 64-bit reference functions here, with hand-computed
 * cases beside them. Items are numbered from 1 and carry no NUL of their own, so the buffers end
 * in a marker byte that shows whether a call stayed within its slots.
 */
#include "base/packword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/arena.h"
#include "tavrin.h"

namespace {

// 64-bit reference formulas of the bit-field routines.
int32_t ref_getfld(int32_t word, int pos, int width) {
  // Widening to 64 bits first fills the upper half with copies of the sign, so a field reaching
  // past bit 31 reads sign bits. For 0x80000000 at position 28 and width 8 this gives 0xF8, or
  // 248.
  const int64_t s = static_cast<int64_t>(word) >> (pos % 32);
  // The mask is built in 64 bits because width 32 is swept too, and shifting a 32-bit 1 by 32 is
  // undefined.
  const uint64_t m = width >= 64 ? ~0ull : ((1ull << width) - 1);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s) & m));
}
int32_t ref_packfld(int32_t src, int sp, int width, int32_t target, int tp) {
  // Going through uint32_t keeps a negative field from sign-extending into the upper half before
  // the shift.
  const uint64_t v = static_cast<uint32_t>(ref_getfld(src, sp, width));
  // Cutting the shifted mask to 32 bits drops the part of the field that would land beyond bit 31.
  const uint64_t m = (((1ull << width) - 1) << (tp % 32)) & 0xFFFFFFFFull;
  const uint64_t put = (v << (tp % 32)) & 0xFFFFFFFFull;
  return static_cast<int32_t>(static_cast<uint32_t>((static_cast<uint32_t>(target) & ~m) | put));
}

std::vector<int32_t> sample_words() {
  // Boundary and alternating patterns, followed by words from a fixed seed so that the sweeps are
  // repeatable.
  std::vector<int32_t> w = {0,
                            -1,
                            1,
                            INT32_MIN,
                            INT32_MAX,
                            0x12345678,
                            static_cast<int32_t>(0x80000001u),
                            static_cast<int32_t>(0xA5A5A5A5u),
                            0x5A5A5A5A};
  std::mt19937 rng(7);
  for (int i = 0; i < 8; ++i) w.push_back(static_cast<int32_t>(rng()));
  return w;
}

class PackwordTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
};

TEST_F(PackwordTest, GetfldSweepMatchesReference) {
  for (int32_t word : sample_words()) {
    for (int32_t pos = 0; pos < 32; ++pos) {
      for (int32_t width = 0; width <= 32; ++width) {
        ASSERT_EQ(ut_getfld(word, pos, width), ref_getfld(word, pos, width))
            << "word " << word << " pos " << pos << " width " << width;
      }
    }
  }
}

TEST_F(PackwordTest, PackfldSweepMatchesReference) {
  const std::vector<int32_t> words = sample_words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const int32_t src = words[i];
    const int32_t tgt0 = words[(i + 3) % words.size()];
    for (int32_t sp = 0; sp < 32; ++sp) {
      for (int32_t width = 0; width <= 32; ++width) {
        for (int32_t tp = 0; tp < 32; ++tp) {
          // ut_packfld changes its target in place, so each combination starts again from the same
          // word.
          int32_t tgt = tgt0;
          ut_packfld(src, sp, width, tgt, tp);
          ASSERT_EQ(tgt, ref_packfld(src, sp, width, tgt0, tp))
              << "src " << src << " sp " << sp << " width " << width << " tp " << tp;
        }
      }
    }
  }
}

TEST_F(PackwordTest, FieldEdgeCases) {
  const int32_t top = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(ut_getfld(top, 28, 8), 248);
  EXPECT_EQ(ut_getfld(top, 28, 4), 8);
  int32_t t = 0x1234;
  ut_packfld(-1, 0, 0, t, 5);
  EXPECT_EQ(t, 0x1234);
  ut_packfld(static_cast<int32_t>(0xDEADBEEFu), 0, 32, t, 0);
  EXPECT_EQ(t, static_cast<int32_t>(0xDEADBEEFu));
  // The sign copies above bit 31 land in the field; bits moved past bit 31 are lost.
  t = 0;
  // The four bits read are all sign copies, 0xF. Shifted by 30, two of them fall off the top and
  // 0xC0000000 remains.
  ut_packfld(top, 31, 4, t, 30);
  EXPECT_EQ(static_cast<uint32_t>(t), 0xC0000000u);
}

TEST_F(PackwordTest, BytesOfAWord) {
  int32_t w = -1, b3 = 0, b2 = 0, b1 = 0, b0 = 0;
  // The most significant byte comes first, and each byte is returned as 0 to 255, never negative.
  upacki(&w, &b3, &b2, &b1, &b0);
  EXPECT_EQ(b3, 255);
  EXPECT_EQ(b2, 255);
  EXPECT_EQ(b1, 255);
  EXPECT_EQ(b0, 255);
  int32_t out = 0;
  ut_pack4(1, 2, 3, 4, out);
  // 16909060 is 0x01020304, so the first argument becomes the top byte.
  EXPECT_EQ(out, 16909060);
  // Only the low byte of each argument counts; the word is replaced whole.
  out = -1;
  ut_pack4(0x101, -2, 0, 0x7F, out);
  EXPECT_EQ(static_cast<uint32_t>(out), 0x01FE007Fu);
  std::mt19937 rng(3);
  for (int i = 0; i < 1000; ++i) {
    w = static_cast<int32_t>(rng());
    upacki(&w, &b3, &b2, &b1, &b0);
    ut_pack4(b3, b2, b1, b0, out);
    ASSERT_EQ(out, w);
  }
}

TEST_F(PackwordTest, TextFields) {
  // Trailing blanks, NULs, newlines and carriage returns don't count, but blanks inside the text
  // do. The lengths are given explicitly because a std::string built from a bare literal would
  // stop at its first NUL.
  struct {
    std::string text;
    int32_t len;
  } cases[] = {{std::string("AB\n  ", 5), 2},
               {std::string("\0 \0 ", 4), 0},
               {"", 0},
               {"  x", 3},
               {std::string("a\r\0", 3), 1},
               {"a b ", 3}};
  for (const auto& c : cases) EXPECT_EQ(ut_lentrim(c.text), c.len) << c.text;
  EXPECT_EQ(ut_lentrim("abc  ", 5), 3);

  char f[] = "ab9Z-\xe9q";
  // Works in place and changes ASCII letters only; the byte 0xE9 stays as it is.
  ut_case(7, f, f);
  EXPECT_STREQ(f, "AB9Z-\xe9Q");
  char g[] = "abc";
  ut_case(0, g, g);
  EXPECT_STREQ(g, "abc");

  EXPECT_EQ(ut_strcasecmp("Hello", "hELLO"), 0);
  EXPECT_LT(ut_strcasecmp("abc", "abd"), 0);
  // The result is the difference of the first unequal characters, here 'c' against the end of the
  // shorter text. Bytes compare as signed char, so 0xE9 counts as -23 below and the difference is
  // 97 + 23 = 120.
  EXPECT_EQ(ut_strcasecmp("abc", "ab"), 'c');
  EXPECT_EQ(ut_strcasecmp("a", "\xe9"), 'a' - static_cast<signed char>('\xe9'));

  char buf[6];
  std::memset(buf, 'x', sizeof buf);
  // The size includes the NUL: 5 gives four blanks and the terminator.
  ut_blankfill(buf, 5);
  EXPECT_EQ(std::string(buf, 5), std::string("    \0", 5));
  EXPECT_EQ(buf[5], 'x');

  int32_t words[4] = {0x141, 'B', -1, 0};
  char bytes[5] = "zzzz";
  // Each word gives its low byte, so 0x141 becomes 'A' and -1 becomes 0xFF. The way back is
  // unsigned and yields 255, not -1.
  ut_wrd2byt(words, bytes, 3);
  EXPECT_EQ(std::string(bytes, 4), std::string("AB\xffz", 4));
  int32_t back[3];
  ut_byt2wrd(bytes, back, 3);
  EXPECT_EQ(back[0], 'A');
  EXPECT_EQ(back[2], 255);

  const char* full = "abc";
  EXPECT_EQ(ut_ctext(full), full);
  EXPECT_STREQ(ut_ctext("\0abc"), "");
  EXPECT_STREQ(ut_ctext(nullptr), "");
}

TEST_F(PackwordTest, ItemArrays) {
  // Three slots of four characters and one guard byte.
  char buf[13];
  std::memset(buf, '#', sizeof buf);
  int32_t w = 4, i1 = 1, i2 = 2, i3 = 3;
  putitem(buf, &w, &i1, "AB");
  putitem(buf, &w, &i2, "ABC");
  putitem(buf, &w, &i3, "");
  EXPECT_EQ(std::string(buf, 13), "AB  ABC     #");

  int32_t r = 0;
  // The whole slot has to match after blank padding, case included, so "AB" doesn't find "ABC "
  // and an empty text finds the blank slot. No match gives -1, while the width of 21 gives -2.
  fnditem(buf, 4, 3, "ABC", r);
  EXPECT_EQ(r, 2);
  fnditem(buf, 4, 3, "AB", r);
  EXPECT_EQ(r, 1);
  fnditem(buf, 4, 3, "ab", r);
  EXPECT_EQ(r, -1);
  fnditem(buf, 4, 3, "", r);
  EXPECT_EQ(r, 3);
  fnditem(buf, 4, 0, "AB", r);
  EXPECT_EQ(r, -1);
  fnditem(buf, 21, 3, "AB", r);
  EXPECT_EQ(r, -2);

  char out[6];
  // The padding is copied along and a NUL added, so the target needs width + 1 bytes.
  getitem(buf, 4, 2, out);
  EXPECT_STREQ(out, "ABC ");

  // A text longer than the width fills the slot exactly and goes no further.
  putitem(buf, &w, &i1, "LONGTEXT");
  EXPECT_EQ(std::string(buf, 13), "LONGABC     #");

  delitem(buf, 4, 3, 1);
  EXPECT_EQ(std::string(buf, 13), "ABC         #");
  std::memcpy(buf, "AAAABBBBCCCC", 12);
  delitem(buf, 4, 3, 3);
  EXPECT_EQ(std::string(buf, 12), "AAAABBBBCCCC");
  // Later slots move down by one, but the last keeps its old text. The count is passed by value,
  // so lowering it is left to the caller.
  delitem(buf, 4, 3, 2);
  EXPECT_EQ(std::string(buf, 12), "AAAACCCCCCCC");
}

TEST_F(PackwordTest, CatitemFillsTheField) {
  char out[10];
  std::memset(out, '#', sizeof out);
  int32_t wa = 4, wb = 5;
  // The first text is padded to wa. The second is followed by a NUL at once, then blanks, and the
  // last byte of the field is a NUL as well.
  catitem("AB", "XY", &wa, &wb, out);
  EXPECT_EQ(std::string(out, 10), std::string("AB  XY\0 \0#", 10));
  EXPECT_STREQ(out, "AB  XY");

  // Texts of a full width or more stay within the wa + wb bytes of the field.
  std::memset(out, '#', sizeof out);
  catitem("ABCDEF", "VWXYZQ", &wa, &wb, out);
  EXPECT_EQ(std::string(out, 10), std::string("ABCDVWXY\0#", 10));
  std::memset(out, '#', sizeof out);
  int32_t zero = 0;
  // With no room for the second text, the closing NUL takes the last byte of the first part,
  // leaving "ABC".
  catitem("ABCDEF", "XY", &wa, &zero, out);
  EXPECT_EQ(std::string(out, 5), std::string("ABC\0#", 5));
}

}  // namespace
