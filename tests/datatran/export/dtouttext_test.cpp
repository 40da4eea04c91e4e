// Texts of the export: the compact and full text records over the standard proportions,
// slant, spacing, weight, width and font, with the packed words built here; the reference
// elements with texts (leader, circle and symbol notes, notes with their leaders) in their
// text and leader-line forms.
#include "datatran/export/dtouttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/vec2.h"
#include "datatran/common/dtcom.h"
#include "datatran/export/dtelrec.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfmkraw.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                      int32_t&, int32_t&);

// Code page 037 of upper-case letters.
uint32_t ebc(char c) {
  if (c >= 'A' && c <= 'I') return 0xC1u + static_cast<uint32_t>(c - 'A');
  if (c >= 'J' && c <= 'R') return 0xD1u + static_cast<uint32_t>(c - 'J');
  if (c >= 'S' && c <= 'Z') return 0xE2u + static_cast<uint32_t>(c - 'S');
  return 0x40u;
}
// Host text words of s, blank-padded.
std::vector<uint32_t> host(const std::string& s) {
  std::vector<uint32_t> w;
  for (size_t k = 0; k < s.size(); k += 4) {
    uint32_t x = 0;
    for (size_t b = 0; b < 4; ++b) x = (x << 8) | (k + b < s.size() ? ebc(s[k + b]) : 0x40u);
    w.push_back(x);
  }
  return w;
}

// A text attribute record: sizes, angle, view dependence, font, flags, justification,
// alignments, slant and last byte.
struct Attr {
  float h = 0.1640625f, w = 0.1171875f, pitch = 0.1640625f, lpitch = 0.24609375f, weight = 0.0f;
  int32_t angle = 0, viewdep = 0, font = 0, flags = 0, just = 0, ha = 1, va = 3, slant = 0,
          last = 0;
  TXT_ATTRW rec() const {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, h);
    txt_setreal(a.data(), 1, w);
    txt_setreal(a.data(), 2, pitch);
    txt_setreal(a.data(), 3, lpitch);
    txt_setreal(a.data(), 4, weight);
    a[5] = angle;
    a[6] = viewdep;
    a[7] = font;
    a[8] = flags;
    a[9] = just;
    a[10] = ha;
    a[11] = va;
    a[12] = slant;
    a[13] = last;
    return a;
  }
};

class DtOutText : public DtExpTest {
 protected:
  int32_t recno = 0, count = 0;
  int32_t run(Conv conv, const ELEM_REF& e, int32_t code = 0) {
    int32_t st = -9;
    const ELEM_INFO info = info_of(e, count);
    recno = -1;
    conv(code, 800124, e, info, count, recno, st);
    return st;
  }
  static ELEM_REF text(const std::string& s, double x, double y, const Attr& a = Attr{}) {
    return text_elem(s, x, y, a.rec());
  }
  ELEM_REF line(double px, double py, double qx, double qy, int32_t sub = 0, int32_t font = 0) {
    const double p[2] = {px, py}, q[2] = {qx, qy};
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(p, q, l, st);
    return make(2, sub, {l.a, l.b, l.c, l.t1, l.t2}, font);
  }
  static ELEM_REF group(int32_t type, int32_t sub, const std::vector<ELEM_REF>& m) {
    return group_of(type, sub, m);
  }
  static void setwidth(const ELEM_REF& e, int32_t width) {
    ELEM_INFO i{};
    int32_t n = 0;
    el_unpack(e, i, n);
    i.w[4] = width;
    el_puthdr(e, i);
  }
  static int32_t display(const ELEM_REF& e) {
    int32_t n = 0;
    ELEM_INFO i{};
    el_unpack(e, i, n);
    return i.w[2];
  }
};

// Word A of a text record and word B: packed here from the record's words.
uint32_t word_a(const Attr& a) {
  const uint32_t b11 = a.flags == 1 || a.flags == 3 ? 1u : 0u;
  const uint32_t b10 = a.viewdep == 0 || a.viewdep == 1 ? 1u : 0u;
  return (static_cast<uint32_t>(a.angle & 0xFFFF) << 16) |
         (static_cast<uint32_t>(a.viewdep) << 12) | (b11 << 11) | (b10 << 10) |
         (static_cast<uint32_t>(a.just) << 8) | (static_cast<uint32_t>(a.ha) << 4) |
         static_cast<uint32_t>(a.va);
}
uint32_t word_b(const Attr& a) {
  return (static_cast<uint32_t>(a.slant & 0xFFFF) << 16) | (static_cast<uint32_t>(a.last) << 8) |
         static_cast<uint32_t>(a.font);
}

