// Element extents by type, of a selection context, nested symbol definitions, bounded
// member walks, the chosen-element list and the fit command.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "modelfile/mflayer.h"
#include "support/selmodel.h"
#include "wm_fixture.h"

namespace {

struct Box {
  double x0 = 1e10, y0 = 1e10, x1 = -1e10, y1 = -1e10;
  bool empty() const { return x0 > x1 && y0 > y1; }
};

class WmExt : public WmTest {
 protected:
  SelModel m;
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    m = sm_build(1, 0);
    int32_t st = 0;
    md_hookstart();
    md_hookinit(10, st);
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    md_select(m.h);
    leak_mark();
  }
  void TearDown() override {
    while (wm_picklist.head != nullptr) gi_freep(SLLREMHD(&wm_picklist));
    WmTest::TearDown();
  }
  // A free element with the given values (double precision).
  ELEM_REF elem(int32_t type, int32_t sub, const std::vector<double>& v) {
    ELEM_REF e = tm_newelem(m.h, type, sub, static_cast<int32_t>(v.size()), true);
    if (!v.empty()) el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    return e;
  }
  // A member of the owner's list kind 2 with the given values.
  ELEM_REF member(int32_t owner, int32_t type, int32_t sub, const std::vector<double>& v) {
    ELEM_REF e{m.h, sm_member(m, owner, 2, type, sub)};
    int32_t st = 0;
    el_datresize(0, e, static_cast<int32_t>(v.size()), st);
    EXPECT_EQ(st, 0);
    if (!v.empty()) el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    set_disp(e, 1);
    return e;
  }
  // The element's display state: 0 not shown, 1 shown, 2 highlighted.
  static void set_disp(const ELEM_REF& e, uint32_t d) {
    int32_t* h = el_hdrw(e);
    h[0] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[0]), 24, 3, d));
  }
  // A symbol definition (a second view owner).
  int32_t definition() { return sm_owner(m, 20601, 0); }
  // An instance of def in owner at (x, y), rotated by a, scaled by s.
  ELEM_REF instance(int32_t owner, int32_t def, double x, double y, double a = 0, double s = 1) {
    ELEM_REF e = member(owner, 2001, 0, {x, y, std::cos(a), std::sin(a), s, 0});
    el_putints(e, 1, 5, &def);
    return e;
  }
  static Box one(const ELEM_REF& e) {
    Box b;
    wm_elmext(e, b.x0, b.y0, b.x1, b.y1);
    return b;
  }
  // The extent (mode 2 by default) of the owner's members of list kind 2.
  Box owner_box(int32_t owner, int32_t mode = 2) {
    const int32_t kinds[] = {2, 0};
    int32_t st = 0, ps = 0;
    ctx_push(0, kinds, owner, m.h, -99, st);
    EXPECT_EQ(st, 0);
    Box b;
    wm_ctxext(mode, b.x0, b.y0, b.x1, b.y1);
    ctx_pop(ps);
    return b;
  }
};

void expect_box(const Box& b, double x0, double y0, double x1, double y1, const char* what) {
  EXPECT_NEAR(b.x0, x0, 1e-4) << what;
  EXPECT_NEAR(b.y0, y0, 1e-4) << what;
  EXPECT_NEAR(b.x1, x1, 1e-4) << what;
  EXPECT_NEAR(b.y1, y1, 1e-4) << what;
}

