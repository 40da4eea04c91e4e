/*
 * Supplies the replaceable table of steps a point-projection solver calls, with standard steps
 * that fit its argument lists to the surface routines. For a trimmed operand, spl_elemget puts the
 * trim record into the element data, and spl_kindtest loads that record's curves and boxes into
 * one file-wide trimlists. spl_solvstep3, spl_solvstep8 and spl_solvcrv read those lists, so
 * spl_kindtest must have succeeded for the same operand before they run. The table, the lists and
 * the evaluation buffer exist once and without locks, so two solves must not overlap.
 */
#include "curves/surfaces/splsolvsteps.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/splrec.h"
#include "curves/surfaces/spllinesrf.h"
#include "curves/surfaces/splproj.h"
#include "curves/surfaces/splseed.h"
#include "curves/surfaces/spltrim.h"
#include "curves/surfaces/spltrimnear.h"

namespace {

// Entries are matched by position, so their order must follow the fields of SPLSOLVSTEPS.
// spl_solvstep7, spl_solvstep9, spl_edgepoint and spl_faceclose are not among them.
const SPLSOLVSTEPS stdsteps = {spl_elemget,   spl_kindtest,  spl_solvstep3, spl_solvstep4,
                               spl_solvstep5, spl_solvstep6, spl_solvstep8, spl_solvsrf,
                               spl_solvcrv,   spl_nearpts};
SPLSOLVSTEPS cursteps = stdsteps;

// The largest result of a first-order evaluation (2 x 2 orders of any dimension).
double evalout[4 * SRF_MAXCOEF];

// The trim curves of the kernel's current operand, read by its domain step.
TRIMLISTS trimlists;

// Element data words of a trimmed operand: its trim record and the status of finding it.
enum : int32_t { ED_TRIMHDL = 0, ED_TRIMOFF = 1, ED_TRIMST = 2 };

}  // namespace

// The reference is to the live table: a later spl_solvsetsteps changes what a holder of it sees.
// Copy the table to restore it afterwards.
const SPLSOLVSTEPS& spl_solvsteps() {
  return cursteps;
}
const SPLSOLVSTEPS& spl_solvstdsteps() {
  return stdsteps;
}
// Takes a copy, so the caller's table need not outlive the call; nullptr brings the standard steps
// back.
void spl_solvsetsteps(const SPLSOLVSTEPS* t) {
  cursteps = t != nullptr ? *t : stdsteps;
}

// Only status 1 from spl_trimrec stops here, with edata and hold untouched. Any other status
// travels in edata and is returned by spl_kindtest.
void spl_elemget(const int32_t& /*mode*/, const int32_t* elem, int32_t* edata, int32_t* hold,
                 int32_t& status) {
  TRIMREC rec{0, 0};
  ELEM_REF base{0, 0};
  int32_t st = 0;
  spl_trimrec(0, ELEM_REF{elem[SH_HDL], elem[SH_OFF]}, rec, base, st);
  if (st == 1) {
    status = 1;
    return;
  }
  // A trimmed surface without its trim record goes on to the domain step, which refuses it.
  std::memset(edata, 0, sizeof(int32_t) * SPL_EDATA);
  // Only the handle and offset of the base surface are filled in; the other words of the holder
  // stay zero.
  std::memset(hold, 0, sizeof(int32_t) * SH_REC);
  edata[ED_TRIMHDL] = rec.hdl;
  edata[ED_TRIMOFF] = rec.off;
  edata[ED_TRIMST] = st;
  hold[SH_HDL] = base.hdl;
  hold[SH_OFF] = base.off;
  status = 0;
}

// On a nonzero status the two boxes are not written. If the status came from edata, trimlists was
// not reloaded either and still describes the operand before, so the steps that read it may run
// only after status 0.
void spl_kindtest(const int32_t& mode, const int32_t* edata, const int32_t* /*hold*/,
                  double* trimbox, double* knotbox, int32_t& status) {
  status = edata[ED_TRIMST];
  if (status != 0) return;
  spl_trimlists(mode, TRIMREC{edata[ED_TRIMHDL], edata[ED_TRIMOFF]}, trimlists, status);
  if (status != 0) return;
  // The kernel's boxes are (u min, u max, v min, v max).
  const double* b = trimlists.box;
  const double* d = trimlists.domain;
  // The lists keep (u min, v min, u max, v max), so the middle two values change places: (0, 1, 4,
  // 3) becomes (0, 4, 1, 3).
  const double tb[4] = {b[0], b[2], b[1], b[3]}, kb[4] = {d[0], d[2], d[1], d[3]};
  std::memcpy(trimbox, tb, sizeof tb);
  std::memcpy(knotbox, kb, sizeof kb);
}

