// Tensor-product Bezier nets of one patch: de Casteljau splits of scalar nets, iso-parametric
// curves of point nets, evaluation of power-basis patches with derivatives, the 2 x 2 Newton
// solver for two scalar patches inside a parameter box, and the point, normal and offset of
// a patch with the normal stepped in from a regular neighbourhood at poles.
//
// Nets: value (i, j) of an nu x nv scalar net at i + nu * j (0-based, i fastest); a point
// net holds dim doubles per value at (i + nu * j) * dim. Power-basis coefficients C(c, i, j)
// of u^i v^j at c + i * dim + j * dim * nu. Derivative tables T(c, p, q) of the p-th u and
// q-th v derivative at c + p * dout + q * dout * nder_u.
#pragma once

#include <cstdint>

// Longest net line spl_netsplit takes.
constexpr int32_t SPL_NETLINE = 400;

// Splits every line of the scalar net in the u direction (dir 1) or the v direction (any
// other dir) at t: left the part [0, t], right [t, 1], each over 0 .. 1; values of magnitude
// 1e-12 or less become 0. Either output may be src. Status 0; 1 for t exactly 0 or 1, and 2
// for a line longer than SPL_NETLINE or a count below 1 (nothing written either way).
void spl_netsplit(const int32_t& dir, const double& t, const double* src, const int32_t& nu,
                  const int32_t& nv, int32_t& status, double* left, double* right);

// Control points of the curve of the point net at a fixed parameter: dir 2 holds u = u_low
// and runs in v (n = nv); any other dir holds v = v_low and runs in u (n = nu). Homogeneous
// points are combined as they stand. dim_out = dim, kind_out = max(kind_u, kind_v). Orders
// outside 1 .. 24 give n = 0 and write no point.
void spl_bezisocurve(const double* P, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                     const int32_t& kind_u, const int32_t& kind_v, const double& u_low,
                     const double& v_low, const double& u_high, const double& v_high,
                     const int32_t& dir, double* Q, int32_t& dim_out, int32_t& n,
                     int32_t& kind_out);

// Derivative table (nder_u x nder_v entries, full derivatives) of the power-basis patch at
// (u, v). A rational patch (either kind non-zero) has homogeneous coefficients, the weight
// last, and its table is that of the quotient (dim_out = dim - 1, derivatives beyond the third
// in a direction 0); a weight of 0 gives a table of zeros. Derivative counts outside 1 .. 24
// write nothing but dim_out.
void spl_patchpoly(const int32_t& nder_u, const int32_t& nder_v, const int32_t& nu,
                   const int32_t& nv, const int32_t& kind_u, const int32_t& kind_v,
                   const int32_t& dim, const double& u, const double& v, const double* C,
                   int32_t& dim_out, double* T);

// Common zero of the scalar power-basis patches Ca and Cb in [ua, ub] x [va, vb]: Newton of at
// most 15 steps per attempt, each iterate clamped to the box; residual tolerance tol (tol/50
// when F is non-zero). R non-zero: (u, v) is a root found before; when it lies on a side of the
// box the search starts away from it (three quarters towards the far end, then at the far end
// when it comes back to it), otherwise R is cleared. Status 0 with (u, v) the root; -1 (a
// singular Jacobian, a step without movement, or 15 steps whose residuals stay above
// 3e-6, times |det| when |det| > 1) with (u, v) unchanged.
void spl_patchnewton(const int32_t& F, int32_t& R, const double& ua, const double& ub,
                     const double& va, const double& vb, const int32_t& nu, const int32_t& nv,
                     const double* Ca, const double* Cb, const double& tol, int32_t& status,
                     double& u, double& v);

// Point, derivatives, unit normal and offsets of the power-basis patch at (u, v). mode 1:
// derivatives only; 2, 3 also the normal; 4 also the offset point S + dist N; 5 also the
// offset tangents (needs nder 3). nder 1 writes S; 2 also Su, Sv, Suv; 3 every output up to
// Suuvv. Null outputs are skipped. Where one tangent vanishes the normal is extrapolated from
// samples stepped out in the other parameter and halved back (steps 1/1000, 1/100, 1/10 of
// the range). Status 0; 222 parallel tangents (N their short cross product of unit
// tangents); 111 both tangents vanish; 2 the stepping left [0, 1]; 3 ten steps found no
// regular point; -4 no sample after three attempts (N = (0, 0, 1)). With 222 the offset
// tangents use the length of Su x Sv. a12 and a13 are not used.
void spl_patchframe(const int32_t& mode, const int32_t& nder_u, const int32_t& nder_v,
                    const int32_t& nu, const int32_t& nv, const int32_t& kind_u,
                    const int32_t& kind_v, const int32_t& dim, const double& u, const double& v,
                    const double* C, const double* a12, const double* a13, const double& dist,
                    int32_t& status, double* S, double* Su, double* Sv, double* N, double* Suv,
                    double* OP, double* OPu, double* OPv, double* Suu, double* Svv,
                    double* Suuv, double* Suvv, double* Suuvv);

// spl_patchframe without offsets (modes 1 to 3).
void spl_patchpoint(const int32_t& mode, const int32_t& nder_u, const int32_t& nder_v,
                    const int32_t& nu, const int32_t& nv, const int32_t& kind_u,
                    const int32_t& kind_v, const int32_t& dim, const double& u, const double& v,
                    const double* C, const double* a12, const double* a13, const double* a14,
                    int32_t& status, double* S, double* Su, double* Sv, double* N, double* Suv);