TEST_F(WmExt, ElementTypeTable) {
  const double pi = M_PI;
  struct C {
    const char* what;
    int32_t type, sub;
    std::vector<double> v;
    bool empty;
    double x0, y0, x1, y1;
  } cases[] = {
      {"point", 1, 0, {3, 4}, false, 3, 4, 3, 4},
      {"point at L", 1, 0, {9500, 4}, true, 0, 0, 0, 0},
      {"point just inside L", 2000, 0, {9499, -9499}, false, 9499, -9499, 9499, -9499},
      {"point without values", 1, 0, {3}, true, 0, 0, 0, 0},
      {"construction line: the foot point", 2, 0, {0, 1, 5, -1e9, 1e9}, false, 0, 5, 0, 5},
      {"t1 beyond", 2, 0, {0, 1, 5, -1e9, 3}, false, 2, 5, 3, 5},
      {"t2 at minus infinity", 2, 0, {0, 1, 5, 3, -1e9}, false, 3, 5, 4, 5},
      {"d beyond", 2, 0, {0, 1, 9500, -1, 1}, true, 0, 0, 0, 0},
      {"a not a unit", 2, 0, {3, 1, 5, -1e9, 1e9}, true, 0, 0, 0, 0},
      {"finite line", 2, 0, {0, 1, 5, -2, 3}, false, -2, 5, 3, 5},
      {"full circle", 3, 0, {0, 0, 1, 0.5, 0.5 + 2 * pi}, false, -1, -1, 1, 1},
      {"quarter arc", 3, 0, {0, 0, 1, 0, pi / 2}, false, 0, 0, 1, 1},
      {"three-quarter arc", 3, 0, {0, 0, 1, pi / 2, 2 * pi}, false, -1, -1, 1, 1},
      {"pairs of a type 21", 21, 0, {9, 1, 2, 3, -4, 7}, false, 1, -4, 3, 2},
      {"a pair cut by the count", 21, 0, {9, 1, 2, 3}, false, 1, 2, 1, 2},
      {"type 2004", 2004, 0, {1, 2}, true, 0, 0, 0, 0},
  };
  for (const C& c : cases) {
    const Box b = one(elem(c.type, c.sub, c.v));
    if (c.empty) {
      EXPECT_TRUE(b.empty()) << c.what << " " << b.x0 << " " << b.x1;
    } else {
      expect_box(b, c.x0, c.y0, c.x1, c.y1, c.what);
    }
  }
}

TEST_F(WmExt, ArcInsideTheBoxAddsNothing) {
  const ELEM_REF a = elem(3, 0, {0, 0, 1, 0, M_PI / 2});
  double box[4] = {-5, -5, 5, 5};
  wm_arcext(a, box);
  EXPECT_EQ(box[0], -5);
  EXPECT_EQ(box[3], 5);
}

TEST_F(WmExt, ArcsSampledLieInsideTheirBox) {
  // Arcs of every start quadrant and span: every sampled point lies in the box, and the
  // box exceeds the points' own box by at most the sampling step.
  const int n = 10000;
  for (double a1 : {0.3, 1.9, 3.5, 5.1}) {
    for (double span : {0.2, 1.7, 3.2, 4.9, 6.1}) {
      const double cx = 2, cy = -1, r = 3;
      const Box b = one(elem(3, 0, {cx, cy, r, a1, a1 + span}));
      Box s;
      for (int k = 0; k <= n; ++k) {
        const double a = a1 + span * k / n;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        s.x0 = std::min(s.x0, x);
        s.y0 = std::min(s.y0, y);
        s.x1 = std::max(s.x1, x);
        s.y1 = std::max(s.y1, y);
      }
      const double step = r * span / n + 1e-4;
      EXPECT_LE(b.x0, s.x0 + 1e-4) << a1 << " " << span;
      EXPECT_LE(b.y0, s.y0 + 1e-4) << a1 << " " << span;
      EXPECT_GE(b.x1, s.x1 - 1e-4) << a1 << " " << span;
      EXPECT_GE(b.y1, s.y1 - 1e-4) << a1 << " " << span;
      EXPECT_GE(b.x0, s.x0 - step) << a1 << " " << span;
      EXPECT_GE(b.y0, s.y0 - step) << a1 << " " << span;
      EXPECT_LE(b.x1, s.x1 + step) << a1 << " " << span;
      EXPECT_LE(b.y1, s.y1 + step) << a1 << " " << span;
    }
  }
}

