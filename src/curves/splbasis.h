// Basis tables and tensor-product patch evaluation of the spline approximation kernel that
// the surface evaluator and the Bezier piece conversions use, and the kernel's cubic
// fitting entry with its three shared work arrays.
//
// pending: spl_cubbasis and spl_basistab follow what the evaluators rely on (Bernstein
// tables in the basis layout, patch contraction and power-form evaluation); they are to be
// checked against the kernel's own basis-table routines when the kernel is built.
// spl_fitcubic is a stand-in (mode 1 only) that also records its call.
#pragma once

#include <cstdint>

// Largest order of a basis table: each shared table holds 24 x 24 doubles.
constexpr int32_t SPL_MAXORDER = 24;
constexpr int32_t SPL_TABLE = SPL_MAXORDER * SPL_MAXORDER;

// Bernstein table of order k (degree k - 1) at s in the layout of bsp_basisfn: element
// (c - 1) * k + r - 1 belongs to basis function r, column k the values, column k - j the
// j-th derivatives. Derivative mode 0: derivatives divided by j!; 1: full derivatives;
// 11: values only (the other columns keep what the scheme leaves there); 12 and up: the
// values and mode - 11 orders of full derivatives. Scaling 1 takes the derivatives with
// respect to a parameter over an interval of length h. Status 0; an order outside
// 1 .. 24 gives status 1 and writes nothing.
void spl_cubbasis(const double& h, const int32_t& degree, const int32_t& k, const double& s,
                  const int32_t& scaling, const double* unused, const int32_t& mode,
                  int32_t& status, double* table, double* w1, double* w2, double* w3);

// Tensor-product contraction and evaluation; results c + a * dim + b * dim * nu for the
// u order a < nu and the v order b < nv, the orders at or above ku in u or kv in v set
// to 0.
// Mode 2: pts holds the ku x kv points (c + (r - 1) * dim + (q - 1) * dim * ku) and the
// tables tu and tv are basis tables (column k - j the j-th derivative divided by j!):
// result (c, a, b) = sum_r sum_q P(c, r, q) tu(r, ku - a) tv(q, kv - b). work: dim * ku
// doubles.
// Mode 3: pts holds power coefficients a(c, i, j) of s^i t^j (c + i * dim + j * dim * ku);
// the partial derivatives (not divided) at (u, v) are written.
// Other modes, orders outside 1 .. 24 or dim below 1 write nothing. Status 0.
void spl_basistab(const int32_t& mode, const int32_t& ku, const int32_t& kv, const int32_t& dim,
                  const double* pts, const double& u, const double& v, const int32_t& nu,
                  const int32_t& nv, const double* bu, const double* bv, int32_t& status,
                  double* result, const double* tu, const double* tv, double* work);

// The kernel's three shared work arrays (the fitting routine's scratch areas).
struct SPLKWORK {
  double w1[SPL_TABLE];
  double w2[SPL_TABLE];
  double w3[SPL_TABLE];
};
extern SPLKWORK splkwork;

// What the stand-in of the fitting routine was last called with.
struct SPLFITCALL {
  int32_t calls = 0;
  int32_t mode = 0, dim = 0, n = 0, kind = 0;
  const double* q = nullptr;
  double tlo = 0, thi = 0;
  const double* plane = nullptr;
  double tol = 0;
  int32_t max = 0;
  const double* w1 = nullptr;
  const double* w2 = nullptr;
  const double* w3 = nullptr;
  const double* w4 = nullptr;
};
extern SPLFITCALL splfitcall;

// Cubic-piece fitting: mode, dim, n, kind, control points, a value not read in mode 1,
// parameter range, plane (unit normal and offset), tolerance, max records, in/out count,
// records (8 doubles each), status, four work areas.
//
// pending: only mode 1 of the kernel's fitting is built, as a stand-in (pending_fitcubic.cpp);
// every call is recorded in splfitcall, other modes add nothing and give status 0.
//
// Mode 1, the crossings of one Bezier piece with a plane: q holds the n Bezier control points
// (dim doubles each; for kind 1 homogeneous, the weight last), not power-basis coefficients.
// The signed distances of the points are the Bezier coefficients of the distance function;
// the piece is subdivided on them and each crossing in [tlo, thi] (fractions of the piece,
// 0 .. 1, exchanged when reversed) is refined on its bracket. Crossings whose points lie
// within tol of each other, or whose middle stays within tol / 10 of the plane, are one
// (tol 0 or less: 1e-9). The records are appended after count: the point (3 coordinates,
// missing ones 0), the derivative with respect to the piece's parameter (3), one double not
// written, the parameter; in ascending order, at most min(max, n - 1) of them. Status 0;
// 1 more crossings than that (the first ones stand); 2 the piece lies in the plane within
// tol and is longer than tol (no record); -1 the piece lies in the plane and is no longer
// than tol (one record at tlo); 3 a piece beyond the stand-in (n outside 1 .. 24, a point
// of no or more than 3 coordinates, a weight not above 0, a range not finite; no record).
// The four work areas are not touched.
void spl_fitcubic(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                  const double* q, double& values, const double& tlo, const double& thi,
                  const double* plane, const double& tol, const int32_t& max, int32_t& count,
                  double* records, int32_t& status, double* w1, double* w2, double* w3,
                  double* w4);
