// The parameter step of the surface projection: solving a x + b y = r for three-vectors by
// the 2 x 2 minor of largest determinant, and keeping the step inside the parameter box.
#pragma once

#include <cstdint>

// Solves a x + b y = r. Status 0; -1 both |a| and |b| below 1e-6; -2 a and b parallel (every
// component of a x b below 1e-8); -3 (mode other than 0) the residual above tol in some
// coordinate. A vanishing a (b) projects r on b (a) alone. Mode 1 only tests the residual;
// other modes (but 0) first make one damped correction (a third of the step) through the
// larger of the two minors not chosen. After a projection on one vector no minor was
// chosen, so those modes test the residual only (as mode 1 does). x and y hold what was
// computed.
void spl_solve3x2(const int32_t& mode, const double* r, const double* a, const double* b,
                  const double& tol, int32_t& status, double& x, double& y);
// Second name of spl_solve3x2.
void spl_nrmsolve(const int32_t& mode, const double* r, const double* a, const double* b,
                  const double& tol, int32_t& status, double& x, double& y);

// The step from (u, v) by (du, dv) inside [ulo, uhi] x [vlo, vhi]: inside 1 and the stepped
// point when it lies in the box (edges included); otherwise the point where the step leaves
// the box through the edges beyond the stepped point (held to the box), status 0, or status
// -1 when no edge is crossed (the stepped point kept).
void spl_clipstep(const int32_t& unused, const double& u, const double& v, const double& du,
                  const double& dv, const double& ulo, const double& uhi, const double& vlo,
                  const double& vhi, int32_t& status, int32_t& inside, double& uo, double& vo);
// Second name of spl_clipstep.
void spl_boxclip(const int32_t& unused, const double& u, const double& v, const double& du,
                 const double& dv, const double& ulo, const double& uhi, const double& vlo,
                 const double& vhi, int32_t& status, int32_t& inside, double& uo, double& vo);
