// The accumulator of the mass-property mode.
#include "tasks/geometry/edmass.h"

// Sums weighted bodies so that they can be added or taken away, keeping their own moments apart
// from the m c^2 parts until mode 3 moves the totals to the common centroid.
EDPARCA_REC EDPARCA;

void ed_massacc(const int32_t& mode, MASSACC& sums, MASSREC& body, const double& weight) {
  if (mode == 2) {
    const double w = weight, wm = w * body.mass;
    sums.m += wm;
    sums.mx += wm * body.cx;
    sums.my += wm * body.cy;
    sums.mz += wm * body.cz;
    sums.mxx += wm * body.cx * body.cx;
    sums.myy += wm * body.cy * body.cy;
    sums.mzz += wm * body.cz * body.cz;
    sums.ixx += w * body.ixx;
    sums.iyy += w * body.iyy;
    sums.izz += w * body.izz;
    sums.pxy += w * body.pxy + wm * body.cx * body.cy;
    sums.pxz += w * body.pxz + wm * body.cx * body.cz;
    sums.pyz += w * body.pyz + wm * body.cy * body.cz;
    return;
  }
  if (mode == 3) {
    // Weights that cancel to exactly zero mass leave no centroid to divide out, so the body
    // becomes all zeros.
    if (sums.m == 0.0) {
      body = MASSREC{};
      return;
    }
    const double m = sums.m;
    const double cx = sums.mx / m, cy = sums.my / m, cz = sums.mz / m;
    // Masses of 1 at x = 0 and x = 2 give mxx 4, mx 2 and cx 1, so sx = 4 - 2 * 1 = 2.
    const double sx = sums.mxx - sums.mx * cx, sy = sums.myy - sums.my * cy,
                 sz = sums.mzz - sums.mz * cz;
    body.mass = m;
    body.cx = cx, body.cy = cy, body.cz = cz;
    body.ixx = sums.ixx + sy + sz;
    body.iyy = sums.iyy + sx + sz;
    body.izz = sums.izz + sx + sy;
    body.pxy = sums.pxy - sums.mx * cy;
    body.pxz = sums.pxz - sums.mx * cz;
    body.pyz = sums.pyz - sums.my * cz;
    return;
  }
  sums = MASSACC{};
}
