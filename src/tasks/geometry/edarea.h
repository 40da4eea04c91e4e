// Area properties of a construction chain: area, centroid, second and third moments and
// perimeter of the region a closed chain encloses or of a thin wall along an open chain,
// with arcs replaced by chords on an enlarged radius and conics flattened within a chord
// tolerance; running sums kept in the result store of the pick history.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tasks/geometry/edca.h"

// Points of a flattened conic segment: x, y and position (segment number plus parameter).
constexpr int32_t ED_FLATMAX = 1000;

void ed_chainarea(const int32_t& mode, const int32_t& closing, const int32_t& sign,
                  const double& factor, const double& thickness, double* centroid, double& area,
                  double& ix, double& iy, double& perimeter, double* third, int32_t& status);
void ed_setpick(const EDPICK& record, int32_t& status);
void ed_savesums(const double* sums, int32_t& status);
void ed_loadsums(double* sums, int32_t& status);
void ed_edgearea(const int32_t& mode, const double* p1, const double* p2, double& a, double& l,
                 double& sx, double& sy, double& syy, double& sxx, double& sxy, double* third);
void ed_edgewall(const int32_t& mode, const double* p1, const double* p2, const double& thickness,
                 double& a, double& l, double& sx, double& sy, double& syy, double& sxx,
                 double& sxy, double* third);
// count: the maximum on entry, the index of the last point written on return. Status 1 when
// the maximum was reached, 2 when a segment lies outside the conic's own segments.
void ed_flatconic(const ELEM_REF& conic, const int32_t& first, const int32_t& last,
                  const double& ta, const double& tb, const double& offset, const double& chord,
                  const double& zero, double* points, int32_t& count, int32_t& status);
void ed_flatseg(const double* seg, const double& ta, const double& tb, const double& chord,
                double* points, const int32_t& segno, int32_t& count, const int32_t& maximum,
                int32_t& status);
void ed_flatoffs(const double* seg, const double& offset, const double& ta, const double& tb,
                 const double& chord, const double& zero, double* points, const int32_t& segno,
                 int32_t& count, const int32_t& maximum, int32_t& status);
// coef: power form (A, B, C, D triples of x, y, w); table: per coordinate the value at 0
// and the first, second and third forward differences for the step 1/n.
void ed_fwddiff(const double* coef, const int32_t& n, double* table);
