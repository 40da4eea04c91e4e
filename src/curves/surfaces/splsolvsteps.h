// The steps of the surface solving kernel (srfsolve.h) and the routines behind them. The
// kernel calls every step through one replaceable table, so that tests can script them.
//
// Rows: a solution, a line hit and an iso-curve candidate are SRFSOL rows of 4n + 2
// doubles (u, v, point, derivative in u, derivative in v, normal; n doubles each; a
// candidate's normal is not read). Parameter boxes are (umin, umax, vmin, vmax).
// Derivative arrays are the nine vectors of bsp_srfnorm (order i in u and j in v at
// i + 3j, three doubles each).
#pragma once

#include <cstdint>

#include "curves/approx/splptx.h"
#include "curves/srfeval.h"
#include "model/mdtab.h"

constexpr int32_t SRFSOL_LEN = 14;   // 4n + 2 doubles for n = 3
constexpr int32_t SPL_EDATA = 16;    // words of the element data a surface element gives
constexpr int32_t SPL_NTEMP = 6;     // temporary iso-curve elements
constexpr int32_t SPL_NISOCAND = 6;  // iso-curve candidates

// mode, element, out: element data, out: surface holder (SH_REC words), out: status (0 a
// surface element of type 12005 whose record the holder now names, 1 otherwise).
using SPL_ELEMGET = void (*)(const int32_t& mode, const int32_t* elem, int32_t* edata,
                             int32_t* hold, int32_t& status);
// mode (2), element data, surface holder; out: trimmed parameter box, knot-domain box,
// status (non-zero on failure).
using SPL_KINDTEST = void (*)(const int32_t& mode, const int32_t* edata, const int32_t* hold,
                              double* trimbox, double* knotbox, int32_t& status);
// Iso-curve candidates: code, -2, P, surface holder, n, the three tolerances, P2,
// direction, evaluation cache; out: six candidate rows, their distances, their indices
// sorted by distance (1-based, 0 for no candidate), their refined flags, the six temporary
// element references; out: error (0 none). The trimmed-domain step also takes the element
// data and reports how many temporary elements it made.
using SPL_SOLVSTEP4 = void (*)(const int32_t& code, const int32_t& flag, const double* p,
                               const int32_t* hold, const int32_t& n, const double* tol,
                               const double* p2, const double* dir, SRFCACHE& cache, double* cand,
                               double* cdist, int32_t* cidx, int32_t* crefined, ELEM_REF* temp,
                               int32_t& error);
using SPL_SOLVSTEP3 = void (*)(const int32_t& code, const int32_t& flag, const double* p,
                               const int32_t* hold, const int32_t& n, const double* tol,
                               const double* p2, const double* dir, SRFCACHE& cache, double* cand,
                               double* cdist, int32_t* cidx, int32_t* crefined, ELEM_REF* temp,
                               int32_t& ntemp, const int32_t* edata, int32_t& error);
// code (1 or 2), surface holder, cache, u, v; out: point, derivative in u, derivative in
// v, status (0; 1 for another code or no 3-D point at (u, v), outputs untouched).
using SPL_SOLVSTEP5 = void (*)(const int32_t& code, const int32_t* hold, SRFCACHE& cache,
                               const double& u, const double& v, double* pt, double* du, double* dv,
                               int32_t& status);
// code (11), P, direction, surface holder, tolerance; in: most hits wanted, out: hits
// found; out: hit rows; out: status (negative on failure, no hits then).
using SPL_SOLVSTEP6 = void (*)(const int32_t& code, const double* p, const double* dir,
                               const int32_t* hold, const double& tol, int32_t& count, double* hits,
                               int32_t& status);
// u, v, element data, trimmed box, knot-domain box; out: status (non-zero: no test made).
// Returns 1 when (u, v) lies inside the trimmed domain, else 0.
using SPL_SOLVSTEP8 = int32_t (*)(const double& u, const double& v, const int32_t* edata,
                                  const double* trimbox, const double* knotbox, int32_t& status);
// Fall-back refinement: P, surface holder, the three tolerances, n, start row, lower
// bounds (u, v), upper bounds; out: on-surface flag, distance, u, v, derivative array;
// cache; out: status (0, or a code from 21 on). Always gives a pair, point and distance.
using SPL_SOLVSRF = void (*)(const double* p, const int32_t* hold, const double* tol,
                             const int32_t& n, const double* start, const double* lo,
                             const double* hi, int32_t& onsrf, double& dist, double& u, double& v,
                             double* deriv, SRFCACHE& cache, int32_t& status);
// Boundary curves of a trimmed surface: mode, tolerances, P, surface holder, n, element
// data, max, cache, P2, reference direction; in/out: overflow flag, count, solution rows,
// least distance; out: status (non-zero on failure).
using SPL_SOLVCRV = void (*)(const int32_t& mode, const double* tol, const double* p,
                             const int32_t* hold, const int32_t& n, const int32_t* edata,
                             const int32_t& max, SRFCACHE& cache, const double* p2,
                             const double* refdir, int32_t& overflow, int32_t& count, double* sol,
                             double& dmin, int32_t& status);
// mode, list, offset within an entry, count, entry stride, reference, direction; out:
// index (1-based), status.
using SPL_NEARPTS = void (*)(const int32_t& mode, const double* list, const int32_t& off,
                             const int32_t& count, const int32_t& stride, const double* ref,
                             const double* dir, int32_t& index, int32_t& status);

