// Helpers of the import's dimension pass: the walk by element type, and the check of a
// dimension line drawn in two pieces against its extension lines.
#include "datatran/import/dtdimpass.h"

#include <gtest/gtest.h>

#include <vector>

#include "dtimp_fixture.h"
#include "model/create.h"
#include "model/ctx.h"

namespace {

class DtDimPass : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
  }
  // A line of normal (a, b) and constant c from parameter t1 to t2; its points are
  // c (a, b) + t (b, -a).
  static ELEM_REF line(double a, double b, double c, double t1, double t2) {
    const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {a, b, c, t1, t2};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(d, 5, v, id, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

TEST_F(DtDimPass, TheTypeWalkVisitsEachElementOfTheTypeOnce) {
  const ELEM_REF l1 = line(0, 1, 1, 0, 1);
  const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  const double v[5] = {0, 0, 1, 0, 1};
  ELEM_REF arc{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, arc, st);
  const ELEM_REF l2 = line(0, 1, 2, 0, 1);
  // A walk over the elements of the model.
  const int32_t kinds[] = {1, 2, 0};
  ctx_push(0, kinds, ctx_scopeword(0), h, -99, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> seen;
  ELEM_REF at{0, 0}, next{0, 0};
  for (int32_t guard = 0; guard < 10; ++guard) {
    dt_nexttype(2, at, next);
    if (next.off == 0) break;
    seen.push_back(next.off);
    at = next;
  }
  ctx_pop(st);
  EXPECT_EQ(seen, (std::vector<int32_t>{l1.off, l2.off}));
}

TEST_F(DtDimPass, ExtensionLinesAgainstTheEndsOfTheTwoPieces) {
  // Pieces on y = 3: x 1 to 2 and x 4 to 5. Extension lines x = k: normal (1, 0), c = k,
  // parameter -y.
  const ELEM_REF p1 = line(0, 1, 3, 1, 2), p2 = line(0, 1, 3, 4, 5);
  struct Row {
    const char* what;
    double x1, x2;
    bool second;  // piece 2 present
    int32_t result;
  };
  const Row rows[] = {
      {"both at the outer ends", 1, 5, true, 0},
      {"the first at an inner end", 2, 4, true, 0},
      {"the first at no end", 0.5, 5, true, 1},
      {"the second at no end", 1, 6, true, 2},
      {"one piece: the second line meets it at no end", 1, 5, false, 2},
      {"one piece: both at its ends", 1, 2, false, 0},
  };
  for (const Row& r : rows) {
    const ELEM_REF e1 = line(1, 0, r.x1, -3, 0), e2 = line(1, 0, r.x2, -3, 0);
    int32_t result = -9, st = -9;
    dt_dimextchk(ELEM_REF{0, 0}, e1, e2, p1, r.second ? p2 : ELEM_REF{0, 0}, result, st);
    EXPECT_EQ(st, 0) << r.what;
    EXPECT_EQ(result, r.result) << r.what;
  }
  // An extension line parallel to the pieces.
  const ELEM_REF flat = line(0, 1, 1, 0, 1), e2 = line(1, 0, 5, -3, 0);
  int32_t result = -9, st = 0;
  dt_dimextchk(ELEM_REF{0, 0}, flat, e2, p1, p2, result, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
