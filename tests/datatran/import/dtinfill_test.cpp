// The area fill record of the import: solid and hatched fills with their loops, the fill
// form, the loop length check at 2,500 reals, the hatch direction of the ".areafill" option,
// the settings, the rebuild status of the hatching, loops without reals, descriptions and
// loops that do not lie within the element, line font and display state of the parts.
#include "datatran/import/dtinfill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dtimp_fixture.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "regen/afrec.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

// A square loop of side a at (x, y): 8 reals.
std::vector<double> square(double x, double y, double a) {
  return {x, y, x + a, y, x + a, y + a, x, y + a};
}

struct Fill {
  int32_t font = 2, vis = 1, form = 0, pattern = 1, b = 3, c = 0, nw = 8;
  std::vector<double> reals = {0, 0, 0, 0, 1, 1};
  std::vector<std::vector<double>> loops;
  int32_t count = -1;    // loop count byte (-1: the number of loops)
  int32_t forced_n = -1;  // descriptor word count of the first loop (-1: its reals + 1)
};

class DtFill : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    DTCODES[3 * (60 - 1) + 1] = 1;
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  Writer w;
  // The record at the writer's place: description at data word 2 (offset 1).
  int32_t put(const Fill& f) {
    std::vector<uint32_t> d = {(1u << 24) | 205u};
    d.push_back(static_cast<uint32_t>(f.nw) | (static_cast<uint32_t>(f.pattern) << 16));
    const int32_t k = f.count < 0 ? static_cast<int32_t>(f.loops.size()) : f.count;
    d.push_back(static_cast<uint32_t>(k) | (static_cast<uint32_t>(f.b) << 8) |
                (static_cast<uint32_t>(f.c) << 16) | (static_cast<uint32_t>(f.form) << 24));
    for (double x : f.reals) d.push_back(r1(x));
    bool first = true;
    for (const auto& l : f.loops) {
      const int32_t n = first && f.forced_n >= 0 ? f.forced_n : static_cast<int32_t>(l.size()) + 1;
      first = false;
      d.push_back(static_cast<uint32_t>(n) | (1u << 16));
      for (double x : l) d.push_back(r1(x));
    }
    const int32_t at = w.pos;
    w.raw(hdr(f.vis, f.font, 10, 0, static_cast<int32_t>(d.size()) + 1));
    for (uint32_t x : d) w.raw(x);
    return at;
  }
  int32_t one(const Fill& f) {
    dt_recstart();
    w = Writer{};
    const int32_t p = put(f);
    w.finish();
    return p;
  }
  int32_t convert(int32_t p, ELEM_REF& ref, int32_t value = 1) {
    int32_t st = -9;
    const int32_t info[8] = {};
    dt_inareafill(value, 800086, p, info, ref, st);
    return st;
  }
  static int32_t loops_of(const ELEM_REF& af) {
    int32_t rec[8] = {};
    double v[6];
    int32_t st = 0;
    el_fillgeom(af, rec, v, st);
    return st == 0 ? af_info(rec).loops : -1;
  }
  static double angle_of(const ELEM_REF& af) {
    int32_t rec[8] = {};
    double v[6] = {};
    int32_t st = 0;
    el_fillgeom(af, rec, v, st);
    return v[3];
  }
  // The live area fills and fill parts of the model being built.
  int32_t fills_in_model() const {
    const int32_t* rec = md_recptr(h);
    int32_t n = 0;
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      const int32_t t = el_reflive(e) ? el_gettype(e) : 0;
      if (t == 3025 || t == 2010 || t == 2011 || t == 2012) ++n;
    }
    return n;
  }
  static int32_t font_of(const ELEM_REF& e) {
    ELEM_INFO hi{};
    int32_t n = 0;
    el_unpack(e, hi, n);
    return hi.w[3];
  }
};

TEST_F(DtFill, SolidFillWithTwoLoops) {
  Fill f;
  f.loops = {square(0, 0, 10), square(20, 0, 5)};
  const int32_t p = one(f);
  ELEM_REF af{0, 0};
  EXPECT_EQ(convert(p, af), 0);
  ASSERT_EQ(el_gettype(af), 3025);
  EXPECT_EQ(loops_of(af), 2);
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(af, fe, part, st);
  EXPECT_NE(fe.off, 0);
  EXPECT_EQ(part.off, 0) << "a solid fill is not hatched";
  EXPECT_EQ(font_of(af), 2);
  EXPECT_EQ(font_of(fe), 2);
  EXPECT_EQ(el_getdisp(af), 1);
  // The description: -h, 0, b, s (nw 8), h, c.
  int32_t rec[8] = {};
  double v[6];
  el_fillgeom(af, rec, v, st);
  EXPECT_EQ(rec[0], -1);
  EXPECT_EQ(rec[2], 3);
  EXPECT_EQ(rec[3], 1);
  EXPECT_EQ(rec[4], 1);
}

TEST_F(DtFill, HatchedFillAndItsPartsHiddenWithTheVisibilityBit) {
  Fill f;
  f.form = 1;
  f.vis = 0;
  f.font = 5;
  f.loops = {square(0, 0, 10)};
  const int32_t p = one(f);
  ELEM_REF af{0, 0};
  EXPECT_EQ(convert(p, af), 0);
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(af, fe, part, st);
  ASSERT_NE(part.off, 0) << "the hatching is built";
  for (const ELEM_REF& e : {af, fe, part}) {
    EXPECT_EQ(font_of(e), 5);
    EXPECT_EQ(el_getdisp(e), 0);
  }
}

