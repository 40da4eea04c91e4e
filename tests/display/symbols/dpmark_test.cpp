// Instance marks: the cross and the triangle as polylines placed by the element, the hand-over
// of the other instances to the symbol display, and the shared delta symbol.
#include "sym_fixture.h"

// Makes type 2002 elements, sends them through dp_elemdrw and reads back what was written with of,
// count and executed. Geometry goes into the caller's open structure or, with action 4, into the
// collector dp_coll. The delta symbol is shared through msgarea.strids[9], which its tests read or
// seed themselves.
class DpMark : public SymTest {
 protected:
  ELEM_REF mark(int32_t sub, double x, double y, double a, double k, int32_t width = 0) {
    return make(2002, sub, {x, y, std::cos(a), std::sin(a), k, 0}, 0, width);
  }
  // Draws through the dispatcher into caller (opened for it when not 0); drawn returned.
  int32_t show(const ELEM_REF& e, int32_t action, int32_t caller) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (caller != 0) gi_opnst(caller);
    // Starting at 9 shows that a returned 0 was written by the display and not left over.
    int32_t drawn = 9;
    ++dspstat.show_depth;
    dp_elemdrw(e, t, s, action, drawn);
    --dspstat.show_depth;
    if (caller != 0) gi_clsst();
    return drawn;
  }
  static void expect_pt(const El& pl, int k, double x, double y) {
    // A polyline holds its x values first, then its y values: with 2 points r is x0, x1, y0, y1,
    // and point 1 is r[1] and r[3].
    const size_t n = pl.r.size() / 2;
    EXPECT_NEAR(pl.r[k], x, 1e-5);
    EXPECT_NEAR(pl.r[n + k], y, 1e-5);
  }
};

TEST_F(DpMark, CrossIsTwoPolylinesPlacedByTheElement) {
  const double a = 0.5, k = 4;
  ELEM_REF e = mark(3, 10, 20, a, k);
  EXPECT_EQ(show(e, 0, 77), 0);
  const std::vector<El> pl = of(77, PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 2u);
  // The arms reach half the scale to either side of (10, 20): c is 3.510 and s 1.918, so the first
  // line starts at about (8.245, 19.041). The second line is the same arm after a quarter turn.
  const double c = std::cos(a) * k, s = std::sin(a) * k;
  expect_pt(pl[0], 0, 10 - 0.5 * c, 20 - 0.5 * s);
  expect_pt(pl[0], 1, 10 + 0.5 * c, 20 + 0.5 * s);
  expect_pt(pl[1], 0, 10 - 0.5 * s, 20 + 0.5 * c);
  expect_pt(pl[1], 1, 10 + 0.5 * s, 20 - 0.5 * c);
  const std::vector<El> pk = of(77, PHIGS_EL_PICK_ID);
  ASSERT_EQ(pk.size(), 1u);
  EXPECT_EQ(pk[0].i[0], e.off);
  int32_t n = 0;
  dp_getnelm(e, n);
  EXPECT_GE(n, 3) << "pick id and the two polylines counted";
}

TEST_F(DpMark, TrianglePointsDownWithAWidthByteAndWithBit14AlsoGetsItsSetUp) {
  struct Row {
    int32_t width;
    bool bit14;
    double apex;
  };
  for (const Row& r :
       {Row{0, false, 0.8660254}, Row{5, false, -0.8660254}, Row{0, true, 0.8660254}}) {
    SCOPED_TRACE(r.width);
    ELEM_REF e = mark(4, 1, 2, 0, 2, r.width);
    if (r.bit14) set_bit14(e);
    const int32_t caller = 80 + r.width + (r.bit14 ? 1 : 0);
    EXPECT_EQ(show(e, 0, caller), 0);
    const std::vector<El> pl = of(caller, PHIGS_EL_POLYLINE);
    ASSERT_EQ(pl.size(), 1u);
    ASSERT_EQ(pl[0].r.size(), 8u);
    expect_pt(pl[0], 0, 1, 2);
    // At (1, 2) with scale 2 the apex lies at y 2 + 1.732 = 3.732, and with width 5 at 0.268.
    expect_pt(pl[0], 1, 2, 2 + 2 * r.apex);
    expect_pt(pl[0], 2, 3, 2);
    expect_pt(pl[0], 3, 1, 2);
    EXPECT_EQ(count(caller, PHIGS_EL_PICK_ID), 1);
  }
}

TEST_F(DpMark, OtherInstancesGoToTheSymbolDisplayWithSymNestedSet) {
  ELEM_REF a = mark(3, 0, 0, 0, 1);
  set_bit14(a);
  ELEM_REF b = mark(4, 0, 0, 0, 1);
  set_weightfont(b);
  ELEM_REF c = mark(7, 0, 0, 0, 1);
  for (const ELEM_REF& e : {a, b, c}) {
    dp_drwlog.clear();
    // 7 differs from both 0 and the 1 seen during the nested call, so finding it afterwards proves
    // a restore, not a reset.
    dspstat.sym_nested = 7;
    show(e, 0, 77);
    EXPECT_EQ(dspstat.sym_nested, 7) << "its old value back";
    ASSERT_EQ(drawn_names(), (std::vector<std::string>{"dp_drw2002", "dp_drwsym"}));
    EXPECT_EQ(dp_drwlog[1].sym_nested, 1);
  }
  dspstat.sym_nested = 0;
}

