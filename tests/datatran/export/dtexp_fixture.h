// Elements of a test model written by the export's converters: the record words read back
// and the words the test expects, from a hexadecimal encoder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfrecmake.h"
#include "tasks/geometry/edmkcurve.h"

namespace dtexp_test {

// Short (first word) and long (both words) hexadecimal reals, truncated.
inline uint32_t hs(double x) {
  return dtimp_test::hfp2(x).first;
}
inline uint32_t hl(double x) {
  return dtimp_test::hfp2(x).second;
}

inline uint32_t hdrw(int32_t flag, int32_t cls, int32_t kind, int32_t view, int32_t len) {
  const uint32_t v = static_cast<uint32_t>(view < 0 ? view + 128 : view) & 0x7Fu;
  return (static_cast<uint32_t>(flag & 1) << 31) | (static_cast<uint32_t>(cls & 7) << 28) |
         (static_cast<uint32_t>(kind & 15) << 24) | (v << 16) | static_cast<uint32_t>(len);
}

// The words of an element record: short form, or long form with the extension after the
// first words; kind 6 leaves its first word (first) and converts from the second value on.
inline std::vector<uint32_t> record(int32_t flag, int32_t cls, int32_t kind, int32_t view,
                                    const std::vector<double>& v, bool longform,
                                    uint32_t first = 0) {
  const int32_t n = static_cast<int32_t>(v.size());
  std::vector<uint32_t> w{hdrw(flag, cls, kind, view, n + 1)};
  const size_t from = kind == 6 ? 1 : 0;
  if (kind == 6) w.push_back(first);
  for (size_t k = from; k < v.size(); ++k) w.push_back(hs(v[k]));
  if (!longform) return w;
  const uint32_t m = static_cast<uint32_t>(v.size() - from);
  w.push_back(hdrw(1, 5, 15, view, static_cast<int32_t>(m) + 2));
  w.push_back(0xFFFD0300u | (m & 0xFFu));
  for (size_t k = from; k < v.size(); ++k) w.push_back(hl(v[k]));
  return w;
}

inline std::vector<uint32_t> words(int32_t from, int32_t to) {
  std::vector<uint32_t> w;
  for (int32_t p = from; p < to; ++p) w.push_back(dtimp_test::word(p));
  return w;
}

}  // namespace dtexp_test

