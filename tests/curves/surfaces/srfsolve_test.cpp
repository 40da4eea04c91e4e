/*
 * Drives the surface solving kernel and its two drivers on small bilinear patches, with most of
 * the kernel's steps replaced by scripted ones, and checks the nearest-entry search on a plain
 * list. One global script holds both what the steps return and what they saw. The fixture resets
 * it and installs the steps before each test; a test then fills in the script, solves, and
 * compares the solutions, the error code and the recorded calls. Scripted lists are indexed by the
 * number of calls recorded so far, so a test that solves more than once has to clear those records
 * in between.
 */
#include "curves/surfaces/srfsolve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "curves/srfeval_support.h"
#include "model/colrtab.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "support/model_checker.h"

namespace {

using srftest::Surf;
using Row = std::array<double, SRFSOL_LEN>;
using V3 = std::array<double, 3>;

// A row from a pair, a point and two tangents (normal their cross product).
Row mkrow(double u, double v, V3 x, V3 a = {1, 0, 0}, V3 b = {0, 1, 0}) {
  Row r{};
  r[0] = u, r[1] = v;
  // Slots 0-1 hold the pair, 2-4 the point, 5-7 and 8-10 the tangents, 11-13 the normal. The
  // normal is not scaled to unit length: tangents (-4, 0, 0) and (0, 0, 1) give (0, 4, 0).
  for (int c = 0; c < 3; ++c) r[2 + c] = x[c], r[5 + c] = a[c], r[8 + c] = b[c];
  r[11] = a[1] * b[2] - a[2] * b[1];
  r[12] = a[2] * b[0] - a[0] * b[2];
  r[13] = a[0] * b[1] - a[1] * b[0];
  return r;
}
// Reads three doubles from a, so a caller passes row + 2 to measure from a row's point.
double dist(const double* a, const V3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The plane patch C + uA + vB over [0, 1]^2 as a bilinear surface record.
Surf planepatch(V3 C, V3 A, V3 B) {
  Surf s;
  s.ku = s.kv = 2, s.dim = 3, s.nu = s.nv = 2;
  s.uk = {0, 0, 1, 1};
  s.vk = {0, 0, 1, 1};
  s.pts.resize(12);
  // The control points come out as C, C + A, C + B and C + A + B. With the clamped knots above,
  // the pair (u, v) therefore maps to exactly C + uA + vB, and expected answers can be written
  // down by hand.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int c = 0; c < 3; ++c) s.P(i, j, c) = C[c] + (i - 1) * A[c] + (j - 1) * B[c];
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns a Surf.
  EXPECT_TRUE(s.make());
  return s;
}

// What the scripted steps give and what they saw.
struct Script {
  // Line hits: a plane patch intersected exactly, unless a list per call is given.
  bool plane = true;
  // The line step intersects this plane and never looks at the surface record, so a test using
  // another patch must set the same C, A and B here.
  V3 C{0, 0, 0}, A{1, 0, 0}, B{0, 1, 0};
  std::vector<std::vector<Row>> hits;  // per line call, used while calls remain
  std::vector<V3> dirs;                // directions of the line calls
  std::vector<double> linetol;
  // Iso-curve step.
  std::vector<Row> iso;  // in order of distance
  // Flag handed out with each iso candidate; 1 marks it as refined before. Candidates beyond the
  // end of this list get 0.
  std::vector<int32_t> isoref;
  // isomake elements are created per call even when isoerr makes the call fail. isocode stays -1
  // while the step has not run, and isontemp below 0 means that the true number made is reported.
  int32_t isoerr = 0, isomake = 0, isocalls = 0, isocode = -1, isontemp = -1;
  double isotol[3] = {0, 0, 0};
  int32_t model = 0;
  std::vector<ELEM_REF> made;
  // Surface point step: returns pt for every pair when set, else the real step.
  bool step5fixed = false;
  V3 step5pt{0, 0, 0};
  std::vector<std::pair<double, double>> step5pairs;
  // Fall-back refinement: rows to return in turn (on-surface flags), else the stand-in.
  std::vector<Row> srfrows;
  // One flag per row of srfrows; a missing entry counts as not on the surface.
  std::vector<int32_t> srfon;
  int32_t srfcalls = 0;
  // Element reading, trimming, boundary curves.
  int32_t elem = 1, kindst = 0, trimst = 0, crvst = 0, crvcalls = 0;
  // Least and greatest u, then least and greatest v. The kind test hands this box to the kernel,
  // and the scripted region test checks pairs against the box it is given.
  double trimbox[4] = {0, 1, 0, 1};
};
// The step signatures have no argument for test data, so the script and the records reach them
// through this one object.
Script sc;

// With the default status 1 the holder is left unwritten. Status 0 presents the input as a surface
// element by copying SH_REC integers of it, which brings the kind test and the trimming steps into
// play.
void s_elemget(const int32_t&, const int32_t* elem, int32_t*, int32_t* hold, int32_t& status) {
  status = sc.elem;
  if (status == 0) std::memcpy(hold, elem, sizeof(int32_t) * SH_REC);
}
void s_kindtest(const int32_t& m, const int32_t* ed, const int32_t* hold, double* tb, double* kb,
                int32_t& status) {
  (void)m, (void)ed, (void)hold;
  // The full domain equals the [0, 1] x [0, 1] domain of the patches, while the trimmed box comes
  // from the script and may be smaller.
  const double full[4] = {0, 1, 0, 1};
  std::memcpy(kb, full, sizeof full);
  std::memcpy(tb, sc.trimbox, sizeof(double) * 4);
  status = sc.kindst;
}
// On entry count is the room in hits, on return the number of hits written. A scripted list for
// this call takes precedence over the plane.
void s_step6(const int32_t&, const double* p, const double* dir, const int32_t*,
             const double& tol, int32_t& count, double* hits, int32_t& status) {
  // Must be read before the direction is pushed: the number of directions recorded so far is the
  // index of this call in sc.hits. Clearing sc.dirs therefore makes the scripted hits start again
  // from the first list.
  const std::size_t call = sc.dirs.size();
  sc.dirs.push_back({dir[0], dir[1], dir[2]});
  sc.linetol.push_back(tol);
  status = 0;
  int32_t got = 0;
  if (call < sc.hits.size()) {
    for (const Row& r : sc.hits[call])
      if (got < count) std::memcpy(hits + SRFSOL_LEN * got++, r.data(), sizeof(double) * 14);
  } else if (sc.plane) {
    // P + t dir = C + uA + vB by Cramer's rule.
    const double* a = sc.A.data();
    const double* b = sc.B.data();
    // The unknowns are (u, v, t) in uA + vB - t dir = P - C. For the default plane, P = (0.5, 0.5,
    // 1) and dir = (0, 0, 1), the determinant is -1 and the solution is u = v = 0.5, t = -1.
    const double m[3][3] = {{a[0], b[0], -dir[0]}, {a[1], b[1], -dir[1]}, {a[2], b[2], -dir[2]}};
    const double r[3] = {p[0] - sc.C[0], p[1] - sc.C[1], p[2] - sc.C[2]};
    auto det = [](const double q[3][3]) {
      return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) -
             q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
             q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    const double d = det(m);
    // A line parallel to the plane has a zero determinant and yields no hit. This is what happens
    // to the lines along D2 and D3 on the tilted plane, whose tangents are those same directions.
    if (std::fabs(d) > 1e-12) {
      double x[3];
      for (int k = 0; k < 3; ++k) {
        double q[3][3];
        std::memcpy(q, m, sizeof q);
        // Cramer's rule: column k is replaced by the right-hand side.
        for (int i = 0; i < 3; ++i) q[i][k] = r[i];
        x[k] = det(q) / d;
      }
      // Only u and v are limited. The line parameter x[2] is not, so the line runs both ways from
      // P and a foot behind P counts: on the tilted plane the hit has t = -0.3.
      if (x[0] >= 0 && x[0] <= 1 && x[1] >= 0 && x[1] <= 1 && count > 0) {
        V3 pt;
        for (int c = 0; c < 3; ++c) pt[c] = sc.C[c] + x[0] * a[c] + x[1] * b[c];
        const Row h = mkrow(x[0], x[1], pt, sc.A, sc.B);
        std::memcpy(hits, h.data(), sizeof(double) * 14);
        got = 1;
      }
    }
  }
  count = got;
}
// Writes at most six candidates with their distances from P, 1-based indices and flags. The index
// follows the order in the script, not the distance, so a test can offer a nearer candidate after
// a farther one.
void s_step4(const int32_t& code, const int32_t&, const double* p, const int32_t*, const int32_t&,
             const double* tol, const double*, const double*, SRFCACHE&, double* cand,
             double* cdist, int32_t* cidx, int32_t* cref, ELEM_REF* temp, int32_t& error) {
  ++sc.isocalls;
  sc.isocode = code;
  std::memcpy(sc.isotol, tol, sizeof sc.isotol);
  // An index of 0 marks an empty slot, so all slots are cleared before any is filled.
  for (int32_t i = 0; i < SPL_NISOCAND; ++i) cidx[i] = 0, cref[i] = 0, cdist[i] = 0;
  // The elements are made before the error return below, so that a failing step still leaves
  // elements behind for the kernel to deal with. temp has six places, which limits isomake to 6.
  for (int32_t i = 0; i < sc.isomake; ++i) {
    temp[i] = tm_newelem(sc.model, 15100, 0, 6);
    sc.made.push_back(temp[i]);
  }
  error = sc.isoerr;
  if (error != 0) return;
  for (std::size_t i = 0; i < sc.iso.size() && i < 6; ++i) {
    std::memcpy(cand + 14 * i, sc.iso[i].data(), sizeof(double) * 14);
    cdist[i] = dist(sc.iso[i].data() + 2, {p[0], p[1], p[2]});
    cidx[i] = static_cast<int32_t>(i) + 1;
    cref[i] = i < sc.isoref.size() ? sc.isoref[i] : 0;
  }
}
// The variant for trimmed surfaces: the same script as s_step4, but it also reports how many
// elements it made.
void s_step3(const int32_t& code, const int32_t& flag, const double* p, const int32_t* hold,
             const int32_t& n, const double* tol, const double* p2, const double* dir,
             SRFCACHE& cache, double* cand, double* cdist, int32_t* cidx, int32_t* cref,
             ELEM_REF* temp, int32_t& ntemp, const int32_t*, int32_t& error) {
  s_step4(code, flag, p, hold, n, tol, p2, dir, cache, cand, cdist, cidx, cref, temp, error);
  // A smaller scripted number lets a test see that exactly the reported elements are deleted.
  ntemp = sc.isontemp >= 0 ? sc.isontemp : sc.isomake;
}
void s_step5(const int32_t& code, const int32_t* hold, SRFCACHE& cache, const double& u,
             const double& v, double* pt, double* du, double* dv, int32_t& status) {
  // Recorded before the branch, so the pairs are logged for the fixed point and for the real
  // evaluation alike.
  sc.step5pairs.emplace_back(u, v);
  if (!sc.step5fixed) return spl_solvstep5(code, hold, cache, u, v, pt, du, dv, status);
  // Every pair now evaluates to the same point. Set to P, it makes opposite edges of a flat patch
  // look as if they met there, as on a closed surface.
  std::memcpy(pt, sc.step5pt.data(), sizeof(double) * 3);
  const V3 a{1, 0, 0}, b{0, 1, 0};
  std::memcpy(du, a.data(), sizeof(double) * 3);
  std::memcpy(dv, b.data(), sizeof(double) * 3);
  status = 0;
}
// The scripted region: inside the trim box.
int32_t s_step8(const double& u, const double& v, const int32_t*, const double* tb,
                const double*, int32_t& status) {
  // The limits belong to the box: with an upper u of 0.5, a pair at u = 0.5 is inside and one at
  // 0.8 is outside.
  const int32_t in = u >= tb[0] && u <= tb[1] && v >= tb[2] && v <= tb[3] ? 1 : 0;
  status = sc.trimst;
  return in;
}
void s_solvsrf(const double* p, const int32_t* hold, const double* tol, const int32_t& n,
               const double* start, const double* lo, const double* hi, int32_t& onsrf,
               double& d, double& u, double& v, double* deriv, SRFCACHE& cache,
               int32_t& status) {
  const std::size_t call = static_cast<std::size_t>(sc.srfcalls++);
  // Once the scripted rows are used up, or when none were given, the real refinement runs.
  if (call >= sc.srfrows.size())
    return spl_solvsrf(p, hold, tol, n, start, lo, hi, onsrf, d, u, v, deriv, cache, status);
  // A scripted row is the fall-back's result as it stands: its pair, point and tangents,
  // its distance from P and status 21; on the surface only where the script says so.
  const Row& r = sc.srfrows[call];
  u = r[0];
  v = r[1];
  // The derivative array holds nine vectors of three doubles. The point goes to 0, the u tangent
  // to 3 and the v tangent to 9; the rest stays zero. The row's normal has no place here and is
  // not passed on.
  std::memset(deriv, 0, sizeof(double) * 27);
  std::memcpy(deriv, r.data() + 2, sizeof(double) * 3);
  std::memcpy(deriv + 3, r.data() + 5, sizeof(double) * 3);
  std::memcpy(deriv + 9, r.data() + 8, sizeof(double) * 3);
  const double w[3] = {p[0] - r[2], p[1] - r[3], p[2] - r[4]};
  d = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  status = 21;
  onsrf = call < sc.srfon.size() ? sc.srfon[call] : 0;
}
// The real boundary-curve step does the work, but its status is replaced by the scripted one, so a
// test can make it appear to fail.
void s_solvcrv(const int32_t& m, const double* tol, const double* p, const int32_t* hold,
               const int32_t& n, const int32_t* ed, const int32_t& max, SRFCACHE& cache,
               const double* p2, const double* rd, int32_t& ov, int32_t& count, double* sol,
               double& dmin, int32_t& status) {
  ++sc.crvcalls;
  spl_solvcrv(m, tol, p, hold, n, ed, max, cache, p2, rd, ov, count, sol, dmin, status);
  status = sc.crvst;
}

// Builds a fresh model for each test, since the scripted iso step creates real elements in it, and
// puts the scripted steps in front of the kernel.
class SrfSolve : public StoreTest {
 protected:
  int32_t model = 0;
  void SetUp() override {
    blkall();
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    model = tm_newmodel(1);
    md_select(model);
    ELEM_REF root = tm_newelem(model, 20, 0, 20);
    // The root has to be the first element of the new model, so it is made before the base and
    // standard records.
    ASSERT_EQ(root.off, 1);
    ELEM_REF base{0, 0}, set{0, 0};
    int32_t st = 0, setno = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    md_stdrecs(1, model, set, setno, st);
    ASSERT_EQ(st, 0);
    sc = Script{};
    // Must follow the reset above, which sets the model number back to 0.
    sc.model = model;
    // Starting from the standard table leaves the steps that are not overridden below as the real
    // ones.
    SPLSOLVSTEPS t = spl_solvstdsteps();
    t.elemget = s_elemget;
    t.kindtest = s_kindtest;
    t.solvstep3 = s_step3;
    t.solvstep4 = s_step4;
    t.solvstep5 = s_step5;
    t.solvstep6 = s_step6;
    t.solvstep8 = s_step8;
    t.solvsrf = s_solvsrf;
    t.solvcrv = s_solvcrv;
    spl_solvsetsteps(&t);
  }
  void TearDown() override {
    // The step table outlives the test, so the scripted steps would otherwise stay installed for
    // later tests in the same process.
    spl_solvsetsteps(nullptr);
    EXPECT_EQ(md_check(model), "");
  }
  // 15100 is the type that the scripted iso step gives its elements. A deleted element is
  // recognised by its header no longer showing that type.
  bool alive(const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, cnt = 0;
    el_gethdr(e, type, sub, disp, cnt);
    return type == 15100;
  }
};

struct Outcome {
  int32_t count = -1, error = -1;
  double dmin = -1;
  // Room for eight rows. The value -99 shows which rows the solver left untouched.
  std::vector<double> sol = std::vector<double>(14 * 8, -99.0);
  ELEM_REF temp[6] = {};
  const double* row(int i) const { return sol.data() + 14 * i; }
};

// Runs the kernel once with a cache of its own. The first tolerance is always t; tol3 supplies
// only the second and third, and its own first entry is ignored.
Outcome solve(int32_t mode, Surf& s, V3 p, double t, int32_t max, V3 p2 = {0, 0, 0},
          V3 rd = {0, 0, 1}, V3 gd = {0, 0, 1}, const double* tol3 = nullptr) {
  Outcome r;
  SRFCACHE cache;
  const double tol[3] = {t, tol3 ? tol3[1] : t, tol3 ? tol3[2] : t};
  bsp_solvkern(mode, p.data(), s.h.data(), tol, max, p2.data(), rd.data(), cache, r.temp,
               gd.data(), r.count, r.sol.data(), r.dmin, 3, r.error);
  return r;
}

TEST(SrfSolveDirs, FixedDirectionsAreOrthonormal) {
  const double* d[3] = {SOLV_D1, SOLV_D2, SOLV_D3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(d[i][0] * d[j][0] + d[i][1] * d[j][1] + d[i][2] * d[j][2], i == j ? 1.0 : 0.0,
                  1e-15);
  // D1 is (1, 2, 3) divided by the square root of 14, about (0.267, 0.535, 0.802). It is oblique
  // to the z = 0 patches used below.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(SOLV_D1[c], (c + 1) / std::sqrt(14.0), 2.5e-16);
}

// A tilted plane whose normal is D1: the line along D1 meets it at the foot point.
struct Tilted {
  V3 C{0.1, 0.2, 0.3}, A, B;
  Tilted() {
    // The tangents are D2 and D3, orthonormal to each other and to D1. So at(u, v, h) has its foot
    // at the pair (u, v) and lies at distance |h| from the plane.
    for (int c = 0; c < 3; ++c) A[c] = SOLV_D2[c], B[c] = SOLV_D3[c];
  }
  V3 at(double u, double v, double h) const {
    V3 x;
    for (int c = 0; c < 3; ++c) x[c] = C[c] + u * A[c] + v * B[c] + h * SOLV_D1[c];
    return x;
  }
};

// With tolerance 1e-3 the pairs at u = 0.0004 and v = 0.9996 count as lying on an edge, so they
// are refused the early answer. So are room for two solutions and mode 2. The answer is the same
// either way, and only the recorded calls tell the paths apart.
TEST_F(SrfSolve, EarlyAnswerOnlyForAPerpendicularInteriorFoot) {
  Tilted tp;
  Surf s = planepatch(tp.C, tp.A, tp.B);
  sc.C = tp.C, sc.A = tp.A, sc.B = tp.B;
  struct Case {
    double u, v;
    int32_t mode, max;
    bool early;
  } cases[] = {{0.5, 0.4, 0, 1, true},    {0.0004, 0.4, 0, 1, false}, {0.5, 0.9996, 0, 1, false},
               {0.5, 0.4, 0, 2, false},   {0.5, 0.4, 2, 1, false}};
  for (const Case& c : cases) {
    sc.dirs.clear();
    sc.isocalls = 0;
    sc.srfcalls = 0;
    Outcome r = solve(c.mode, s, tp.at(c.u, c.v, 0.3), 1e-3, c.max);
    SCOPED_TRACE(testing::Message() << c.u << " " << c.v << " mode " << c.mode << " max " << c.max);
    EXPECT_EQ(r.error, 0);
    ASSERT_EQ(r.count, 1);
    EXPECT_NEAR(r.row(0)[0], c.u, 1e-9);
    EXPECT_NEAR(r.row(0)[1], c.v, 1e-9);
    // The absolute value is taken because D2 x D3 may be D1 or its opposite.
    EXPECT_NEAR(r.dmin, 0.3, 1e-9);
    // Normal: the cross product of the tangents.
    EXPECT_NEAR(std::fabs(r.row(0)[11] * SOLV_D1[0] + r.row(0)[12] * SOLV_D1[1] +
                          r.row(0)[13] * SOLV_D1[2]),
                1.0, 1e-9);
    EXPECT_EQ(sc.isocalls, c.early ? 0 : 1);
    // Early answer after the first line; otherwise all three lines are tried.
    EXPECT_EQ(sc.dirs.size(), c.early ? 1u : 3u);
  }
}

TEST_F(SrfSolve, NonPerpendicularLineCandidateGoesToTheLoop) {
  // z = 0 plane: the line along D1 is oblique, so the loop refines with the fall-back.
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The line along D1 meets z = 0 at about (0.433, 0.367), 0.249 away from P, while the true foot
  // (0.5, 0.5) is 0.2 away. The hit cannot be taken as it stands.
  const V3 p{0.5, 0.5, 0.2};
  const Row foot = mkrow(0.5, 0.5, {0.5, 0.5, 0.0});
  sc.srfrows = {foot};
  Outcome r = solve(0, s, p, 1e-3, 1);
  EXPECT_EQ(sc.isocalls, 1);
  EXPECT_EQ(sc.srfcalls, 1);  // refined before in the line phase: the fall-back step
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_NEAR(r.row(0)[0], 0.5, 1e-12);
  EXPECT_NEAR(r.dmin, 0.2, 1e-12);
}

// A pair within 1e-3 of an edge is also tried at the opposite edge. From the corner pair (0.9995,
// 0.0002) the near coordinates snap to 1 and 0, giving (0, 0), (1, 1) and (0, 1) in that order.
// With room for two, all three are still evaluated and the overflow is reported as error 10.
TEST_F(SrfSolve, PointOnTheSurfaceAtInteriorEdgeAndCorner) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  struct Case {
    double u, v;
    std::vector<std::pair<double, double>> pairs;  // further pairs evaluated
    bool reach;                                    // their points reach P
    int32_t max, count, error;
  } cases[] = {
      {0.3, 0.6, {}, true, 4, 1, 0},
      {0.0005, 0.6, {{1.0, 0.6}}, true, 4, 2, 0},
      {0.3, 0.9999, {{0.3, 0.0}}, true, 4, 2, 0},
      {0.3, 0.9999, {{0.3, 0.0}}, false, 4, 1, 0},
      {0.9995, 0.0002, {{0.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, true, 4, 4, 0},
      {0.9995, 0.0002, {{0.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, true, 2, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << " " << c.v << " max " << c.max);
    const V3 p{c.u, c.v, 0.0};
    // The scripted hit is P itself, at distance zero, so the answer comes from the line phase and
    // the iso step must not run.
    sc.hits = {{mkrow(c.u, c.v, p)}};
    sc.dirs.clear();
    sc.step5pairs.clear();
    // When the pairs are not to reach P, the real step evaluates the flat patch: (0.3, 0) is
    // almost 1 away from P, so it is evaluated but not added.
    sc.step5fixed = c.reach;
    sc.step5pt = {c.u, c.v, 0.0};
    sc.isocalls = 0;
    Outcome r = solve(0, s, p, 1e-3, c.max);
    EXPECT_EQ(sc.isocalls, 0);
    EXPECT_EQ(sc.step5pairs, c.pairs);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.error, c.error);
    EXPECT_NEAR(r.dmin, 0.0, 1e-12);
    // The first solution keeps the pair of the hit, unsnapped; the further ones carry the snapped
    // pairs.
    EXPECT_EQ(r.row(0)[0], c.u);
    for (int32_t i = 1; i < r.count; ++i) {
      EXPECT_EQ(r.row(i)[0], c.pairs[static_cast<std::size_t>(i - 1)].first);
      EXPECT_EQ(r.row(i)[1], c.pairs[static_cast<std::size_t>(i - 1)].second);
    }
    EXPECT_EQ(r.row(c.max)[0], -99.0);  // nothing written past max
  }
}

// Iso-curve candidates whose tangents are perpendicular to P - X: taken with their own data.
TEST_F(SrfSolve, AcceptanceDuplicatesAndOverflow) {
  // With t1 = 1e-3, candidates are duplicates when their pairs agree, not their points. Pairs at u
  // = 0.3 and 0.3004 merge into one, while (0.1, 0.1) and (0.9, 0.9) both stay although their
  // refined points are only 0.0005 apart.
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  auto at = [](double x, double y, double z) { return mkrow(x, y, {x, y, z}); };
  struct Case {
    const char* what;
    std::vector<Row> iso;
    int32_t max, count, error;
    // The distance of the solution accepted last: after 1.0 and then 1.0005, both kept, it is
    // 1.0005.
    double dmin;
    std::vector<double> us;  // u of the solutions
  } cases[] = {
      {"later within t1 added", {at(0.1, 0.1, 1.0), at(0.9, 0.9, 1.0005)}, 4, 2, 0, 1.0005,
       {0.1, 0.9}},
      {"nearer replaces all, farther dropped",
       {at(0.1, 0.1, 1.0), at(0.9, 0.9, 1.0005), at(0.2, 0.8, 0.5), at(0.7, 0.3, 2.0)}, 4, 1, 0,
       0.5, {0.2}},
      {"farther dropped", {at(0.1, 0.1, 1.0), at(0.9, 0.9, 1.5)}, 4, 1, 0, 1.0, {0.1}},
      {"duplicate: the nearer kept", {at(0.3, 0.3, 1.0), at(0.3004, 0.3, 0.9996)}, 4, 1, 0,
       0.9996, {0.3004}},
      {"duplicate: the farther dropped", {at(0.3, 0.3, 1.0), at(0.3004, 0.3, 1.0004)}, 4, 1, 0,
       1.0, {0.3}},
      {"more than max", {at(0.1, 0.1, 1.0), at(0.9, 0.9, 1.0), at(0.5, 0.9, 1.0)}, 2, 2, 10, 1.0,
       {0.1, 0.9}},
      {"overflow forgotten on a restart",
       {at(0.1, 0.1, 1.0), at(0.9, 0.9, 1.0), at(0.5, 0.9, 1.0), at(0.2, 0.2, 0.5)}, 2, 1, 0,
       0.5, {0.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Candidates refined before (flag 1) and not perpendicular to P - X go to the fall-back,
    // which gives each a row at (0.5, 0.5, z): distance z from P, the candidate's pair.
    sc.iso = c.iso;
    sc.isoref.assign(c.iso.size(), 1);
    sc.srfrows = c.iso;
    // Each case has to start at its own first scripted row.
    sc.srfcalls = 0;
    const V3 q{0.5, 0.5, 0.0};
    for (Row& r : sc.srfrows) r[2] = q[0], r[3] = q[1];
    Outcome rr = solve(0, s, q, 1e-3, c.max);
    EXPECT_EQ(rr.error, c.error);
    ASSERT_EQ(rr.count, c.count);
    EXPECT_NEAR(rr.dmin, c.dmin, 1e-12);
    for (int32_t i = 0; i < rr.count; ++i) EXPECT_EQ(rr.row(i)[0], c.us[static_cast<std::size_t>(i)]);
  }
}

TEST_F(SrfSolve, ALaterCandidateAfterTheFirstFellOutsideTheTrimmedDomain) {
  // The first candidate's solution lies outside the trimmed box and is dropped; the next one
  // starts the solutions afresh, although it is farther than the dropped one.
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  sc.elem = 0;
  sc.trimbox[1] = 0.5;
  auto at = [](double x, double y, double z) { return mkrow(x, y, {x, y, z}); };
  // The distances are 1.0, 1.2 and 1.5. u = 0.8 is outside the limit 0.5, so the first goes; the
  // second starts the list, and the third is farther than 1.2 by more than the tolerance.
  sc.iso = {at(0.8, 0.5, 1.0), at(0.2, 0.5, 1.2), at(0.3, 0.4, 1.5)};
  sc.isoref.assign(sc.iso.size(), 1);
  sc.srfrows = sc.iso;
  const V3 q{0.5, 0.5, 0.0};
  for (Row& r : sc.srfrows) r[2] = q[0], r[3] = q[1];
  Outcome r = solve(200, s, q, 1e-3, 4);
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.row(0)[0], 0.2);
  EXPECT_NEAR(r.dmin, 1.2, 1e-12);
  EXPECT_EQ(sc.crvcalls, 0);
}

TEST_F(SrfSolve, FirstCandidatesOwnDataAsTheFallBack) {
  // Mode 100: t1 = 0.1, t2 = t3 = 1e-3. The refinement ends 0.05 off the surface, not on it:
  // no acceptance rule takes it, so the first candidate's stored row is solution 1.
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  const V3 p{0.5, 0.5, 0.0};
  sc.iso = {mkrow(0.2, 0.2, {0.2, 0.2, 0.3})};
  sc.isoref = {1};
  // Its distance 0.05 is below t1 = 0.1 but above t2 and t3, and with no entry in srfon it is
  // reported as not on the surface.
  sc.srfrows = {mkrow(0.45, 0.5, {0.5, 0.5, 0.05})};
  const double t3[3] = {0.1, 1e-3, 1e-3};
  Outcome r = solve(100, s, p, 0.1, 4, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, t3);
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.row(0)[0], 0.2);
  EXPECT_EQ(r.row(0)[4], 0.3);
}

TEST_F(SrfSolve, ErrorsOfTheSteps) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The blocks below share the script without a reset. Each sets only what differs from the one
  // before, so their order matters.
  sc.plane = false;
  const V3 p{0.5, 0.5, 1.0};
  {  // mode 31 finding nothing
    Outcome r = solve(31, s, p, 1e-3, 2);
    EXPECT_EQ(r.error, 34);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(sc.isocalls, 0);
  }
  {  // the kind test of a surface element
    sc.elem = 0, sc.kindst = 1;
    sc.dirs.clear();
    Outcome r = solve(0, s, p, 1e-3, 2);
    EXPECT_EQ(r.error, 31);
    EXPECT_EQ(r.count, 0);
    // The kind test comes before the first line, so its failure leaves no direction recorded.
    EXPECT_TRUE(sc.dirs.empty());
  }
  {  // the trimming test on a trimmed domain, for an on-surface hit
    sc.elem = 0, sc.kindst = 0, sc.trimst = 1;
    // The row's point equals P although the patch lies at z = 0, so the kernel takes the hit as on
    // the surface and asks the region test, whose status 1 becomes error 32.
    sc.hits = {{mkrow(0.5, 0.5, {0.5, 0.5, 1.0})}};
    sc.dirs.clear();
    Outcome r = solve(200, s, p, 1e-3, 2);
    EXPECT_EQ(r.error, 32);
    EXPECT_EQ(r.count, 0);
  }
  {  // the boundary-curve step on a trimmed domain with no solution
    sc.hits.clear();
    sc.dirs.clear();
    sc.trimst = 0, sc.crvst = 1;
    sc.isocalls = 0;
    Outcome r = solve(200, s, p, 1e-3, 2);
    EXPECT_EQ(sc.isocalls, 1);
    // Mode 200 passes code 1 here, where the input is read as an element; with an inline surface
    // the same mode passes 21.
    EXPECT_EQ(sc.isocode, 1);
    EXPECT_EQ(sc.crvcalls, 1);
    EXPECT_EQ(r.error, 33);
  }
  {  // trimmed away: an on-surface hit outside the trimmed box is skipped
    sc.crvst = 0;
    sc.trimbox[1] = 0.4;
    sc.hits = {{mkrow(0.5, 0.5, {0.5, 0.5, 1.0})}};
    // Without this the call index would be past the only scripted list and the hit would never be
    // offered.
    sc.dirs.clear();
    Outcome r = solve(200, s, p, 1e-3, 2);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.count, 0);
  }
  {  // n other than 3
    Outcome r;
    SRFCACHE cache;
    const double tol[3] = {1e-3, 1e-3, 1e-3};
    const double z[3] = {0, 0, 0};
    bsp_solvkern(0, p.data(), s.h.data(), tol, 2, z, z, cache, r.temp, z, r.count, r.sol.data(),
                 r.dmin, 2, r.error);
    EXPECT_EQ(r.error, 35);
    EXPECT_EQ(r.count, 0);
  }
}

TEST_F(SrfSolve, SubModeOneChoosesByTheLineThroughP2) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  const V3 p{0.5, 0.5, 0.0};
  // Three candidates at distance 1 from P, far apart; (0.8, 0.3) lies nearest to the
  // vertical line through P2 = (0.8, 0.35, 5).
  auto at1 = [&](double x, double y) {
    // The height puts each point on the unit sphere around P, so distance alone cannot choose.
    // Measured from the vertical line through P2, (0.8, 0.3) is 0.05 away and the other two about
    // 0.74.
    return mkrow(x, y, {x, y, std::sqrt(1 - (x - 0.5) * (x - 0.5) - (y - 0.5) * (y - 0.5))});
  };
  sc.iso = {at1(0.1, 0.1), at1(0.8, 0.3), at1(0.3, 0.9)};
  sc.isoref = {1, 1, 1};
  sc.srfrows = sc.iso;
  Outcome r = solve(1, s, p, 1e-3, 4, {0.8, 0.35, 5.0}, {0, 0, 1});
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.row(0)[0], 0.8);
  EXPECT_EQ(sc.isocode, 1);
  // Step 2: the line towards P2 was tried first.
  ASSERT_FALSE(sc.dirs.empty());
  // The direction is P2 - P = (0.3, -0.15, 5), not scaled to unit length.
  EXPECT_NEAR(sc.dirs[0][2], 5.0, 1e-12);
}

TEST_F(SrfSolve, ModesLinesCodesKeptElementsAndTolerances) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  const V3 gd{0.0, 0.6, 0.8};
  struct Case {
    int32_t mode;
    bool given, fixed;  // given direction first, the three fixed ones
    int32_t code;       // -1: iso step not run
    bool keep;
    bool three;
  } cases[] = {{0, false, true, 21, false, false},  {1, false, true, 1, false, false},
               {10, false, true, 31, true, false},  {11, false, true, 11, true, false},
               {20, true, true, 31, true, false},   {21, true, true, 11, true, false},
               {31, true, false, -1, true, false},  {101, false, true, 1, false, true},
               {150, false, true, 21, false, true}, {200, false, true, 21, false, false}};
  // Three different values, so that each place shows which tolerance it received.
  const double tol[3] = {0.01, 0.002, 0.003};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    sc.dirs.clear();
    sc.linetol.clear();
    sc.isocalls = 0;
    sc.isocode = -1;
    Outcome r;
    r.temp[5] = ELEM_REF{model, 77};  // a caller's reference: cleared unless kept
    SRFCACHE cache;
    // P2 coincides with P, so mode 1 has no line towards P2 to try and its directions are just the
    // three fixed ones.
    const V3 p{0.5, 0.5, 0.0}, p2{0.5, 0.5, 0.0}, rd{0, 0, 1};
    bsp_solvkern(c.mode, p.data(), s.h.data(), tol, 2, p2.data(), rd.data(), cache, r.temp,
                 gd.data(), r.count, r.sol.data(), r.dmin, 3, r.error);
    std::vector<V3> want;
    if (c.given) want.push_back(gd);
    if (c.fixed)
      for (const double* d : {SOLV_D1, SOLV_D2, SOLV_D3}) want.push_back({d[0], d[1], d[2]});
    EXPECT_EQ(sc.dirs, want);
    EXPECT_EQ(sc.isocode, c.code);
    EXPECT_EQ(r.temp[5].off, c.keep ? 77 : 0);
    // Modes 101 and 150 use the second and third tolerances; the others use the first for all
    // three. The line tolerance is thus 0.01 in mode 0 and 0.002 in mode 101.
    const double t1 = tol[0], t2 = c.three ? tol[1] : tol[0], t3 = c.three ? tol[2] : tol[0];
    for (double lt : sc.linetol) EXPECT_EQ(lt, std::fmax(0.001, t2));
    if (c.code >= 0) {
      EXPECT_EQ(sc.isotol[0], t1);
      EXPECT_EQ(sc.isotol[1], t2);
      EXPECT_EQ(sc.isotol[2], t3);
    }
    EXPECT_EQ(r.error, c.mode == 31 ? 34 : 0);
  }
}