TEST_F(DtFill, FormsSettingsAndLoopChecks) {
  struct Row {
    const char* what;
    Fill f;
    int32_t value, status;
    const char* line;  // first 8 characters of the last line; "" none written
    int32_t loops;     // -1: no area fill
    int32_t cause;     // the line before the last one (the loop that stopped), 0 not looked at
  };
  Fill form2;
  form2.form = 2;
  form2.loops = {square(0, 0, 1)};
  Fill long_ok, long_bad, zero, oneword, odd;
  long_ok.loops = {std::vector<double>(2500, 1.0)};
  for (size_t k = 0; k < 2500; k += 2) long_ok.loops[0][k] = static_cast<double>(k);
  long_bad.loops = {std::vector<double>(2501, 1.0)};
  zero.loops = {square(0, 0, 1)};
  zero.forced_n = 0;
  oneword.loops = {square(0, 0, 1)};
  oneword.forced_n = 1;
  odd.loops = {{0, 0, 1, 0, 1}};
  Fill unknown;  // a hatched fill of a pattern the table does not hold
  unknown.form = 1;
  unknown.pattern = 17;
  unknown.loops = {square(0, 0, 1)};
  // A fill whose loops stop early is left out whole: the loop's line, then the element's.
  const Row rows[] = {
      {"form 2", form2, 1, 100, "DTR0292W", -1, 0},
      {"setting 0", form2, 0, 100, "", -1, 0},
      {"setting 3", form2, 3, 100, "DTR0157W", -1, 0},
      {"loop of 2,501 words", long_ok, 2, 0, "", 1, 0},
      {"loop of 2,502 words", long_bad, 1, 100, "DTR0107W", -1, 800296},
      {"loop count 0", zero, 1, 100, "DTR0107W", -1, 800294},
      {"loop count 1", oneword, 1, 100, "DTR0107W", -1, 800294},
      {"odd count of reals", odd, 1, 100, "DTR0107W", -1, 800294},
      {"hatching without a pattern", unknown, 1, 100, "DTR0297W", 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t p = one(r.f);
    marker();
    const std::string mark = dt_rptlast();
    ELEM_REF af{0, 0};
    const int32_t fills = fills_in_model();
    EXPECT_EQ(convert(p, af, r.value), r.status);
    if (std::string(r.line).empty())
      EXPECT_EQ(std::string(dt_rptlast()), mark);
    else
      EXPECT_EQ(last(), r.line);
    if (r.loops < 0)
      EXPECT_EQ(af.off, 0);
    else
      EXPECT_EQ(loops_of(af), r.loops);
    if (r.cause != 0) {
      const std::vector<int32_t> l = lines();
      ASSERT_GE(l.size(), 2u);
      EXPECT_EQ(l[l.size() - 2], r.cause);
      // Nothing of the fill stays in the model.
      EXPECT_EQ(fills_in_model(), fills);
    }
  }
}

TEST_F(DtFill, HatchDirectionFromTheElementAfterTheLoops) {
  DTOPTS.areafill = 1;
  struct Row {
    bool top1;
    double a, b;
  };
  for (const Row r : {Row{true, 1, 0}, Row{false, 0, 1}, Row{false, 1, 1}}) {
    SCOPED_TRACE(r.a);
    dt_recstart();
    w = Writer{};
    Fill f;
    f.form = 1;
    f.loops = {square(0, 0, 10)};
    const int32_t p = put(f);
    if (r.top1) {
      w.elem(0, 1, 0, {r1(r.a), r1(r.b)});  // header's top byte 1: the reals follow it
    } else {
      w.elem(0, 2, 0, {r1(9), r1(9), r1(9), r1(9), r1(r.a), r1(r.b)});
    }
    w.finish();
    ELEM_REF af{0, 0};
    EXPECT_EQ(convert(p, af), 0);
    EXPECT_NEAR(angle_of(af), std::atan2(-r.a, r.b), 1e-6);  // the model keeps floats
  }
  // Without the option the record's own angle stays.
  DTOPTS.areafill = 0;
  dt_recstart();
  w = Writer{};
  Fill f;
  f.form = 1;
  f.reals = {0, 0, 0, 0.5, 1, 1};
  f.loops = {square(0, 0, 10)};
  const int32_t p = put(f);
  w.elem(0, 1, 0, {r1(1), r1(0)});
  w.finish();
  ELEM_REF af{0, 0};
  EXPECT_EQ(convert(p, af), 0);
  EXPECT_NEAR(angle_of(af), 0.5, 1e-6);
}

TEST_F(DtFill, DescriptionsAndLoopsOutsideTheElement) {
  struct Row {
    const char* what;
    int32_t offset;  // description offset d
    int32_t n;       // first loop's descriptor count
    int32_t count;   // loop count byte
  };
  const Row rows[] = {
      {"offset 0", 0, 9, 1},
      {"description past the end", 40, 9, 1},
      {"loop past the end", 1, 30, 1},
      {"more loops than the element holds", 1, 9, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fill f;
    f.loops = {square(0, 0, 1)};
    f.forced_n = r.n;
    f.count = r.count;
    const int32_t p = one(f);
    uint32_t w1 = word(p + 1);
    setword(p + 1, (w1 & 0xFFFFFFu) | (static_cast<uint32_t>(r.offset) << 24));
    ELEM_REF af{0, 0};
    EXPECT_EQ(convert(p, af), 100);
    EXPECT_EQ(last(), "DTR0107W");
    EXPECT_EQ(af.off, 0);
  }
}

TEST_F(DtFill, ThroughTheDispatcher) {
  Fill f;
  f.loops = {square(0, 0, 10)};
  const int32_t p = one(f);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(p, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ref), 3025);
}

}  // namespace