namespace {
// Used for a dimension outside 1 to 4. It reports no error; the caller tells the empty result by
// the indices, which are 1-based, so that 0 names no candidate. The candidate rows are not
// written.
void no_candidates(double* cdist, int32_t* cidx, int32_t* crefined, int32_t& error) {
  for (int32_t i = 0; i < SPL_NISOCAND; ++i) {
    cdist[i] = 0.0;
    cidx[i] = 0;
    crefined[i] = 0;
  }
  error = 0;
}
// The candidates come as rows without normal; the kernel's rows carry one (not read).
void repack(int32_t n, const double* recs, double* cand) {
  // For n = 3 a row grows from 11 to 14 doubles: the first 11 are copied and the last 3 set to
  // zero.
  const int32_t in = 3 * n + 2, out = 4 * n + 2;
  for (int32_t i = 0; i < SPL_NISOCAND; ++i) {
    std::memcpy(cand + static_cast<std::ptrdiff_t>(i) * out,
                recs + static_cast<std::ptrdiff_t>(i) * in,
                sizeof(double) * static_cast<std::size_t>(in));
    std::memset(cand + static_cast<std::ptrdiff_t>(i) * out + in, 0,
                sizeof(double) * static_cast<std::size_t>(n));
  }
}
}  // namespace

// Seeds a trimmed operand from the trim curves in trimlists and from iso curves over the trim box,
// not over the whole domain. crefined receives the seed flags, 1 for a trim-curve candidate. The
// ntemp curves in temp belong to the caller, also when error is 6.
void spl_solvstep3(const int32_t& code, const int32_t& flag, const double* p, const int32_t* hold,
                   const int32_t& n, const double* tol, const double* p2, const double* dir,
                   SRFCACHE& cache, double* cand, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* temp, int32_t& ntemp, const int32_t* /*edata*/, int32_t& error) {
  ntemp = 0;
  // recs below has rows for at most four coordinates, so a larger n would overrun it.
  if (n < 1 || n > 4) {
    no_candidates(cdist, cidx, crefined, error);
    return;
  }
  const double ur[2] = {trimlists.box[0], trimlists.box[2]};
  const double vr[2] = {trimlists.box[1], trimlists.box[3]};
  // spl_seedtrim expects SPL_SEEDWORK entries whatever the number of trim curves, and two doubles
  // an entry for the (u, v) pairs.
  std::vector<double> wdist(SPL_SEEDWORK), wuv(2 * SPL_SEEDWORK);
  std::vector<int32_t> word(SPL_SEEDWORK);
  double recs[SPL_NISOCAND * (3 * 4 + 2)] = {};
  spl_seedtrim(code, flag, p, hold, n, tol[0], p2, dir, trimlists.ncurves, trimlists.scurves,
               trimlists.pcurves, ur, vr, cache, wdist.data(), word.data(), wuv.data(), recs, cdist,
               cidx, crefined, ntemp, temp, error);
  // Runs after a failure too and then gives zero rows, while cdist and cidx are left unwritten.
  // The caller must look at error before using any of them.
  repack(n, recs, cand);
}

// The counterpart of spl_solvstep3 without trim curves, which needs no trimlists. With code 11 or
// 31 temp is input, the six iso curves to reuse; otherwise it receives the curves made.
void spl_solvstep4(const int32_t& code, const int32_t& flag, const double* p, const int32_t* hold,
                   const int32_t& n, const double* tol, const double* p2, const double* dir,
                   SRFCACHE& cache, double* cand, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* temp, int32_t& error) {
  // Zeroed because spl_seedsrf writes only three values of each vector, so that with n = 4 the
  // fourth would be undefined.
  double recs[SPL_NISOCAND * (3 * 4 + 2)] = {};
  if (n < 1 || n > 4) {
    no_candidates(cdist, cidx, crefined, error);
    return;
  }
  spl_seedsrf(code, flag, p, hold, n, tol[0], p2, dir, cache, recs, cdist, cidx, crefined, temp,
              error);
  repack(n, recs, cand);
}

void spl_solvstep5(const int32_t& code, const int32_t* hold, SRFCACHE& cache, const double& u,
                   const double& v, double* pt, double* du, double* dv, int32_t& status) {
  // Set first, so that both early returns refuse without touching pt, du or dv.
  status = 1;
  if (code != 1 && code != 2) return;
  int32_t od = 0;
  bsp_srfeval(hold, 0, 2, 2, u, v, od, evalout, cache);
  // The dimension is known only after the evaluation, which is why the buffer has room for any.
  // The offsets below hold for three coordinates only.
  if (od != 3) return;
  // Order (i, j) at c + 3i + 6j.
  std::memcpy(pt, evalout, sizeof(double) * 3);
  std::memcpy(du, evalout + 3, sizeof(double) * 3);
  std::memcpy(dv, evalout + 6, sizeof(double) * 3);
  status = 0;
}

void spl_solvstep6(const int32_t& code, const double* p, const double* dir, const int32_t* hold,
                   const double& tol, int32_t& count, double* hits, int32_t& status) {
  const double t[2] = {tol, 0.0};
  spl_linesrf(code, p, dir, hold, t, count, hits, status);
}

