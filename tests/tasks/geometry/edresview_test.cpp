// The result view: the chains copied into a view of their own and fitted into 9 by 3.5
// inches, the centroid symbol, the table of values, its window; the failures of the model
// store; and the operations that make it again, close its window and delete it.
#include "tasks/geometry/edresview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "base/units.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/io/mfcompat.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/mfstore.h"
#include "modelfile/views/mfvset.h"
#include "support/golden.h"
#include "support/tempdir.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edmass.h"
#include "tasks/geometry/edmkcurve.h"
#include "tasks/geometry/edsect.h"
#include "tasks/geometry/edwin_fixture.h"
#include "tavrin.h"
#include "ui/cvmap.h"

namespace {

constexpr double kPi = 3.141592653589793;

class EdResView : public EdWin {
 protected:
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;

  void SetUp() override {
    EdWin::SetUp();
    load_catalogues(root_env, work.path);
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    gi_setdscl();  // the default font's sizes, for the table's texts
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    EDRES = EDRES_REC{};
    EDPARCA = EDPARCA_REC{};
  }
  void TearDown() override {
    int32_t st = 0;
    arena_fail_after(-1);
    if (EDRES.window != 0) WMDELWDO(EDRES.window, st);
    wm_droppending();
    ed_histfree(st);
    EDRES = EDRES_REC{};
    EdWin::TearDown();
  }
  // A chain member whose construction element is e.
  static void member(const ELEM_REF& e) {
    EDPICK p{};
    p.cons = e;
    p.type = el_gettype(e);
    int32_t st = -1;
    ed_pushpick(p, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF line(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return add(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }
  void rect(double x0, double y0, double x1, double y1) {
    member(line(x0, y0, x1, y0));
    member(line(x1, y0, x1, y1));
    member(line(x1, y1, x0, y1));
    member(line(x0, y1, x0, y0));
  }
  // An 8 by 4 rectangle at the origin with a hole of radius 1 at (2, 1.5): its chain and the
  // section values of EDRES, the pointer at (10, 0).
  void plate() {
    rect(0, 0, 8, 4);
    member(add(3, 0, {2.0, 1.5, 1.0, 0.0, 2 * kPi}));
    const double a = 32 - kPi;
    const double s[9] = {a,
                         128 - 2 * kPi,
                         64 - 1.5 * kPi,
                         512.0 / 3 - (kPi / 4 + 2.25 * kPi),
                         2048.0 / 3 - (kPi / 4 + 4 * kPi),
                         256 - 3 * kPi,
                         24 + 2 * kPi,
                         0,
                         0};
    int32_t st = -1;
    ed_savesums(s, st);
    ASSERT_EQ(st, 0);
    EDRES.pointer[0] = 10.0;
    double* v = EDRES.values;
    ed_sectprops(EDRES.pointer, v, v[2], v[3], v + 4, v + 15, st);
    ASSERT_EQ(st, 0);
  }
  // The live elements of the model from offset `from` on, by type.
  static std::vector<ELEM_REF> made_since(int32_t from, int32_t type) {
    std::vector<ELEM_REF> out;
    const int32_t* rec = md_recptr(1);
    const int32_t end = rec != nullptr ? rec[MR_ELEMEND] : 0;
    for (int32_t off = from; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
      const ELEM_REF e{1, off};
      if (el_reflive(e) && el_gettype(e) == type) out.push_back(e);
    }
    return out;
  }
  // Live elements of the type in the whole model.
  static std::size_t live(int32_t type) { return made_since(1, type).size(); }
  static inline const std::vector<int32_t> kMade = {20601, 2, 3, 2002, 1002};
  static int32_t elem_end() { return md_recptr(1)[MR_ELEMEND]; }
  static std::vector<double> pts(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    el_getpts(e, n, 0, v.data());
    return v;
  }
  // The box of the lines made since `from`, from their end points.
  static void line_box(int32_t from, double b[4]) {
    b[0] = b[1] = 1e30;
    b[2] = b[3] = -1e30;
    for (const ELEM_REF& e : made_since(from, 2)) {
      const std::vector<double> v = pts(e, 5);
      for (double t : {v[3], v[4]}) {
        const double x = v[2] * v[0] + t * v[1], y = v[2] * v[1] - t * v[0];
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
        b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
      }
    }
  }
  static std::string text_of(const ELEM_REF& e) {
    double at[2];
    std::array<int32_t, TXT_ATTRWORDS> attrs{};
    TEXT16 t[256];
    int32_t bytes = 0, st = -1;
    txt_getattr(at, attrs, bytes, t, e, st);
    std::string s;
    for (int32_t i = 0; i < 256 && t[i].value() != 0; ++i)
      s.push_back(static_cast<char>(t[i].value() < 128 ? t[i].value() : '?'));
    return s;
  }
  int32_t run(int32_t mode, int32_t variant) {
    int32_t st = -99;
    ed_resview(mode, variant, EDRES.window, EDRES.view, EDRES.viewno, st);
    return st;
  }
};

TEST_F(EdResView, AreaResultsInAWindowOfTheirOwn) {
  plate();
  at_setactive(1);
  int32_t force = 1, two = 2, st = -1;
  scmpat(&force, &two, &st);
  ASSERT_EQ(st, 0);
  const int32_t from = elem_end();
  ASSERT_EQ(run(1, 1), 0);
  EXPECT_EQ(mfmode(), 2) << "the model-file mode word given back";
  EXPECT_EQ(EDRES.attrsw, -1) << "the switch was on";
  EXPECT_EQ(at_isactive(), 0) << "and stays off while the view is shown";
  ASSERT_NE(EDRES.view.off, 0);
  EXPECT_GT(EDRES.viewno, 0);
  ASSERT_NE(EDRES.window, 0);
  EXPECT_EQ(md_getauxview(1), 0) << "no second view left current";
  // The copies: four lines and the hole, fitted by height (4 / 3.5 against 8 / 9).
  const double u = curupi(), f = 4.0 / (3.5 * u);
  double b[4];
  line_box(from, b);
  EXPECT_NEAR(b[0], -4.0 / f, 1e-9);
  EXPECT_NEAR(b[2], 4.0 / f, 1e-9);
  EXPECT_NEAR(b[1], 0.0, 1e-9);
  EXPECT_NEAR(b[3], 3.5 * u, 1e-6);
  const std::vector<ELEM_REF> arcs = made_since(from, 3);
  ASSERT_EQ(arcs.size(), 1u);
  const std::vector<double> c = pts(arcs[0], 3);
  EXPECT_NEAR(c[0], -2.0 / f, 1e-9);
  EXPECT_NEAR(c[1], 1.75 * u - 0.5 / f, 1e-6);
  EXPECT_NEAR(c[2], 1.0 / f, 1e-9);
  // The symbol at the centroid's copy, along the principal axis.
  const std::vector<ELEM_REF> sym = made_since(from, 2002);
  ASSERT_EQ(sym.size(), 1u);
  const std::vector<double> s = pts(sym[0], 5);
  EXPECT_NEAR(s[0], (EDRES.values[0] - 4.0) / f, 1e-6);
  EXPECT_NEAR(s[1], (EDRES.values[1] - 2.0) / f + 1.75 * u, 1e-6);
  const double phi = EDRES.values[10] * kPi / 180;
  EXPECT_NE(EDRES.values[10], 0.0);
  EXPECT_NEAR(s[2], std::cos(phi), 1e-6);
  EXPECT_NEAR(s[3], std::sin(phi), 1e-6);
  EXPECT_NEAR(s[4], 0.375 * u, 1e-6);
  // The table: four values, a heading, eleven values, a heading with the pointer, eleven.
  const std::vector<ELEM_REF> texts = made_since(from, 1002);
  ASSERT_EQ(texts.size(), 28u);
  EXPECT_EQ(text_of(texts[4]), "About the centroid");
  EXPECT_EQ(text_of(texts[16]).rfind("About the point", 0), 0u) << text_of(texts[16]);
  EXPECT_NE(text_of(texts[16]).find("10"), std::string::npos) << text_of(texts[16]);
  EXPECT_EQ(text_of(texts[2]).rfind("Area", 0), 0u) << text_of(texts[2]);
  // The window, against its golden picture.
  wmupd(&st);
  ASSERT_EQ(st, 0);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "resview", 8, 40));
  EXPECT_EQ(md_check(1), "");
}

TEST_F(EdResView, WideAndTallChainsScaleByWidthAndByHeight) {
  const double u = curupi();
  struct Row {
    double w, h, f;
  };
  for (const Row& r : {Row{18, 1, 18 / (9 * u)}, Row{1, 7, 7 / (3.5 * u)}, Row{9, 3.5, 1 / u}}) {
    SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
    rect(3, -2, 3 + r.w, -2 + r.h);
    const int32_t from = elem_end();
    ASSERT_EQ(run(2, 1), 0);
    EXPECT_EQ(EDRES.window, 0) << "mode 2 opens no window";
    double b[4];
    line_box(from, b);
    EXPECT_NEAR(b[2] - b[0], r.w / r.f, 1e-6);
    EXPECT_NEAR(b[3] - b[1], r.h / r.f, 1e-6);
    EXPECT_NEAR(b[1] + b[3], 3.5 * u, 1e-6) << "centred on (0, 1.75 u)";
    EXPECT_NEAR(b[0] + b[2], 0.0, 1e-6);
    int32_t st = -1;
    ed_histfree(st);
    ed_histinit(st);
  }
}

TEST_F(EdResView, OnePointChainKeepsItsSize) {
  member(add(1, 0, {4.0, 5.0}));
  const int32_t from = elem_end();
  ASSERT_EQ(run(2, 1), 0);
  const std::vector<ELEM_REF> p = made_since(from, 1);
  ASSERT_EQ(p.size(), 1u);
  const std::vector<double> v = pts(p[0], 2);
  EXPECT_DOUBLE_EQ(v[0], 0.0);
  EXPECT_DOUBLE_EQ(v[1], static_cast<double>(1.75f) * curupi());
  // No chain at all: an empty view with its table, nothing divided by 0.
  int32_t st = -1;
  ed_histfree(st);
  ed_histinit(st);
  const int32_t again = elem_end();
  ASSERT_EQ(run(2, 1), 0);
  EXPECT_EQ(made_since(again, 1002).size(), 28u);
  for (const ELEM_REF& e : made_since(again, 2002))
    for (double x : pts(e, 5)) EXPECT_TRUE(std::isfinite(x));
}

TEST_F(EdResView, MassResultsTableWithSmallValuesWrittenAsZero) {
  rect(0, 0, 2, 1);
  const double saved[12] = {7.5, 1, 0.5, 0.25, 3, 4, 5, 5e-7, -2, 0, 2.5, 3};
  std::copy(saved, saved + 12, EDPARCA.saved);
  const int32_t from = elem_end();
  ASSERT_EQ(run(2, 2), 0);
  const std::vector<ELEM_REF> texts = made_since(from, 1002);
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(text_of(texts[0]), "Mass properties");
  auto value = [&](std::size_t k) {
    const std::string s = text_of(texts[k]);
    return std::stod(s.substr(s.find_last_of(' ') + 1));
  };
  // Mass, density, volume; centroid; moments; products.
  const double want[12] = {7.5, 2.5, 3, 1, 0.5, 0.25, 3, 4, 5, 0, -2, 0};
  for (std::size_t k = 0; k < 12; ++k)
    EXPECT_DOUBLE_EQ(value(k + 1), want[k]) << text_of(texts[k + 1]);
  EXPECT_EQ(text_of(texts[10]).find("e-"), std::string::npos) << "5e-7 is written as 0";
  EXPECT_TRUE(made_since(from, 2002).empty()) << "no symbol without the summing switch";
  // With the summing switch the symbol stands at the saved centroid's copy.
  EDPARCA.sumswitch = 1;
  const int32_t again = elem_end();
  ASSERT_EQ(run(2, 2), 0);
  const std::vector<ELEM_REF> sym = made_since(again, 2002);
  ASSERT_EQ(sym.size(), 1u);
  const double f = 2 / (9 * curupi());
  EXPECT_NEAR(pts(sym[0], 2)[0], 0.0, 1e-9);
  EXPECT_NEAR(pts(sym[0], 2)[1], static_cast<double>(1.75f) * curupi(), 1e-6);
  (void)f;
}

// The model's size limit reached at the third text of the table: the view stops there with
// -3 and the second view word is given back; a remake that fails there deletes the partly
// made view with all it holds and gives the attribute switch back; the model stays whole.
TEST_F(EdResView, StoreFailureAtTheThirdTextAndTheFailedRemake) {
  plate();
  int32_t force = 1, two = 2, st = -1;
  scmpat(&force, &two, &st);  // a mode that charges the model's size
  ASSERT_EQ(st, 0);
  const int32_t keep = mf_ca.w[MF_CA_SIZELIM];
  // The room above the model's size that lets exactly two table texts through.
  int32_t room = 0;
  for (int32_t n = 1; n < 2000 && room == 0; ++n) {
    const std::size_t texts = live(1002);
    mf_ca.w[MF_CA_SIZELIM] = md_getsize(1) + n;
    const int32_t got = run(2, 1);
    mf_ca.w[MF_CA_SIZELIM] = keep;
    ASSERT_EQ(got, -3) << "room " << n;
    ASSERT_NE(EDRES.view.off, 0) << "the view made before the failure is given out";
    EXPECT_EQ(md_getauxview(1), 0) << "the second view word given back on a failure";
    if (live(1002) - texts == 2) room = n;
    mf_delel(EDRES.view, st);
  }
  ASSERT_NE(room, 0);
  // The same room for a remake, from the size count that a read of the model would give.
  md_setsize(1, tm_walksize(1));
  CheckOptions sized;
  sized.size = true;
  ASSERT_EQ(md_check(1, sized), "");
  EDRES.attrsw = -1;
  at_setactive(0);
  EDRES.view = ELEM_REF{0, 0};
  EDRES.viewno = 0;
  std::vector<std::size_t> before;
  for (int32_t type : kMade) before.push_back(live(type));
  mf_ca.w[MF_CA_SIZELIM] = md_getsize(1) + room;
  int32_t no = 0;
  ELEM_REF v{0, 0};
  ed_resviewop(2, 1, no, 0, v, st);
  mf_ca.w[MF_CA_SIZELIM] = keep;
  EXPECT_EQ(st, -3);
  EXPECT_EQ(at_isactive(), -1) << "the switch given back";
  for (std::size_t k = 0; k < kMade.size(); ++k)
    EXPECT_EQ(live(kMade[k]), before[k]) << kMade[k] << " left of the partly made view";
  EXPECT_EQ(EDRES.view.off, 0) << "EDRES keeps no view that is gone";
  EXPECT_EQ(md_getauxview(1), 0);
  EXPECT_EQ(md_check(1, sized), "") << "the partly made view's weight is given back";
  // Without the limit the remake goes through and EDRES takes it; the mode word stays.
  ed_resviewop(2, 1, no, 0, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(v.off, 0);
  EXPECT_EQ(EDRES.view.off, v.off);
  EXPECT_EQ(EDRES.viewno, no);
  EXPECT_EQ(live(1002), before[4] + 28);
  EXPECT_EQ(mfmode(), 2);
}

// A chain member that is a conic copy in a geometry container: every result view gets a
// container copy of its own, mapped into the view; the copy-link records that an earlier
// copy left in the source container go before the next copy.
TEST_F(EdResView, ConicCopiesGetContainersOfTheirOwn) {
  const double in[8] = {5.0, 5.0, 2.0, 0.0, 0.0, 2.0, 0.0, 2 * kPi};
  ELEM_REF ellipse{0, 0}, conic{0, 0};
  int32_t st = -1;
  mf_openel9(in, ellipse, st);
  ASSERT_EQ(st, 0);
  ed_mkcurve(0, ellipse, 0.0, conic, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(el_getsubtype(conic), 2);
  member(conic);
  ELEM_REF source{0, 0};
  const int32_t pair[2] = {3011, 1};
  el_findrel(pair, conic, 1, 0, &source);
  ASSERT_NE(source.off, 0);
  auto links = [&] {
    int32_t n = 0;
    for (int32_t i = el_rectbllen(source); i >= 1; --i) {
      ELEM_REF x{0, 0};
      el_rectblget(source, 1, i - 1, &x);
      n += x.off != 0 && el_reflive(x) && el_gettype(x) == 3998;
    }
    return n;
  };
  std::vector<ELEM_REF> containers;
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::size_t conics = live(12), before = live(3011);
    ASSERT_EQ(run(2, 1), 0);
    EXPECT_EQ(live(12), conics + 1) << "one conic copy";
    EXPECT_EQ(live(3011), before + 1) << "in a container copy of its own";
    EXPECT_LE(links(), 1) << "the earlier copy's link went before this copy";
    // The copy is fitted into the view: the circle of diameter 4 is 3.5 u high there.
    for (const ELEM_REF& e : made_since(1, 12)) {
      if (e.off == conic.off || e.off == ellipse.off) continue;
      double b[4] = {1e10, 1e10, -1e10, -1e10};
      wm_elmext(e, b[0], b[1], b[2], b[3]);
      if (std::find_if(containers.begin(), containers.end(),
                       [&](const ELEM_REF& c) { return c.off == e.off; }) != containers.end())
        continue;
      containers.push_back(e);
      EXPECT_NEAR(b[3] - b[1], 3.5 * curupi(), 1e-3 * curupi());
    }
  }
  EXPECT_EQ(containers.size(), 2u);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(EdResView, ClosingTheWindowKeepsOrDeletesTheView) {
  plate();
  at_setactive(1);
  ASSERT_EQ(run(1, 1), 0);
  ASSERT_NE(EDRES.window, 0);
  const ELEM_REF first = EDRES.view;
  int32_t st = -1;
  // Variant 4: the window goes, the view stays.
  ed_resviewop(4, 1, EDRES.viewno, EDRES.window, EDRES.view, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wm_findwdo(EDRES.window), nullptr);
  EXPECT_TRUE(el_reflive(first));
  EXPECT_EQ(at_isactive(), -1);
  EDRES.window = 0;
  // Variant 3: window and view go.
  ASSERT_EQ(run(1, 1), 0);
  const ELEM_REF second = EDRES.view;
  ed_resviewop(3, 1, EDRES.viewno, EDRES.window, EDRES.view, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wm_findwdo(EDRES.window), nullptr);
  EXPECT_FALSE(el_reflive(second));
  EXPECT_TRUE(el_reflive(first));
  EXPECT_EQ(at_isactive(), -1);
  EDRES.window = 0;
  // Variants 1 and 5 do nothing.
  for (int32_t v : {1, 5}) {
    ed_resviewop(v, 1, EDRES.viewno, EDRES.window, EDRES.view, st);
    EXPECT_EQ(st, 0);
  }
  EXPECT_TRUE(el_reflive(first));
  EXPECT_EQ(md_check(1), "");
}

}  // namespace
