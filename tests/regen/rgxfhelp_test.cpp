// Curve segments written back per curve kind, integer words of the first six values, and
// sketch lines generated from their control points.
#include "regen/rgxfhelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/units.h"
#include "model/complist.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/xf_fixture.h"
#include "support/model_checker.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

class RgXfHelp : public XfModel {
 protected:
  std::vector<double> seg(const ELEM_REF& e, int32_t k) {
    std::vector<double> v(12);
    el_geom3011(e, k, v.data());
    return v;
  }
  // The points a sketch line holds (value 1 on).
  std::vector<double> pts(const ELEM_REF& e) {
    std::vector<double> v = vals(e);
    return std::vector<double>(v.begin() + 1, v.end());
  }
  ELEM_REF sketch(const std::vector<double>& p, double s = 0.0) {
    ELEM_REF e{0, 0};
    int32_t st = 9;
    pl_mksketch(0, e, s, static_cast<int32_t>(p.size() / 2), p.data(), st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

TEST_F(RgXfHelp, SegmentsComeBackPerCurveKind) {
  // Subtype 4 keeps its segments in its own values; a copy (12/2) in its container's value
  // member; the container (3011/1) itself; subtype 3 only end points.
  const ELEM_REF c4 = mk(12, 4, {1, 0, 2, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, -1, 2, 0, 1, -1, 1, 0,
                                 1, 0, 1, 1, 4, 0});
  ELEM_REF c2{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, c4, 0.0, c2, st);
  ASSERT_EQ(st, 0);
  ELEM_REF cont{0, 0};
  el_getrels(c2, 1, 0, &cont);
  const ELEM_REF c3 = mk(12, 3, {1, 0, 3, 1, 0, 0, 1, 1, 2, 0, 3, 1});
  const double s[12] = {7, 8, 1, 2, 1, 0, 1, 0, 3, 4, 9, 10};
  for (const ELEM_REF& e : {c4, c2, cont, c3}) {
    SCOPED_TRACE(el_gettype(e) * 10 + el_getsubtype(e));
    crv_putseg(e, 2, s);
    const std::vector<double> got = seg(e, 2);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[1], 8);
    EXPECT_EQ(got[10], 9);
    EXPECT_EQ(got[11], 10);
    if (el_gettype(e) != 12 || el_getsubtype(e) != 3) {
      EXPECT_EQ(got[8], 3);
    }
    // Neighbours share the end values: segment 1 ends where segment 2 starts, segment 3
    // starts where it ends.
    EXPECT_EQ(seg(e, 1)[10], 7);
    EXPECT_EQ(seg(e, 3)[0], 9);
    EXPECT_EQ(seg(e, 3)[1], 10);
  }
  // Other kinds are left alone; a second name writes the same.
  const ELEM_REF ln = line(0, 0, 1, 1);
  const std::vector<double> before = vals(ln);
  crv_putseg(ln, 1, s);
  EXPECT_EQ(vals(ln), before);
  pa_symref(c4, 1, s);
  EXPECT_EQ(seg(c4, 1)[0], 7);
}

TEST_F(RgXfHelp, IntegerWordsOfTheFirstSix) {
  const ELEM_REF e = mk(2050, 7, {0, 0, 0, 0, 0, 0, 0});
  const int32_t w[3] = {5, -6, 7};
  int32_t st = 9;
  el_putintst(e, 3, 2, w, st);
  EXPECT_EQ(st, 0);
  int32_t r[6] = {};
  el_getints6(e, 3, 2, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r[1], -6);
  r[0] = 99;
  for (auto [n, i] : {std::pair{2, 5}, {7, 0}, {-1, 0}, {1, -1}}) {
    el_getints6(e, n, i, r, st);
    EXPECT_EQ(st, 1) << n << " " << i;
  }
  EXPECT_EQ(r[0], 99);
  for (auto f : {el_getvals6, pa_addvals, pa_getints}) {
    f(e, 1, 3, r, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r[0], -6);
  }
  const ELEM_REF small = mk(2050, 7, {0, 0});
  el_getints6(small, 3, 0, r, st);
  EXPECT_EQ(st, 1);
}

TEST_F(RgXfHelp, SketchStepsAndValues) {
  struct Row {
    std::vector<double> p;
    int32_t values;  // 2 (sum of steps) + 2
  };
  const Row rows[] = {
      {{0, 0, 1, 0}, 24},        // sqrt(124) = 11.1: 11 steps
      {{0, 0, 0.1, 0}, 12},      // sqrt(34) = 5.8: 5 steps, not 6
      {{0, 0, 0, 0}, 2},         // coinciding points add nothing
      {{0, 0, 1, 0, 1, 0}, 24},  // the second span is empty
  };
  for (const Row& r : rows) {
    const ELEM_REF e = sketch(r.p);
    EXPECT_EQ(static_cast<int32_t>(vals(e).size()), r.values + 1) << r.p[2];
    const std::vector<double> q = pts(e);
    EXPECT_EQ(q[0], r.p[0]);
    EXPECT_EQ(q[1], r.p[1]);
    // The last point is the last control point (up to the accumulated parameter).
    EXPECT_NEAR(q[q.size() - 2], r.p[r.p.size() - 2], 1e-12);
  }
  // Four points close on P1.
  const ELEM_REF c = sketch({0, 0, 2, 0, 2, 2, 0, 2});
  const std::vector<double> q = pts(c);
  EXPECT_NEAR(q[q.size() - 2], 0, 1e-12);
  EXPECT_NEAR(q[q.size() - 1], 0, 1e-12);
}

TEST_F(RgXfHelp, SketchSpansWithoutJitter) {
  // Three points: the natural cubic spline (uniform parameter per span, zero second
  // derivative at both ends) through them, computed here from its moments.
  {
    const double P[3][2] = {{0, 0}, {2, 2}, {5, 1}};
    const ELEM_REF e = sketch({0, 0, 2, 2, 5, 1});
    const std::vector<double> q = pts(e);
    std::size_t at = 2;
    for (int j = 0; j < 2; ++j) {
      const int32_t steps = static_cast<int32_t>(
          std::sqrt(100 * std::hypot(P[j + 1][0] - P[j][0], P[j + 1][1] - P[j][1]) + 24));
      double t = 0;
      for (int i = 1; i <= steps; ++i) {
        t += 1.0 / steps;
        for (int c = 0; c < 2; ++c) {
          const double M1 = 1.5 * (P[0][c] - 2 * P[1][c] + P[2][c]);  // moments 0, M1, 0
          const double m0 = j == 0 ? 0.0 : M1, m1 = j == 0 ? M1 : 0.0, u = 1 - t;
          const double want = u * P[j][c] + t * P[j + 1][c] + (u * u * u - u) * m0 / 6 +
                              (t * t * t - t) * m1 / 6;
          EXPECT_NEAR(q[at + static_cast<std::size_t>(c)], want, 1e-12) << j << " " << i;
        }
        at += 2;
      }
    }
    EXPECT_EQ(at, q.size());
  }
  // Four points: closed C1 spans, Hermite pieces with tangent 0.75 (next - previous).
  {
    const double P[5][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    const ELEM_REF e = sketch({0, 0, 4, 0, 4, 3, 0, 3});
    const std::vector<double> q = pts(e);
    auto T = [&](int k, int c) { return 0.75 * (P[(k + 1) % 4][c] - P[(k + 3) % 4][c]); };
    std::size_t at = 2;
    for (int j = 0; j < 4; ++j) {
      const int32_t steps = static_cast<int32_t>(
          std::sqrt(100 * std::hypot(P[j + 1][0] - P[j][0], P[j + 1][1] - P[j][1]) + 24));
      double t = 0;
      for (int i = 1; i <= steps; ++i) {
        t += 1.0 / steps;
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t,
                     h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        for (int c = 0; c < 2; ++c) {
          const double want =
              h00 * P[j][c] + h10 * T(j, c) + h01 * P[j + 1][c] + h11 * T((j + 1) % 4, c);
          EXPECT_NEAR(q[at + static_cast<std::size_t>(c)], want, 1e-12) << j << " " << i;
        }
        at += 2;
      }
    }
    EXPECT_EQ(at, q.size());
  }
}

TEST_F(RgXfHelp, SketchRecordAndRewrite) {
  const ELEM_REF e = sketch({0, 0, 3, 0, 3, 2}, 1.5);
  double s = 0, p[8] = {};
  int32_t n = 0, st = 9;
  pl_getsketch(e, s, n, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(n, 3);
  EXPECT_NEAR(s, 1.5, 1e-6);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(p[5], 2);
  // Jitter moves inner points off the curve but not the span ends.
  const std::vector<double> q = pts(e);
  EXPECT_NEAR(q[q.size() - 2], 3, 1e-12);
  // Rewriting with fewer points shrinks to V + 1 values; slot 0 keeps its value.
  const int32_t word0 = 4242;
  el_putints(e, 1, 0, &word0);
  ELEM_REF r = e;
  const double fewer[4] = {0, 0, 0.5, 0};
  pl_mksketch(2, r, 0.0, 2, fewer, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(r.off, e.off);
  const int32_t steps = static_cast<int32_t>(std::sqrt(100 * 0.5 + 24));
  EXPECT_EQ(static_cast<int32_t>(vals(e).size()), 2 * steps + 2 + 1);
  int32_t w = 0;
  el_getints(e, 1, 0, &w);
  EXPECT_EQ(w, 4242);
  pl_getsketch(e, s, n, p, st);
  EXPECT_EQ(n, 2);
  // A control record of 7 words: n = 3 and s = 500 x word 0.
  const float rec[7] = {0.01f, 0, 0, 1, 1, 2, 0};
  el_subset_v(e, 6, 0, 5, 7, rec, st);
  ASSERT_EQ(st, 0);
  pa_getval(e, s, n, p, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(s, static_cast<double>(0.01f * 500.0f));
  // Five points: status 2 and the element unchanged.
  const std::vector<double> before = vals(e);
  const double five[10] = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
  pa_regcomp(2, r, 0.0, 5, five, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(vals(e), before);
  // No control record: status 1.
  pl_getsketch(line(0, 0, 1, 1), s, n, p, st);
  EXPECT_EQ(st, 1);
}

// Counts and values the generator cannot hold: points so far apart that the line would
// hold more than 2^20 values (the step count of a span computed here from its length), a
// factor or a point that is no finite single-precision number (the factor after its
// division by 500 included). Status 3, and nothing made or changed.
TEST_F(RgXfHelp, SketchCountsAndValuesAreBoundedBeforeAnythingIsMade) {
  const double inf = std::numeric_limits<double>::infinity();
  const double fmax = static_cast<double>(std::numeric_limits<float>::max());
  // The span length whose step count is q: sqrt(100 d + 24) = q + 0.5.
  auto span_of = [](double q) { return ((q + 0.5) * (q + 0.5) - 24.0) / 100.0; };
  const double widest = span_of(524287.0);  // 2 x 524287 + 2 = 2^20 values
  const double beyond = span_of(524288.0);
  struct Row {
    const char* what;
    std::vector<double> p;
    double s;
    int32_t status;
    int32_t values;  // V + 1 when made
  };
  const Row rows[] = {
      {"two points 2.25e16 apart", {0, 0, 2.25e16, 0}, 0.0, 3, 0},
      {"two spans of 1.3e16", {0, 0, 1.3e16, 0, 1.3e16, 1.3e16}, 0.0, 3, 0},
      {"a closed line of four far corners", {0, 0, 1e12, 0, 1e12, 1e12, 0, 1e12}, 0.0, 3, 0},
      {"one step beyond the bound", {0, 0, beyond, 0}, 0.0, 3, 0},
      {"the widest line", {0, 0, widest, 0}, 0.0, 0, (1 << 20) + 1},
      {"an infinite factor", {0, 0, 1, 0}, inf, 3, 0},
      {"a factor beyond single precision", {0, 0, 1, 0}, 2 * fmax, 3, 0},
      {"a factor whose single-precision value 1.7e38 x 500 is infinite",
       {0, 0, 1, 0},
       static_cast<double>(static_cast<float>(1.7e38f * 500.0f)),
       3,
       0},
      {"a point that is no number", {0, 0, std::nan(""), 0}, 0.0, 3, 0},
      {"a point beyond single precision", {0, 0, 1, 2 * fmax}, 0.0, 3, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t before = tm_livecount(h);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    pl_mksketch(0, e, r.s, static_cast<int32_t>(r.p.size() / 2), r.p.data(), st);
    EXPECT_EQ(st, r.status);
    if (r.status != 0) {
      EXPECT_EQ(e.off, 0);
      EXPECT_EQ(tm_livecount(h), before);
    } else {
      EXPECT_EQ(static_cast<int32_t>(vals(e).size()), r.values);
      EXPECT_EQ(md_checkreals(h), "");
    }
  }
  // A rewrite with such values leaves the line as it was.
  const ELEM_REF e = sketch({0, 0, 3, 0, 3, 2}, 1.5);
  const std::vector<double> before = vals(e);
  ELEM_REF r = e;
  int32_t st = -1;
  const double far[4] = {0, 0, 2.25e16, 0};
  pl_mksketch(2, r, 1.5, 2, far, st);
  EXPECT_EQ(st, 3);
  pa_regcomp(2, r, inf, 3, std::vector<double>{0, 0, 3, 0, 3, 2}.data(), st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(vals(e), before);
  double s = 0, p[8] = {};
  int32_t n = 0;
  pl_getsketch(e, s, n, p, st);
  EXPECT_EQ(n, 3);
  EXPECT_NEAR(s, 1.5, 1e-6);
}

// The generator as first written: span polynomials per step index, the point buffer of 100
// values written at the running value index whenever it is full and at each span's end.
std::vector<double> sketch_values_span_by_span(double s, int32_t n, const double* points) {
  const float a = static_cast<float>(s) / 500.0f;
  double P[5][2];
  for (int32_t i = 0; i < n; ++i) P[i][0] = points[2 * i], P[i][1] = points[2 * i + 1];
  if (n == 4) P[4][0] = P[0][0], P[4][1] = P[0][1];
  const int32_t m = n == 4 ? 4 : n - 1;
  int32_t q[4] = {0, 0, 0, 0};
  for (int32_t j = 0; j < m; ++j) {
    const double d = std::hypot(P[j + 1][0] - P[j][0], P[j + 1][1] - P[j][1]);
    if (d > drwunits.tol2) q[j] = static_cast<int32_t>(std::floor(std::sqrt(100.0 * d + 24.0)));
  }
  double A[4][3][2] = {};
  for (int c = 0; c < 2; ++c) {
    const double p1 = P[0][c], p2 = P[1][c], p3 = n > 2 ? P[2][c] : 0.0, p4 = n > 3 ? P[3][c] : 0.0;
    if (n == 4) {
      const double k[4][3][4] = {{{5, -5, 3, -3}, {-9, 6, -3, 6}},
                                 {{-3, 5, -5, 3}, {6, -9, 6, -3}},
                                 {{3, -3, 5, -5}, {-3, 6, -9, 6}},
                                 {{-5, 3, -3, 5}, {6, -3, 6, -9}}};
      for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 2; ++r)
          A[j][r][c] = 0.25 * (k[j][r][0] * p1 + k[j][r][1] * p2 + k[j][r][2] * p3 +
                               k[j][r][3] * p4);
      A[0][2][c] = 0.75 * (p2 - p4);
      A[1][2][c] = 0.75 * (p3 - p1);
      A[2][2][c] = 0.75 * (p4 - p2);
      A[3][2][c] = 0.75 * (p1 - p3);
    } else if (n == 3) {
      A[0][0][c] = 0.25 * (p1 - 2 * p2 + p3);
      A[0][2][c] = 0.25 * (-5 * p1 + 6 * p2 - p3);
      A[1][0][c] = -0.25 * (p1 - 2 * p2 + p3);
      A[1][1][c] = 0.75 * (p1 - 2 * p2 + p3);
      A[1][2][c] = 0.5 * (p3 - p1);
    } else {
      A[0][2][c] = p2 - p1;
    }
  }
  std::vector<double> values(1, 0.0);  // slot 0
  std::vector<double> buf{P[0][0], P[0][1]};
  auto flush = [&] {
    values.insert(values.end(), buf.begin(), buf.end());
    buf.clear();
  };
  for (int32_t j = 0; j < m; ++j) {
    if (q[j] <= 0) continue;
    int32_t idx = 2;
    double t = 0.0;
    for (int32_t i = 1; i <= q[j]; ++i) {
      t += 1.0 / q[j];
      double Q[2], T[2];
      for (int c = 0; c < 2; ++c) {
        Q[c] = ((A[j][0][c] * t + A[j][1][c]) * t + A[j][2][c]) * t + P[j][c];
        T[c] = (3.0 * A[j][0][c] * t + 2.0 * A[j][1][c]) * t + A[j][2][c];
      }
      const double v = PL_JITTER[(i == q[j] ? 1 : idx) - 1];
      buf.push_back(Q[0] - v * a * T[1]);
      buf.push_back(Q[1] + v * a * T[0]);
      if (++idx > 100) idx = 1;
      if (buf.size() == 100) flush();
    }
    flush();
  }
  flush();
  return values;
}

// Every value of new and rewritten sketch lines, in a double- and a single-precision model,
// against the span by span generator above: the same bits.
TEST_F(RgXfHelp, SketchValuesAreThoseOfTheSpanBySpanGenerator) {
  struct Row {
    const char* what;
    std::vector<double> p;
    double s;
  };
  const Row rows[] = {
      {"the benchmark's closed line", {0, 0, 4, 0.5, 4.5, 3, 0.2, 2.8}, 1.0},
      {"a long straight line whose steps wrap the table", {0, 0, 150, 20}, 3.5},
      {"three points, negative factor", {0, 0, 2, 2, 5, 1}, -2.7},
      {"three points with an empty span", {1, 1, 1, 1, 3, -2}, 12.0},
      {"four points, two coinciding", {0, 0, 0, 0, 3, 0, 3, 3}, 7.25},
      {"signed zeros and no jitter", {-0.0, -0.0, 0.0, -1.0, -0.0, -2.0}, 0.0},
      {"a wide closed line", {-80, -60, 90, -50, 70, 120, -100, 40}, 250.0},
      {"a tiny line", {0.5, 0.25, 0.5001, 0.25}, 0.3},
  };
  for (const int32_t precision : {1, 0}) {
    md_setflagbyte(md_recptr(h), 0, precision);
    // The values as the model stores them.
    auto stored = [&](std::vector<double> v) {
      if (precision == 0)
        for (double& x : v) x = static_cast<double>(static_cast<float>(x));
      return v;
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (precision == 1 ? " (doubles)" : " (floats)"));
      const int32_t n = static_cast<int32_t>(r.p.size() / 2);
      const std::vector<double> want = stored(sketch_values_span_by_span(r.s, n, r.p.data()));
      const ELEM_REF e = sketch(r.p, r.s);
      const std::vector<double> got = vals(e);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << k;
      EXPECT_EQ(got, want);
      // Rewritten from each other row's points: grown, shrunk or the same size.
      for (const Row& o : rows) {
        ELEM_REF w = e;
        int32_t st = -1;
        const int32_t m = static_cast<int32_t>(o.p.size() / 2);
        pl_mksketch(2, w, o.s, m, o.p.data(), st);
        ASSERT_EQ(st, 0) << o.what;
        EXPECT_EQ(vals(e), stored(sketch_values_span_by_span(o.s, m, o.p.data()))) << o.what;
      }
    }
  }
}

TEST_F(RgXfHelp, SymbolScalingSwitch) {
  EXPECT_EQ(xf_scalesw(), 0);
  mf_symscalesw = 1;
  EXPECT_EQ(xf_scalesw(), 1);
  mf_draftstart();
  EXPECT_EQ(xf_scalesw(), 0);
}

}  // namespace