TEST_F(WmExt, CubicSegmentsSampledLieInsideTheirBox) {
  // Curves of one and of three segments, polynomial and rational, whole and trimmed:
  // every point sampled through the segment's own evaluation lies in the box.
  struct C {
    std::vector<double> v;
  } cases[] = {
      {{1, 0, 1, 1, 0, 0, 6, 9, 1, 0, 0, 0, 6, -9, 3, 0}},
      {{1, 0, 1, 1, 0, 0, 6, 9, 1, 2, 0, 0, 6, -9, 3, 0}},
      // Three segments, each P0, T0, a, b, two spare values, T1, then the last end point.
      {{1, 0.25, 3, 0.5, 0,  0, 2, 5, 1, 0,  0, 0, 4, -1, 3, 1, 1, 1,
        1, 1,    0, 0,   -3, 2, 4, 4, 0, -6, 1, 0, 0, 0,  6, 0, 5, 0}},
  };
  const int n = 10000;
  for (const C& c : cases) {
    const ELEM_REF e = elem(12, 1, c.v);
    const Box b = one(e);
    ASSERT_FALSE(b.empty());
    const int32_t k0 = static_cast<int32_t>(c.v[0]), k1 = static_cast<int32_t>(c.v[2]);
    for (int32_t k = k0; k <= k1; ++k) {
      double seg[12], coef[12];
      el_geom3011(e, k, seg);
      el_geom3011c(seg, coef);
      const double u0 = k == k0 ? c.v[1] : 0.0, u1 = k == k1 ? c.v[3] : 1.0;
      for (int i = 0; i <= n; ++i) {
        const double t = u0 + (u1 - u0) * i / n;
        double pt[3] = {0, 0, 0}, tan[3] = {0, 0, 0};
        el_geom3011b(t, coef, 0.0, pt, tan);
        EXPECT_GE(pt[0], b.x0 - 1e-9) << k << " " << t;
        EXPECT_LE(pt[0], b.x1 + 1e-9) << k << " " << t;
        EXPECT_GE(pt[1], b.y0 - 1e-9) << k << " " << t;
        EXPECT_LE(pt[1], b.y1 + 1e-9) << k << " " << t;
      }
    }
  }
}

TEST_F(WmExt, SegmentNumbersPastTheValuesAreClamped) {
  // End segment 1e9 of a curve holding one segment: the one segment, nothing read past.
  std::vector<double> v = {1, 0, 1e9, 1, 0, 0, 3, 0, 1, 0, 0, 0, 3, 0, 3, 0};
  const Box b = one(elem(12, 1, v));
  expect_box(b, 0, 0, 3, 0, "clamped to segment 1");
  // Too few values for one segment: nothing.
  EXPECT_TRUE(one(elem(12, 1, {1, 0, 1, 1, 0, 0, 3})).empty());
}

TEST_F(WmExt, RasterAndFill) {
  auto raster = [&](float r) {
    ELEM_REF e = tm_newelem(m.h, 2050, 0, 6);
    const int32_t w[6] = {word_fromflt(1.0f), word_fromflt(5.0f), 4, 6, 0, word_fromflt(r)};
    el_putwords(e, 6, 0, w);
    return one(e);
  };
  expect_box(raster(2.0f), 1, 3, 4, 5, "raster at 2 pixels per unit");
  EXPECT_TRUE(raster(0.0f).empty()) << "r = 0";
  EXPECT_TRUE(raster(-1.0f).empty()) << "r < 0";
  // A fill element with one boundary of two points (length word 5 at index 10); one whose
  // length word runs past the values is a broken loop and adds nothing.
  for (int32_t len : {5, 0x7FFF}) {
    ELEM_REF f = tm_newelem(m.h, 2010, 0, 15);
    const int32_t ints[4] = {0, 0, 1, 0};
    el_putwords(f, 4, 0, ints);
    const double pts[4] = {1, 2, 3, 4};
    el_putpts(f, 4, 11, pts);
    el_putwords(f, 1, 10, &len);
    if (len == 5)
      expect_box(one(f), 1, 2, 3, 4, "fill boundary");
    else
      EXPECT_TRUE(one(f).empty()) << "broken loop header";
  }
}