TEST_F(SrfSolve, IntersectionToleranceFollowsTheDrawingUnits) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  drwunits.upi = 25.4;
  Outcome r = solve(0, s, {0.5, 0.5, 1.0}, 1e-3, 2);
  ASSERT_FALSE(sc.linetol.empty());
  // The lower limit of 0.001 is scaled by upi: 0.001 * 25.4 = 0.0254, which exceeds the given
  // 1e-3.
  EXPECT_DOUBLE_EQ(sc.linetol[0], 0.0254);
}

TEST_F(SrfSolve, FailingIsoStepLeavesNoTemporaryElement) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  sc.isomake = 3;
  sc.isoerr = 7;
  for (int32_t mode : {0, 1, 101, 150, 10, 11, 20, 21}) {
    SCOPED_TRACE(mode);
    sc.made.clear();
    Outcome r = solve(mode, s, {0.5, 0.5, 1.0}, 1e-3, 2);
    EXPECT_EQ(r.error, 7);
    EXPECT_EQ(r.count, 0);
    ASSERT_EQ(sc.made.size(), 3u);
    // These modes hand the elements to the caller even when the step fails. The others must delete
    // them and clear the references.
    const bool keep = mode == 10 || mode == 11 || mode == 20 || mode == 21;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(alive(sc.made[static_cast<std::size_t>(i)]), keep);
      EXPECT_EQ(r.temp[i].off, keep ? sc.made[static_cast<std::size_t>(i)].off : 0);
    }
    EXPECT_EQ(md_check(model), "");
    if (keep)
      for (int i = 0; i < 3; ++i) {
        int32_t st = 0;
        el_delete(r.temp[i], st);
      }
  }
  // Mode 31 never reaches the iso-curve step; the caller's references stay as they were.
  Outcome r;
  // Serves as a mere value: its element was deleted at the end of the last round, and the kernel
  // must give the reference back unchanged.
  r.temp[0] = sc.made[0];
  SRFCACHE cache;
  const double tol[3] = {1e-3, 1e-3, 1e-3};
  const V3 p{0.5, 0.5, 1.0}, z{0, 0, 1};
  bsp_solvkern(31, p.data(), s.h.data(), tol, 2, z.data(), z.data(), cache, r.temp, z.data(),
               r.count, r.sol.data(), r.dmin, 3, r.error);
  EXPECT_EQ(r.error, 34);
  EXPECT_EQ(r.temp[0].off, sc.made[0].off);
}