struct SPLSOLVSTEPS {
  SPL_ELEMGET elemget;
  SPL_KINDTEST kindtest;
  SPL_SOLVSTEP3 solvstep3;
  SPL_SOLVSTEP4 solvstep4;
  SPL_SOLVSTEP5 solvstep5;
  SPL_SOLVSTEP6 solvstep6;
  SPL_SOLVSTEP8 solvstep8;
  SPL_SOLVSRF solvsrf;
  SPL_SOLVCRV solvcrv;
  SPL_NEARPTS nearpts;
};

// The steps the kernel calls now.
const SPLSOLVSTEPS& spl_solvsteps();
// The standard steps (the routines below).
const SPLSOLVSTEPS& spl_solvstdsteps();
// Installs a table (copied); nullptr restores the standard one.
void spl_solvsetsteps(const SPLSOLVSTEPS* t);

// The operand: a trimmed surface (status 0; its trim record in the element data, the holder
// names its base surface) or a plain surface holder (status 1).
void spl_elemget(const int32_t& mode, const int32_t* elem, int32_t* edata, int32_t* hold,
                 int32_t& status);
// The trim record's lists read (mode as for spl_trimloops); the trim box and the base
// surface's knot domain in the kernel's order. Status of finding the trim record or of
// reading its loops.
void spl_kindtest(const int32_t& mode, const int32_t* edata, const int32_t* hold, double* trimbox,
                  double* knotbox, int32_t& status);
// The candidates of a trimmed surface (spl_seedtrim on the trim curves the domain step read
// and the trim box), repacked into the kernel's rows; the iso curves made are the
// temporary elements. error: spl_seedtrim's status.
void spl_solvstep3(const int32_t& code, const int32_t& flag, const double* p, const int32_t* hold,
                   const int32_t& n, const double* tol, const double* p2, const double* dir,
                   SRFCACHE& cache, double* cand, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* temp, int32_t& ntemp, const int32_t* edata, int32_t& error);
// The six iso-curve candidates of spl_seedsrf, repacked into the kernel's rows.
void spl_solvstep4(const int32_t& code, const int32_t& flag, const double* p, const int32_t* hold,
                   const int32_t& n, const double* tol, const double* p2, const double* dir,
                   SRFCACHE& cache, double* cand, double* cdist, int32_t* cidx, int32_t* crefined,
                   ELEM_REF* temp, int32_t& error);
// The surface point and first derivatives at (u, v) through bsp_srfeval.
void spl_solvstep5(const int32_t& code, const int32_t* hold, SRFCACHE& cache, const double& u,
                   const double& v, double* pt, double* du, double* dv, int32_t& status);
// The line hits of spl_linesrf with the tolerance given and no boundary pass.
void spl_solvstep6(const int32_t& code, const double* p, const double* dir, const int32_t* hold,
                   const double& tol, int32_t& count, double* hits, int32_t& status);
// The region test on the lists the domain step read.
int32_t spl_solvstep8(const double& u, const double& v, const int32_t* edata, const double* trimbox,
                      const double* knotbox, int32_t& status);
// The point projection from the start row with the first tolerance inside the box.
void spl_solvsrf(const double* p, const int32_t* hold, const double* tol, const int32_t& n,
                 const double* start, const double* lo, const double* hi, int32_t& onsrf,
                 double& dist, double& u, double& v, double* deriv, SRFCACHE& cache,
                 int32_t& status);
// The nearest points of the trim curves the domain step read (spl_trimnearest with the first
// tolerance; count, solutions and least distance as it gives them).
void spl_solvcrv(const int32_t& mode, const double* tol, const double* p, const int32_t* hold,
                 const int32_t& n, const int32_t* edata, const int32_t& max, SRFCACHE& cache,
                 const double* p2, const double* refdir, int32_t& overflow, int32_t& count,
                 double* sol, double& dmin, int32_t& status);

// Second names of the kernel's line and trim-curve routines, with their arguments.
void spl_solvstep7(const double* p, const double* d, const int32_t* hold, const double* tol,
                   int32_t& count, double* hits, int32_t& status);
void spl_solvstep9(const double* p, const double* d, const int32_t* curve, const int32_t* hold,
                   const int32_t& dir, const double& fixed, const double& unused,
                   const double& tol2, const double& bestin, int32_t& status, int32_t& found,
                   double* hit, double& bestout, double* work);
void spl_edgepoint(const int32_t& ignored1, const int32_t& ignored2, const int32_t& n,
                   const int32_t* srf, const double* f, const int32_t& ignored3,
                   const int32_t& ignored4, const double& t, const ELEM_REF& pcurve,
                   const ELEM_REF& scurve, SRFCACHE& cache, double* work, double* uv,
                   int32_t& status);
void spl_faceclose(const int32_t& ignored, const double* tol, const int32_t* crv,
                   const int32_t* srf, const int32_t& n, const int32_t& ncurves, const int32_t& hdl,
                   const int32_t* pcurves, const int32_t* scurves, const int32_t& max, int32_t* src,
                   const int32_t& nru, const int32_t& nrv, SRFCACHE& cache, const double* refp,
                   const double* refdir, int32_t& overflow, int32_t& count, double* recs,
                   double& dmin, int32_t& status);
