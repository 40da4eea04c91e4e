// The drawing header of the import: the element area of both forms, bounded by the record
// buffer, the version trailer and the version codes, the unit factor, the ".fixup" rebuild
// of views and sets, the header word writer and the colour number check.
#include "datatran/import/dthdr.h"

#include <gtest/gtest.h>

#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"

using namespace dtimp_test;

namespace {

class DtHdr : public DtImpTest {
 protected:
  // Older-form header words h1 to h4 as one-word reals.
  static void older(double h1, double h2, double h3, double h4) {
    const double h[4] = {h1, h2, h3, h4};
    for (int i = 0; i < 4; ++i) {
      int32_t w = 0;
      dt_dbl2hfp(h[i], w);
      setword(28 + i, static_cast<uint32_t>(w));
    }
  }
  // EBCDIC of a text of capitals, digits, '.' and blanks.
  static uint8_t ebc(char c) {
    if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
    return c == '.' ? 0x4B : 0x40;
  }
  // The 20 characters at position p on (5 words).
  static void text20(int32_t p, const std::string& s) {
    for (int32_t i = 0; i < 5; ++i) {
      uint32_t w = 0;
      for (int32_t j = 0; j < 4; ++j) {
        const size_t k = static_cast<size_t>(4 * i + j);
        w = (w << 8) | ebc(k < s.size() ? s[k] : ' ');
      }
      setword(p + i, w);
    }
  }
};

TEST_F(DtHdr, OlderFormBoundsAndVersionTrailer) {
  struct Case {
    const char* text;  // characters 1 to 20 of the trailer (the marker first)
    int32_t version;
  } cases[] = {
      {"BVEMV3R3", 3300},  {"BVEMV3R1", 2100},  {"BVEMR20.0", 1920},    {"BVEMR20.2", 2010},
      {"BVEMR19.1", 1920}, {"BVEMR21.4", 2100}, {"BVEMXXXX20.0", 1920}, {"BVEMQ9", 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dt_recstart();
    DTCOM.version = 777;
    older(100.0, -3.0, 2.0, -3.0);  // area 100, header value -3, 2 views, 2 sets
    double factor = -1;
    const int32_t t = 2 + 2 + 34 + 100 - 8;  // first element 38, trailer at its last 8 words
    text20(t, c.text);
    int32_t f = 0;
    dt_dbl2hfp(25.4, f);
    setword(t + 5, static_cast<uint32_t>(f));
    dt_inversion(factor);
    EXPECT_EQ(DTRECTAB.arealen, 100);
    EXPECT_EQ(DTRECTAB.hdrval, -3);
    EXPECT_EQ(DTRECTAB.views, 2);
    EXPECT_EQ(DTRECTAB.sets, 2);
    EXPECT_EQ(DTRECTAB.first, 38);
    EXPECT_EQ(DTCOM.version, c.version);
    EXPECT_NEAR(factor, 25.4, 1e-5);
  }
  // Without the marker bytes: the code stays and the factor is 0.
  dt_recstart();
  DTCOM.version = 777;
  older(100.0, 0.0, 1.0, -1.0);
  text20(37 + 100 - 8, "XXXXV3R3");
  double factor = -1;
  dt_inversion(factor);
  EXPECT_EQ(DTCOM.version, 777);
  EXPECT_EQ(factor, 0.0);
}

// The version text the export writes for 2010: the bytes AD C4 D3 40, then "20.2". Read
// back it gives 2010 again, and a text with another release after "20." at character 9
// gives 2010 too; "20.0" there stays 1920.
TEST_F(DtHdr, TheExportsVersionTextOf2010ReadsAs2010) {
  struct Case {
    uint32_t w2, w3;
    int32_t version;
  } cases[] = {
      {0xADC4D340u, 0xF2F04BF2u, 2010},  // "20.2"
      {0xADC4D340u, 0xF2F04BF1u, 2010},  // "20.1"
      {0xADC4D340u, 0xF2F04BF0u, 1920},  // "20.0"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w3);
    dt_recstart();
    DTCOM.version = 3300;
    older(100.0, -3.0, 2.0, -3.0);
    const int32_t t = 2 + 2 + 34 + 100 - 8;
    text20(t, "BVEM");
    setword(t + 1, c.w2);
    setword(t + 2, c.w3);
    double factor = -1;
    dt_inversion(factor);
    EXPECT_EQ(DTCOM.version, c.version);
  }
}

TEST_F(DtHdr, Form20) {
  DTIMP.form20 = 1;
  setword(28, 1129);
  setword(29, 3);
  setword(30, 4);
  const uint32_t v[2] = {0xD9F2F04Bu, 0xF2404040u};  // "R20.2   "
  setword(32, v[0]);
  setword(33, v[1]);
  int32_t f = 0;
  dt_dbl2hfp(1.0, f);
  setword(34, static_cast<uint32_t>(f));
  double factor = 0;
  dt_inversion(factor);
  EXPECT_EQ(DTRECTAB.arealen, 1000);
  EXPECT_EQ(DTRECTAB.first, 155);
  EXPECT_EQ(DTRECTAB.views, 3);
  EXPECT_EQ(DTRECTAB.sets, -5);
  EXPECT_EQ(DTRECTAB.hdrval, -1);
  EXPECT_EQ(DTCOM.version, 2010);
  EXPECT_EQ(factor, 1.0);
}

TEST_F(DtHdr, AnAreaBeyondTheBufferIsBounded) {
  struct Case {
    double h1, h3;
    int32_t arealen, first;
  } cases[] = {
      {1e9, 1.0, DT_RECWORDS - 34, 35},
      {-50.0, 1.0, 0, 35},
      {7e75, 1.0, DT_RECWORDS - 34, 35},
      {100.0, 1e70, 1, DT_RECWORDS},
  };
  for (const Case& c : cases) {
    dt_recstart();
    older(c.h1, 0.0, c.h3, -1.0);
    double factor = 0;
    dt_inversion(factor);
    EXPECT_EQ(DTRECTAB.arealen, c.arealen) << c.h1;
    EXPECT_EQ(DTRECTAB.first, c.first) << c.h1;
    int32_t next = -1;
    dt_skiprec(0, next);  // the walk stays in the buffer
  }
}

TEST_F(DtHdr, FixupRebuildsViewsAndSets) {
  DTOPTS.fixup = 1;
  // The table's counts (5 views, 8 sets) are not trusted.
  Writer w;
  w.pos = 5 + 8 + 34;
  const int32_t first = w.pos;
  const int32_t pt3 = w.elem(2, 1, 3, {1, 2});
  const int32_t ptm3 = w.elem(2, 1, -3, {1, 2});
  const int32_t val = w.elem(1, 5, 4, {1, 2, 3, 4, 5});
  const int32_t rec = w.elem(1, 6, 4, {1});
  w.elem(0, 2, -7, {1});
  w.finish();
  older(w.pos - first, 0.0, 5.0, -9.0);
  double factor = 0;
  dt_inversion(factor);
  ASSERT_EQ(DTRECTAB.first, first);
  int32_t f[6];
  dt_hdrbits(pt3, f);
  EXPECT_EQ(f[DT_HSUB], 0);
  EXPECT_EQ(f[DT_HLAYER], 3);
  dt_hdrbits(ptm3, f);
  EXPECT_EQ(f[DT_HSUB], 2);
  EXPECT_EQ(DTRECTAB.views, 2);
  EXPECT_EQ(DTRECTAB.sets, 2);  // layers -3 and -7
  EXPECT_EQ(DTIMP.rebuild[5], (rec << 16) | val);
  DTOPTS.fixup = 0;
}

TEST_F(DtHdr, HeaderWordsAndColourNumbers) {
  const int32_t fields[6] = {1, 5, 9, 1, -3, 12};
  dt_puthdr(kFirst, fields);
  EXPECT_EQ(word(kFirst), 0xD9FD000Cu);
  int32_t back[6];
  dt_hdrbits(kFirst, back);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], fields[i]) << i;
  struct Case {
    int32_t kind, number, status;
  } cases[] = {{1, 1, 0},   {1, 5, 0},   {1, 0, 2},  {1, 6, 2}, {2, 0, 0},
               {2, 120, 0}, {2, 121, 2}, {2, -1, 2}, {3, 1, 1}};
  for (const Case& c : cases) {
    int32_t st = -1;
    dt_colnumchk(c.kind, c.number, 0, st);
    EXPECT_EQ(st, c.status) << c.kind << " " << c.number;
  }
}

}  // namespace
