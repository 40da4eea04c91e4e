// The dimension pass of the import over dimensions made by the engine's own builder and then
// changed as a host drawing draws them: which dimensions are rebuilt, what of the host's
// drawing they keep, the deletion and report of one that cannot be rebuilt, the stop, the
// datum steps, and the selection context after every outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "annotation/dimbuild.h"
#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/blkall.h"
#include "base/fileunit.h"
#include "base/units.h"
#include "datatran/common/dtrptline.h"
#include "datatran/import/dtdimpass.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/model_checker.h"
#include "ui/cstab.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DtInDims : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    cs_txtcodes();
    drwunits.upi = 1.0;
    drwunits.pttol = 0.0001;
    depth = ctx_stack.top;
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  int32_t depth = 0;

  // A dimension as the builder makes it from a description.
  static ELEM_REF built(int32_t type, int32_t kind, std::vector<double> desc) {
    return dm_built(type, kind, std::move(desc));
  }
  // A parallel dimension of the vertical line from (0, 0) to (0, 10): its dimension line
  // at x = 3 in two pieces around the text at (3, 5), extension lines at y = 0 and y = 10.
  ELEM_REF vertical(int32_t type = 3016, int32_t kind = 3) {
    return built(type, kind, {3, 5, 10, 0, 0, 0, 10, -1, 0});
  }
  // A horizontal datum at y = 5 whose datum line x = 8 runs from (8, 12) to (8, 3).
  ELEM_REF datum(int32_t type = 3015) {
    const ELEM_REF d = built(type, 4, {3, 5, 10, 0, 0, 0, 10, 0, 1});
    member(d, 2, 4, {1, 0, 8, -12, -3});
    return d;
  }
  ELEM_REF member(const ELEM_REF& d, int32_t type, int32_t sub, std::vector<double> v) {
    const int32_t w[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = -1;
    el_newrec(w, 5, v.data(), id, e, st);
    EXPECT_EQ(st, 0);
    el_insrels(d, 1, 10000, &e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static void unmember(const ELEM_REF& d, const ELEM_REF& m) {
    int32_t st = -1;
    el_delmember(d, m, st);
    ASSERT_EQ(st, 0);
    el_delete(m, st);
  }
  static ELEM_REF part(const ELEM_REF& d, int32_t role) { return dm_part(d, role); }
  static std::vector<int32_t> parts(const ELEM_REF& d) {
    ELEM_REF p[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(d, p, st);
    std::vector<int32_t> v;
    for (const ELEM_REF& e : p) v.push_back(e.off);
    return v;
  }
  static std::vector<double> vals(const ELEM_REF& e) { return dm_vals(e); }
  static void put(const ELEM_REF& e, std::vector<double> v) { el_putpts(e, 5, 0, v.data()); }
  static std::vector<int32_t> entry105(const ELEM_REF& d) {
    int32_t w[8] = {}, form = 0, nread = 0, st = 0;
    el_propget(d, 105, 0, 8, 0, form, w, nread, st);
    if (st != 0) return {};
    return std::vector<int32_t>(w, w + nread);
  }
  static std::vector<double> text_at(const ELEM_REF& d) {
    int32_t types[2] = {0, 0}, bytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    txt_query(1, part(d, DIMP_TEXT), types, pts, nullptr, bytes, {}, st);
    return {pts[0], pts[1]};
  }
  static int32_t text_angle(const ELEM_REF& d) {
    int32_t types[2] = {0, 0}, bytes = 0, st = 0, attrs[TXT_ATTRWORDS] = {};
    txt_query(2, part(d, DIMP_TEXT), types, nullptr, attrs, bytes, {}, st);
    return attrs[5];
  }
  static void set_text_angle(const ELEM_REF& d, int32_t angle) {
    const ELEM_REF t = part(d, DIMP_TEXT);
    std::vector<TEXT16> s(TXT_TEXTMAX + 1, TEXT16::of(0));
    double at[TXT_QPOINTS] = {};
    int32_t attrs[TXT_ATTRWORDS] = {}, type = 0, bytes = 0, st = -1;
    txt_settext(0, t, type, at, attrs, bytes, s.data(), st);
    ASSERT_EQ(st, 0);
    attrs[5] = angle;
    const int32_t types[2] = {1002, 10};
    txt_modtxent(0, t, types, at, attrs, 0, s.data(), st);
    ASSERT_EQ(st, 0);
  }
  // The pass, with the selection context checked after it.
  int32_t run() {
    int32_t st = -9;
    dt_indims(st);
    EXPECT_EQ(ctx_stack.top, depth) << "the selection context is the caller's again";
    return st;
  }
  static void near(const std::vector<double>& got, const std::vector<double>& want, double e,
                   const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], want[k], e) << what << " " << k;
  }
};

TEST_F(DtInDims, AModelWithoutDimensionsIsLeftAsItWas) {
  const int32_t w[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  const double v[5] = {0, 1, 2, 0, 5};
  ELEM_REF l{0, 0};
  int32_t id = 0, st = -1;
  el_newrec(w, 5, v, id, l, st);
  const int32_t live = tm_livecount(h);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tm_livecount(h), live);
  near(vals(l), {0, 1, 2, 0, 5}, 0.0, "line");
}

// Types 3016 with kinds 4 to 6 and 3022 with the keep mark are not rebuilt: their members
// stay, the extension lines as the host drew them, the display state given to every member;
// the keep mark ends at 0. Without the mark a 3022 is rebuilt (new members).
TEST_F(DtInDims, DatumsOfType3016AndKept3022AreNotRebuilt) {
  const ELEM_REF d16 = built(3016, 4, {3, 5, 10, 0, 0, 0, 10, 0, 1});
  const ELEM_REF kept = vertical(3022), rebuilt = vertical(3022);
  el_setw4lo(1, kept);
  put(part(d16, DIMP_WIT1), {1, 0, 0, -11, -4});
  el_setattrs(2, d16);
  const std::vector<int32_t> before16 = parts(d16), beforek = parts(kept), beforer = parts(rebuilt);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(parts(d16), before16);
  near(vals(part(d16, DIMP_WIT1)), {1, 0, 0, -11, -4}, 1e-12, "host's extension line");
  for (int32_t off : parts(d16)) {
    if (off == 0) continue;
    EXPECT_EQ(el_getdisp(ELEM_REF{h, off}), 2) << off;
  }
  EXPECT_EQ(parts(kept), beforek);
  EXPECT_EQ(el_getw4lo(kept), 0);
  EXPECT_NE(parts(rebuilt)[DIMP_LINE], beforer[DIMP_LINE]);
  EXPECT_EQ(md_check(h), "");
}

// A 3021 with a part 7 is not rebuilt, and as a curve dimension keeps its text angle; one
// without parts 7 and 8 is rebuilt and its text reads horizontally.
TEST_F(DtInDims, CurveDimensionsWithAndWithoutALeader) {
  const ELEM_REF plain = built(3021, 11, {7, 7, 15.7, 10, 0, 0, 10, 0, 0});
  const ELEM_REF led = built(3021, 11, {7, 7, 15.7, 10, 0, 0, 10, 0, 0});
  member(led, 2, 4, {0, 1, 7, 0, 3});
  set_text_angle(plain, 450);
  set_text_angle(led, 450);
  const std::vector<int32_t> beforep = parts(plain), beforel = parts(led);
  EXPECT_EQ(run(), 0);
  EXPECT_NE(parts(plain)[DIMP_LINE], beforep[DIMP_LINE]);
  EXPECT_EQ(text_angle(plain), 0);
  EXPECT_EQ(parts(led), beforel);
  EXPECT_EQ(text_angle(led), 450);
}

// A dimension the builder cannot rebuild (status 9: an extension line is missing) is
// deleted and named; the next one, a datum that is not rebuilt, stays; the pass ends 100.
TEST_F(DtInDims, ADimensionThatCannotBeRebuiltIsDeletedAndNamed) {
  const ELEM_REF bad = vertical();
  unmember(bad, part(bad, DIMP_WIT2));
  const ELEM_REF next = built(3016, 4, {3, 5, 10, 0, 0, 0, 10, 0, 1});
  EXPECT_EQ(run(), 100);
  EXPECT_FALSE(el_reflive(bad));
  EXPECT_TRUE(el_reflive(next));
  EXPECT_EQ(lines(), (std::vector<int32_t>{800334, 800364}));
  EXPECT_EQ(last(), "DTR0364W");
  EXPECT_NE(std::string(dt_rptlast()).find("Parallel"), std::string::npos) << dt_rptlast();
  EXPECT_EQ(md_check(h), "");
}

// A deletion followed by a rebuild that fails otherwise (the model size limit): -1, the
// deleted one gone and the other left as it was.
TEST_F(DtInDims, AStopAfterADeletionReturnsMinusOne) {
  const ELEM_REF bad = vertical();
  unmember(bad, part(bad, DIMP_WIT2));
  const ELEM_REF later = vertical();
  const std::vector<int32_t> before = parts(later);
  int32_t size = 0;
  mf_walksize(size);  // the model's size is counted
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  mf_ca.w[MF_CA_SIZELIM] = 1;
  const int32_t st = run();
  mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
  mf_ca.w[MF_CA_KINDMASK1] &= ~2;
  EXPECT_EQ(st, -1);
  EXPECT_FALSE(el_reflive(bad));
  EXPECT_EQ(parts(later), before);
}

// Kind 3 keeps the host's extension lines over the rebuild; kind 7 keeps what the builder
// makes of them (a twin rebuilt by the builder alone shows that).
TEST_F(DtInDims, ExtensionLinesOfTheHostExceptForKindSeven) {
  // The host drew the second extension line the other way round and shorter.
  const std::vector<double> host = {0, -1, -10, -2.5, -0.5};
  std::vector<double> builders;
  {
    const ELEM_REF twin = vertical(3016, 7);
    put(part(twin, DIMP_WIT2), host);
    double P[2] = {3, 5}, was[2] = {};
    int32_t st = -1;
    dim_build(2, twin, P, was, st);
    ASSERT_EQ(st, 0);
    builders = vals(part(twin, DIMP_WIT2));
    el_delete(twin, st);
  }
  EXPECT_NE(builders[1], host[1]);
  const ELEM_REF k3 = vertical(3016, 3), k7 = vertical(3016, 7);
  put(part(k3, DIMP_WIT2), host);
  put(part(k7, DIMP_WIT2), host);
  EXPECT_EQ(run(), 0);
  near(vals(part(k3, DIMP_WIT2)), host, 1e-12, "kind 3");
  near(vals(part(k7, DIMP_WIT2)), builders, 1e-4, "kind 7");
}

// A two-piece dimension line that an extension line misses: the pieces stay as drawn, the
// entry (n, 1, 1) is written and that extension line is blanked while the other is shown.
// Type 3015 only gets the entry.
TEST_F(DtInDims, AMissedExtensionLineIsRecordedAndBlanked) {
  struct Row {
    int32_t type, which;
    std::vector<double> line;
    int32_t disp1, disp2;
  };
  const Row rows[] = {
      {3016, 1, {0, 1, -1, 0, 3.09}, 0, 1},
      {3016, 2, {0, 1, 11, 0, 3.09}, 1, 0},
      {3015, 1, {0, 1, -1, 0, 3.09}, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " line " << r.which);
    const ELEM_REF d = vertical(r.type);
    put(part(d, r.which == 1 ? DIMP_WIT1 : DIMP_WIT2), r.line);
    const std::vector<double> p1 = vals(part(d, DIMP_LINE)), p2 = vals(part(d, DIMP_END1));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(entry105(d), (std::vector<int32_t>{r.which, 1, 1}));
    near(vals(part(d, DIMP_LINE)), p1, 1e-12, "first piece");
    near(vals(part(d, DIMP_END1)), p2, 1e-12, "second piece");
    EXPECT_EQ(el_getdisp(part(d, DIMP_WIT1)), r.disp1);
    EXPECT_EQ(el_getdisp(part(d, DIMP_WIT2)), r.disp2);
    int32_t st = 0;
    el_delete(d, st);
  }
  // Both lines at the pieces' ends: no entry.
  const ELEM_REF d = vertical();
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(entry105(d).empty());
}

// A radius whose text stands right of its stored centre but left of the imported corner of
// leader and shoulder keeps that side: after the pass the corner is still right of the
// text. Without the imported corner beyond the text the builder's side stands.
TEST_F(DtInDims, TheSideOfARadiusTextFollowsTheImportedCorner) {
  const ELEM_REF mirrored = built(3016, 9, {14, 3, 5, 5, 0, 0, 0, 5});
  const ELEM_REF plain = built(3016, 9, {14, 3, 5, 5, 0, 0, 0, 5});
  const double n = std::hypot(16.0, 3.0);
  put(part(mirrored, DIMP_LEADER1), {-3 / n, 16 / n, 0, 0, n});  // corner (16, 3)
  EXPECT_EQ(run(), 0);
  auto far_x = [&](const ELEM_REF& d) {
    const std::vector<double> v = vals(part(d, DIMP_LEADER1));
    return std::max(v[0] * v[2] + v[1] * v[3], v[0] * v[2] + v[1] * v[4]);
  };
  EXPECT_GT(far_x(mirrored), text_at(mirrored)[0] + 1.0);
  EXPECT_LT(far_x(plain), text_at(plain)[0]);
  EXPECT_NEAR(text_at(mirrored)[0], 14.0, 0.5) << "the text stays on the host's side";
}

// A radius or diameter of type 3016 as the engine builds it, about the circle of centre
// (0, 0) and radius 2, comes through the pass as it was: its leader starts on the circle on
// a line through the centre and runs to the corner of its shoulder, which lies at the
// text's height and has a length; the leader runs through the centre when it was built so.
TEST_F(DtInDims, ARadialDimensionOfTheBuilderMeasuresWhatItMeasured) {
  struct Case {
    int32_t kind;
    double tx, ty;
    double reversed;
  };
  const Case cases[] = {{9, 5, 3, 0}, {9, -5, 3, 0}, {9, 0.5, 0.7, 0},
                        {9, 5, 3, 1}, {10, 5, 3, 0}, {10, -4, -3, 0}};
  const double r = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.tx * 10 + c.reversed);
    const double value = c.kind == 9 ? r : 2 * r;
    const ELEM_REF d = built(3016, c.kind, {c.tx, c.ty, value, c.reversed, 0.5, 0, 0, r, 1});
    const std::vector<double> leader0 = vals(part(d, DIMP_LEADER1));
    const std::vector<double> shoulder0 = vals(part(d, DIMP_LEADER2));
    EXPECT_EQ(run(), 0);
    const ELEM_REF ldr = part(d, DIMP_LEADER1), sh = part(d, DIMP_LEADER2);
    ASSERT_NE(ldr.off, 0);
    ASSERT_NE(sh.off, 0);
    const std::vector<double> l = vals(ldr), s = vals(sh);
    const auto at = [](const std::vector<double>& v, double t) {
      return std::vector<double>{v[0] * v[2] + v[1] * t, v[1] * v[2] - v[0] * t};
    };
    const std::vector<double> start = at(l, l[3]), corner = at(l, l[4]);
    EXPECT_NEAR(std::hypot(start[0], start[1]), r, 1e-6) << "the leader starts on the circle";
    EXPECT_NEAR(l[2], 0.0, 1e-9) << "on a line through the centre";
    const double tc = 0.0;  // the centre's parameter along the leader
    EXPECT_EQ(std::min(l[3], l[4]) < tc && tc < std::max(l[3], l[4]), c.reversed == 1.0);
    EXPECT_GT(std::fabs(l[4] - l[3]), 0.1) << "the leader has a length";
    const std::vector<double> s1 = at(s, s[3]), s2 = at(s, s[4]);
    near(s1, corner, 1e-6, "the shoulder starts at the leader's corner");
    EXPECT_NEAR(s1[1], c.ty, 1e-6);
    EXPECT_NEAR(s2[1], c.ty, 1e-6);
    EXPECT_GT(std::fabs(s[4] - s[3]), 0.1) << "the shoulder has a length";
    near(l, leader0, 1e-6, "the leader as built");
    near(s, shoulder0, 1e-6, "the shoulder as built");
    double v = 0.0;
    int32_t form = 0, n = 0, st = 0;
    el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, n, st);
    EXPECT_NEAR(v, value, 1e-9);
  }
  EXPECT_EQ(md_check(h), "");
}