TEST_F(DtOutText, CompactOrFullFormOverTheStandardText) {
  struct Case {
    const char* what;
    Attr a;
    int32_t width, dflt13;
    bool compact;
  };
  Attr base;
  auto with = [&](auto f) {
    Attr a = base;
    f(a);
    return a;
  };
  const Case cases[] = {
      {"standard", base, 0, 0, true},
      {"scaled standard", with([](Attr& a) {
         a.h *= 4;
         a.w *= 4;
         a.pitch *= 4;
         a.lpitch *= 4;
       }),
       0, 0, true},
      {"width 250", base, 250, 0, false},
      {"negative character width", with([](Attr& a) { a.w = -a.w; }), 0, 0, false},
      {"font 3", with([](Attr& a) { a.font = 3; }), 0, 0, false},
      {"slant 1", with([](Attr& a) { a.slant = 1; }), 0, 0, true},
      {"slant 2", with([](Attr& a) { a.slant = 2; }), 0, 0, false},
      {"default slant 1 scaled: 572", with([](Attr& a) { a.slant = 572; }), 0, 1, true},
      {"default slant 1 scaled: 571", with([](Attr& a) { a.slant = 571; }), 0, 1, false},
      {"last byte 4", with([](Attr& a) { a.last = 4; }), 0, 0, false},
      {"pitch off by 1%", with([](Attr& a) { a.pitch *= 1.01f; }), 0, 0, false},
      {"width off by 0.4%", with([](Attr& a) { a.w *= 1.004f; }), 0, 0, true},
      {"weight 0.01", with([](Attr& a) { a.weight = 0.01f; }), 0, 0, false},
      {"angle, flags and justification", with([](Attr& a) {
         a.angle = 3150;
         a.flags = 3;
         a.viewdep = 2;
         a.just = 2;
         a.ha = 2;
         a.va = 1;
       }),
       0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recmodel();
    txtparm.dflt[12] = c.dflt13;
    const ELEM_REF e = text("ABCDE", 2.5, -1.5, c.a);
    if (c.width != 0) setwidth(e, c.width);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out1002, e), 0);
    EXPECT_EQ(recno, p);
    const uint32_t flag = static_cast<uint32_t>(display(e));
    std::vector<double> v = {c.a.h, 0.0, 2.5, -1.5};
    // A weight gives the text a width of the second kind, whose value the full form carries.
    if (!c.compact)
      v.insert(v.end(), {c.a.w, 0.0, c.a.pitch, c.a.lpitch, static_cast<double>(c.a.weight)});
    std::vector<uint32_t> want =
        record(static_cast<int32_t>(flag), c.compact ? 3 : 1, 8, 0, v, false);
    want[2] = word_a(c.a);
    if (!c.compact) want[6] = word_b(c.a);
    for (uint32_t w : host("ABCDE")) want.push_back(w);
    want[0] += 2;  // the text words count in the length
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    EXPECT_TRUE(DTEXP.curtext.off == e.off);
  }
  txtparm.dflt[12] = 0;
}

TEST_F(DtOutText, EmptyTextWritesNoTextWordsAndOtherCodesReport) {
  for (bool full : {false, true}) {
    dt_recmodel();
    Attr a;
    if (full) a.font = 1;
    const ELEM_REF e = text("", 1, 1, a);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out1002, e, full ? 2 : 0), 0);
    EXPECT_EQ(word(p) & 0xFFFFu, full ? 10u : 5u);
  }
  const ELEM_REF e = text("X", 1, 1);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out1002, e, 1), 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800157);
}

TEST_F(DtOutText, LeaderNoteValuesAndTheZeroLengthLine) {
  // Without a text: the normal, the start and the length.
  const ELEM_REF a = group(3018, 1, {line(1, 1, 4, 1)});
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s1, a), 0);
  const uint32_t fa = static_cast<uint32_t>(display(a));
  EXPECT_EQ(words(p, p + 6),
            record(static_cast<int32_t>(fa), 3, 14, 0, {0.0, (1.0 - 4.0) / 3.0, 1, 1, 3}, false));
  EXPECT_EQ(word(p) & 0xFFFFu, 6u);
  // With a text left of the line's end: the distance is negative, and the text follows.
  const ELEM_REF b = group(3018, 1, {line(0, 0, 4, 0), text("AB", 1, 3)});
  p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s1, b), 0);
  std::vector<uint32_t> want = record(static_cast<int32_t>(fa), 3, 14, 0,
                                      {0.0, -1.0, 0, 0, 4, -std::hypot(3.0, 3.0)}, false);
  want.push_back(host("AB")[0]);
  want[0] += 1;
  EXPECT_EQ(words(p, p + 8), want);
  // A line without length: reported, nothing written.
  const ELEM_REF z = group(3018, 1, {make(2, 0, {0, 1, 2, 3, 3}), text("AB", 1, 3)});
  p = DTREC.fill;
  EXPECT_EQ(run(dt_out3018s1, z), 100);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(lines().back(), 800026);
}

