// Symbol instance display: the instance matrix and its composition through nesting, reuse
// of definition structures, depth limits, names and colours, marked, clipped and framed
// instances, the masking queues and the filled form.
#include <random>

#include "sym_fixture.h"

// Builds definitions and type 2001 instances in the model, draws them, and follows the execute
// elements from the caller's structure to the instance structure and on to the definition
// structure. The queues, dp_symreuse and dp_symmatrix are also called directly. Nesting works on
// shared state: sym_content, sym_scale, chord_tol and the context stacks change on the way down,
// so several tests check that they are back at their resting values after a draw.
class DpSym : public SymTest {
 protected:
  // The labels of structure id, in order.
  static std::vector<int32_t> labels(int32_t id) {
    std::vector<int32_t> r;
    for (const El& e : of(id, PHIGS_EL_LABEL)) r.push_back(e.i.at(0));
    return r;
  }
  static bool has(const std::vector<int32_t>& v, int32_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  }
  // The instance structure the caller's structure executes last.
  static int32_t inst_of(int32_t caller) {
    const std::vector<int32_t> x = executed(caller);
    return x.empty() ? 0 : x.back();
  }
  // Maps (px, py) by a placement (x, y, angle, k, mirror) as the definition says.
  struct Pl {
    double x, y, a, k;
    int32_t m;
  };
  // The order is mirror in y, turn and scale, then move: with m 1, k 2 and angle 0 at (3, 4) the
  // point (0, 1) goes to (3, 2).
  static void map(const Pl& p, double& px, double& py) {
    const double qy = p.m != 0 ? -py : py;
    const double c = std::cos(p.a), s = std::sin(p.a);
    const double nx = p.x + p.k * (c * px - s * qy), ny = p.y + p.k * (s * px + c * qy);
    px = nx;
    py = ny;
  }
};

TEST_F(DpSym, MatrixMirrorsScalesTurnsAndMoves) {
  struct Row {
    float x, y, a, k;
    int32_t mirror;
    float px, py;
  };
  const Row rows[] = {{0, 0, 0, 1, 0, 0, 1},
                      {3, 4, 0.5f, 2, 1, 0, 1},
                      {3, 4, 0.5f, 2, 0, 0, 1},
                      {-1, 2, 2.0f, 0.5f, 7, 1, 1},
                      {5, 5, -1.0f, 3, 0, 2, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mirror);
    GiMx3 m;
    const float c = std::cos(r.a), s = std::sin(r.a);
    dp_symmatrix(r.x, r.y, c, s, r.k, r.mirror, m);
    const double qy = r.mirror != 0 ? -r.py : r.py;
    // Points are column vectors, so column 2 holds the shift and the last row stays 0, 0, 1.
    EXPECT_NEAR(m[0][0] * r.px + m[0][1] * r.py + m[0][2], r.x + r.k * (c * r.px - s * qy), 1e-5);
    EXPECT_NEAR(m[1][0] * r.px + m[1][1] * r.py + m[1][2], r.y + r.k * (s * r.px + c * qy), 1e-5);
    EXPECT_EQ(m[2][0], 0.0f);
    EXPECT_EQ(m[2][2], 1.0f);
  }
  // The mirrored instance maps (0, 1) to origin + k (s, -c).
  GiMx3 m;
  dp_symmatrix(3, 4, 0.6f, 0.8f, 2, 1, m);
  EXPECT_NEAR(m[0][1] + m[0][2], 3 + 2 * 0.8f, 1e-6);
  EXPECT_NEAR(m[1][1] + m[1][2], 4 - 2 * 0.6f, 1e-6);
}

