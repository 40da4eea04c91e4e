// Perpendicular feet of a point on a curve element: a conic (type 12) or a curve container
// (type 3011, subtype 1) seen as a chain of cubic segments, with the line and circle cases
// that the dimension code moves points onto.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A curve position: point, unit tangent there, segment number (a whole number held as a
// double) and the parameter within that segment.
struct CRVPT {
  double x, y;
  double tx, ty;
  double seg;
  double t;
};

// Option mask bits of ed_ptonelem.
constexpr int32_t ED_PT_TIELAST = 1;  // on equal distances take the later candidate
constexpr int32_t ED_PT_RANGE = 2;    // search only the element's own range
constexpr int32_t ED_PT_ENDNEAR = 4;  // chain ends replace a foot only when Q is at that end
constexpr int32_t ED_PT_ENDS = 8;     // chain ends compete with the feet by distance from Q

// The foot of the perpendicular from P on the element nearest Q. Status 0 a foot, -1 an end
// of the chain (bits 4 and 8), 1 nothing found, a refused mask or an element without a
// usable chain (outputs then untouched). A line (type 2) gives the foot on its carrier, a
// circle or arc (type 3) the point of the whole circle towards P or opposite when nearer Q;
// both with segment 0 and parameter 0.
void ed_ptonelem(const int32_t& mask, const double* p, const ELEM_REF& e, const double* q,
                 double* point, double* tangent, int32_t& segment, double& param,
                 int32_t& status);
// ed_ptonelem with mask 0.
void ed_ptonelem0(const double* p, const ELEM_REF& e, const double* q, double* point,
                  double* tangent, int32_t& segment, double& param, int32_t& status);
// The feet on a run of count segments from segment first (wrapping once past the chain's
// end), t0 applying to the run's first segment and t1 to its last. found records are
// written into list (at most max). Status 0 the run was searched to its end, 1 a further
// foot was met with the list full, 9 a run outside the chain (nothing read).
void ed_perpfeet(const double* p, const ELEM_REF& e, const int32_t& first, const int32_t& count,
                 const double& t0, const double& t1, const double& offset, const int32_t& max,
                 int32_t& found, CRVPT* list, int32_t& status);
// One foot on one segment (twelve power-form coefficients) within [ta, tb]: false position
// with the Illinois rule, at most 100 steps. Status 0 found, 1 none (also for values that
// are not finite).
void ed_perproot(const double* p, const double* coef, const double& ta, const double& tb,
                 const double& offset, double* point, double* tangent, double& t,
                 int32_t& status);
