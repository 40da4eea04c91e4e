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
