// Start candidates of the point projection: the nearest points of P on six iso-parameter
// curves of a surface (its edges and middle lines).
#pragma once

#include <cstdint>

#include "curves/srfeval.h"
#include "model/mdtab.h"

// Six candidates for P on the surface (holder): the nearest points on the iso curves
// v = va, vm, vb (along u) and u = ua, um, ub (along v), um and vm the middle values.
// K 11 or 31 uses the six curves of isos as they are; otherwise they are made with code
// make (through spl_srfiso) and their references stored there for the caller to delete.
// The searches take kind 1 (11 when K is 21 or 31) and hand refp and refdir on. Out: six
// records of 3n + 2 doubles (u, v, S, Su, Sv), their distances, their order by distance
// (1-based; a stable sort, equal distances keep their order), the flags (1 an edge, 0 a
// middle line). A search that fails gives its candidate an infinite distance, so that it
// sorts last, and its order entry 0. Status 0; 11 a range shorter than tol in u or v;
// 12 an iso curve could not be made.
void spl_seedsrf(const int32_t& k, const int32_t& make, const double* p, const int32_t* hold,
                 const int32_t& n, const double& tol, const double* refp, const double* refdir,
                 SRFCACHE& cache, double* recs, double* dist, int32_t* order, int32_t* flags,
                 ELEM_REF* isos, int32_t& status);

// Work entries spl_seedtrim's candidate arrays hold: a candidate per trim curve of the
// kernel's lists and one per iso curve.
constexpr int32_t SPL_SEEDWORK = 500 + 6;

// Candidates for P on a trimmed surface (holder: its base surface, whose model holds the
// trim curves scurves / pcurves, nb of them, at most SPL_SEEDWORK - 6): the nearest point
// of P on each trim curve's space curve (kind 1, 11 when K is 21) mapped to (u, v) by
// spl_trimcrvuv, then on six iso curves made with code make: along u over ur at v = va,
// vb, vm, then along v over vr at u = ua, ub, um (kind 2 within their range, 12 when K is
// 21). The six nearest are delivered as records of 3n + 2 doubles (u, v, S, Su, Sv) in
// order of distance (a stable sort; order out 1 to 6), with flag 1 for a trim-curve
// candidate and 0 for an iso-curve one. An iso-curve search that fails gives its candidate
// an infinite distance, so it sorts after every real one. niso and isos: the iso curves
// made, for the caller to delete. The work arrays (cdist, corder, cuv: two doubles an
// entry) hold SPL_SEEDWORK entries. Status 0; 6 fewer than six real candidates; 11 a range
// shorter than tol in u or v (before any search); 12 a trim curve's nearest point or its
// surface parameters could not be found (no iso curve made).
void spl_seedtrim(const int32_t& k, const int32_t& make, const double* p, const int32_t* hold,
                  const int32_t& n, const double& tol, const double* refp, const double* refdir,
                  const int32_t& nb, const int32_t* scurves, const int32_t* pcurves,
                  const double* ur, const double* vr, SRFCACHE& cache, double* cdist,
                  int32_t* corder, double* cuv, double* recs, double* dist, int32_t* order,
                  int32_t* flags, int32_t& niso, ELEM_REF* isos, int32_t& status);
