// Spline surface evaluation (records in srfrec.h): points and partial derivatives through
// a one-patch cache that each caller owns, and the power-basis coefficients of single
// Bezier pieces and patches for the fitting code.
//
// The evaluator converts the patch holding (u, v) into power-basis coefficients a(c, i, j)
// of s^i t^j, s and t measured from the lower bounds of the patch's spans, stored at
// c + i * dim + j * dim * ku in the cache; further evaluations inside the patch are
// polynomial evaluations.
//
// Results: for D result coordinates (dim, or dim - 1 for a surface rational in either
// direction), nu' orders in u and nv' in v, the derivative of order i in u and j in v,
// coordinate c, is element c + i * D + j * D * nu'. Orders at or above ku in u or kv in v
// are 0 for a polynomial surface.
//
// Mode code: tens digit 1 or 3 takes the span to the left of a u knot that the parameter
// equals, 2 or 3 likewise in v; units digit 0: u and v in the surface's own units;
// 1: u and v are fractions f of the stored ranges, the point is that of the surface at
// low + f * (high - low), and the derivative of order i in u and j in v is taken with
// respect to the fractions (the one in the surface's units times (u high - u low)^i *
// (v high - v low)^j); any other units digit only checks the cache and evaluates nothing.
//
// Limits: orders 1 to SRF_MAXORDER in each direction, dim * ku * kv at most SRF_MAXCOEF,
// for a rational surface dim at least 2 and nu' * nv' * dim at most SRF_MAXRES. A surface
// beyond them, a record with fewer points than its order, nu' or nv' below 1, a parameter
// that is not finite, or a rational surface whose weight at (u, v) is 0 or not finite
// gives result dimension 0 and leaves the result untouched.
//
// The shared work areas (patch points, one basis table per direction, scratch) are static:
// the evaluator is not re-entrant. Only the holder words are compared, so a record changed
// under the same holder words is noticed at the next patch change only; cached holder
// words (0, 0) force a reload.
#pragma once

#include <cstdint>

#include "curves/splbasis.h"
#include "curves/srfrec.h"

constexpr int32_t SRF_MAXORDER = SPL_MAXORDER;  // 24
constexpr int32_t SRF_MAXCOEF = 2304;           // dim * ku * kv: 24 x 24 points of 4 doubles
constexpr int32_t SRF_MAXRES = 2304;            // homogeneous results of a rational surface

// The caller's evaluation cache, one per surface evaluated repeatedly; zero-initialised
// it forces a reload.
struct SRFCACHE {
  int32_t ids[2] = {0, 0};  // holder words 0 and 1 of the surface last loaded
  int32_t spare = 0;        // not read
  int32_t ku = 0, kv = 0, kindu = 0, kindv = 0, dim = 0, nu = 0, nv = 0;
  double ulo = 0, uhi = 0, vlo = 0, vhi = 0;  // parameter ranges
  int32_t reload = 0;
  double uslo = 0, ushi = 0;  // bounds of the cached span in u
  int32_t ucode = 0;          // its position code (bsp_cachetest)
  double vslo = 0, vshi = 0;
  int32_t vcode = 0;
  double coef[SRF_MAXCOEF] = {};  // power-basis coefficients of the cached patch
};

// The evaluator, on the cache's fields one by one.
void bsp_srfevalc(const int32_t* hold, const int32_t& mode, const double& u, const double& v,
                  const int32_t& nru, const int32_t& nrv, int32_t* ids, int32_t& unused,
                  int32_t& ku, int32_t& kv, int32_t& kindu, int32_t& kindv, int32_t& dim,
                  int32_t& nu, int32_t& nv, double& ulo, double& uhi, double& vlo, double& vhi,
                  int32_t& reload, double& uslo, double& ushi, int32_t& ucode, double& vslo,
                  double& vshi, int32_t& vcode, double* coef, int32_t& outdim, double* result);
// The entry that every surface evaluation goes through.
void bsp_srfeval(const int32_t* hold, const int32_t& mode, const int32_t& nru, const int32_t& nrv,
                 const double& u, const double& v, int32_t& outdim, double* result,
                 SRFCACHE& cache);

// Power-basis coefficients of one Bezier piece of order k (k points of dim doubles) on
// s from 0 to 1: column j + 1 (dim doubles) belongs to s^j. Orders outside 1 .. 24 or dim
// below 1 write nothing.
void bsp_cubeval(const int32_t& k, const int32_t& dim, const double* pts, const double* unused,
                 double* coef);
// The same for a ku x kv Bezier patch (point (i, j) at (j - 1) * dim * ku + (i - 1) * dim):
// a(c, i, j) at c + i * dim + j * dim * ku on s, t from 0 to 1. Orders outside 1 .. 24 or
// dim * ku * kv above SRF_MAXCOEF write nothing.
void bsp_cubeval2(const int32_t& ku, const int32_t& kv, const int32_t& dim, const double* pts,
                  const double* unused, double* coef);
// Crossings of a Bezier piece with a plane through the kernel's fitting routine (mode 1:
// the distances come from the points), on the kernel's shared work arrays.
void bsp_cubfit(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                const double* q, const double& tlo, const double& thi, const double* plane,
                const double& tol, const int32_t& max, int32_t& count, double* records,
                int32_t& status);
