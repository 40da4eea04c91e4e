// Basis tables, tensor-product patch evaluation, power-form segments and de Casteljau splits
// of the spline approximation kernel, with the kernel's three shared work arrays. No routine
// allocates: every area comes from the caller, a shared table or the stack.
#pragma once

#include <cstdint>

// Largest order of a basis table: each shared table holds 24 x 24 doubles.
constexpr int32_t SPL_MAXORDER = 24;
constexpr int32_t SPL_TABLE = SPL_MAXORDER * SPL_MAXORDER;
// Most doubles per point of a segment (three coordinates and a weight).
constexpr int32_t SPL_MAXDIM = 4;

// Bernstein table of order k (degree k - 1) at s in the layout of bsp_basisfn: element
// (c - 1) * k + r - 1 belongs to basis function r, column k the values, column k - j the
// j-th derivatives. Derivative mode 0: derivatives divided by j!; 1: full derivatives;
// 11: values only (the other columns keep what the scheme leaves there); 12 and up: the
// values and mode - 11 orders of full derivatives. Scaling 1 takes the derivatives with
// respect to a parameter over an interval of length h. Status 0; an order outside
// 1 .. 24 gives status 1 and writes nothing.
// The cubic without scaling, the evaluators' common case, is written out here so that it
// inlines; spl_cubbasis_table serves every other order.
void spl_cubbasis_table(double h, int32_t k, double s, int32_t scaling, int32_t mode,
                        int32_t& status, double* table);
inline void spl_cubbasis(const double& h, const int32_t& /*degree*/, const int32_t& k,
                         const double& s, const int32_t& scaling, const double* /*unused*/,
                         const int32_t& mode, int32_t& status, double* table, double* /*w1*/,
                         double* /*w2*/, double* /*w3*/) {
  status = 0;
  if (k == 4 && scaling != 1) {
    const double t = s, u = 1.0 - s;
    const double f = mode == 0 ? 3.0 : 6.0, g = mode == 0 ? 1.0 : 6.0;
    const double uu = u * u, tt = t * t, a = 1 - 3 * t, b = 2 - 3 * t;
    table[12] = uu * u, table[13] = 3 * t * uu, table[14] = 3 * tt * u, table[15] = tt * t;
    table[8] = -3 * uu, table[9] = 3 * u * a, table[10] = 3 * t * b, table[11] = 3 * tt;
    table[4] = f * u, table[5] = -f * b, table[6] = f * a, table[7] = f * t;
    table[0] = -g, table[1] = 3 * g, table[2] = -3 * g, table[3] = g;
    return;
  }
  spl_cubbasis_table(h, k, s, scaling, mode, status, table);
}

// Tensor-product patch: results c + a * dim + b * dim * nu for the u order a < nu and the v
// order b < nv (full derivatives), the orders at or above ku in u or kv in v set to 0.
// Modes 0 to 2: pts holds the ku x kv coefficients (c + (r - 1) * dim + (q - 1) * dim * ku)
// and tu, tv are basis tables (row k - 1 - j the j-th derivatives). Mode 0 first fills them
// from the basis polynomials bu, bv with bsp_polyderv at u and v, mode 1 with bsp_polyeval;
// mode 2 takes them as they stand. result (c, a, b) = sum_r sum_q P(c, r, q) tu(r, ku - a)
// tv(q, kv - b). work: dim * ku doubles.
// Mode 3: pts holds power coefficients a(c, i, j) of s^i t^j (c + i * dim + j * dim * ku);
// the partial derivatives at (u, v) are written, by Horner's rule for orders up to 4 and
// through monomial tables above, built in tu (tv) when given, else in a table of the call.
// Other modes, orders outside 1 .. 24 or dim below 1 write nothing. Status 0.
void spl_basistab(const int32_t& mode, const int32_t& ku, const int32_t& kv, const int32_t& dim,
                  const double* pts, const double& u, const double& v, const int32_t& nu,
                  const int32_t& nv, const double* bu, const double* bv, int32_t& status,
                  double* result, double* tu, double* tv, double* work);

// Point and nd - 1 derivatives at t of the segment sum_k A_k t^k (n coefficients of dim
// doubles). A rational segment (flag nonzero) holds homogeneous coefficients, the weight
// last: its values are the dim - 1 coordinates of the quotient and their derivatives (up
// to the third; higher ones 0). outdim: doubles per value. Orders outside 1 .. 24, dim
// outside 1 .. 4 (2 .. 4 rational) or nd outside 1 .. 24 write nothing.
void spl_powereval(const int32_t& nd, const int32_t& n, const int32_t& rational, const int32_t& dim,
                   const double& t, const double* coef, int32_t& outdim, double* values);

// de Casteljau split at t of n Bezier coefficients (dim doubles each, n up to 25, dim up
// to 4): left the segment over [0, t], right over [t, 1], each over 0 .. 1. Either part
// may be the input itself.
void spl_bezsplit(const double& t, const double* coef, const int32_t& dim, const int32_t& n,
                  double* left, double* right);

// Point (and nvec - 1 derivatives) of a span at its local parameter s from the power-basis
// table of bsp_cubeval; a rational span (kind nonzero, homogeneous table) is divided by its
// weight, giving dim - 1 coordinates. Status 0; 1 for a span spl_powereval refuses.
void spl_spanevalpt(const int32_t& nvec, const int32_t& k, const int32_t& kind, const int32_t& dim,
                    const double& s, const double* table, int32_t& status, double* point);

// The kernel's three shared work arrays (the fitting routine's scratch areas).
struct SPLKWORK {
  double w1[SPL_TABLE];
  double w2[SPL_TABLE];
  double w3[SPL_TABLE];
};
extern SPLKWORK splkwork;