// A horizontal datum whose dimension line has end parameters 0.00005 apart has no length:
// it is laid at right angles to the first extension line through the datum line's start
// (8, 12). At 0.0002 apart the line keeps its own direction.
TEST_F(DtInDims, ADatumLineOfNoLength) {
  const ELEM_REF none = datum(), some = datum();
  put(part(none, DIMP_LINE), {0, 1, 5, 0, 0.00005});
  put(part(some, DIMP_LINE), {0, 1, 5, 0, 0.0002});
  EXPECT_EQ(run(), 0);
  const std::vector<double> v = vals(part(none, DIMP_LINE));
  near({v[0], v[1], v[2], v[3] - v[4]}, {0, -1, -12, 0}, 1e-9, "no length");
  EXPECT_NEAR(v[3], -8.0, 1e-9);
  const std::vector<double> w = vals(part(some, DIMP_LINE));
  EXPECT_NEAR(w[0], 0.0, 1e-12);
  EXPECT_NEAR(w[1], 1.0, 1e-12);
  // The datum lines are gone, the extension line ends on the text's line.
  EXPECT_EQ(part(none, DIMP_LEADER1).off, 0);
}

// The placement record of the datum reset starts at zeros: the first datum's text goes to
// (0, 0); the next one gets what the first left (its text x and y, the angle pi/2, 0), so
// its text goes to (pi/2, 0). Each then gets its extension line to its own text's height.
TEST_F(DtInDims, TheFirstDatumsPlacementRecordStartsAtZeros) {
  const ELEM_REF first = datum(), second = datum();
  EXPECT_EQ(run(), 0);
  near(text_at(first), {0.0, 0.0}, 1e-9, "first");
  near(text_at(second), {kPi / 2, 0.0}, 1e-6, "second");
  const std::vector<double> e = vals(part(first, DIMP_WIT1));
  EXPECT_NEAR(std::fabs(e[0]), 1.0, 1e-9) << "at right angles to the dimension line";
}