TEST_F(WmExt, ContextModesAndDisplayState) {
  const int32_t o = m.mains[0];
  member(o, 1, 0, {1, 1});
  ELEM_REF hidden = member(o, 1, 0, {50, 50});
  set_disp(hidden, 0);
  member(o, 1, 0, {-2, 3});
  expect_box(owner_box(o, 2), -2, 1, 50, 50, "mode 2: all elements");
  expect_box(owner_box(o, 0), -2, 1, 1, 3, "mode 0: displayed ones");
  // Mode 1 adds to the given box.
  const int32_t kinds[] = {2, 0};
  int32_t st = 0, ps = 0;
  ctx_push(0, kinds, o, m.h, -99, st);
  Box b{-10, 0, 0, 0};
  wm_ctxext(1, b.x0, b.y0, b.x1, b.y1);
  ctx_pop(ps);
  expect_box(b, -10, 0, 1, 3, "mode 1");
  EXPECT_EQ(wm_extnest, 0);
}

// Mode 0 leaves out the elements of hidden layers: an element linked to no layer counts as
// one of the first layer, one linked to a layer as one of that layer.
TEST_F(WmExt, HiddenLayersLeaveTheirElementsOut) {
  const int32_t o = m.mains[0];
  int32_t st = -1;
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  const ELEM_REF a = member(o, 1, 0, {1, 1});
  const ELEM_REF b = member(o, 1, 0, {20, -5});
  const ELEM_REF c = member(o, 1, 0, {-3, 2});
  std::vector<TEXT16> name;
  for (char ch : std::string("L1")) name.push_back(TEXT16::of(static_cast<unsigned char>(ch)));
  name.push_back(TX_END);
  int32_t out = 0;
  mf_txtnew(1, name.data(), out, st);
  ASSERT_EQ(st, 0);
  mf_txtfix(b, 1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF l0{0, 0}, l1{0, 0};
  mf_txtcur(0, l0);
  mf_txtcur(1, l1);
  ASSERT_NE(l0.off, 0);
  ASSERT_NE(l1.off, 0);
  ASSERT_EQ(mf_txtlink(a).off, 0) << "a is linked to no layer";
  ASSERT_EQ(mf_txtlink(b).off, l1.off);
  mf_txtfix(c, 0, st);
  ASSERT_EQ(mf_txtlink(c).off, l0.off);
  expect_box(owner_box(o, 0), -3, -5, 20, 2, "all layers shown");
  set_disp(l0, 0);
  expect_box(owner_box(o, 0), 20, -5, 20, -5, "the first layer hidden");
  set_disp(l0, 1);
  set_disp(l1, 0);
  expect_box(owner_box(o, 0), -3, 1, 1, 2, "layer 1 hidden");
  expect_box(owner_box(o, 2), -3, -5, 20, 2, "mode 2 asks no layer");
}

// A circle that touches the box from inside adds nothing either.
TEST_F(WmExt, ArcTouchingTheBoxFromInsideAddsNothing) {
  const ELEM_REF a = elem(3, 0, {0, 0, 1, 0.25, 2.5});
  double box[4] = {-1, -1, 1, 1};
  wm_arcext(a, box);
  EXPECT_EQ(box[0], -1);
  EXPECT_EQ(box[1], -1);
  EXPECT_EQ(box[2], 1);
  EXPECT_EQ(box[3], 1);
  double wide[4] = {-1, -0.5, 1, 1};
  wm_arcext(a, wide);
  EXPECT_NEAR(wide[1], -0.5, 1e-12) << "the arc does not reach down to -1";
}

TEST_F(WmExt, MirroredRotatedSymbol) {
  const int32_t d = definition();
  member(d, 1, 0, {1, 0});
  member(d, 1, 0, {2, 1});
  const int32_t o = m.mains[0];
  ELEM_REF inst = instance(o, d, 10, 20, M_PI / 2, 2);
  expect_box(owner_box(o), 8, 22, 10, 24, "rotated by a right angle, scale 2");
  el_setwidthb(1, inst);
  // Mirrored in y: the definition box becomes (1, -1)-(2, 0).
  expect_box(owner_box(o), 10, 22, 12, 24, "mirrored");
}

TEST_F(WmExt, EmptyDefinitionGivesItsOrigin) {
  const int32_t d = definition();
  instance(m.mains[0], d, 7, 8);
  expect_box(owner_box(m.mains[0]), 7, 8, 7, 8, "empty definition");
}

TEST_F(WmExt, NestingLimit) {
  // A chain of definitions D1..Dn: Dj holds the point (j, 0) and an instance of Dj+1. The
  // outermost computation counts 1, so Dj is measured at depth j + 1: D64 is the last to
  // add anything.
  for (int n : {63, 64, 65, 70}) {
    SelModel fresh = sm_build(n - 61, 0);
    std::swap(m, fresh);
    std::vector<int32_t> defs;
    for (int j = 0; j < n; ++j) defs.push_back(definition());
    for (int j = 0; j < n; ++j) {
      member(defs[j], 1, 0, {static_cast<double>(j + 1), 0});
      if (j + 1 < n) instance(defs[j], defs[j + 1], 0, 0);
    }
    instance(m.mains[0], defs[0], 0, 0);
    const Box b = owner_box(m.mains[0]);
    EXPECT_EQ(b.x1, std::min(n, 64)) << n;
    // Past the limit a definition gives the empty box, which an instance takes as its
    // origin (0, 0).
    EXPECT_EQ(b.x0, n <= 64 ? 1 : 0) << n;
    EXPECT_EQ(wm_extnest, 0);
  }
}

TEST_F(WmExt, SelfPlacingAndSharedDefinitions) {
  // A definition that places itself (twice) adds its own point once and ends.
  const int32_t d = definition();
  member(d, 1, 0, {3, 4});
  instance(d, d, 100, 100);
  instance(d, d, -100, -100);
  instance(m.mains[0], d, 0, 0);
  expect_box(owner_box(m.mains[0]), 3, 4, 3, 4, "self-placing");
  // Each definition places the next one twice, 40 deep: measured once each per pass.
  std::vector<int32_t> defs;
  for (int j = 0; j < 40; ++j) defs.push_back(definition());
  for (int j = 0; j + 1 < 40; ++j) {
    instance(defs[j], defs[j + 1], 0, 0);
    instance(defs[j], defs[j + 1], 1, 0);
  }
  member(defs[39], 1, 0, {0, 1});
  const int32_t o = m.mains[1];
  instance(o, defs[0], 0, 0);
  const Box b = owner_box(o);
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.x1, 39);  // each level shifts the second copy by 1
  EXPECT_EQ(b.y1, 1);
}