// Three levels of random placements: the innermost definition's point, mapped by the local
// transformation crdito writes for it, lands where the composed placements put it.
TEST_F(DpSym, NestedPlacementsComposeInTheInstanceStructure) {
  std::mt19937 rng(45);
  std::uniform_real_distribution<double> u(-5, 5), ang(-3, 3), sc(0.3, 3);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    SetUp();
    ELEM_REF c = definition();
    line(c, 0, 0, 1, 0);
    ELEM_REF b = definition();
    ELEM_REF a = definition();
    Pl pb{u(rng), u(rng), ang(rng), sc(rng), static_cast<int32_t>(rng() % 2)};
    Pl pc{u(rng), u(rng), ang(rng), sc(rng), static_cast<int32_t>(rng() % 2)};
    Pl pa{u(rng), u(rng), ang(rng), sc(rng), static_cast<int32_t>(rng() % 2)};
    // c sits in b, b in a, and top shows a; a point of c therefore passes through pc, then pb,
    // then pa.
    instance(2001, b, pb.x, pb.y, pb.a, pb.k, pb.m, 0, 0, a);
    instance(2001, c, pc.x, pc.y, pc.a, pc.k, pc.m, 0, 0, b);
    ELEM_REF top = instance(2001, a, pa.x, pa.y, pa.a, pa.k, pa.m);
    draw(top, 0, 77);
    const std::vector<El> mts = of(inst_of(77), PHIGS_EL_LOCAL_TRAN);
    ASSERT_EQ(mts.size(), 3u) << "one local transformation per level";
    // The levels are written from the outside in, so the third transformation belongs to c and
    // must already hold the product of the three placements.
    const std::vector<float>& m = mts[2].r;
    for (auto pt : {std::pair<double, double>{0.7, -1.3}, {2.0, 0.5}}) {
      double x = pt.first, y = pt.second;
      map(pc, x, y);
      map(pb, x, y);
      map(pa, x, y);
      const double gx = m[0] * pt.first + m[1] * pt.second + m[2];
      const double gy = m[3] * pt.first + m[4] * pt.second + m[5];
      // The matrix is in floats, and three scales of up to 3 can enlarge a point 27 times, so the
      // tolerance grows with the result.
      EXPECT_NEAR(gx, x, 1e-3 * (1 + std::fabs(x)));
      EXPECT_NEAR(gy, y, 1e-3 * (1 + std::fabs(y)));
    }
    EXPECT_EQ(dspstat.sym_content, 0);
    EXPECT_EQ(crd_depth, 1);
  }
}

TEST_F(DpSym, InstancesOfOneDefinitionBuildItOnce) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  line(def, 0, 0, 0, 1);
  draw(instance(2001, def, 0, 0, 0, 1), 0, 77);
  const int32_t d = defid(def);
  ASSERT_EQ(status(d), 2);
  EXPECT_EQ(count(d, PHIGS_EL_POLYLINE), 2);
  // A mark that a rebuild would take away.
  gi_opnst(d);
  gi_plb(4242);
  gi_clsst();
  std::vector<int32_t> insts;
  for (int k = 0; k < 5; ++k) {
    draw(instance(2001, def, k, 2.0 * k, 0.3 * k, 0.8), 0, 100 + k);
    insts.push_back(inst_of(100 + k));
  }
  EXPECT_TRUE(has(labels(d), 4242)) << "the definition was reused";
  EXPECT_EQ(count(d, PHIGS_EL_POLYLINE), 2);
  std::sort(insts.begin(), insts.end());
  EXPECT_EQ(std::unique(insts.begin(), insts.end()), insts.end()) << "one instance structure each";
  for (int32_t i : insts) EXPECT_EQ(executed(i), std::vector<int32_t>{d});
  int32_t w[4];
  sym_kind10get(def, w);
  EXPECT_EQ(word_toflt(w[2]), 1.0f) << "the scale at which it was built";
}

