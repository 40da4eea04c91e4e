// The kind-12 curve records of the import through the dispatcher: node records, weights and
// the trimmed piece of a curve record, the moves of the end and start parameters, a piece
// record whose curve record comes later (converted first) or made no curve, node numbers
// outside the record and zero parameter lengths (reported, nothing built), the value pairs
// of the continuations and the range checks of the property writers.
#include "datatran/import/dtincurve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

// A node of a curve record: position, tangent, parameter length.
struct Node {
  double x, y, tx, ty, L;
};

class DtCurve : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
  }
  Writer w;
  void begin() {
    dt_recstart();
    w = Writer{};
  }
  int32_t curve(double S, double s, double E, double e, const std::vector<Node>& nodes) {
    std::vector<uint32_t> d = {r1(S), r1(s), r1(E), r1(e)};
    for (const Node& n : nodes) d.insert(d.end(), {r1(n.x), r1(n.y), r1(n.tx), r1(n.ty), r1(n.L)});
    return w.elemv(0, 12, 0, d);
  }
  // A piece record referring to the record at q.
  int32_t piece(double S, double s, double E, double e, int32_t q, double v) {
    const uint32_t ref = static_cast<uint32_t>(q - kFirst + DT_REFBIAS);
    return w.elemv(0, 12, 0, {r1(S), r1(s), r1(E), r1(e), ref, r1(v)});
  }
  // A continuation of sub-kind sub with the reals given.
  int32_t cont(int32_t sub, const std::vector<double>& reals) {
    std::vector<uint32_t> d;
    for (double x : reals) d.push_back(r1(x));
    return w.elemv(sub, 15, 0, d);
  }
  static std::vector<double> values(const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, n = 0;
    el_gethdr(e, type, sub, disp, n);
    std::vector<double> v(static_cast<size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
  static std::vector<double> prop(const ELEM_REF& e, int32_t code, int32_t n) {
    std::vector<double> v(static_cast<size_t>(n), -99.0);
    int32_t form = 0, got = 0, st = 0;
    el_propget_v(e, code, 2, 2 * n, 0, form, v.data(), got, st);
    if (st != 0) return {};
    return v;
  }
  // The curve element that the converted record at p names (data word 3).
  ELEM_REF curve_of(int32_t p) {
    int32_t off = 0;
    dt_getwords(p, 1, 2, &off);
    return ELEM_REF{h, off};
  }
  static int32_t type_of(const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    return t * 100 + s;
  }
  static bool converted(int32_t p) { return (word(p) >> 16) == 0; }
};

void near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;
}

TEST_F(DtCurve, OneSegmentGivesTwoNodeRecordsWeightsAndAPiece) {
  begin();
  const int32_t p = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(p, ref, st);
  ASSERT_EQ(st, 0);
  ASSERT_TRUE(converted(p));
  const ELEM_REF c = curve_of(p);
  EXPECT_EQ(type_of(c), 301101);
  ELEM_REF member{0, 0};
  el_owngroup(c, member);
  EXPECT_EQ(el_gettype(member), 3009);
  // The first node, then L(1) times the tangents of nodes 1 and 2, the end node.
  near(values(member), {1, 2, 2, 0, 1, 0, 1, 0, 0, 2, 5, 2});
  // The weights are stored with a pair list only.
  EXPECT_TRUE(prop(c, 22, 2).empty());
  // The piece: the parameters as fractions of their segment, related to the curve.
  int32_t pieceoff = 0;
  dt_getwords(p, 1, 0, &pieceoff);
  const ELEM_REF pc{h, pieceoff};
  EXPECT_EQ(type_of(pc), 1202);
  near(values(pc), {1, 0.25, 1, 0.75, 0});
  ELEM_REF back{0, 0};
  el_getrels(pc, 1, 0, &back);
  EXPECT_EQ(back.off, c.off);
}