TEST_F(WmExt, MemberCyclesAndChainsEnd) {
  // A cycle: A holds B, B holds A and a point.
  ELEM_REF a = tm_newelem(m.h, 3015, 0, 0), b = tm_newelem(m.h, 3015, 0, 0);
  tm_addcomp(a, b);
  tm_addcomp(b, a);
  tm_addcomp(b, elem(1, 0, {7, 7}));
  expect_box(one(a), 7, 7, 7, 7, "cycle");
  // A diamond 40 levels deep: each level holds the next twice.
  std::vector<ELEM_REF> lv;
  for (int j = 0; j < 40; ++j) lv.push_back(tm_newelem(m.h, 3015, 0, 0));
  for (int j = 0; j + 1 < 40; ++j) {
    tm_addcomp(lv[j], lv[j + 1]);
    tm_addcomp(lv[j], lv[j + 1]);
  }
  tm_addcomp(lv[39], elem(1, 0, {-1, 2}));
  expect_box(one(lv[0]), -1, 2, -1, 2, "diamond");
  // A chain longer than the member depth bound ends with what lies within it.
  std::vector<ELEM_REF> ch;
  for (int j = 0; j < 200; ++j) ch.push_back(tm_newelem(m.h, 3015, 0, 0));
  for (int j = 0; j + 1 < 200; ++j) tm_addcomp(ch[j], ch[j + 1]);
  tm_addcomp(ch[199], elem(1, 0, {5, 5}));
  tm_addcomp(ch[10], elem(1, 0, {6, 6}));
  expect_box(one(ch[0]), 6, 6, 6, 6, "deep chain");
}