TEST_F(DpSym, ReuseByTheScaleItWasBuiltAt) {
  ELEM_REF def = definition();
  const int32_t id = 0x1E0F0001;
  gi_opnst(id);
  gi_plb(1);
  gi_clsst();
  struct Row {
    float built;
    double scale;
    int32_t kind, immupd, rebuild;
  };
  // A definition may be shown at up to three times the scale it was built at: 0.5 serves 1.5 but
  // not 1.51, and 1.0 serves 3.0 but not 3.5. A build at 2.0 serves even 1000. With immupd 2, kind
  // 1 is reused even at 18 times its scale, while kind 3 is rebuilt in both its rows.
  const Row rows[] = {{0.5f, 1.5, 1, 0, 0}, {0.5f, 1.51, 1, 0, 1}, {2.0f, 1000, 1, 0, 0},
                      {1.0f, 3.0, 1, 0, 0}, {1.0f, 3.5, 1, 0, 1},  {0.5f, 9, 1, 2, 0},
                      {0.5f, 9, 2, 0, 1},   {2.0f, 1, 3, 0, 1},    {2.0f, 1, 3, 2, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.built << " " << r.scale << " " << r.kind);
    // An earlier row that asked for a rebuild can have emptied or removed the structure, so it is
    // filled again and the row tests the scale alone.
    if (status(id) != 2) {
      gi_opnst(id);
      gi_plb(1);
      gi_clsst();
    }
    // Kind 1 looks at word 2 and kind 2 at word 3. The other word gets 9.0, a scale that would
    // allow reuse, so reading the wrong word makes the rebuild rows of these kinds fail.
    const int32_t w[4] = {0, 7, word_fromflt(r.kind == 2 ? 9.0f : r.built),
                          word_fromflt(r.kind == 2 ? r.built : 9.0f)};
    sym_kind10put(def, w);
    dspstat.sym_scale = r.scale;
    phstat.immupd = r.immupd;
    int32_t cnt = -1;
    EXPECT_EQ(dp_symreuse(r.kind, id, def, cnt), r.rebuild);
    if (r.rebuild == 0) {
      EXPECT_EQ(cnt, 7);
    }
  }
  phstat.immupd = 0;
  dspstat.sym_scale = 1.0;
  int32_t cnt = 0;
  EXPECT_EQ(dp_symreuse(1, 0x1E0F0002, def, cnt), 1) << "a structure that does not exist";
}

// Contents that record the state their display routine sees.
struct Seen {
  double scale;
  float tol;
};
std::vector<Seen> g_seen;

TEST_F(DpSym, NestedScalesMultiplyAndTheToleranceIsDivided) {
  ELEM_REF inner = definition();
  // The probe sits two levels down, under scales 2 and 3, so its display sees 2 * 3 = 6 and a
  // tolerance of 0.06 / 6 = 0.01. An undivided tolerance would be enlarged on the screen along
  // with the symbol.
  ELEM_REF probe = make(2000, 0, {0, 0, 0, 0});
  link(inner, probe, 2);
  ELEM_REF outer = definition();
  instance(2001, inner, 1, 1, 0, 2, 0, 0, 0, outer);
  ELEM_REF top = instance(2001, outer, 0, 0, 0, 3);
  g_seen.clear();
  dp_drwwatch = [](const DP_DRWCALL& call, const ELEM_REF&) {
    if (call.name == "dp_drw2000") g_seen.push_back(Seen{dspstat.sym_scale, dspstat.chord_tol});
  };
  dspstat.chord_tol = 0.06f;
  draw(top, 0, 77);
  // The watch is global and would go on recording in later tests.
  dp_drwwatch = nullptr;
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_DOUBLE_EQ(g_seen[0].scale, 6.0);
  EXPECT_NEAR(g_seen[0].tol, 0.01f, 1e-7);
  EXPECT_EQ(dspstat.sym_scale, 1.0);
  EXPECT_EQ(dspstat.chord_tol, 0.06f);
}

TEST_F(DpSym, ADefinitionThatHoldsItselfStopsAtTheDepthLimit) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  // The definition contains an instance of itself, so only the depth limits end the recursion.
  instance(2001, def, 1, 0, 0, 1, 0, 0, 0, def);
  ELEM_REF top = instance(2001, def, 0, 0, 0, 1);
  draw(top, 0, 77);
  const DSPSTAT& d = dspstat;
  // Breaking off at the limit still has to undo the levels already entered; a leftover depth or
  // scale would reach the next draw.
  EXPECT_EQ(d.show_depth, 0);
  EXPECT_EQ(d.sym_content, 0);
  EXPECT_EQ(d.sym_scale, 1.0);
  EXPECT_EQ(d.blk_syminst, 0);
  EXPECT_EQ(crd_depth, 1);
  EXPECT_EQ(ctx_stack.top, 0);
  const int32_t lmt = count(inst_of(77), PHIGS_EL_LOCAL_TRAN);
  EXPECT_EQ(lmt, DP_SYMMAX) << "crdito writes the levels up to its limit";
}