// A leader note keeps up to 129 text words (516 characters) whole; a longer text is cut there
// and reported (800279), as is a circle note's text beyond its 36 words.
TEST_F(DtOutText, LongNoteTextsAreKeptToTheirWordsAndACutIsReported) {
  std::string s;
  for (int k = 0; k < 600; ++k) s += static_cast<char>('A' + k % 26);
  struct Row {
    int32_t sub;
    std::size_t chars, kept;
    int32_t k;  // values before the text
    bool cut;
  };
  const Row rows[] = {{1, 516, 516, 6, false},
                      {1, 600, 516, 6, true},
                      {2, 144, 144, 3, false},
                      {2, 200, 144, 3, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sub * 1000 + static_cast<int32_t>(r.chars));
    const std::string t = s.substr(0, r.chars);
    const ELEM_REF n = r.sub == 1 ? group(3018, 1, {line(0, 0, 4, 0), text(t, 1, 3)})
                                  : group(3018, 2, {make(3, 0, {2, 3, 1.5, 0, 6}), text(t, 2, 3)});
    const std::size_t before = lines().size();
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(r.sub == 1 ? dt_out3018s1 : dt_out3018s2, n), 0);
    const int32_t w = static_cast<int32_t>((r.kept + 3) / 4);
    EXPECT_EQ(static_cast<int32_t>(word(p) & 0xFFFFu), r.k + w + 1);
    EXPECT_EQ(words(p + 1 + r.k, p + 1 + r.k + w), host(t.substr(0, r.kept)));
    const std::vector<int32_t> l = lines();
    EXPECT_EQ(std::count(l.begin() + static_cast<std::ptrdiff_t>(before), l.end(), 800279),
              r.cut ? 1 : 0);
  }
}

TEST_F(DtOutText, CircleAndSymbolNotes) {
  for (int32_t version : {3300, 2100}) {
    for (int32_t just : {0, 1}) {
      SCOPED_TRACE(version * 10 + just);
      DTCOM.version = version;
      Attr a;
      a.just = just;
      const ELEM_REF c = group(3018, 2, {make(3, 0, {2, 3, 1.5, 0, 6}), text("C", 2, 3, a)});
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(dt_out3018s2, c), 0);
      const double r = just == 1 && version == 3300 ? -1.5 : 1.5;
      std::vector<uint32_t> want = record(display(c), 5, 14, 0, {2, 3, r}, false);
      want.push_back(host("C")[0]);
      want[0] += 1;
      EXPECT_EQ(words(p, p + 5), want);
    }
  }
  DTCOM.version = 3300;
  // Without a text two blank words; a longer text is cut to two.
  const ELEM_REF s0 = group(3018, 3, {make(2002, 2, {7, 8, 1, 0, 1})});
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s3, s0), 0);
  std::vector<uint32_t> want = record(display(s0), 4, 14, 0, {0, 0, 7, 8}, false);
  want.insert(want.end(), {0x40404040u, 0x40404040u});
  want[0] += 2;
  EXPECT_EQ(words(p, p + 7), want);
  const ELEM_REF s1 = group(3018, 3, {make(2002, 2, {7, 8, 1, 0, 1}), text("ABCDEFGHIJK", 7, 8)});
  p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s3, s1), 0);
  EXPECT_EQ(word(p) & 0xFFFFu, 7u);
  EXPECT_EQ(words(p + 5, p + 7), (std::vector<uint32_t>{host("ABCD")[0], host("EFGH")[0]}));
}