TEST_F(SrfSolve, SuccessfulLoopDeletesTheTrimmedStepsElements) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  sc.elem = 0;
  sc.isomake = 3;
  sc.isontemp = 2;  // the trimmed step reports two: only those are deleted
  sc.iso = {mkrow(0.5, 0.5, {0.5, 0.5, 0.0})};
  Outcome r = solve(200, s, {0.5, 0.5, 0.0}, 1e-3, 2);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(alive(sc.made[0]));
  EXPECT_FALSE(alive(sc.made[1]));
  EXPECT_TRUE(alive(sc.made[2]));
  int32_t st = 0;
  // The element that was not reported belongs to nobody else, so the test removes it itself.
  el_delete(sc.made[2], st);
}

// A closed surface: a square tube, u around (order 2, the first and last points equal),
// v along z.
Surf tube() {
  Surf s;
  s.ku = 2, s.kv = 2, s.dim = 3, s.nu = 5, s.nv = 2;
  // Each side of the square takes a quarter of the u range, with the corners at the inner knots. u
  // = 0 and u = 1 both map to (0, 0), which is the seam.
  s.uk = {0, 0, 0.25, 0.5, 0.75, 1, 1};
  s.vk = {0, 0, 1, 1};
  const double xy[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  s.pts.resize(30);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 2; ++j) {
      s.P(i, j, 0) = xy[i - 1][0];
      s.P(i, j, 1) = xy[i - 1][1];
      s.P(i, j, 2) = j - 1.0;
    }
  EXPECT_TRUE(s.make());
  return s;
}