TEST_F(DpSym, ADefinitionOffsetThatNamesNoRootElementGivesAnEmptyDefinition) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  ELEM_REF stray = make(2, 0, {0, 1, 0, 0, 1});  // a live element, not on the root list
  int32_t caller = 100;
  for (int32_t off : {stray.off, 99999, -7, 0, 3}) {
    SCOPED_TRACE(off);
    ELEM_REF inst = instance(2001, def, 0, 0, 0, 1);
    el_putwords(inst, 1, 5, &off);
    draw(inst, 0, ++caller);
    const int32_t i = inst_of(caller);
    ASSERT_NE(i, 0);
    const std::vector<int32_t> x = executed(i);
    ASSERT_EQ(x.size(), 1u);
    // The instance still executes one structure, but not that of def, whose line must not appear
    // through a bad offset.
    EXPECT_NE(x[0], defid(def));
    EXPECT_EQ(count(x[0], PHIGS_EL_POLYLINE), 0) << "an empty definition";
  }
}

TEST_F(DpSym, ColourLabelsAndNames) {
  ELEM_REF inner = definition();
  line(inner, 0, 0, 1, 0);
  ELEM_REF outer = definition();
  instance(2001, inner, 0, 0, 0, 1, 0, 5, 0, outer);
  struct Row {
    int32_t colour, disp;
    bool labels1600, hilite;
  };
  const int32_t sys1 = dsp_areacolr[DSP_CSYS1];
  for (const Row& r : {Row{0, 1, true, false}, Row{3, 2, true, true}, Row{0, 4, true, true}}) {
    SCOPED_TRACE(r.colour);
    ELEM_REF top = instance(2001, outer, 0, 0, 0, 1, 0, r.colour, 0);
    // The display state lies in bits 24 to 26 of the type word; they are cleared before the new
    // value goes in, so state 2 becomes 0x02000000 there.
    el_hdrw(top)[EH_TYPE] = static_cast<int32_t>(
        (static_cast<uint32_t>(el_hdrw(top)[EH_TYPE]) & ~(7u << 24)) | (uint32_t(r.disp) << 24));
    draw(top, 0, 100 + r.disp);
    const int32_t i = inst_of(100 + r.disp);
    int32_t disp = 0, col = 0, f = 0, w = 0, b2 = 0, b3 = 0;
    // The branch below follows the colour the display resolves for the instance, not the one in
    // the table row.
    dp_elcolor(top.off, disp, col, f, w, b2, b3);
    const std::vector<int32_t> l = labels(i);
    const int32_t h8 = r.hilite ? 1 : 0;
    if (col == sys1) {
      // The instance keeps its contents' colours: only the nested instance of another
      // colour writes its colour, under label 1600, and takes its name 4 away again.
      EXPECT_TRUE(has(l, 1600));
      EXPECT_FALSE(has(l, 1500));
      // One pair belongs to the nested instance and one more to the highlighting, so a highlighted
      // instance gives 2 of each here.
      EXPECT_EQ(count(i, PHIGS_EL_ADD_NAMES), 1 + h8);
      EXPECT_EQ(count(i, PHIGS_EL_REMOVE_NAMES), 1 + h8);
    } else {
      // The instance's colour covers the whole tree: no nested colour labels.
      EXPECT_FALSE(has(l, 1600));
      EXPECT_TRUE(has(l, 1500));
      EXPECT_EQ(count(i, PHIGS_EL_ADD_NAMES), 1) << "name 4 added once for the whole tree";
      EXPECT_EQ(count(i, PHIGS_EL_REMOVE_NAMES), 1) << "and removed after the instance";
    }
    const std::vector<El> last = elems(i);
    ASSERT_FALSE(last.empty());
    if (col != sys1 || r.hilite) {
      EXPECT_EQ(last.back().type, PHIGS_EL_REMOVE_NAMES);
    }
    EXPECT_EQ(has(l, 1800), r.hilite);
  }
}

TEST_F(DpSym, AMarkedInstanceShowsOneMarkerAndNoContents) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  ELEM_REF top = instance(2001, def, 2, 3, 0, 1);
  set_bit14(top);
  draw(top, 0, 77);
  const int32_t i = inst_of(77);
  int32_t mk = 0, st = 0;
  dp_symmark(1, mk, st);
  EXPECT_EQ(executed(i), std::vector<int32_t>{mk});
  // Status 0 shows that def was never built, not merely left out of the execute list.
  EXPECT_EQ(status(defid(def)), 0) << "the contents are not drawn";
  EXPECT_EQ(count(mk, PHIGS_EL_POLYMARKER), 1);
}