TEST_F(DtOutText, NoteTextFormAtZeroAndNinetyDegrees) {
  for (int32_t angle : {0, 900}) {
    SCOPED_TRACE(angle);
    Attr a;
    a.angle = angle;
    // Leader from (0, 0) to (6, 1), text at (5, 2).
    const ELEM_REF n = group(3018, 4, {line(0, 0, 6, 1, 9, 2), text("NOTE", 5, 2, a)});
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out3018s4, n, 1), 0);
    const std::vector<double> v = angle == 0 ? std::vector<double>{5 - 0, 6 - 5, 5, 2}
                                             : std::vector<double>{2 - 0, 1 - 2.0, 5, 2};
    if (angle == 900) {
      // 1 - 2 is not above 0: the y of the box's second corner less y3.
      EXPECT_EQ(word(p) & 0xFFFFu, 6u);
      EXPECT_EQ(words(p + 1, p + 2), std::vector<uint32_t>{hs(2.0)});
      continue;
    }
    std::vector<uint32_t> want = record(display(n), 4, 8, 0, v, false);
    want.push_back(host("NOTE")[0]);
    want[0] += 1;
    EXPECT_EQ(words(p, p + 6), want);
  }
}

TEST_F(DtOutText, NoteAtAnotherAngleIsWrittenAsItsMembersOrReported) {
  Attr a;
  a.angle = 450;
  const ELEM_REF t = text("AB", 5, 2, a);
  const ELEM_REF l = line(0, 0, 6, 1);
  const ELEM_REF n = group(3018, 4, {l, t});
  // Record kind 114 without code -2: the note is reported, nothing written.
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s4, n, 0), 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800157);
  // Code -2: the text and the line on their own, each marked written.
  DTCODES[3 * 114 - 1] = -2;
  p = DTREC.fill;
  ASSERT_EQ(run(dt_out3018s4, n, 0), 0);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ((word(p) >> 24) & 15u, 8u);  // the text record first
  int32_t r1 = 0, r2 = 0, s1 = 0, s2 = 0;
  dt_handled(t, r1, s1);
  dt_handled(l, r2, s2);
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(r1, p);
  EXPECT_EQ(s2, 0);
  EXPECT_GT(r2, p);
  EXPECT_EQ((word(r2) >> 24) & 15u, 2u);
}

TEST_F(DtOutText, NoteLeaderLineFormWithPackedWords) {
  for (int longreal = 0; longreal <= 1; ++longreal) {
    for (bool withtext : {false, true}) {
      SCOPED_TRACE(longreal * 10 + withtext);
      dt_recmodel();
      DTEXP.longreal = longreal;
      Attr a;
      a.h = 0.25f;
      a.flags = 2;
      a.viewdep = 2;
      a.just = 1;
      a.ha = 3;
      a.va = 2;
      a.slant = -5;
      a.last = 7;
      a.font = withtext ? 4 : 300;  // outside 0-255: the default block's font
      std::vector<ELEM_REF> m = {line(0, 0, 3, 4, 9, 5)};
      if (withtext) m.push_back(text("AB", 3, 6, a));
      const ELEM_REF n = group(3018, 4, m);
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(dt_out3018s4, n, 2), 0);
      EXPECT_EQ(recno, p);
      if (!withtext) {
        // No text element: the record still has its ten values, and only this record of
        // the notes takes the long form, its extension after the ten first words.
        EXPECT_EQ(word(p) & 0xFFFFu, 11u);
        if (longreal == 1) {
          EXPECT_EQ(word(p + 11), hdrw(1, 5, 15, 0, 12));
        }
        continue;
      }
      const double P1[2] = {0, 0}, P2[2] = {3, 6};
      LINE2N L{};
      int32_t st = 0;
      vec_line2n(P1, P2, L, st);
      // The leader ends nearer than the text: its end point is the text origin.
      std::vector<double> v = {L.a, L.b, L.c, L.t1, L.t2, 0, 0.25, 0, L.b * 3 - L.a * 6, 0};
      std::vector<uint32_t> want = record(display(n), 5, 2, 0, v, false);
      const uint32_t wa = (2u << 12) | (0u << 11) | (1u << 10) | (1u << 8) | (3u << 4) | 2u;
      want[8] = wa;
      want[10] = (static_cast<uint32_t>(-5 & 0xFFFF) << 16) | (7u << 8) | 4u;
      want.push_back(host("AB")[0]);
      want[0] += 1;
      EXPECT_EQ(words(p, p + 12), want);
    }
  }
}

TEST_F(DtOutText, NoteWithALeaderInFontEightIsLeftOut) {
  const ELEM_REF n = group(3018, 4, {line(0, 0, 3, 4, 9, 8), text("AB", 3, 6)});
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out3018s4, n, 2), 100);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800336);
  // A record code outside 0 to 2 only reports.
  const ELEM_REF o = group(3018, 4, {line(0, 0, 3, 4, 9, 1), text("AB", 3, 6)});
  EXPECT_EQ(run(dt_out3018s4, o, 3), 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800157);
}

}  // namespace