// A model in slot 1 made current, the record buffer at its first record, the export's
// per-model words cleared, report mode 1 and a report file.
class DtExpTest : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_recmodel();
    dt_expmodel();
    DTCOM.version = 3300;
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  // An element with values in the current model: type, subtype, line font, width, colour.
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font = 0,
                int32_t width = 0, int32_t colour = 0, int32_t b2 = 0, int32_t b3 = 0) {
    const int32_t desc[8] = {type, sub, 0, font, width, colour, b2, b3};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    el_createv(desc, static_cast<int32_t>(v.size()), v.data(), 0, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static ELEM_INFO info_of(const ELEM_REF& e, int32_t& count) {
    ELEM_INFO i{};
    el_unpack(e, i, count);
    return i;
  }
};

// An independent reader of an exported model's transfer data: short hexadecimal reals,
// EBCDIC of the characters the tests use, and the layout of the front area, the record
// chain and the trailing name record.
namespace dtstream {

// A short hexadecimal real: sign, exponent of 16 biased by 64, 24-bit fraction.
inline double real(uint32_t w) {
  const double f = static_cast<double>(w & 0xFFFFFFu) / 16777216.0;
  const int32_t e = static_cast<int32_t>((w >> 24) & 0x7Fu) - 64;
  return ((w >> 31) != 0 ? -1.0 : 1.0) * f * std::pow(16.0, e);
}

// EBCDIC of blanks, digits, upper-case letters, full stop and the lower-case letters.
inline uint8_t ebcdic(char c) {
  if (c == ' ') return 0x40;
  if (c == '.') return 0x4B;
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  const bool lower = c >= 'a' && c <= 'z';
  const char u = lower ? static_cast<char>(c - 'a' + 'A') : c;
  uint8_t b = 0x6F;  // "?" for anything else
  if (u >= 'A' && u <= 'I') b = static_cast<uint8_t>(0xC1 + (u - 'A'));
  if (u >= 'J' && u <= 'R') b = static_cast<uint8_t>(0xD1 + (u - 'J'));
  if (u >= 'S' && u <= 'Z') b = static_cast<uint8_t>(0xE2 + (u - 'S'));
  return lower ? static_cast<uint8_t>(b - 0x40) : b;
}

// The words of a text of 4n characters, blank-padded, as the buffer's big-endian reader
// gives them.
inline std::vector<uint32_t> text(const std::string& s, size_t n) {
  std::string t = s;
  t.resize(4 * n, ' ');
  std::vector<uint32_t> w(n);
  for (size_t k = 0; k < n; ++k)
    for (size_t b = 0; b < 4; ++b) w[k] = (w[k] << 8) | ebcdic(t[4 * k + b]);
  return w;
}

inline uint32_t bswap(uint32_t w) {
  return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

// Follows the record lengths from position from: the positions of the records' header
// words, up to the first zero word (the end words) or to limit.
inline std::vector<int32_t> chain(int32_t from, int32_t limit) {
  std::vector<int32_t> at;
  for (int32_t p = from; p <= limit;) {
    const uint32_t h = dtimp_test::word(p);
    if (h == 0) break;
    at.push_back(p);
    const int32_t len = static_cast<int32_t>(h & 0xFFFFu);
    if (len == 0) break;
    p += len;
  }
  return at;
}

}  // namespace dtstream
namespace dtexp_test {

// One segment of a curve chain: start tangent, the four middle values, end tangent, end
// point.
struct Seg {
  double st[2];
  double mid[4];
  double et[2];
  double end[2];
};

// A composite curve (3011/1) whose value member holds the chain of segments from start, and
// a conic piece (12/2) over the whole chain related to it.
inline void make_chain(const double* start, const std::vector<Seg>& segs, ELEM_REF& curve,
                       ELEM_REF& piece) {
  int32_t rec = 0, st = 0;
  mf_upg_txt(3011, 1, 10, rec, curve, st);
  ASSERT_EQ(st, 0);
  ed_mkinst(curve, 2, 0, start, st);
  ASSERT_EQ(st, 0);
  for (size_t k = 0; k < segs.size(); ++k) {
    const Seg& s = segs[k];
    const double v[10] = {s.st[0],  s.st[1], s.mid[0], s.mid[1], s.mid[2],
                          s.mid[3], s.et[0], s.et[1],  s.end[0], s.end[1]};
    ed_mkinst(curve, 10, static_cast<int32_t>(2 + 10 * k), v, st);
    ASSERT_EQ(st, 0);
  }
  const int32_t desc[8] = {12, 2, 1, 0, 0, 0, 0, 0};
  const double pv[5] = {1.0, 0.0, static_cast<double>(segs.size()), 1.0, 0.0};
  int32_t id = 0;
  el_newrec(desc, 5, pv, id, piece, st);
  ASSERT_EQ(st, 0);
  el_insrels(curve, 1, 1, &piece, st);
  ASSERT_EQ(st, 0);
}

// The live elements of model h.
inline int32_t live_elements(int32_t h) {
  const int32_t* rec = md_recptr(h);
  int32_t n = 0;
  for (int32_t off = 1; off <= rec[MR_ELEMEND] - EL_HDRWORDS; off += EL_HDRWORDS)
    if (el_reflive(ELEM_REF{h, off})) ++n;
  return n;
}

// A text element of kind sub holding s at (x, y) with the attribute words a: the units of a
// 16-bit string, or the bytes of a narrow one.
template <typename Chars>
inline ELEM_REF make_text(int32_t sub, const Chars& s, double x, double y,
                          std::span<const int32_t, TXT_ATTRWORDS> a) {
  std::vector<TEXT16> t;
  for (const auto c : s)
    t.push_back(TEXT16::of(sizeof c == 1 ? static_cast<uint8_t>(c) : static_cast<uint16_t>(c)));
  t.push_back(TX_END);
  const double o[2] = {x, y};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  txt_mkrecord(sub, o, a, static_cast<int32_t>(2 * s.size()), t.data(), e, st);
  EXPECT_EQ(st, 0);
  return e;
}

// A dimension text (1002/10) of the string at the point, character height 2.0.
inline ELEM_REF make_dimtext(const std::u16string& s, double x, double y) {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 2.0f);
  return make_text(10, s, x, y, a);
}

// A text element holding s at (x, y) with the attribute record a.
inline ELEM_REF text_elem(const std::string& s, double x, double y, const TXT_ATTRW& a) {
  return make_text(1, s, x, y, a);
}

// The whole text of a file.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A group of the type and subtype with the members in order.
inline ELEM_REF group_of(int32_t type, int32_t sub, const std::vector<ELEM_REF>& m) {
  ELEM_REF g{0, 0};
  int32_t st = -1;
  el_mkelem(type, sub, static_cast<int32_t>(m.size()), 0, g, st);
  EXPECT_EQ(st, 0);
  el_insrels(g, static_cast<int32_t>(m.size()), 0, m.data(), st);
  EXPECT_EQ(st, 0);
  return g;
}

}  // namespace dtexp_test

// A new drawing "DRAW" in slot 1 made current (its main view "PV" with view element,
// transformation and current view, and its attribute control element), the record buffer at
// its first record, the export's per-model words cleared, report mode 1 and a report file.
class DtExpDrawing : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    store_start();
    char name[21] = {};
    std::memset(name, ' ', 20);
    std::memcpy(name, "DRAW", 4);
    int32_t st = 0;
    mf_readdrw(1, 0, name, st);
    ASSERT_EQ(st, 0);
    md_select(1);
    dt_recmodel();
    dt_expmodel();
    DTCOM.version = 3300;
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  // The record code of a record kind for this version (code column 3).
  static void code_of(int32_t kind, int32_t code) { DTCODES[3 * kind - 1] = code; }
  // The whole text of the report file.
  std::string report_text() const { return dtexp_test::file_text(report); }
  const int32_t h = 1;
};