TEST_F(DpSym, ABoxClipsInStateOneAndIsFramedInStateTwo) {
  ELEM_REF def = definition();
  line(def, 0, 0, 4, 0);
  const float box[8] = {0, 0, 2, 0, 2, 1, 0, 1};
  for (int32_t disp : {1, 2}) {
    SCOPED_TRACE(disp);
    ELEM_REF top = instance(2001, def, 10, 20, 0, 1);
    el_hdrw(top)[EH_TYPE] = static_cast<int32_t>(
        (static_cast<uint32_t>(el_hdrw(top)[EH_TYPE]) & ~(7u << 24)) | (uint32_t(disp) << 24));
    int32_t st = 0;
    el_putsub_v(top, 37000, 1, 0, 8, box, st);
    ASSERT_EQ(st, 0);
    const int32_t caller = 77 + disp;
    // The caller's structure with a colour block of colour 6 to draw into.
    gi_opnst(caller);
    gi_psplci(6);
    gi_plb(-6);
    gi_clsst();
    draw(top, 0, caller);
    const std::vector<El> els = elems(caller);
    std::vector<int32_t> types;
    for (const El& e : els) types.push_back(e.type);
    if (disp == 1) {
      const std::vector<El> v = of(caller, PHIGS_EL_MODEL_CLIP_VOL);
      ASSERT_EQ(v.size(), 1u);
      // Four half-spaces, one per side, of a point and a normal with two values each: 4 * 4 = 16.
      EXPECT_EQ(v[0].r.size(), 16u);
      EXPECT_FLOAT_EQ(v[0].r[0], 10.0f);
      // The normal is the side vector itself, not brought to length 1: from (0, 0) to (2, 0) gives
      // 2.
      EXPECT_FLOAT_EQ(v[0].r[2], 2.0f) << "towards the next corner";
      const std::vector<El> ind = of(caller, PHIGS_EL_MODEL_CLIP_IND);
      ASSERT_EQ(ind.size(), 2u);
      EXPECT_EQ(ind[0].i[0], 1);
      EXPECT_EQ(ind[1].i[0], 0);
      // Index of the first element of a type, so for the clip indicator this finds the one that
      // switches clipping on.
      const auto at = [&](int32_t t) {
        return std::find(types.begin(), types.end(), t) - types.begin();
      };
      EXPECT_LT(at(PHIGS_EL_MODEL_CLIP_IND), at(PHIGS_EL_EXEC_STRUCT));
      // Clipping is a lasting attribute: without the switch-off, later elements of the caller's
      // structure would be clipped by this box too.
      EXPECT_EQ(types[types.size() - 2], PHIGS_EL_MODEL_CLIP_IND) << "off after the execute";
    } else {
      EXPECT_EQ(count(caller, PHIGS_EL_MODEL_CLIP_VOL), 0);
      const std::vector<El> lt = of(caller, PHIGS_EL_LINETYPE);
      ASSERT_EQ(lt.size(), 2u);
      EXPECT_EQ(lt[0].i[0], -200);
      EXPECT_EQ(lt[1].i[0], 1) << "solid again after the frame";
      const std::vector<El> lc = of(caller, PHIGS_EL_LINE_COLR_IND);
      // The three colours are the block's own 6, the frame's 3 and 6 again, so that elements added
      // to the block later keep its colour.
      ASSERT_EQ(lc.size(), 3u);
      EXPECT_EQ(lc[1].i[0], gi_mapcolr(3));
      EXPECT_EQ(lc[2].i[0], gi_mapcolr(6)) << "the block's colour again";
      const std::vector<El> pl = of(caller, PHIGS_EL_POLYLINE);
      ASSERT_EQ(pl.size(), 1u);
      // Five points: the four corners and the first once more. The x values come first, so r[2] is
      // the third corner's x, 10 + 2.
      EXPECT_EQ(pl[0].r.size(), 10u);
      EXPECT_FLOAT_EQ(pl[0].r[2], 12.0f);
    }
  }
}

