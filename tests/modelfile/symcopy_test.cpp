// A symbol copied into another model end to end: the symbol copy driver runs the model
// copy's map, the element copier, the transformation and the relinking of the copies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/vsrel.h"
#include "modelfile/mfrelink.h"
#include "modelfile/mfsymmerge.h"
#include "modelfile/mfupgdim24.h"
#include "modelfile/mfwalk.h"
#include "support/elstore_fixture.h"
#include "support/model_checker.h"
#include "symmodel.h"

namespace {

constexpr double kPi = 3.141592653589793;

class SymCopy : public ElStore {
 protected:
  int32_t src = 0;
  ELEM_REF rec{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    src = sym_testmodel(MD_SLOT_SYMSRC);
    ASSERT_NE(src, 0);
    ASSERT_NE(sym_testmodel(MD_SLOT_ALIAS), 0);
    int32_t pos = 0, st = 0;
    el_createfull(1, src, rec, pos, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF make(int32_t type, int32_t sub, std::vector<double> v) {
    md_select(src);
    md_setauxview(1, rec);
    const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0) << type;
    return e;
  }
  ELEM_REF line(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return make(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }
  // The copies of one type in the definition.
  std::vector<ELEM_REF> copies(const ELEM_REF& def, int32_t type) {
    std::vector<ELEM_REF> out;
    mf_eachelem(MD_SLOT_ALIAS, [&](const ELEM_REF& e) {
      if (el_getlink(e) == def.off && el_gettype(e) == type) out.push_back(e);
      return true;
    });
    return out;
  }
  std::vector<int32_t> partners(const ELEM_REF& e) {
    std::vector<ELEM_REF> r(2);
    int32_t st = 0;
    el_getviewsub(34001, 0, e, 2, 0, r.data(), st);
    return {r[0].off, r[1].off};
  }
};

TEST_F(SymCopy, APlacedScaledMirroredSymbolIsCopiedAndRelinked) {
  // Two lines meeting at the origin with an angle dimension on them, a point and a circle.
  const ELEM_REF l1 = line(0, 0, 2, 0), l2 = line(0, 0, 0, 2);
  const ELEM_REF dim = make(3015, 8, {0.0});
  make(1, 0, {1.0, 1.0});
  make(3, 0, {1.0, 0.0, 0.5, 0.0, 2 * kPi});
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  ASSERT_EQ(st, 0);
  el_set34010(dim, 1, 2, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(md_check(src), "");
  // Placed at (10, 20), turned a quarter, three times the size, mirrored.
  const double P[5] = {10, 20, 0, 1, 3};
  ELEM_REF def{0, 0};
  st = -1;
  sym_merge(0, rec, 1, P, MD_SLOT_ALIAS, def, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(def.off, 0);
  EXPECT_EQ(md_curhdl(), src);
  EXPECT_EQ(mf_vsmap.entries, nullptr) << "the outermost copy ends with the relinking pass";
  // (x, y) -> (10 - 3 y, 20 + 3 x).
  const auto pts = copies(def, 1);
  ASSERT_EQ(pts.size(), 1u);
  double p[2];
  el_getpts(pts[0], 2, 0, p);
  EXPECT_NEAR(p[0], 7.0, 1e-9);
  EXPECT_NEAR(p[1], 23.0, 1e-9);
  const auto lines = copies(def, 2);
  ASSERT_EQ(lines.size(), 2u);
  double sp[3], ep[3], t0[3], t1[3];
  el_geom(lines[0], sp, ep, t0, t1, st);
  EXPECT_NEAR(sp[0], 10.0, 1e-9);
  EXPECT_NEAR(sp[1], 20.0, 1e-9);
  EXPECT_NEAR(ep[0], 10.0, 1e-9);
  EXPECT_NEAR(ep[1], 26.0, 1e-9);
  // The mirrored circle is turned about its placed centre and its radius scaled.
  const auto circ = copies(def, 3);
  ASSERT_EQ(circ.size(), 1u);
  double cv[3];
  el_getpts(circ[0], 3, 0, cv);
  EXPECT_NEAR(cv[0], 10.0, 1e-9);
  EXPECT_NEAR(cv[1], 23.0, 1e-9);
  EXPECT_NEAR(cv[2], 1.5, 1e-9);
  // The dimension's copy measures the lines' copies, not the source's lines; mirroring
  // exchanges its two sides.
  const auto dims = copies(def, 3015);
  ASSERT_EQ(dims.size(), 1u);
  const std::vector<int32_t> got = partners(dims[0]);
  EXPECT_EQ(got, (std::vector<int32_t>{lines[1].off, lines[0].off}));
  int32_t a = 0, b = 0;
  el_get34010(dims[0], a, b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(partners(dim), (std::vector<int32_t>{l1.off, l2.off})) << "the source is kept";
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
  EXPECT_EQ(md_check(src), "");
  // A second, unmirrored copy of another symbol starts a map of its own.
  ELEM_REF rec2{0, 0};
  int32_t pos = 0;
  el_createfull(1, src, rec2, pos, st);
  ASSERT_EQ(st, 0);
  rec = rec2;
  make(1, 0, {2.0, 0.0});
  ELEM_REF def2{0, 0};
  sym_merge(0, rec2, 0, P, MD_SLOT_ALIAS, def2, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(copies(def2, 1).size(), 1u);
  el_getpts(copies(def2, 1)[0], 2, 0, p);
  EXPECT_NEAR(p[0], 10.0, 1e-9);
  EXPECT_NEAR(p[1], 26.0, 1e-9);
  EXPECT_EQ(mf_vsmap.entries, nullptr);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

}  // namespace