TEST_F(SrfSolve, SeamOfAClosedSurfaceWithTheRealPointStep) {
  Surf s = tube();
  sc.plane = false;
  struct Case {
    double u, v;
    V3 p;
    // Expected pairs, the one that was hit first. At (0, 0) the v edge is also tried, but z = 1
    // does not reach P, so only the seam partner is added. u = 0.5 is a corner of the square but
    // not an edge of the domain, so it has no partner.
    std::vector<std::pair<double, double>> sols;
  } cases[] = {{0.0, 0.5, {0, 0, 0.5}, {{0.0, 0.5}, {1.0, 0.5}}},
               {1.0, 0.3, {0, 0, 0.3}, {{1.0, 0.3}, {0.0, 0.3}}},
               {0.0, 0.0, {0, 0, 0}, {{0.0, 0.0}, {1.0, 0.0}}},
               {0.5, 0.5, {1, 1, 0.5}, {{0.5, 0.5}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << " " << c.v);
    sc.hits = {{mkrow(c.u, c.v, c.p, {-4, 0, 0}, {0, 0, 1})}};
    sc.dirs.clear();
    Outcome r = solve(0, s, c.p, 1e-6, 4);
    EXPECT_EQ(r.error, 0);
    ASSERT_EQ(r.count, static_cast<int32_t>(c.sols.size()));
    for (int32_t i = 0; i < r.count; ++i) {
      EXPECT_EQ(r.row(i)[0], c.sols[static_cast<std::size_t>(i)].first);
      EXPECT_EQ(r.row(i)[1], c.sols[static_cast<std::size_t>(i)].second);
      EXPECT_LT(dist(r.row(i) + 2, c.p), 1e-6);
    }
    EXPECT_LT(r.dmin, 1e-6);
  }
}

TEST_F(SrfSolve, DriverTurnsNoSolutionIntoStatusOne) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  sc.plane = false;
  SRFCACHE cache;
  const double tol[3] = {1e-3, 1e-3, 1e-3};
  const V3 p{0.5, 0.5, 1.0}, z{0, 0, 1};
  std::vector<double> sol(14 * 4, 0.0);
  int32_t count = -1, status = -1;
  double dmin = -1;
  struct Case {
    int32_t mode, isoerr, make;
    bool cand;
    int32_t status;
  } cases[] = {{0, 0, 0, false, 1}, {31, 0, 0, false, 1}, {0, 7, 2, false, 1},
               {10, 0, 2, false, 1}, {0, 0, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    sc.isoerr = c.isoerr;
    sc.isomake = c.make;
    sc.made.clear();
    sc.iso.clear();
    if (c.cand) sc.iso = {mkrow(0.5, 0.5, {0.5, 0.5, 0.0})};
    bsp_solvdrv(c.mode, p.data(), s.h.data(), tol, 2, z.data(), z.data(), cache, count,
                sol.data(), dmin, 3, status);
    // The driver reports just 1 when there is no solution, whether the kernel found nothing or the
    // iso step failed with 7.
    EXPECT_EQ(status, c.status);
    // This holds for mode 10 too: the driver has no argument for returning the kept elements, so
    // it has to delete them.
    for (const ELEM_REF& e : sc.made) EXPECT_FALSE(alive(e));
  }
}

TEST_F(SrfSolve, SecondDriverProjectsFirstForItsKinds) {
  Surf s = planepatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  SRFCACHE cache;
  const double tol[3] = {1e-3, 1e-3, 1e-3};
  const double ub[2] = {0, 1}, vb[2] = {0, 1};
  const V3 p{0.3, 0.6, 2.0}, z{0, 0, 1};
  sc.iso = {mkrow(0.3, 0.6, {0.3, 0.6, 0.0})};  // the kernel's answer for kind 1
  // Kinds 2, 12 and 22 project from the start pair (0.9, 0.1) and stop when that succeeds; kind 1
  // goes straight to the kernel, which shows in the recorded line directions.
  for (int32_t kind : {2, 12, 22, 1}) {
    SCOPED_TRACE(kind);
    sc.dirs.clear();
    std::vector<double> sol(14 * 4, -99.0);
    int32_t count = -1, error = -1;
    double dmin = -1;
    ELEM_REF temp[6] = {};
    bsp_solvdrv2(kind, 0.9, 0.1, ub, vb, 0, p.data(), s.h.data(), tol, 2, z.data(), z.data(),
                 cache, temp, z.data(), count, sol.data(), dmin, 3, error);
    EXPECT_EQ(error, 0);
    ASSERT_GE(count, 1);
    EXPECT_NEAR(sol[0], 0.3, 1e-9);
    EXPECT_NEAR(sol[1], 0.6, 1e-9);
    EXPECT_NEAR(dmin, 2.0, 1e-9);
    EXPECT_NEAR(sol[13], 1.0, 1e-12);  // normal (0, 0, 1)
    EXPECT_EQ(sc.dirs.empty(), kind != 1);
    if (kind != 1) {
      // The projection gives one solution, so the second row is untouched.
      EXPECT_EQ(sol[14], -99.0);
    }
  }
  // A surface without 3-D points: the projection fails and the kernel runs.
  Surf flat = srftest::plane2d();
  ASSERT_FALSE(flat.h.empty());
  sc.dirs.clear();
  sc.plane = false;
  sc.iso.clear();
  std::vector<double> sol(14 * 4, -99.0);
  int32_t count = -1, error = -1;
  double dmin = -1;
  ELEM_REF temp[6] = {};
  SRFCACHE fcache;  // inline holders are told apart by their caches only
  bsp_solvdrv2(2, 0.5, 0.5, ub, vb, 0, p.data(), flat.h.data(), tol, 2, z.data(), z.data(), fcache,
               temp, z.data(), count, sol.data(), dmin, 3, error);
  // The three fixed lines show that the kernel took over. With neither line hits nor iso
  // candidates scripted, it finds nothing.
  EXPECT_EQ(sc.dirs.size(), 3u);
  EXPECT_EQ(count, 0);
}

TEST(SplNearPts, BothModes) {
  // Entries of stride 5: a value at 0, a point at 1.
  const double list[] = {1, 1, 0, 0, 9, 3, 0, 1, 0, 9, 7, 1, 0, 5, 9};
  int32_t idx = -1, st = -1;
  const double ref1[1] = {2};
  spl_nearpts(-1, list, 0, 3, 5, ref1, nullptr, idx, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(idx, 1);  // |1 - 2| = |3 - 2|: the first of equals
  const double ref6[1] = {6};
  // Mode -1 compares single numbers: the values are 1, 3 and 7, and 7 is nearest to 6.
  spl_nearpts(-1, list, 0, 3, 5, ref6, nullptr, idx, st);
  EXPECT_EQ(idx, 3);
  // Mode 0 measures each point's distance from the line through ref along dir, which need not be a
  // unit vector. The points (1, 0, 0) and (1, 0, 5) lie on the line, (0, 1, 0) does not.
  const double ref[3] = {1, 0, 3}, dir[3] = {0, 0, 2};
  spl_nearpts(0, list, 1, 3, 5, ref, dir, idx, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(idx, 3);  // entries 1 and 3 lie on the line: the last of equals
  const double zero[3] = {0, 0, 0};
  // Reset first, to show that a zero direction is refused without writing an index.
  idx = -1;
  spl_nearpts(0, list, 1, 3, 5, ref, zero, idx, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(idx, -1);
  spl_nearpts(0, list, 1, 0, 5, ref, dir, idx, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