TEST_F(DpSym, MaskingQueuesAreConsumedInBuildOrder) {
  ELEM_REF c1 = definition();
  line(c1, 0, 0, 1, 0);
  ELEM_REF c2 = definition();
  line(c2, 0, 0, 0, 1);
  ELEM_REF a = definition();
  instance(2001, c1, 0, 0, 0, 1, 0, 0, 0, a);
  instance(2001, c2, 5, 0, 0, 1, 0, 0, 0, a);
  ELEM_REF top = instance(2001, a, 0, 0, 0, 1);
  dspstat.mask_on = 1;
  draw(top, 0, 77);
  const std::vector<int32_t> x = executed(inst_of(77));
  ASSERT_EQ(x.size(), 3u);
  for (int32_t id : x) EXPECT_EQ(static_cast<uint32_t>(id) >> 24, 104u);
  EXPECT_EQ(count(x[1], PHIGS_EL_POLYLINE), 1);
  EXPECT_EQ(count(x[2], PHIGS_EL_POLYLINE), 1);
  const std::vector<El> p1 = of(x[1], PHIGS_EL_POLYLINE), p2 = of(x[2], PHIGS_EL_POLYLINE);
  // r[1] is the x of the second point: 1 for the line of c1, 0 for that of c2. Were the queue read
  // in another order, the two would be swapped.
  EXPECT_FLOAT_EQ(p1[0].r[1], 1.0f) << "the first nested instance's definition first";
  EXPECT_FLOAT_EQ(p2[0].r[1], 0.0f);
  // A definition left over would be taken by the next instance drawn.
  EXPECT_EQ(dp_symq1size(), 0) << "every queued definition was taken";
  dspstat.mask_on = 0;
}

TEST_F(DpSym, AnEmptyQueueGivesTheBuildersId) {
  ELEM_REF c1 = definition();
  line(c1, 0, 0, 1, 0);
  ELEM_REF a = definition();
  instance(2001, c1, 0, 0, 0, 1, 0, 0, 0, a);
  dspstat.mask_on = 1;
  // The walk of crdito over a definition whose nested definition was not queued.
  dp_symq1clear();
  int32_t inst = 0;
  // The instance structure is opened by hand, because crdito writes into the structure that is
  // open.
  dp_strid(101, h, 0, inst);
  gi_opnst(inst);
  SYM_DEF d;
  d.def = a;
  d.model = h;
  d.pos = 2;
  d.found = true;
  int32_t depth = -1;
  ASSERT_TRUE(sym_pushdef(d, std::vector<int32_t>{4, 0}.data(), depth));
  GiMx3 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  dspstat.sym_content = 0;
  crdito(1, 5, 0, 0, m, 0, dsp_areacolr[DSP_CSYS1], 1);
  sym_popdef(depth);
  gi_clsst();
  dspstat.sym_content = 0;
  const std::vector<int32_t> x = executed(inst);
  ASSERT_EQ(x.size(), 2u);
  // With nothing to pop from the queue the walk still executes an id of the 104 range, not 0.
  EXPECT_EQ(static_cast<uint32_t>(x[1]) >> 24, 104u);
  EXPECT_NE(x[1], 0);
  dspstat.mask_on = 0;
}

TEST_F(DpSym, QueueHelpers) {
  dp_symq1add(1, 2, 10);
  dp_symq1add(1, 3, 11);
  dp_symq1add(1, 4, 10);
  dp_symq1add(2, 5, 12);
  int32_t id = 0, m = 0, p = 0;
  dp_symq1first(id, m, p);
  EXPECT_EQ(id, 10);
  // Id 10 occurs twice, at positions 2 and 4; the search goes on from the later one, so 12 follows
  // and not 11.
  dp_symq1after(10, id, m, p);
  EXPECT_EQ(id, 12) << "after the last node with that id";
  EXPECT_EQ(p, 5);
  dp_symq1after(12, id, m, p);
  EXPECT_EQ(id, 0);
  dp_symq1find(11, m, p);
  EXPECT_EQ(p, 3);
  dp_symq1find(99, m, p);
  EXPECT_EQ(m, 0);
  // Popping takes from the front and keeps duplicates: 10 comes out twice, and id 0 marks the
  // empty queue.
  for (int32_t want : {10, 11, 10, 12, 0}) {
    dp_symq1pop(m, p, id);
    EXPECT_EQ(id, want);
  }
  dp_symq2add(3, 1, 7);
  dp_symq2pop(m, p, id);
  EXPECT_EQ(id, 7);
  dp_symq2pop(m, p, id);
  EXPECT_EQ(id, 0) << "an empty queue answers none";
}

