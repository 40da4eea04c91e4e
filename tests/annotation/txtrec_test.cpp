// The text element record: txt_mkrecord writes a text element from its attribute record,
// txt_getattr reads it back; the packed words and the unit order on the stored words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "model/attr.h"
#include "model/eltype.h"
#include "support/txt_fixture.h"

namespace {

class TxtRec : public TxtModel {
 protected:
  // The kind is the high half-word of its header word. The cast to unsigned comes before the shift
  // so that a kind with its top bit set is not sign-extended into a negative number.
  int32_t kind_of(const ELEM_REF& e) const {
    return static_cast<int32_t>(static_cast<uint32_t>(el_hdrc(e)[EH_KIND]) >> 16);
  }
  struct Read {
    // Both start at -1, a value no successful read gives, so a call that leaves them unset shows
    // up in the checks.
    int32_t st = -1, bytes = -1;
    double o[2] = {0, 0};
    TXT_ATTRW a{};
    std::string s;
  };
  Read read(const ELEM_REF& e) {
    Read r;
    // One unit more than the longest text, for the end unit that the reader writes after it and
    // does not count in bytes.
    std::vector<TEXT16> t(TXT_TEXTMAX + 1);
    txt_getattr(r.o, r.a, r.bytes, t, e, r.st);
    r.s = narrow(t.data());
    return r;
  }
};

TEST_F(TxtRec, RecordRoundTrip) {
  struct Case {
    int32_t flags, angle, just, ha, va, slant, font, last;
    std::string text;
    // Nine fixed words, then one for every two units, rounded up: "abc" takes 9 + 2 = 11, "hello"
    // 9 + 3 = 12, the empty text 9.
    int32_t words;  // data words written
    int32_t flags_read, angle_read;
  };
  // Angles come back modulo 3600: -10 as 3590, 3600 and 7200 as 0. Flags 1, 2 and 3 survive, while
  // 5 reads as 0. The slants include both ends of a signed 16-bit number, and 15 and 255 probe the
  // widths of the packed fields.
  const Case cases[] = {
      {0, -10, 0, 0, 0, -1, 0, 0, "", 9, 0, 3590},
      {1, 0, 3, 15, 15, 32767, 255, 255, "abc", 11, 1, 0},
      {2, 3599, 2, 4, 6, -32768, 1, 1, "abcd", 11, 2, 3599},
      {3, 3600, 1, 5, 7, 0, 9, 20, "x", 10, 3, 0},
      {5, 7200, 0, 1, 1, -150, 7, 3, "hello", 12, 0, 0},
  };
  for (const Case& c : cases) {
    TXT_ATTRW a = attrs(2.5f, 1.25f, c.angle);
    a[6] = 1;
    a[7] = c.font;
    a[8] = c.flags;
    a[9] = c.just;
    a[10] = c.ha;
    a[11] = c.va;
    a[12] = c.slant;
    a[13] = c.last;
    const ELEM_REF e = newtext(c.text, 3.0, -4.0, a);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(el_gettype(e), 1002);
    EXPECT_EQ(el_datlen(e), c.words) << c.text;
    const Read r = read(e);
    ASSERT_EQ(r.st, 0);
    EXPECT_EQ(r.s, c.text);
    EXPECT_EQ(r.bytes, static_cast<int32_t>(2 * c.text.size()));
    EXPECT_EQ(r.a[5], c.angle_read) << c.angle;
    EXPECT_EQ(r.a[8], c.flags_read) << c.flags;
    EXPECT_EQ(r.a[6], 1);
    EXPECT_EQ(r.a[7], c.font);
    EXPECT_EQ(r.a[9], c.just);
    EXPECT_EQ(r.a[10], c.ha);
    EXPECT_EQ(r.a[11], c.va);
    EXPECT_EQ(r.a[12], static_cast<int16_t>(c.slant));
    EXPECT_EQ(r.a[13], c.last);
    // The first four entries are compared as stored words, with no tolerance, so they must survive
    // the trip bit for bit.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.a[k], a[k]) << k;
    EXPECT_DOUBLE_EQ(r.o[0], 3.0);
    EXPECT_DOUBLE_EQ(r.o[1], -4.0);
    // An odd count leaves a zero unit in the last half-word.
    if (c.text.size() % 2 == 1) {
      const std::vector<int32_t> w = words(e);
      EXPECT_EQ(static_cast<uint32_t>(w.back()) >> 16, 0u) << c.text;
    }
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtRec, PackedWordsAndUnitOrderOnTheStoredWords) {
  // The values differ from field to field so that a swap shows. In word A the high half is the
  // angle, 0x0E06 = 3590. The low half 0x3A46 splits into 3 for view dependence, binary 10 for the
  // two flags, binary 10 for justification 2, then 4 and 6 for the alignments.
  TXT_ATTRW a = attrs(2.0f, 1.0f, -10);
  a[6] = 3;
  a[7] = 7;
  a[8] = 1;
  a[9] = 2;
  a[10] = 4;
  a[11] = 6;
  a[12] = -1;
  a[13] = 20;
  const ELEM_REF e = newtext("AB C", 1.0, 2.0, a);
  const std::vector<int32_t> w = words(e);
  ASSERT_EQ(w.size(), 11u);
  // Word A: angle 3590, view dependence 3, first flag, justification 2, alignments 4, 6.
  EXPECT_EQ(static_cast<uint32_t>(w[1]), 0x0E063A46u);
  // Word B: slant -1, last byte 20, font 7.
  EXPECT_EQ(static_cast<uint32_t>(w[5]), 0xFFFF1407u);
  // Units two a word, the first in the low-order half, each half high byte first.
  EXPECT_EQ(static_cast<uint32_t>(w[9]), 0x42004100u);
  // The blank 0x0020 becomes 0x2000 in the low half and "C" 0x0043 becomes 0x4300 in the high
  // half.
  EXPECT_EQ(static_cast<uint32_t>(w[10]), 0x43002000u);
  EXPECT_EQ(w[0], word_fromflt(2.0f));
  EXPECT_EQ(w[2], word_fromflt(1.0f));
  EXPECT_EQ(w[3], word_fromflt(2.0f));
  // Flags 2 sets only the second flag; 5 neither.
  for (const auto& [flags, bits] : {std::pair{2, 0x400u}, std::pair{5, 0u}, std::pair{3, 0xC00u}}) {
    TXT_ATTRW b = attrs();
    b[8] = flags;
    const std::vector<int32_t> v = words(newtext("q", 0, 0, b));
    // Mask 0xC00 holds both flag bits, 0x800 for the first and 0x400 for the second, so flags 3
    // must give the whole mask.
    EXPECT_EQ(static_cast<uint32_t>(v[1]) & 0xC00u, bits) << flags;
  }
  // Three units come out of two words; the high half of the second word lies past the count. The
  // low half 0x4100 of the first word is swapped to 0x41.
  TEXT16 u[3];
  const int32_t raw[2] = {static_cast<int32_t>(0x42004100u), 0x00004300};
  txt_unpackunits(raw, 3, u);
  EXPECT_EQ(u[0].value(), 0x41);
  EXPECT_EQ(u[1].value(), 0x42);
  EXPECT_EQ(u[2].value(), 0x43);
}

TEST_F(TxtRec, TrailingBlanksKeptOnlyInAFrameGroup) {
  const ELEM_REF plain = newtext("ab  ");
  EXPECT_EQ(read(plain).s, "ab");
  // The byte count is that of the trimmed text: two units, 4 bytes, not the 8 that were written.
  EXPECT_EQ(read(plain).bytes, 4);
  for (int32_t sub : {2, 3, 1}) {
    const ELEM_REF t = newtext("ab  ");
    const ELEM_REF group = line(3014, sub, 2);
    // The text is written before it joins the group, yet its blanks come back under subtypes 2 and
    // 3. So the writer stores them, and the reader decides by the owner whether to drop them.
    tm_addcomp(group, t);
    const Read r = read(t);
    EXPECT_EQ(r.s, sub == 1 ? "ab" : "ab  ") << sub;
  }
}

TEST_F(TxtRec, OriginInSinglePrecision) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it rounds to the even
  // neighbour 16777216.
  const ELEM_REF e = newtext("o", 16777217.0, 0.1);
  const Read r = read(e);
  EXPECT_EQ(r.o[0], 16777216.0);
  EXPECT_EQ(r.o[1], static_cast<double>(0.1f));
}

TEST_F(TxtRec, WeightGoesThroughTheHeader) {
  TXT_ATTRW a = attrs();
  txt_setreal(a.data(), 4, 2e-7f);
  const ELEM_REF w = newtext("w", 0, 0, a);
  EXPECT_FLOAT_EQ(txt_real(read(w).a.data(), 4), 2e-7f);
  EXPECT_NE(el_getwidthx(w), 0);
  // Weight 0 clears what the element had.
  const double o[2] = {0, 0};
  const std::vector<TEXT16> t = t16("w");
  TXT_ATTRW z = attrs();
  // Passing a reference to an existing element makes txt_mkrecord rewrite that element instead of
  // making a new one.
  ELEM_REF r = w;
  int32_t st = -1;
  txt_mkrecord(2, o, z, 2, t.data(), r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getwidthx(w), 0);
  EXPECT_FLOAT_EQ(txt_real(read(w).a.data(), 4), 0.0f);
  // Word 9 is not what the reader takes.
  ELEM_REF n = newtext("n");
  // Only the stored word is changed here, not the header, so the weight must still read as 0 and
  // not 0.75.
  std::vector<int32_t> v = words(n);
  v[8] = word_fromflt(0.75f);
  el_putwords(n, static_cast<int32_t>(v.size()), 0, v.data());
  EXPECT_FLOAT_EQ(txt_real(read(n).a.data(), 4), 0.0f);
}

TEST_F(TxtRec, KindsAndTheirElements) {
  struct Case {
    int32_t kind, status, type, sub, ekind;
  };
  int32_t k13 = 0, k21 = 0;
  // The store is asked for the element kinds of both subtypes, so the table holds no fixed numbers
  // for them. The negative kinds expect element kind 6 instead.
  el_reckind(1002, 0, k13);
  el_reckind(1002, 50, k21);
  const Case cases[] = {
      {1, 0, 1002, 0, k13}, {10, 0, 1002, 10, k13}, {-50, 0, 1002, 50, 6}, {-1, 0, 1002, 0, 6},
      // This view keeps no chain of the notes' element kind: the element is removed.
      {50, 401, 0, 0, k21},
      // The store keeps no element kind for type 13000.
      {3, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const double o[2] = {1, 1};
    const std::vector<TEXT16> t = t16("kind");
    // A zero reference asks for a new element; on failure it must still be zero, so the caller
    // holds no reference to a removed element.
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(c.kind, o, attrs(), 8, t.data(), e, st);
    EXPECT_EQ(st, c.status) << c.kind;
    if (c.status != 0) {
      EXPECT_EQ(e.off, 0) << c.kind;
      EXPECT_EQ(md_check(h), "");
      continue;
    }
    EXPECT_EQ(el_gettype(e), c.type);
    EXPECT_EQ(el_getsubtype(e), c.sub);
    EXPECT_EQ(kind_of(e), c.ekind) << c.kind;
    EXPECT_EQ(read(e).s, "kind");
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtRec, RewriteClearsDoubleFlagAndResizes) {
  const ELEM_REF e = newtext("short");
  el_setdouble(1, e);
  const double o[2] = {5, 6};
  const std::vector<TEXT16> t = t16("a longer text");
  ELEM_REF r = e;
  int32_t st = -1;
  txt_mkrecord(2, o, attrs(), 26, t.data(), r, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(r.off, e.off);
  EXPECT_EQ(el_isdouble(e), 0);
  // Thirteen units need seven words after the nine fixed ones. The element grows from 9 + 3 words
  // and must keep its offset, so references held elsewhere stay good.
  EXPECT_EQ(el_datlen(e), 9 + 7);
  EXPECT_EQ(read(e).s, "a longer text");
  // The text stops at the byte count given.
  txt_mkrecord(2, o, attrs(), 6, t.data(), r, st);
  EXPECT_EQ(read(e).s, "a l");
  EXPECT_EQ(el_datlen(e), 11);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtRec, BadKindsChangeNothing) {
  const ELEM_REF e = newtext("keep");
  // The whole model image is compared afterwards, so a bad kind has to be refused before anything
  // is written, even though r names a live element.
  const std::vector<int32_t> before = image();
  for (int32_t kind : {0, 4, 9, -9, -4}) {
    const double o[2] = {0, 0};
    const std::vector<TEXT16> t = t16("gone");
    ELEM_REF r = e;
    int32_t st = -1;
    txt_mkrecord(kind, o, attrs(), 8, t.data(), r, st);
    EXPECT_EQ(st, 9) << kind;
    EXPECT_EQ(r.off, e.off);
  }
  EXPECT_EQ(image(), before);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtRec, LongTextReadIntoTheCallersRoom) {
  std::string s(5000, 'x');
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<char>('a' + k % 26);
  const ELEM_REF e = newtext(s);
  double o[2];
  TXT_ATTRW a{};
  int32_t bytes = 0, st = -1;
  // The filler "#" differs from the text and from an end unit, so a missing end unit cannot pass
  // unnoticed. Of 64 units one goes to the end, which leaves 63 of text and 126 bytes.
  std::vector<TEXT16> small(64, TEXT16::of('#'));
  txt_getattr(o, a, bytes, small, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(bytes, 126);
  EXPECT_TRUE(small[63].is_end());
  EXPECT_EQ(narrow(small.data()), s.substr(0, 63));
  std::vector<TEXT16> big(5001, TEXT16::of('#'));
  txt_getattr(o, a, bytes, big, e, st);
  EXPECT_EQ(bytes, 10000);
  EXPECT_EQ(narrow(big.data()), s);
  // No room at all: nothing written, no text.
  txt_getattr(o, a, bytes, std::span<TEXT16>{}, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(bytes, 0);
}

TEST_F(TxtRec, OtherElementsAndShortBlocks) {
  std::vector<TEXT16> t(8, TEXT16::of('x'));
  // These values mark what a refused read must leave alone: the status is set and the text is
  // ended at its first unit, but origin, attributes and byte count stay.
  double o[2] = {7.0, 7.0};
  TXT_ATTRW a{};
  a[0] = 99;
  int32_t bytes = 5, st = 0;
  txt_getattr(o, a, bytes, t, line(2, 0, 4), st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(t[0].is_end());
  EXPECT_EQ(o[0], 7.0);
  EXPECT_EQ(a[0], 99);
  EXPECT_EQ(bytes, 5);
  // The right type, but made with 8 data words, one short of the nine fixed ones, so there is no
  // full record to read.
  txt_getattr(o, a, bytes, t, tm_newelem(h, 1002, 0, 8), st);
  EXPECT_EQ(st, 1);
}

}  // namespace
