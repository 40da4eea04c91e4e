// Rebuilding a dimension around its moved value text: inside or outside for type 3016 by
// kind, the leader and extension of a text outside, the carried attributes, the merge into
// the old element, and what every failure leaves behind.
#include "annotation/dimbuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/dimregen.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Member {
  int32_t off, type, sub;
};

}  // namespace

class DimBuild : public DimLangModel {
 protected:

  // A dimension with its value text, built as the regeneration builds one.
  static ELEM_REF built(int32_t type, int32_t kind, std::vector<double> desc) {
    return dm_built(type, kind, std::move(desc));
  }

  static std::vector<Member> members_of(const ELEM_REF& d) {
    std::vector<Member> v;
    const DIM_MEMBERS m = dim_members(d);
    for (int32_t k = 0; k < m.count; ++k) {
      if (m.slot[k] == 0) continue;
      const ELEM_REF e{d.hdl, m.slot[k]};
      v.push_back(Member{m.slot[k], el_gettype(e), el_getsubtype(e)});
    }
    return v;
  }
  static int32_t count_of(const ELEM_REF& d, int32_t type, int32_t sub) {
    int32_t n = 0;
    for (const Member& m : members_of(d)) n += m.type == type && m.sub == sub ? 1 : 0;
    return n;
  }
  static ELEM_REF part(const ELEM_REF& d, int32_t role) { return dm_part(d, role); }
  static std::vector<double> vals(const ELEM_REF& e) { return dm_vals(e); }
  static void text_at(const ELEM_REF& d, double* p) {
    int32_t types[2] = {0, 0}, bytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    txt_query(1, part(d, DIMP_TEXT), types, pts, nullptr, bytes, {}, st);
    p[0] = pts[0], p[1] = pts[1];
  }
  static std::vector<int32_t> sub(const ELEM_REF& e, int32_t code) {
    int32_t w[8] = {}, form = 0, nread = 0, st = 0;
    el_propget(e, code, 0, 8, 0, form, w, nread, st);
    if (st != 0) return {};
    return std::vector<int32_t>(w, w + nread);
  }
  // The point of a line's values at parameter t.
  static void at(const std::vector<double>& v, double t, double* p) {
    p[0] = v[2] * v[0] + t * v[1];
    p[1] = v[2] * v[1] - t * v[0];
  }

  // A parallel dimension of the vertical line from (0, 0) to (0, 10), its dimension line
  // at x = 3.
  ELEM_REF vertical(int32_t type = 3016) { return built(type, 3, {3, 5, 10, 0, 0, 0, 10, -1, 0}); }
};

