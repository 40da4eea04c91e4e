/*
 * Holds a replaceable table of solver steps together with the standard functions that fill it by
 * default. Callers reach the steps through the current table, which starts as a copy of the
 * standard one and can be swapped or restored at run time. Of the standard steps, the point
 * evaluation and the box functions read real surface data, while the searches report no candidates
 * or hits and the surface solve returns its start point as the answer. The current table and the
 * evaluation buffer are shared by the whole process without locking.
 */
#include "curves/pending_splsolve.h"

#include <cmath>
#include <cstring>

namespace {

const SPLSOLVSTEPS stdsteps = {spl_elemget,   spl_kindtest,  spl_solvstep3, spl_solvstep4,
                               spl_solvstep5, spl_solvstep6, spl_solvstep8, spl_solvsrf,
                               spl_solvcrv,   spl_nearpts};
// Held by value, so a caller's table need not outlive spl_solvsetsteps; a reference from
// spl_solvsteps sees later replacements.
SPLSOLVSTEPS cursteps = stdsteps;

// The largest result of a first-order evaluation (2 x 2 orders of any dimension).
double evalout[4 * SRF_MAXCOEF];

}  // namespace

const SPLSOLVSTEPS& spl_solvsteps() { return cursteps; }
const SPLSOLVSTEPS& spl_solvstdsteps() { return stdsteps; }
void spl_solvsetsteps(const SPLSOLVSTEPS* t) { cursteps = t != nullptr ? *t : stdsteps; }

void spl_elemget(const int32_t& /*mode*/, const int32_t* /*elem*/, int32_t* /*edata*/,
                 int32_t* /*hold*/, int32_t& status) {
  status = 1;
}

void spl_kindtest(const int32_t& /*mode*/, const int32_t* /*edata*/, const int32_t* hold,
                  double* trimbox, double* knotbox, int32_t& status) {
  double t[4];
  // The box order is u low, u high, v low, v high, as spl_solvstep8 reads it; the four values in t
  // are discarded.
  bsp_srfgetrng(hold, knotbox[0], knotbox[1], knotbox[2], knotbox[3], t[0], t[1], t[2], t[3]);
  std::memcpy(trimbox, knotbox, sizeof(double) * 4);
  status = 0;
}

namespace {
// Clears all SPL_NISOCAND entries, so each array must have at least that much room.
void no_candidates(double* cdist, int32_t* cidx, int32_t* crefined, int32_t& error) {
  for (int32_t i = 0; i < SPL_NISOCAND; ++i) {
    cdist[i] = 0.0;
    cidx[i] = 0;
    crefined[i] = 0;
  }
  error = 0;
}
}  // namespace

void spl_solvstep3(const int32_t& /*code*/, const int32_t& /*flag*/, const double* /*p*/,
                   const int32_t* /*hold*/, const int32_t& /*n*/, const double* /*tol*/,
                   const double* /*p2*/, const double* /*dir*/, SRFCACHE& /*cache*/,
                   double* /*cand*/, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* /*temp*/, int32_t& ntemp, const int32_t* /*edata*/,
                   int32_t& error) {
  ntemp = 0;
  no_candidates(cdist, cidx, crefined, error);
}

void spl_solvstep4(const int32_t& /*code*/, const int32_t& /*flag*/, const double* /*p*/,
                   const int32_t* /*hold*/, const int32_t& /*n*/, const double* /*tol*/,
                   const double* /*p2*/, const double* /*dir*/, SRFCACHE& /*cache*/,
                   double* /*cand*/, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* /*temp*/, int32_t& error) {
  no_candidates(cdist, cidx, crefined, error);
}

void spl_solvstep5(const int32_t& code, const int32_t* hold, SRFCACHE& cache, const double& u,
                   const double& v, double* pt, double* du, double* dv, int32_t& status) {
  // Set first so that both early returns report failure with pt, du and dv untouched.
  status = 1;
  if (code != 1 && code != 2) return;
  int32_t od = 0;
  bsp_srfeval(hold, 0, 2, 2, u, v, od, evalout, cache);
  // The fixed offsets below hold only for dimension 3: du is order (1, 0) at 3, dv is order (0, 1)
  // at 6.
  if (od != 3) return;
  // Order (i, j) at c + 3i + 6j.
  std::memcpy(pt, evalout, sizeof(double) * 3);
  std::memcpy(du, evalout + 3, sizeof(double) * 3);
  std::memcpy(dv, evalout + 6, sizeof(double) * 3);
  status = 0;
}

void spl_solvstep6(const int32_t& /*code*/, const double* /*p*/, const double* /*dir*/,
                   const int32_t* /*hold*/, const double& /*tol*/, int32_t& count,
                   double* /*hits*/, int32_t& status) {
  count = 0;
  status = 0;
}

int32_t spl_solvstep8(const double& u, const double& v, const int32_t* /*edata*/,
                      const double* trimbox, const double* /*knotbox*/, int32_t& status) {
  status = 0;
  // The bounds are inclusive, and a NaN parameter gives 0.
  return u >= trimbox[0] && u <= trimbox[1] && v >= trimbox[2] && v <= trimbox[3] ? 1 : 0;
}

void spl_solvsrf(const double* p, const int32_t* /*hold*/, const double* tol,
                 const int32_t& /*n*/, const double* start, const double* /*lo*/,
                 const double* /*hi*/, int32_t& onsrf, double& dist, double& u, double& v,
                 double* deriv, SRFCACHE& /*cache*/, int32_t& status) {
  u = start[0];
  v = start[1];
  // The 27 doubles are nine triples with order (i, j) at 3i + 9j, so dv goes to 9 here, not 6; the
  // higher orders stay 0.
  std::memset(deriv, 0, sizeof(double) * 27);
  std::memcpy(deriv, start + 2, sizeof(double) * 3);
  std::memcpy(deriv + 3, start + 5, sizeof(double) * 3);
  std::memcpy(deriv + 9, start + 8, sizeof(double) * 3);
  const double d[3] = {p[0] - start[2], p[1] - start[3], p[2] - start[4]};
  dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The comparison is strict: an offset of (0, -3, 4) gives dist 5, which is off the surface when
  // tol[1] is 5.
  onsrf = dist < tol[1] ? 1 : 0;
  status = 21;
}

void spl_solvcrv(const int32_t& /*mode*/, const double* /*tol*/, const double* /*p*/,
                 const int32_t* /*hold*/, const int32_t& /*n*/, const int32_t* /*edata*/,
                 const int32_t& /*max*/, SRFCACHE& /*cache*/, const double* /*p2*/,
                 const double* /*refdir*/, int32_t& /*overflow*/, int32_t& /*count*/,
                 double* /*sol*/, double& /*dmin*/, int32_t& status) {
  // Only status is written, so the caller must have set count, overflow and dmin beforehand.
  status = 0;
}