// Component words that name no element (the end mark, the largest offset, which starts a
// header slot) add nothing, and are judged without overflow.
TEST_F(WmExt, ComponentsPastTheElementArrayAddNothing) {
  const ELEM_REF a = tm_newelem(m.h, 3015, 0, 0);
  tm_addcomp(a, elem(1, 0, {3, 4}));
  const int32_t n = el_datlen(a);
  int32_t st = 0;
  el_datresize(1, a, n + 2, st);
  ASSERT_EQ(st, 0);
  const int32_t far[2] = {md_recptr(m.h)[MR_ELEMEND], std::numeric_limits<int32_t>::max()};
  ASSERT_EQ((far[1] - 1) % EL_HDRWORDS, 0);
  el_putwords(a, 2, n, far);
  expect_box(one(a), 3, 4, 3, 4, "only the point");
}

TEST_F(WmExt, HookWidensTheBox) {
  static double seen = 0;
  MD_HOOKFN fn = [](const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t& c3,
                    int32_t* a3) {
    if (c3 != 4) return;
    seen = word_getdbl(&a3[6]);
    word_putdbl(&a3[4], 99.0);  // maximum x
  };
  int32_t st = 0;
  md_hookadd(2, fn, st);
  ASSERT_EQ(st, 0);
  member(m.mains[0], 1, 0, {1, 2});
  expect_box(owner_box(m.mains[0]), 1, 2, 99, 2, "hook");
  EXPECT_EQ(seen, 2.0);
  md_hookdel(2, fn, st);
}

TEST_F(WmExt, PickSetTakesHighlightedElementsOrTheirOwners) {
  // Through the main view: a highlighted element without owner, one whose owner is not
  // highlighted, one whose owner is highlighted too.
  auto hl = [](const ELEM_REF& e, uint32_t d) { set_disp(e, d); };
  const int32_t o = m.mains[0];
  ELEM_REF lone = member(o, 1, 0, {1, 1});
  ELEM_REF plain = member(o, 1, 0, {2, 2});
  hl(lone, 2);
  for (int mode : {1, 2}) {
    hl(lone, 2);
    wm_pickset(mode);
    ASSERT_NE(wm_picklist.head, nullptr) << mode;
    auto* first = reinterpret_cast<WM_PICKEL*>(wm_picklist.head);
    EXPECT_EQ(first->ref.off, lone.off);
    EXPECT_EQ(first->q.next, nullptr);
    EXPECT_EQ(el_getdisp(lone), 1) << "highlight removed in mode " << mode;
    EXPECT_EQ(el_getdisp(plain), 1);
  }
  // Mode 2 keeps the highlight of an element in the element reference list.
  hl(lone, 2);
  int32_t st = 0;
  sel_addnew(lone, st);
  wm_pickset(2);
  EXPECT_EQ(el_getdisp(lone), 2);
  sel_remove(lone);
}

// The message numbers a fit shows (without a catalogue each is reported on standard output
// as not found), besides the drawing-context message 24020 that every view change of the
// current window shows.
std::vector<int32_t> fit_messages(int32_t mode) {
  testing::internal::CaptureStdout();
  wm_fitall(mode);
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<int32_t> r;
  for (size_t at = out.find("message "); at != std::string::npos;
       at = out.find("message ", at + 1)) {
    const int32_t n = std::atoi(out.c_str() + at + 8);
    if (n != 24020) r.push_back(n);
  }
  return r;
}

