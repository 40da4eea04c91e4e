// A test drawing in the record buffer: elements written as big-endian words from the
// element area's first position on, their reals from a hexadecimal encoder of the test's
// own, and the import's state areas at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/common/dtrptline.h"
#include "datatran/dt_fixture.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "model/symref.h"
#include "support/elstore_fixture.h"

namespace dtimp_test {

constexpr int32_t kFirst = 28;

// One-word hexadecimal real of the given sign, exponent field and 24-bit fraction.
constexpr uint32_t hfp1(uint32_t sign, uint32_t exp, uint32_t frac) {
  return (sign << 31) | (exp << 24) | (frac & 0xFFFFFFu);
}

// Two-word hexadecimal real of a double whose value has a 56-bit fraction: (high, low).
inline std::pair<uint32_t, uint32_t> hfp2(double x) {
  if (x == 0.0) return {0, 0};
  const uint32_t sign = std::signbit(x) ? 1u : 0u;
  double a = std::fabs(x);
  int32_t e = 64;
  while (a >= 1.0) {
    a /= 16.0;
    ++e;
  }
  while (a < 1.0 / 16.0) {
    a *= 16.0;
    --e;
  }
  const uint64_t f = static_cast<uint64_t>(std::ldexp(a, 56));
  return {(sign << 31) | (static_cast<uint32_t>(e) << 24) | static_cast<uint32_t>(f >> 32),
          static_cast<uint32_t>(f & 0xFFFFFFFFu)};
}

inline uint32_t hdr(int32_t vis, int32_t sub, int32_t kind, int32_t layer, int32_t len) {
  const int32_t d[4] = {vis, sub, kind, layer};
  return static_cast<uint32_t>(dt_hdrword(d, len));
}

// Words of the buffer, read as the import reads them.
inline uint32_t word(int32_t pos) {
  int32_t v = 0;
  dt_getwords(pos, 1, -1, &v);
  return static_cast<uint32_t>(v);
}
inline void setword(int32_t pos, uint32_t w) {
  const int32_t v = static_cast<int32_t>(w);
  dt_putwords(pos, 1, -1, &v);
}

struct Writer {
  int32_t pos = kFirst;
  int32_t raw(uint32_t w) {
    setword(pos, w);
    return pos++;
  }
  // An element with its header (length 1 + data words unless len is given); its position.
  int32_t elem(int32_t sub, int32_t kind, int32_t layer, std::initializer_list<uint32_t> data,
               int32_t len = -1, int32_t vis = 0) {
    const int32_t at = pos;
    raw(hdr(vis, sub, kind, layer, len < 0 ? static_cast<int32_t>(data.size()) + 1 : len));
    for (uint32_t w : data) raw(w);
    return at;
  }
  int32_t elemv(int32_t sub, int32_t kind, int32_t layer, const std::vector<uint32_t>& data) {
    const int32_t at = pos;
    raw(hdr(0, sub, kind, layer, static_cast<int32_t>(data.size()) + 1));
    for (uint32_t w : data) raw(w);
    return at;
  }
  // The precision extension of the element before: code -3 and the low words.
  int32_t ext(std::initializer_list<uint32_t> lows) {
    const int32_t at = pos;
    raw(hdr(0, 5, 15, 0, static_cast<int32_t>(lows.size()) + 2));
    raw(0xFFFD0000u);
    for (uint32_t w : lows) raw(w);
    return at;
  }
  // The precision extension of the element before that gives its data word j the low word
  // low (the words before it 0).
  int32_t ext_at(int32_t j, uint32_t low) {
    const int32_t at = pos;
    raw(hdr(0, 5, 15, 0, j + 2));
    raw(0xFFFD0000u);
    for (int32_t k = 1; k < j; ++k) raw(0);
    raw(low);
    return at;
  }
  // Ends the area: one closing word, the bounds in DTRECTAB.
  void finish() {
    raw(0);
    DTRECTAB.first = kFirst;
    DTRECTAB.arealen = pos - kFirst;
  }
};

}  // namespace dtimp_test

// The installation with its catalogues, the record buffer cleared, the import's areas at
// their start values and report mode 1.
class DtImpTest : public DtInstallTest {
 protected:
  void SetUp() override {
    copy_catalogues();
    start();
    // The symbol routines from their start state: the import's numbered instances leave the
    // resolution mode set, and the next test in the process must not inherit it.
    el_symstart();
    dt_recstart();
    dt_impstart();
    dt_convstart();
    DTCOM.onerror = 1;
    std::memset(DTCODES, 0, sizeof DTCODES);
  }
  void TearDown() override { dt_convstart(); }
  // A model in slot 1 with a root element, a main-view list and a main view; it is the
  // model being built.
  int32_t h = 0;
  ELEM_REF root{0, 0}, vlist{0, 0}, mainview{0, 0};
  void make_model() {
    store_start();
    bd_mfcastart();
    ras_statestart();
    textlib_reset();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0, idx = 0;
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    int32_t pos = 0;
    el_createfull(0, 0, mainview, pos, st);
    ASSERT_EQ(st, 0);
    DTIMP.model = h;
  }
  // The translation report written to a file of the test's own directory.
  std::string report;
  void open_report() {
    report = work.path + "/report";
    int32_t unit = FU_NOFILE, mode = 5, perm = 0700;
    ASSERT_EQ(filopn(report.c_str(), &unit, &mode, &perm), 0);
    DTRPT.report = unit;
  }
  void close_report() {
    if (DTRPT.report != 0 && DTRPT.report != FU_NOFILE) sys_close(DTRPT.report);
    DTRPT.report = 0;
  }
  // The message numbers of the report file's lines, in order.
  std::vector<int32_t> lines() const {
    std::ifstream in(report);
    std::vector<int32_t> out;
    std::string l;
    while (std::getline(in, l)) {
      const size_t p = l.find("DTR");
      if (p != std::string::npos && p + 7 <= l.size())
        out.push_back(800000 + std::stoi(l.substr(p + 3, 4)));
    }
    return out;
  }
  // The first 8 characters of the last report line.
  static std::string last() { return std::string(dt_rptlast()).substr(0, 8); }
  // A marker line, so that a test can tell whether a step wrote a line.
  static void marker() {
    char t[] = "mark";
    dt_rptval(800157, DTRPT, 0, 1, t, 4);
  }
};
