// A drawing of curve records converted element by element in file order, as the import's
// walk hands them to the dispatcher: a kind-12 curve with two further pieces (one of them
// before its curve record) and a hatched area fill; each converted record leads to its model
// element.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datatran/import/dtindisp.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

class DtCurvImport : public DtImpTest {
 protected:
  // Every element of the area through the dispatcher, in file order, as the driver walks
  // them; the number of elements converted.
  int32_t walk() {
    int32_t cur = 0, n = 0;
    for (;;) {
      int32_t next = 0, kind = 0, sub = 0;
      dt_nextelem(1, cur, next, kind, sub);
      if (kind == 0) return n;
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      dt_indisp(next, ref, st);
      EXPECT_EQ(st, 0) << next;
      ++n;
      cur = next;
    }
  }
  static int32_t type_of(const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    return t * 100 + s;
  }
  ELEM_REF made(int32_t p, int32_t word = 1) const {
    int32_t off = 0;
    dt_getwords(p, 1, word - 1, &off);
    return ELEM_REF{DTIMP.model, off};
  }
};

TEST_F(DtCurvImport, CurvesPiecesAndAFillInFileOrder) {
  make_model();
  for (int32_t k = 1; k <= 140; ++k) DTCODES[3 * (k - 1) + 1] = 1;
  DTCODES[3 * (62 - 1) + 1] = 0;  // curve and piece records take setting 0
  DTCODES[3 * (63 - 1) + 1] = 0;
  Writer w;
  // A piece that refers forward to the curve record after it.
  const int32_t pc1 = w.pos;
  const int32_t q = pc1 + 7;
  w.elem(0, 12, 0, {r1(1), r1(0.5), r1(2), r1(1), static_cast<uint32_t>(q - kFirst + DT_REFBIAS), 0});
  const int32_t cq = w.elem(0, 12, 0,
                            {r1(1), r1(0.5), r1(2), r1(1), r1(0), r1(0), r1(1), r1(0), r1(2), r1(2),
                             r1(0), r1(0), r1(1), r1(2), r1(4), r1(0), r1(1), r1(0), r1(2)});
  ASSERT_EQ(cq, q);
  const int32_t pc2 = w.elem(0, 12, 0, {r1(2), r1(0), r1(2), r1(1), static_cast<uint32_t>(q - kFirst + DT_REFBIAS), 0});
  // A hatched fill of one square loop, pattern 1.
  std::vector<uint32_t> fd = {(1u << 24) | 205u, 8u | (1u << 16), 1u | (1u << 24)};
  for (double x : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0}) fd.push_back(r1(x));
  fd.push_back(9u);
  for (double x : {0.0, 0.0, 10.0, 0.0, 10.0, 10.0, 0.0, 10.0}) fd.push_back(r1(x));
  const int32_t fill = w.elemv(3, 10, 0, fd);
  w.finish();
  // The piece before its curve converts the curve record, which the walk then passes over.
  EXPECT_EQ(walk(), 3);
  const ELEM_REF curve = made(q, 3);
  EXPECT_EQ(type_of(curve), 301101);
  EXPECT_EQ(type_of(made(q)), 1202);
  EXPECT_EQ(type_of(made(pc1)), 1202);
  EXPECT_EQ(type_of(made(pc2)), 1202);
  ELEM_REF member{0, 0};
  el_owngroup(curve, member);
  EXPECT_EQ(el_gettype(member), 3009);
  // The related pieces: the curve record's own, then those of the piece records in the
  // order they were converted.
  ELEM_REF comps[4] = {};
  el_getrefs(curve, 4, 0, comps);
  EXPECT_EQ(comps[0].off, made(q).off);
  EXPECT_EQ(comps[1].off, made(pc1).off);
  EXPECT_EQ(comps[2].off, made(pc2).off);
  EXPECT_EQ(comps[3].off, 0);
  const ELEM_REF af = made(fill);
  ASSERT_EQ(type_of(af), 302501);
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(af, fe, part, st);
  EXPECT_NE(part.off, 0) << "hatched";
}

}  // namespace