TEST_F(WmExt, FitAllToTheCurrentModel) {
  // The graphics area: 0.1-0.9 by 0.1-0.7, 10 by 7.5 inches, 1000 pixels wide, so that a
  // re-fitted view has a width.
  scrgeo.w[0] = 1000.0f;
  scrgeo.w[7] = 0.1f;
  scrgeo.w[8] = 0.9f;
  scrgeo.w[9] = 0.1f;
  scrgeo.w[10] = 0.7f;
  scrgeo.w[13] = 10.0f;
  scrgeo.w[14] = 7.5f;
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  int32_t st = 0;
  WMACTWDO(id, st);
  phstat.ses_curwdo = id;
  const float v[6] = {1.0f, 0.3f, 0, 0, 10, 8};
  const int32_t p1[2] = {0, word_fromflt(1.0f)};
  WMSETVW2(id, v, 2, p1, st);
  ASSERT_EQ(st, 0);
  float before[6], after[6];
  int32_t cnt = 0, parms[2];
  // An empty model: nothing changes, not even the angle, and nothing is shown.
  WMQVW2D(id, 2, before, cnt, parms, st);
  EXPECT_EQ(fit_messages(1), std::vector<int32_t>{});
  WMQVW2D(id, 2, after, cnt, parms, st);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  // One point: centred there, angle 0, the scale kept; 24024 in mode 1, none in mode 3.
  md_recptr(m.h)[MR_MAINVIEW] = m.mains[0];
  member(m.mains[0], 1, 0, {4, 5});
  EXPECT_EQ(fit_messages(3), std::vector<int32_t>{});
  WMQVW2D(id, 2, after, cnt, parms, st);
  EXPECT_EQ(after[1], 0.0f);
  EXPECT_EQ(after[2], 4.0f);
  EXPECT_EQ(after[3], 5.0f);
  EXPECT_EQ(after[0], 1.0f) << "a single point keeps the scale";
  EXPECT_EQ(fit_messages(1), std::vector<int32_t>{24024});
  // A box twice the window's (20 by 16 around (10, 8)): scale 2 * 1.1, the scale shown.
  member(m.mains[0], 1, 0, {0, 0});
  member(m.mains[0], 1, 0, {20, 16});
  EXPECT_EQ(fit_messages(3), std::vector<int32_t>{});
  WMQVW2D(id, 2, after, cnt, parms, st);
  EXPECT_NEAR(after[0], 2.2f, 1e-5);
  EXPECT_NEAR(after[2], 10.0f, 1e-5);
  EXPECT_NEAR(after[3], 8.0f, 1e-5);
  EXPECT_EQ(fit_messages(1), (std::vector<int32_t>{24014, 24024}));
  // Far too large for a maximum scale of 100: 24026 from the fit rectangle, the clamped
  // scale, 24026 again from the fit.
  member(m.mains[0], 1, 0, {9000, 9000});
  member(m.mains[0], 1, 0, {-9000, -9000});
  bd_wintask.zoommax = 100.0f;
  EXPECT_EQ(fit_messages(1), (std::vector<int32_t>{24026, 24014, 24026}));
  WMQVW2D(id, 2, after, cnt, parms, st);
  EXPECT_NEAR(after[0], 100.0f, 1e-3);
  bd_wintask.zoommax = 1000.0f;
  phstat.ses_curwdo = 0;
}

TEST_F(WmExt, FitAllToTheChosenElements) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  int32_t st = 0;
  WMACTWDO(id, st);
  phstat.ses_curwdo = id;
  const float v[6] = {1.0f, 0, 0, 0, 10, 8};
  const int32_t p1[2] = {0, word_fromflt(1.0f)};
  WMSETVW2(id, v, 2, p1, st);
  md_recptr(m.h)[MR_MAINVIEW] = m.mains[0];
  member(m.mains[0], 1, 0, {100, 100});
  ELEM_REF a = member(m.mains[0], 1, 0, {2, 3});
  // The chosen element is in the element reference list: the walk of that list fits it.
  sel_addnew(a, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(fit_messages(2), std::vector<int32_t>{24040});
  float after[6];
  int32_t cnt = 0, parms[2];
  WMQVW2D(id, 2, after, cnt, parms, st);
  EXPECT_EQ(after[2], 2.0f);
  EXPECT_EQ(after[3], 3.0f);
  sel_remove(a);
  phstat.ses_curwdo = 0;
}

}  // namespace