// The radius text correction refuses a point at the centre of its arc piece.
TEST_F(DtInDims, TheRadiusTextCorrectionRefusesThePointAtTheCentre) {
  const ELEM_REF d = built(3021, 11, {7, 7, 15.7, 10, 0, 0, 10, 0, 0});
  unmember(d, part(d, DIMP_TEXT));
  const std::vector<int32_t> before = parts(d);
  double p[2] = {0.0, 0.0}, c[2] = {1.0, 2.0};
  int32_t st = -1;
  dt_dimradtext(d, p, c, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(parts(d), before);
  near({c[0], c[1]}, {1.0, 2.0}, 0.0, "centre");
}

}  // namespace

namespace {

// Members the pass reads without the host drawing having to give them: without a text a
// dimension is not rebuilt but keeps its record of a missed extension line; without an
// extension line the two-piece check is left out; a datum without a text keeps its reset
// but gets no new extension lines; a datum with only a part 8 is left alone.
TEST_F(DtInDims, MissingMembersSkipTheStepsThatNeedThem) {
  const ELEM_REF notext = vertical();
  put(part(notext, DIMP_WIT1), {0, 1, -1, 0, 3.09});
  unmember(notext, part(notext, DIMP_TEXT));
  const std::vector<int32_t> kept = parts(notext);
  const ELEM_REF nowit = vertical(3015);
  unmember(nowit, part(nowit, DIMP_WIT2));
  put(part(nowit, DIMP_WIT1), {0, 1, -1, 0, 3.09});
  const ELEM_REF dnotext = datum();
  const std::vector<double> wit = vals(part(dnotext, DIMP_WIT1));
  unmember(dnotext, part(dnotext, DIMP_TEXT));
  const ELEM_REF d8 = built(3015, 4, {3, 5, 10, 0, 0, 0, 10, 0, 1});
  member(d8, 2, 5, {1, 0, 8, -12, -3});
  const std::vector<int32_t> kept8 = parts(d8);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(parts(notext), kept);
  EXPECT_EQ(entry105(notext), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(el_getdisp(part(notext, DIMP_WIT1)), 0);
  EXPECT_TRUE(entry105(nowit).empty());
  EXPECT_EQ(part(dnotext, DIMP_LEADER1).off, 0) << "reset";
  near(vals(part(dnotext, DIMP_WIT1)), wit, 1e-12, "extension line");
  EXPECT_EQ(parts(d8), kept8);
  EXPECT_EQ(md_check(h), "");
}

}  // namespace