TEST_F(DpSym, AFontSymbolShowsItsFilledForm) {
  ELEM_REF def = definition();
  // The four lines run head to tail around a 2 by 2 square, so they can be joined into one loop.
  line(def, 0, 0, 2, 0);
  line(def, 2, 0, 2, 2);
  line(def, 2, 2, 0, 2);
  line(def, 0, 2, 0, 0);
  ELEM_REF top = instance(2001, def, 0, 0, 0.5, 2);
  set_weightfont(top);
  ASSERT_NE(el_getnegfont(top), 0);
  dspstat.fill_opt = 1;
  draw(top, 0, 77);
  const std::vector<int32_t> x = executed(inst_of(77));
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(x[0]) >> 24, 31u) << "the fill structure first";
  const std::vector<El> fas = of(x[0], PHIGS_EL_FILL_AREA_SET);
  ASSERT_EQ(fas.size(), 1u);
  EXPECT_EQ(fas[0].i.size(), 1u) << "one loop";
  EXPECT_GE(fas[0].r.size() / 2, 4u);
  // fill_opt 0: no fill structure.
  dspstat.fill_opt = 0;
  draw(instance(2001, def, 0, 0, 0, 1), 0, 78);
  EXPECT_EQ(executed(inst_of(78)).size(), 1u);
  dspstat.fill_opt = 1;
}

TEST_F(DpSym, HardcopyFillGroupsLoopsWhoseBoxesTouch) {
  // Loops 1 and 3 overlap, 2 lies apart, 4 inside 2.
  const float x[] = {0, 2, 2, 0, 10, 14, 14, 10, 1, 3, 3, 1, 11, 12, 12, 11};
  const float y[] = {0, 0, 2, 2, 0, 0, 4, 4, 1, 1, 3, 3, 1, 1, 2, 2};
  const int32_t ends[] = {4, 8, 12, 16};
  gi_opnst(88);
  dp_hcfas(4, ends, x, y);
  gi_clsst();
  const std::vector<El> fas = of(88, PHIGS_EL_FILL_AREA_SET);
  ASSERT_EQ(fas.size(), 2u);
  // The ends are counted anew within a set: loops 1 and 3 become 4 and 8, not 4 and 12. The x
  // values of both loops come first, so r[4] is the first x of the second loop.
  EXPECT_EQ(fas[0].i, (std::vector<int32_t>{4, 8}));
  EXPECT_FLOAT_EQ(fas[0].r[4], 1.0f) << "the loop that touches the seed";
  EXPECT_EQ(fas[1].i, (std::vector<int32_t>{4, 8}));
  EXPECT_FLOAT_EQ(fas[1].r[4], 11.0f);
}

TEST_F(DpSym, NestedDrawCollectsTheOutlineThroughThePlacements) {
  ELEM_REF def = definition();
  line(def, 0, 0, 1, 0);
  // The line lies on the x axis, so the mirror leaves it alone; the quarter turn and scale 2 send
  // its end (1, 0) to (10, 22).
  ELEM_REF top = instance(2001, def, 10, 20, M_PI / 2, 2, 1);
  dp_collreset();
  draw(top, 4, 0);
  ASSERT_GE(dspstat.piece_count, 1);
  // The collector's indices count from 1.
  const int32_t f = dp_coll.first[0] - 1, l = dp_coll.last[0] - 1;
  EXPECT_NEAR(dp_coll.x[f], 10.0f, 1e-4);
  EXPECT_NEAR(dp_coll.y[f], 20.0f, 1e-4);
  EXPECT_NEAR(dp_coll.x[l], 10.0f, 1e-4);
  EXPECT_NEAR(dp_coll.y[l], 22.0f, 1e-4);
  EXPECT_EQ(dspstat.sym_content, 0);
  // At rest sym_xf is 0 except for entries 2 and 5, which are 1; a nested draw must leave it so.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dspstat.sym_xf[k], (k == 2 || k == 5) ? 1.0 : 0.0);
}
