// Re-laying a dimension's extension lines from a placement record, and the reset of a
// horizontal or vertical datum to its regenerated form.
#include "annotation/dimextl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DimExtl : public DimLangModel {
 protected:
  static ELEM_REF built(int32_t type, int32_t kind, std::vector<double> desc) {
    return dm_built(type, kind, std::move(desc));
  }
  static ELEM_REF part(const ELEM_REF& d, int32_t role) { return dm_part(d, role); }
  static std::vector<double> vals(const ELEM_REF& e) { return dm_vals(e); }
  static void point(const std::vector<double>& v, double t, double* p) {
    p[0] = v[0] * v[2] + v[1] * t;
    p[1] = v[1] * v[2] - v[0] * t;
  }
};

// A vertical dimension line at x = 3 (direction (0, -1)): at a right angle the extension
// lines run horizontally from their starts (0, 0) and (0, 10) to the line through the text
// point (5, 5); at 45 degrees plus an oblique 15 degrees they run at 60 degrees to it.
// (The model keeps single-precision values.)
TEST_F(DimExtl, ModeOneLaysTheExtensionLinesAtTheAngle) {
  struct Row {
    double angle, oblique;
  };
  for (const Row& r : {Row{kPi / 2, 0.0}, Row{kPi / 4, kPi / 12}}) {
    SCOPED_TRACE(r.angle);
    const ELEM_REF d = built(3016, 3, {3, 5, 10, 0, 0, 0, 10, -1, 0});
    const double place[DIM_PLACEWORDS] = {5, 5, r.angle, r.oblique};
    int32_t st = -1;
    dim_extlines(1, 0, d, place, st);
    ASSERT_EQ(st, 0);
    const double start[2][2] = {{0, 0}, {0, 10}};
    const int32_t roles[2] = {DIMP_WIT1, DIMP_WIT2};
    for (int k = 0; k < 2; ++k) {
      const std::vector<double> v = vals(part(d, roles[k]));
      EXPECT_LE(v[3], v[4]);
      double s[2], e[2];
      point(v, v[3], s);
      point(v, v[4], e);
      EXPECT_NEAR(s[0], start[k][0], 1e-5);
      EXPECT_NEAR(s[1], start[k][1], 1e-5);
      EXPECT_NEAR(e[0], 5.0, 1e-5) << "on the text's line";
      const double dir[2] = {e[0] - s[0], e[1] - s[1]};
      const double cosang = std::fabs(dir[1]) / std::hypot(dir[0], dir[1]);
      EXPECT_NEAR(std::acos(cosang), r.angle + r.oblique, 1e-5)
          << "the angle to the dimension line";
    }
    EXPECT_EQ(md_check(h), "");
  }
}

// Mode 2 needs a horizontal or vertical datum with its datum line: it moves the text to the
// record's third and fourth values and removes the datum line. Refusals change nothing.
TEST_F(DimExtl, ModeTwoResetsADatum) {
  const ELEM_REF d = built(3015, 4, {3, 5, 10, 0, 0, 0, 10, 0, 1});
  const double place[DIM_PLACEWORDS] = {9, 9, 2.0, 1.5};
  int32_t st = -1;
  dim_extlines(2, 0, d, place, st);
  EXPECT_EQ(st, 9) << "no datum line";
  const ELEM_REF lin = built(3016, 3, {3, 5, 10, 0, 0, 0, 10, -1, 0});
  dim_extlines(2, 0, lin, place, st);
  EXPECT_EQ(st, 9) << "not a datum";
  dim_extlines(3, 0, d, place, st);
  EXPECT_EQ(st, 1);
  const int32_t w[8] = {2, 4, 1, 0, 0, 0, 0, 0};
  const double v[5] = {1, 0, 8, -12, -3};
  ELEM_REF l{0, 0};
  int32_t id = 0;
  el_newrec(w, 5, v, id, l, st);
  el_insrels(d, 1, 10000, &l, st);
  ASSERT_EQ(st, 0);
  dim_extlines(2, 0, d, place, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(part(d, DIMP_LEADER1).off, 0);
  int32_t types[2] = {0, 0}, bytes = 0;
  double pts[TXT_QPOINTS] = {};
  txt_query(1, part(d, DIMP_TEXT), types, pts, nullptr, bytes, {}, st);
  EXPECT_NEAR(pts[0], 2.0, 1e-9);
  EXPECT_NEAR(pts[1], 1.5, 1e-9);
  EXPECT_EQ(md_check(h), "");
}

}  // namespace