// Classifies (u, v) against the trim curves of trimlists, although the boxes come from the caller:
// both must belong to the same operand. Exchanging the middle two values undoes the exchange made
// in spl_kindtest.
int32_t spl_solvstep8(const double& u, const double& v, const int32_t* /*edata*/,
                      const double* trimbox, const double* knotbox, int32_t& status) {
  const double box[4] = {trimbox[0], trimbox[2], trimbox[1], trimbox[3]};
  const double dom[4] = {knotbox[0], knotbox[2], knotbox[1], knotbox[3]};
  return spl_trimin(u, v, trimlists.hdl, trimlists.pcurves, box, dom, trimlists.ncurves, status);
}

void spl_solvsrf(const double* p, const int32_t* hold, const double* tol, const int32_t& n,
                 const double* start, const double* lo, const double* hi, int32_t& onsrf,
                 double& dist, double& u, double& v, double* deriv, SRFCACHE& cache,
                 int32_t& status) {
  int32_t dim = n;
  // The bounds arrive by corner and are regrouped by direction: lo (0, 1) and hi (4, 3) give u
  // from 0 to 4 and v from 1 to 3.
  const double ur[2] = {lo[0], hi[0]}, vr[2] = {lo[1], hi[1]};
  spl_srfproject(p, hold, tol[0], dim, start, ur, vr, onsrf, dist, u, v, deriv, cache, 0, status);
}

void spl_solvcrv(const int32_t& /*mode*/, const double* tol, const double* p, const int32_t* hold,
                 const int32_t& n, const int32_t* /*edata*/, const int32_t& max, SRFCACHE& cache,
                 const double* p2, const double* refdir, int32_t& overflow, int32_t& count,
                 double* sol, double& dmin, int32_t& status) {
  // A negative max counts as 0, and the extra entry keeps the array from being empty. Its contents
  // are dropped on return.
  std::vector<int32_t> src(static_cast<std::size_t>(max > 0 ? max : 0) + 1);
  spl_trimnearest(0, tol[0], p, hold, n, trimlists.ncurves, trimlists.hdl, trimlists.pcurves,
                  trimlists.scurves, max, src.data(), cache, p2, refdir, overflow, count, sol, dmin,
                  status);
}

// Passes the whole tol array on, where spl_solvstep6 builds a pair from a single tolerance.
void spl_solvstep7(const double* p, const double* d, const int32_t* hold, const double* tol,
                   int32_t& count, double* hits, int32_t& status) {
  spl_linesrf0(p, d, hold, tol, count, hits, status);
}

// A plain hand-over: bestin goes in and bestout comes back through separate arguments, so no best
// value is kept here between calls. The argument named unused is passed on as well.
void spl_solvstep9(const double* p, const double* d, const int32_t* curve, const int32_t* hold,
                   const int32_t& dir, const double& fixed, const double& unused,
                   const double& tol2, const double& bestin, int32_t& status, int32_t& found,
                   double* hit, double& bestout, double* work) {
  spl_lineedge(p, d, curve, hold, dir, fixed, unused, tol2, bestin, status, found, hit, bestout,
               work);
}

// The same mapping from a curve point to (u, v) that spl_seedtrim uses for its trim curves. The
// caller provides work; spl_seedtrim gives it 27 doubles. The arguments named ignored are still
// handed on.
void spl_edgepoint(const int32_t& ignored1, const int32_t& ignored2, const int32_t& n,
                   const int32_t* srf, const double* f, const int32_t& ignored3,
                   const int32_t& ignored4, const double& t, const ELEM_REF& pcurve,
                   const ELEM_REF& scurve, SRFCACHE& cache, double* work, double* uv,
                   int32_t& status) {
  spl_trimcrvuv(ignored1, ignored2, n, srf, f, ignored3, ignored4, t, pcurve, scurve, cache, work,
                uv, status);
}

// Takes the trim curves as arguments and does not read trimlists, so unlike spl_solvcrv it does
// not depend on an earlier spl_kindtest. The caller also provides src.
void spl_faceclose(const int32_t& ignored, const double* tol, const int32_t* crv,
                   const int32_t* srf, const int32_t& n, const int32_t& ncurves, const int32_t& hdl,
                   const int32_t* pcurves, const int32_t* scurves, const int32_t& max, int32_t* src,
                   const int32_t& nru, const int32_t& nrv, SRFCACHE& cache, const double* refp,
                   const double* refdir, int32_t& overflow, int32_t& count, double* recs,
                   double& dmin, int32_t& status) {
  spl_trimnearcrv(ignored, tol, crv, srf, n, ncurves, hdl, pcurves, scurves, max, src, nru, nrv,
                  cache, refp, refdir, overflow, count, recs, dmin, status);
}