TEST_F(DpMark, NestedDrawSendsTheMarksToTheCollectorUncounted) {
  ELEM_REF e = mark(3, 5, 5, 0, 2);
  dp_collreset();
  show(e, 4, 0);
  EXPECT_EQ(dspstat.piece_count, 2);
  // dp_coll.first counts from 1, hence the - 1. The first arm starts at 5 - 0.5 * 2 = 4.
  EXPECT_FLOAT_EQ(dp_coll.x[dp_coll.first[0] - 1], 4.0f);
  int32_t n = -1;
  dp_getnelm(e, n);
  EXPECT_EQ(n, 0);
}

TEST_F(DpMark, TwoDeltasExecuteOneDeltaStructureBuiltOnce) {
  ELEM_REF d1 = mark(2, 0, 0, 0, 1);
  ELEM_REF d2 = mark(2, 10, 5, 1.0, 3);
  show(d1, 0, 77);
  const int32_t delta = msgarea.strids[9];
  ASSERT_GT(delta, 0);
  gi_opnst(delta);
  gi_plb(4242);  // a rebuild would take it away
  gi_clsst();
  show(d2, 0, 77);
  EXPECT_EQ(count(delta, PHIGS_EL_POLYLINE), 6) << "five arcs and the base line";
  EXPECT_EQ(count(delta, PHIGS_EL_LABEL), 1);
  for (const El& pl : of(delta, PHIGS_EL_POLYLINE))
    EXPECT_TRUE(pl.r.size() == 42u || pl.r.size() == 4u);
  const std::vector<int32_t> placed = executed(77);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NE(placed[0], placed[1]);
  for (int32_t p : placed) {
    EXPECT_EQ(static_cast<uint32_t>(p) >> 24, 100u);
    EXPECT_EQ(executed(p), std::vector<int32_t>{delta});
  }
  const std::vector<El> m = of(placed[1], PHIGS_EL_LOCAL_TRAN);
  ASSERT_EQ(m.size(), 1u);
  // The matrix is stored row by row, so element 0 is the scaled cosine, 3 * cos(1) = 1.621, and
  // element 2 the x shift.
  EXPECT_NEAR(m[0].r[0], 3 * std::cos(1.0), 1e-5);
  EXPECT_NEAR(m[0].r[2], 10, 1e-5);
  EXPECT_EQ(of(77, PHIGS_EL_PICK_ID).size(), 2u);
}

TEST_F(DpMark, DeltaArcsKeepTheirWrittenConstants) {
  // The comparison is exact: 4.71239 is a rounded 3 pi / 2, and putting the full value in its
  // place would fail.
  EXPECT_EQ(dp_deltaarcs[2][3], -1.5708);
  EXPECT_EQ(dp_deltaarcs[3][4], 4.71239);
  EXPECT_EQ(dp_deltaarcs[4][1], -0.3524);
  msgarea.strids[9] = 4711;
  gi_opnst(91);
  // PHIGS allows one open structure at a time, so building the delta while 91 is open means
  // closing 91 and reopening it.
  dp_mkdelta(dp_deltaarcs);
  int32_t err = 0, st = 0, id = 0;
  pqopst(&err, &st, &id);
  EXPECT_EQ(id, 91) << "the open structure is open again";
  gi_clsst();
  const std::vector<El> pl = of(msgarea.strids[9], PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 6u);
  // Arc 3 ends at its end angle, computed directly.
  expect_pt(pl[2], 20, 0.185 + 0.045 * std::cos(0.26233), -0.085 + 0.045 * std::sin(0.26233));
}

TEST_F(DpMark, NoOpenStructureDrawsNothing) {
  ELEM_REF d = mark(2, 0, 0, 0, 1);
  int32_t drawn = 5, action = 0;
  srdlta(dp_datap(d), drawn, action, 0);
  EXPECT_EQ(drawn, 5);
  EXPECT_EQ(status(msgarea.strids[9]), 0) << "the symbol is not built";
}

TEST_F(DpMark, NoFreeIdDrawsNothingAndALaterDisplayTriesAgain) {
  int32_t st = 0;
  // With the id store released, the first display gives up without an execute. That failure must
  // not stick: after VIDint the next display has to obtain an id for strids[9].
  VIDfree(st);
  ELEM_REF d = mark(2, 0, 0, 0, 1);
  show(d, 0, 77);
  EXPECT_TRUE(executed(77).empty());
  VIDint(st);
  show(d, 0, 78);
  EXPECT_EQ(executed(78).size(), 1u);
  EXPECT_GT(msgarea.strids[9], 0);
}