TEST_F(DtCurve, EndAndStartParametersMove) {
  const std::vector<Node> three = {{0, 0, 1, 0, 2}, {2, 0, 1, 0, 4}, {6, 0, 1, 0, 5}};
  struct Row {
    const char* what;
    double S, s, E, e;
    std::vector<double> want;
  };
  const Row rows[] = {
      // e = 0: E falls by 1 and e becomes the value at index 5 E + 8 with the new E (L(2) =
      // 4), then over L(1) = 2.
      {"end parameter 0", 1, 1, 2, 0, {1, 0.5, 1, 2, 0}},
      // s equal to L(1): the start moves to segment 2 at 0.
      {"start at its segment's end", 1, 2, 2, 1, {2, 0, 2, 0.25, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t p = curve(r.S, r.s, r.E, r.e, three);
    w.finish();
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_indisp(p, ref, st);
    ASSERT_EQ(st, 0);
    int32_t pieceoff = 0;
    dt_getwords(p, 1, 0, &pieceoff);
    near(values(ELEM_REF{h, pieceoff}), r.want);
  }
}

TEST_F(DtCurve, AWholeCurveHasNoPiece) {
  begin();
  const int32_t p = curve(1, 0, 1, 0.0000001, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(p, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(type_of(curve_of(p)), 301101);
  int32_t pieceoff = -1;
  dt_getwords(p, 1, 0, &pieceoff);
  EXPECT_EQ(pieceoff, 0);
}

TEST_F(DtCurve, APieceWhoseCurveComesLaterConvertsItFirst) {
  begin();
  // The piece refers forward; the curve record follows it.
  const int32_t pp = w.pos;
  const int32_t q0 = pp + 7;
  piece(1, 1, 1, 1.5, q0, 0.5);
  const int32_t q = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  ASSERT_EQ(q, q0);
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(pp, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(converted(q));
  const ELEM_REF c = curve_of(q);
  ASSERT_EQ(type_of(c), 301101);
  EXPECT_EQ(type_of(ref), 1202);
  near(values(ref), {1, 0.5, 1, 0.75, 0.5});
  // Both pieces are related to the curve: the curve record's own first, then this one.
  ELEM_REF back{0, 0};
  el_getrels(ref, 1, 0, &back);
  EXPECT_EQ(back.off, c.off);
  // The walk now passes over the converted curve record.
  int32_t next = 0, kind = 0, sub = 0;
  dt_nextelem(2, pp, next, kind, sub);
  EXPECT_NE(next, q);
}

TEST_F(DtCurve, APieceOnAnEarlierConvertedRecord) {
  begin();
  const int32_t q = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  const int32_t pp = piece(1, 0.2, 1, 1, q, 0);
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(q, ref, st);
  ASSERT_EQ(st, 0);
  dt_indisp(pp, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(type_of(ref), 1202);
  near(values(ref), {1, 0.1, 1, 0.5, 0});
}

TEST_F(DtCurve, APieceWithoutACurveIsReported) {
  struct Row {
    const char* what;
    bool convert_first;  // the referred record is converted, but its curve offset is 0
    bool refer_to_point;
  };
  const Row rows[] = {{"record that made no curve", true, false},
                      {"earlier record never converted", false, false},
                      {"a point record", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t q = r.refer_to_point ? w.elemv(0, 1, 0, {r1(1), r1(2)})
                                       : curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
    const int32_t pp = piece(1, 0.2, 1, 1, q, 0);
    w.finish();
    if (r.convert_first) {
      int32_t h0 = static_cast<int32_t>(word(q) & 0xFFFFu);
      dt_putwords(q, 1, -1, &h0);
      const int32_t zero = 0;
      dt_putwords(q, 1, 2, &zero);
    }
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_indisp(pp, ref, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0107W");
    EXPECT_EQ(ref.off, 0);
  }
}

TEST_F(DtCurve, MalformedCurveRecordsBuildNothing) {
  struct Row {
    const char* what;
    double S, s, E, e, L1;
  };
  const Row rows[] = {
      {"start node beyond the record", 7, 0.5, 1, 1, 2},
      {"end node beyond the record", 1, 0.5, 9, 1, 2},
      {"node number 0", 0, 0.5, 1, 1, 2},
      {"end parameter 0 of node 1", 1, 0.5, 0, 0, 2},
      {"zero parameter length", 1, 0.5, 1, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t p = curve(r.S, r.s, r.E, r.e, {{1, 2, 1, 0, r.L1}, {5, 2, 0, 1, 3}});
    w.finish();
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_indisp(p, ref, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0107W");
    EXPECT_TRUE(converted(p));
    EXPECT_EQ(curve_of(p).off, 0);
  }
  // A piece ending at node 3, whose parameter length is 0.
  begin();
  const int32_t q = curve(1, 0.5, 1, 1, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}, {6, 2, 0, 1, 0}});
  const int32_t pp = piece(2, 0.5, 3, 1, q, 0);
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(q, ref, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(type_of(curve_of(q)), 301101);
  dt_indisp(pp, ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(ref.off, 0);
}

TEST_F(DtCurve, ValuePairsOfTheContinuations) {
  struct Row {
    const char* what;
    std::vector<std::pair<int32_t, std::vector<double>>> conts;
    std::vector<double> first, second;  // entries 21 and 19, pairs then the closing value
  };
  const Row rows[] = {
      {"one list with a closing value", {{0, {1, 2, 3, 4, 9}}}, {1, 2, 3, 4, 9}, {}},
      {"two lists", {{0, {1, 2, 3, 4, 9}}, {1, {5, 6, 7, 8, 8}}}, {1, 2, 3, 4, 8}, {5, 6, 7, 8, 8}},
      // Sub-kind 1 of odd length (an even count of reals): the mark, the list counts as the
      // first one and the closing value is 0.
      {"odd-length mark", {{1, {1, 2, 3, 4}}}, {1, 2, 3, 4, 0}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t p = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
    for (const auto& [sub, reals] : r.conts) cont(sub, reals);
    w.finish();
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_indisp(p, ref, st);
    ASSERT_EQ(st, 0);
    const ELEM_REF c = curve_of(p);
    near(prop(c, 21, static_cast<int32_t>(r.first.size())), r.first);
    if (!r.second.empty()) near(prop(c, 19, static_cast<int32_t>(r.second.size())), r.second);
    near(prop(c, 22, 2), {2, 3});
  }
}

TEST_F(DtCurve, PropertyWritersCheckTheirArguments) {
  begin();
  const int32_t p = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(p, ref, st);
  const ELEM_REF c = curve_of(p);
  std::vector<double> x(201, 1.0);
  for (int32_t n : {1, 201}) {
    dt_putpairs(c, n, x.data(), x.data(), 0.0, st);
    EXPECT_EQ(st, 14) << n;
    dt_putpairs2(c, n, x.data(), x.data(), x.data(), x.data(), 0.0, st);
    EXPECT_EQ(st, 14) << n;
  }
  dt_curvwts(c, 0, x.data(), st);
  EXPECT_EQ(st, 14);
  dt_curvwts(c, 201, x.data(), st);
  EXPECT_EQ(st, 14);
  // The member of type 3009 takes no entries.
  ELEM_REF member{0, 0};
  el_owngroup(c, member);
  dt_putpairs(member, 2, x.data(), x.data(), 0.0, st);
  EXPECT_EQ(st, 15);
  // On a piece the entries go to its curve; a second list of the same kind is refused.
  int32_t pieceoff = 0;
  dt_getwords(p, 1, 0, &pieceoff);
  dt_putpairs(ELEM_REF{h, pieceoff}, 2, x.data(), x.data(), 7.0, st);
  EXPECT_EQ(st, 0);
  near(prop(c, 21, 5), {1, 1, 1, 1, 7});
  dt_putpairs(c, 2, x.data(), x.data(), 7.0, st);
  EXPECT_EQ(st, 11);
  dt_curvwts(c, 2, x.data(), st);
  EXPECT_EQ(st, 0);
  dt_curvwts(c, 2, x.data(), st);
  EXPECT_EQ(st, 11);
}

TEST_F(DtCurve, SettingsTheConvertersRefuse) {
  begin();
  const int32_t p = curve(1, 0.5, 1, 1.5, {{1, 2, 1, 0, 2}, {5, 2, 0, 1, 3}});
  const int32_t pp = piece(1, 0.2, 1, 1, p, 0);
  w.finish();
  const int32_t info[8] = {};
  ELEM_REF c{0, 0}, pc{0, 0};
  int32_t st = -9;
  dt_incurve(1, 800088, p, 15, info, c, pc, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last(), "DTR0157W");
  EXPECT_EQ(c.off, 0);
  EXPECT_FALSE(converted(p));
  dt_incurvpc(2, 800089, pp, 7, info, pc, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pc.off, 0);
}

}  // namespace