namespace {

TEST_F(WmExt, PropertyBoxOfSubtypes40And41AndTheTextBox) {
  // Key 1 is taken before key 0; without either entry nothing.
  auto box = [](float a, float b, float c, float d) {
    return std::vector<int32_t>{word_fromflt(a), word_fromflt(b), 0, 0,
                                word_fromflt(c), word_fromflt(d), 0, 0};
  };
  for (int32_t sub : {40, 41}) {
    ELEM_REF e = elem(2002, sub, {10, 20});
    EXPECT_TRUE(one(e).empty()) << sub;
    int32_t st = -1;
    const auto k0 = box(-1, -2, 3, 4);
    el_putsub(e, 37000, 0, 3, 8, k0.data(), st);
    ASSERT_EQ(st, 0);
    expect_box(one(e), 9, 18, 13, 24, "key 0");
    const auto k1 = box(-5, -5, 5, 5);
    el_putsub(e, 37000, 1, 3, 8, k1.data(), st);
    ASSERT_EQ(st, 0);
    expect_box(one(e), 5, 15, 15, 25, "key 1");
  }
  expect_box(one(elem(1002, 0, {3, 4, 0, 0})), 3, 4, 3, 4, "a text without its record: its point");
}

// A text element at (x, y) turned by deg degrees: its nine fixed words (height, attribute
// word with the angle in tenths of a degree, the point, width, font word, pitch, line
// pitch, weight) and its characters two to a word.
ELEM_REF text_at(int32_t h, double x, double y, int32_t deg, const std::u16string& s) {
  std::vector<TEXT16> units;
  for (char16_t c : s) units.push_back(TEXT16::of(c));
  const int32_t n = static_cast<int32_t>(units.size());
  std::vector<int32_t> w(static_cast<std::size_t>(9 + (n + 1) / 2), 0);
  w[0] = word_fromflt(2.0f);
  w[1] = static_cast<int32_t>(static_cast<uint32_t>(deg * 10) << 16);
  w[2] = word_fromflt(static_cast<float>(x));
  w[3] = word_fromflt(static_cast<float>(y));
  w[4] = word_fromflt(1.5f);
  w[6] = word_fromflt(1.8f);
  w[7] = word_fromflt(3.0f);
  std::memcpy(w.data() + 9, units.data(), sizeof(TEXT16) * units.size());
  ELEM_REF e = tm_newelem(h, 1002, 0, static_cast<int32_t>(w.size()));
  el_putwords(e, static_cast<int32_t>(w.size()), 0, w.data());
  return e;
}

// The extent of a text is the whole of its box: the box of the unturned text, turned
// about the text's point by 30 degrees, bounds the turned text.
TEST_F(WmExt, ATurnedTextWidensByItsWholeBox) {
  const double x = 10, y = 20;
  const Box flat = one(text_at(m.h, x, y, 0, u"ABCD"));
  ASSERT_FALSE(flat.empty());
  EXPECT_GT(flat.x1 - flat.x0, 4 * 1.5) << "four characters wide";
  EXPECT_GT(flat.y1 - flat.y0, 0.0);
  EXPECT_GT(flat.x1 - flat.x0, flat.y1 - flat.y0);
  const double a = M_PI / 6, c = std::cos(a), s = std::sin(a);
  Box want;
  for (double px : {flat.x0, flat.x1})
    for (double py : {flat.y0, flat.y1}) {
      const double dx = px - x, dy = py - y;
      const double qx = x + c * dx - s * dy, qy = y + s * dx + c * dy;
      want.x0 = std::min(want.x0, qx);
      want.y0 = std::min(want.y0, qy);
      want.x1 = std::max(want.x1, qx);
      want.y1 = std::max(want.y1, qy);
    }
  expect_box(one(text_at(m.h, x, y, 30, u"ABCD")), want.x0, want.y0, want.x1, want.y1,
             "the turned box");
}

}  // namespace
