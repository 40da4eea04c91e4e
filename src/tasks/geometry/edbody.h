// The body steps of the mass-property mode: the plane moments of a chain and their
// transforms, the inertia tensor's rotation, and the prism and revolution bodies made from
// a closed chain with the help of a second view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The area moments of a chain in a plane frame: A, x, y, x^2, xy, y^2, y^3, x^3, xy^2, x^2y.
struct CHAINMOM {
  double a = 0.0;
  double sx = 0.0, sy = 0.0;
  double sxx = 0.0, sxy = 0.0, syy = 0.0;
  double syyy = 0.0, sxxx = 0.0, sxyy = 0.0, sxxy = 0.0;
};
static_assert(sizeof(CHAINMOM) == 10 * sizeof(double), "CHAINMOM is ten reals");

// Mode 2 rotates the frame (s = p, c = q: x' = x c + y s, y' = y c - x s), mode 3 rescales
// by k = p (order n divided by k^(n+2)), any other mode moves the origin by p along x, then
// by q along y. Rotations within 0.001 of none and shifts below 0.001 change nothing.
void ed_momxform(const int32_t& mode, CHAINMOM& moments, const double& p, const double& q);
// Replaces the tensor of inertia (Ixx, Iyy, Izz, Pxy, Pxz, Pyz) by R T R^T: R the rotation
// through the angle about x (mode 1), y (2), z (3) or the unit axis (4), the transpose of
// the matrix given by columns in axis (5), or that matrix (6).
void ed_inertrot(const int32_t& mode, const double* axis, const double& angle, double* inertia);

// The prism step: two bounding lines picked in a second view, the density, the summing
// switch. code 2 add the body, 3 subtract it, 5 cancel; input 6 when a function key ended it.
void ed_prismstep(int32_t& input, int32_t& code);
// The prism body into the mode's record; status 1 for a body without volume.
void ed_prismprops(int32_t& status);

// The revolution step: the axis, the sweep and its limits, the side, the density.
void ed_revstep(int32_t& input, int32_t& code);
// The body of revolution into the mode's record; status 1 for a section without first
// moment about the axis or a sweep of 0. The surface figure is the swept boundary (the
// sweep times the integral of the distance from the axis along the chains, from the area
// store's boundary moments) and, for a partial sweep, the two end faces.
void ed_revprops(int32_t& status);
// Checks the picked line as sweep limit 1 or 2 and makes its construction line; error the
// message number of a refusal, else 0.
void ed_revline(const int32_t& which, const ELEM_REF& line, int32_t& error);
// Points limit line 1 or 2 from the axis point towards the last position.
void ed_revlimit(const int32_t& which);
// Mode 1 shows limit line 1 or 2, 2 redraws it, 3 keeps it off the display, 4 deletes it.
void ed_revshow(const int32_t& mode, const int32_t& which, int32_t& status);
// Mode 1 makes the sweep arc from the last position, 2 keeps it off the display, 3 deletes.
void ed_revarc(const int32_t& mode, int32_t& status);