// Type 3015 and 3016 with the point inside: no leader or extension, the text at the point.
TEST_F(DimBuild, InsideTheTextGoesToThePoint) {
  for (int32_t type : {3015, 3016, 3020, 3022}) {
    SCOPED_TRACE(type);
    const ELEM_REF d = vertical(type);
    double P[2] = {3.0, 7.0}, was[2] = {0.0, 0.0};
    int32_t st = -1;
    dim_build(-2, d, P, was, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count_of(d, 2, 5), 0);
    EXPECT_EQ(count_of(d, 2, 12), 0);
    double t[2];
    text_at(d, t);
    EXPECT_NEAR(t[1], 7.0, 1e-3);
    EXPECT_NEAR(was[1], 5.0, 1e-3) << "the text point before the move";
    EXPECT_EQ(md_check(h), "");
  }
  // Type 3015 with the point far beyond the witness lines: still no leader.
  const ELEM_REF d = vertical(3015);
  double P[2] = {5.0, 14.0}, was[2] = {};
  int32_t st = -1;
  dim_build(-2, d, P, was, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(count_of(d, 2, 5), 0);
  EXPECT_EQ(count_of(d, 2, 12), 0);
}

// Type 3016 beyond the second witness line: a leader (2/5) from the horizontal's crossing
// with the extended dimension line to the point, and an extension (2/12) from the nearer
// end of the dimension line to that crossing.
TEST_F(DimBuild, BeyondTheSecondWitnessLineALeaderAndAnExtension) {
  const ELEM_REF d = vertical();
  double P[2] = {5.0, 14.0}, was[2] = {};
  int32_t st = -1;
  dim_build(-2, d, P, was, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(count_of(d, 2, 5), 1);
  ASSERT_EQ(count_of(d, 2, 12), 1);
  const ELEM_REF leader = part(d, DIMP_LEADER2);
  const ELEM_REF ext = part(d, DIMP_END2);
  ASSERT_EQ(el_getsubtype(leader), 5);
  ASSERT_EQ(el_getsubtype(ext), 12);
  const std::vector<double> lv = vals(leader), ev = vals(ext);
  double a[2], b[2];
  at(lv, lv[3], a);
  at(lv, lv[4], b);
  EXPECT_NEAR(a[0], 3.0, 1e-4);
  EXPECT_NEAR(a[1], 14.0, 1e-4);
  // The fit to the text stops the leader at the text's box, short of the point.
  EXPECT_GT(b[0], 3.0);
  EXPECT_LE(b[0], 5.0 + 1e-4);
  EXPECT_NEAR(b[1], 14.0, 1e-4);
  at(ev, ev[3], a);
  at(ev, ev[4], b);
  EXPECT_NEAR(a[0], 3.0, 1e-4);
  EXPECT_NEAR(a[1], 10.0, 1e-4);
  EXPECT_NEAR(b[0], 3.0, 1e-4);
  EXPECT_NEAR(b[1], 14.0, 1e-4);
  EXPECT_EQ(md_check(h), "");
  // The regeneration of a dimension with only its text leader rebuilds it through the
  // rebuild at the text point: the same pieces again.
  el_linkvset(3, DIMSR_VS_MEASURED, d, 1, 0, std::vector<ELEM_REF>{segment(0, 0, 0, 10)}.data(),
              st);
  ASSERT_EQ(st, 0);
  el_set34010(d, 1, 2, st);
  std::vector<std::vector<double>> before;
  for (const Member& m : members_of(d))
    if (m.type == 2) before.push_back(vals(ELEM_REF{h, m.off}));
  dim_regen(d, st);
  ASSERT_EQ(st, 0);
  std::vector<std::vector<double>> after;
  for (const Member& m : members_of(d))
    if (m.type == 2) after.push_back(vals(ELEM_REF{h, m.off}));
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(before[i][k], after[i][k], 2e-4) << i << " " << k;
  EXPECT_EQ(count_of(d, 2, 5), 1);
  EXPECT_EQ(count_of(d, 2, 12), 1);
}

// A horizontal dimension line (kind 1) keeps the text inside even beyond the witness
// lines; a slanted one whose horizontal through the point meets it between its ends
// cannot have a leader (9, the dimension unchanged).
TEST_F(DimBuild, InsideOrOutsideByTheDimensionLine) {
  {
    SCOPED_TRACE("horizontal dimension line");
    const ELEM_REF d = built(3016, 1, {5, 3, 10, 0, 0, 10, 0, 0, 1});
    double P[2] = {15.0, 3.0}, was[2] = {};
    int32_t st = -1;
    dim_build(-2, d, P, was, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count_of(d, 2, 5), 0);
    double t[2];
    text_at(d, t);
    EXPECT_NEAR(t[0], 15.0, 1e-3);
  }
  {
    SCOPED_TRACE("the horizontal meets the slanted line between its ends");
    const double s = std::sqrt(0.5);
    const ELEM_REF d = built(3016, 3, {3, 7, 14.142135623730951, 0, 0, 10, 10, -s, s});
    const std::vector<Member> before = members_of(d);
    double t0[2];
    text_at(d, t0);
    double P[2] = {14.0, 8.0}, was[2] = {};
    int32_t st = -1;
    dim_build(-2, d, P, was, st);
    EXPECT_EQ(st, 9);
    const std::vector<Member> after = members_of(d);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].off, before[i].off);
    double t[2];
    text_at(d, t);
    EXPECT_NEAR(t[0], t0[0], 1e-6);
    EXPECT_NEAR(t[1], t0[1], 1e-6);
    EXPECT_EQ(md_check(h), "");
  }
}

