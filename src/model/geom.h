// Element geometry access: the end geometry (start and end point, start and end tangent)
// of every curve kind, the segments of conics and composite curves, polyline segments,
// 3-D lines and splines, view transformations and placements, planes, area-fill parts,
// symbol designations and text boxes.
//
// Vectors are arrays of doubles: two values for the 2-D kinds, three for the spline and
// 3-D kinds (callers that may meet those give room for three).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

void el_geom(const ELEM_REF& e, double* sp, double* ep, double* st, double* et, int32_t& status);
void el_geomspl(const ELEM_REF& e, double* sp, double* ep, double* st, double* et, int32_t& status);
void el_geomcurve(const ELEM_REF& e, int32_t& count, int32_t& k1, double& t1, int32_t& k2,
                  double& t2, double& d);
void el_geom3011(const ELEM_REF& e, const int32_t& k, double* values);
// The values of segments 1..n of a curve, 12 for each in turn (12 n values), as el_geom3011
// gives them one segment at a time; a curve holding its segments itself is read in one step.
void el_geom3011all(const ELEM_REF& e, const int32_t& n, double* values);
void el_geom3011c(const double* values, double* coef);
void el_geom3011b(const double& t, const double* coef, const double& d, double* pt, double* tan);
// line: 5 values in the line form of type 2.
void el_geomconv(const int32_t& mode, const ELEM_REF& e, const double* q, int32_t& seg,
                 double* line, int32_t& status);
void el_geom3d(const int32_t& kind, const ELEM_REF& e, double* pts, int32_t& status);
void el_splevaln(const int32_t& m, const ELEM_REF& e, const int32_t& n, const double* params,
                 double* results, int32_t& status);
void el_ptmatch(const double* pt, const int32_t& n, const double* list, int32_t& index);
void el_grouppts(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values);
void el_pts3012(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values);
void el_viewmatrix(const ELEM_REF& e, double* values);
void el_xfget(const ELEM_REF& e, double* values);
void el_viewplace(const ELEM_REF& e, double* values);
void el_viewplace2(const ELEM_REF& e, double* values);
void el_getplane(const int32_t& mode, const ELEM_REF& e, double* result, int32_t& status);
void el_curplane(double* values);
void el_ptsget(double* values);
void el_parts3014(const ELEM_REF& e, ELEM_REF& first, ELEM_REF& line13, ELEM_REF& line14,
                  int32_t& status);
void el_fillparts(const ELEM_REF& e, ELEM_REF& fill, ELEM_REF& second, int32_t& status);
// rec: 8 integers; values: 6 reals.
void el_fillgeom(const ELEM_REF& e, int32_t* rec, double* values, int32_t& status);
void el_reftgtvals(const ELEM_REF& e, int32_t& index, int32_t& word);
void el_reftgt2002(const ELEM_REF& e, int32_t& sub, int32_t& index, int32_t& word, double* values,
                   int32_t& status);
// origin: 2 reals; sizerec: the text size record; box: 8 reals (x, y of four corners).
void el_txtbox(const int32_t* unused, const double* origin, const int32_t* sizerec,
               const int32_t& bytes, const TEXT16* text, double* box);
void md_rootkind(const int32_t& handle, int32_t& word);
void el_rd3words(const int32_t& handle, int32_t& word);
