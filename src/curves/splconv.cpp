// A cubic span from end points and tangents, and the closest approach of two lines.
#include "curves/splconv.h"

#include <cmath>

#include "base/vec3.h"
#include "curves/ptxwork.h"
#include "curves/splrec.h"
#include "modelfile/vectol.h"

void bsp_newfit(const int32_t& kind, const double* p0, const double* p3, const double* t0,
                const double* t3, const double& u0, const double& u1, int32_t* hold,
                int32_t& status) {
  const int32_t dim = kind < 51 ? 3 : 2;
  const int32_t mode = kind < 51 ? kind : kind - 100;
  // A reversed interval would store decreasing knots, which no curve has.
  if (!(u1 - u0 >= 1e-7)) {
    status = 1;
    return;
  }
  const double h = (u1 - u0) / 3.0;
  double pts[12];
  for (int32_t c = 0; c < dim; ++c) {
    pts[c] = p0[c];
    pts[dim + c] = p0[c] + h * t0[c];
    pts[2 * dim + c] = p3[c] - h * t3[c];
    pts[3 * dim + c] = p3[c];
  }
  // Without the end knots: the record gets u0 and u1 four times each.
  const double knots[6] = {u0, u0, u0, u1, u1, u1};
  crv_newcurve(mode, hold, 4, 0, dim, 4, knots, pts, status);
}

void bsp_lineclose(const double* p1, const double* d1, const double* p2, const double* d2,
                   double* q1, double* q2, double& dist, int32_t& apart, int32_t& parallel) {
  double w[3];
  vec_sub3(p2, p1, w);
  const double a = vec_dot3(d1, d1), b = vec_dot3(d1, d2), c = vec_dot3(d2, d2);
  const double e1 = vec_dot3(d1, w), det = a * c - b * b;
  if (std::fabs(det) < 1e-7) {
    parallel = 1;
    // A zero first direction is no line to project onto: its point stands for it.
    vec_ptdir3(p1, a > 0.0 ? e1 / a : 0.0, d1, q1);
    vec_copy3(p2, q2);
  } else {
    parallel = 0;
    const double e2 = vec_dot3(d2, w);
    const double s = (e1 * c - e2 * b) / det, t = (e1 * b - e2 * a) / det;
    vec_ptdir3(p1, s, d1, q1);
    vec_ptdir3(p2, t, d2, q2);
  }
  dist = vec_dist3(q1, q2);
  apart = dist <= vectol.coincide ? 0 : 1;
}

namespace {
int32_t ptxstatw[2] = {0, 0};  // the conversion status words handed to the search
}  // namespace

void ptxbs3(const int32_t& kind, const double* p, const int32_t* hold, const double& a,
            const double& b, double* pt, double* der, const int32_t& /*unused*/, double& t,
            int32_t& status) {
  ptxstatw[0] = ptxstatw[1] = 0;
  const double ref[3] = {0.0, 0.0, 0.0};
  int32_t m = 0;
  double dist = 0.0;
  bsp_ptxwork(kind + 10, p, hold, a, b, ref, ref, ptxstatw, m, pt, der, t, dist, status);
}