// An angle dimension of type 3016 with the text beyond the arc's end angle: the extension
// arc runs from the end angle to the leader's point on the circle.
TEST_F(DimBuild, AngleBeyondItsEndAngle) {
  const ELEM_REF d = built(3016, 8, {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2});
  ASSERT_NE(d.off, 0);
  double P[2] = {-3.0, 2.0}, was[2] = {};
  int32_t st = -1;
  dim_build(-2, d, P, was, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(count_of(d, 2, 5), 1);
  ASSERT_EQ(count_of(d, 3, 5), 1);
  ELEM_REF arc{0, 0};
  for (const Member& m : members_of(d))
    if (m.type == 3 && m.sub == 5) arc = ELEM_REF{h, m.off};
  const std::vector<double> a = vals(arc);
  const ELEM_REF leader = part(d, DIMP_LEADER2);
  const std::vector<double> lv = vals(leader);
  double x[2];
  at(lv, lv[3], x);
  // The leader starts on the circle, at the height of the point.
  EXPECT_NEAR(std::hypot(x[0] - a[0], x[1] - a[1]), a[2], 1e-3);
  EXPECT_NEAR(x[1], 2.0, 1e-3);
  double s = a[3], e = a[4];
  while (s < 0) s += 2 * kPi, e += 2 * kPi;
  EXPECT_NEAR(s, kPi / 2, 1e-3) << "from the end angle";
  // Towards the leader's point (the fit to the text may stop it at the text's box).
  EXPECT_GT(e, kPi / 2 + 0.5);
  EXPECT_LE(e, std::atan2(x[1] - a[1], x[0] - a[0]) + 1e-4);
  EXPECT_EQ(md_check(h), "");
}

// A radius dimension of type 3016 whose dimension line carries codes 41 and 1: both
// become 1, and no dimension line is added when the rebuilt one has none.
TEST_F(DimBuild, RadiusCodesAbove39) {
  const ELEM_REF d = built(3016, 9, {5, 3, 2, 0, 0.5, 0, 0, 2, 1});
  ASSERT_NE(d.off, 0);
  ELEM_REF line = part(d, DIMP_LINE);
  if (line.off == 0) {
    // Give it a dimension line as an older build made it.
    line = element(2, 1, {0, 1, 0, -2, 0});
    int32_t st = -1;
    el_insrels(d, 1, 0, &line, st);
    ASSERT_EQ(st, 0);
  }
  el_setbyte2(41, line);
  el_setbyte3(1, line);
  double P[2] = {6.0, 4.0}, was[2] = {};
  int32_t st = -1;
  dim_build(-2, d, P, was, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF nl = part(d, DIMP_LINE);
  if (nl.off != 0) {
    EXPECT_EQ(el_getbyte2(nl), 1);
    EXPECT_EQ(el_getbyte3(nl), 1);
  }
  for (const ELEM_REF p : {part(d, DIMP_LEADER1), part(d, DIMP_LEADER2)}) {
    if (p.off == 0) continue;
    EXPECT_LE(el_getbyte2(p), 39);
    EXPECT_LE(el_getbyte3(p), 39);
  }
  EXPECT_EQ(md_check(h), "");
}
// Mode 1 differs from mode 2 only for the radius line of types 3015, 3020 and 3022: a
// radius of type 3016 comes out of both the same.
TEST_F(DimBuild, ModeOneRebuildsARadiusOfType3016AsModeTwo) {
  std::vector<std::vector<double>> got[2];
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    const ELEM_REF d = built(3016, 9, {14, 3, 5, 5, 0, 0, 0, 5});
    double P[2] = {12.0, 4.0}, was[2] = {};
    int32_t st = -1;
    dim_build(mode, d, P, was, st);
    ASSERT_EQ(st, 0);
    for (int32_t role : {DIMP_LINE, DIMP_LEADER1, DIMP_LEADER2})
      got[mode - 1].push_back(part(d, role).off == 0 ? std::vector<double>{} : vals(part(d, role)));
    double t[2];
    text_at(d, t);
    got[mode - 1].push_back({t[0], t[1]});
    EXPECT_EQ(md_check(h), "");
  }
  ASSERT_EQ(got[0].size(), got[1].size());
  for (std::size_t i = 0; i < got[0].size(); ++i) {
    ASSERT_EQ(got[0][i].size(), got[1][i].size()) << i;
    for (std::size_t k = 0; k < got[0][i].size(); ++k)
      EXPECT_NEAR(got[0][i][k], got[1][i][k], 1e-9) << i << " " << k;
  }
  EXPECT_FALSE(got[0][1].empty()) << "the radius has its leader";
}

// The description read back from a dimension builds it again: an angle dimension whose
// arc is cut open for its text, rebuilt at its own text point, keeps every piece.
TEST_F(DimBuild, RebuiltAtItsOwnPointAnAngleKeepsItsPieces) {
  for (int32_t type : {3015, 3016, 3022}) {
    SCOPED_TRACE(type);
    const ELEM_REF d = built(type, 8, {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2});
    std::vector<std::vector<double>> before;
    for (const Member& m : members_of(d))
      if (m.type != 1002) before.push_back(vals(ELEM_REF{h, m.off}));
    double P[2];
    text_at(d, P);
    double was[2] = {};
    int32_t st = -1;
    dim_build(-2, d, P, was, st);
    ASSERT_EQ(st, 0);
    std::vector<std::vector<double>> after;
    for (const Member& m : members_of(d))
      if (m.type != 1002) after.push_back(vals(ELEM_REF{h, m.off}));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
      for (int k = 0; k < 5; ++k) EXPECT_NEAR(before[i][k], after[i][k], 2e-4) << i << " " << k;
    EXPECT_NEAR(was[0], P[0], 1e-6);
    EXPECT_NEAR(was[1], P[1], 1e-6);
  }
}

namespace {

// What a failed rebuild must leave as it was.
struct Kept {
  int32_t live = 0;
  std::vector<int32_t> members;
  std::vector<std::vector<int32_t>> subs;  // 104-107
  int32_t size = 0;
  bool operator==(const Kept&) const = default;
};

}  // namespace

class DimBuildFailure : public DimBuild {
 protected:
  ELEM_REF holder{0, 0};
  ELEM_REF note{0, 0};
  ELEM_REF measured{0, 0};
  // A 3016 parallel dimension with a note of subtype 50, held by a group, associated with
  // its line, with a terminator override.
  ELEM_REF prepared() {
    const ELEM_REF d = vertical();
    measured = segment(0, 0, 0, 10);
    int32_t st = -1;
    el_linkvset(3, DIMSR_VS_MEASURED, d, 1, 0, &measured, st);
    EXPECT_EQ(st, 0);
    note = newtext("NOTE", 6.0, 6.0);
    el_setsubtype(50, note);
    el_setbit27(1, note);
    el_insrels(d, 1, 10000, &note, st);
    EXPECT_EQ(st, 0);
    holder = group(3018, 1, {d});
    const int32_t w[3] = {2, 7, 0};
    el_putsub(d, DIMSR_TERM, 0, 3, 3, w, st);
    EXPECT_EQ(st, 0);
    return d;
  }
  Kept kept(const ELEM_REF& d) {
    Kept k;
    k.live = tm_livecount(h);
    for (const Member& m : members_of(d)) k.members.push_back(m.off);
    for (int32_t code = 104; code <= 107; ++code) k.subs.push_back(sub(d, code));
    k.size = md_getsize(h);
    return k;
  }
};

// Every failure leaves the old dimension as it was: its members with the value text, its
// sub-records 104-107 (the override of 105 included), the element set and the model's size
// count. The model size limit, a little higher each round, makes a later creation fail.
TEST_F(DimBuildFailure, AFailedRebuildLeavesTheDimensionAsItWas) {
  mf_ca.w[MF_CA_KINDMASK1] |= 2;  // the size count is kept
  mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
  int32_t failed = 0, built = 0;
  for (int n = 0; n < 1000 && built == 0; ++n) {
    SCOPED_TRACE(n);
    const ELEM_REF d = prepared();
    int32_t size = 0;
    mf_walksize(size);
    const ELEM_REF text = part(d, DIMP_TEXT);
    const Kept before = kept(d);
    double P[2] = {5.0, 14.0}, was[2] = {};
    int32_t st = 0;
    mf_ca.w[MF_CA_SIZELIM] = md_getsize(h) - 300 + 2 * n;
    dim_build(-2, d, P, was, st);
    mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
    if (st == 0) {
      ++built;
      continue;
    }
    ++failed;
    EXPECT_EQ(kept(d), before) << "status " << st;
    int32_t c = 0, pos[2] = {};
    dim_relpos(d, text, 2, c, pos, st);
    EXPECT_EQ(c, 1) << "the value text is a member of the old dimension";
    EXPECT_EQ(md_check(h), "");
  }
  mf_ca.w[MF_CA_KINDMASK1] &= ~2;
  EXPECT_GT(failed, 3);
  EXPECT_EQ(built, 1);
}

// After a rebuild the old element keeps its reference, the group that holds it, its link
// to the measured line and its note; the override is used and gone; 107 is carried.
TEST_F(DimBuildFailure, ARebuildKeepsWhatRefersToTheDimension) {
  const ELEM_REF d = prepared();
  const ELEM_REF text = part(d, DIMP_TEXT);
  double P[2] = {5.0, 14.0}, was[2] = {};
  int32_t st = -1;
  dim_build(-2, d, P, was, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(el_reflive(d));
  EXPECT_EQ(el_gettype(d), 3016);
  EXPECT_EQ(members(holder).size(), 1u);
  EXPECT_EQ(members(holder)[0].off, d.off);
  ELEM_REF m{0, 0};
  el_getviewsub(DIMSR_VSET, DIMSR_VS_MEASURED, d, 1, 0, &m, st);
  EXPECT_EQ(m.off, measured.off);
  ELEM_REF found{0, 0};
  dim_findtext(d, found, st);
  EXPECT_EQ(found.off, note.off);
  EXPECT_EQ(part(d, DIMP_TEXT).off, text.off) << "the same value text, moved";
  EXPECT_TRUE(sub(d, DIMSR_TERM).empty());
  EXPECT_EQ(sub(d, DIMSR_WITNESS).size(), 4u);
  // The override's code 7 on the second end.
  const ELEM_REF line = part(d, DIMP_LINE);
  EXPECT_EQ(el_getbyte3(line), 7);
  EXPECT_EQ(md_check(h), "");
}

// Only a dimension is rebuilt.
TEST_F(DimBuild, ANonDimensionIsRefused) {
  const ELEM_REF l = segment(0, 0, 1, 1);
  double P[2] = {1, 1}, was[2] = {};
  int32_t st = 0;
  dim_build(-2, l, P, was, st);
  EXPECT_EQ(st, 103);
}
