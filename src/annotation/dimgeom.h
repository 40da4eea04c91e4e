// The geometry of a dimension by kind: the builders of its dimension line and witness
// lines, and the routines of the linear, normal, datum, radius and diameter kinds. Each
// routine reads the description DIM_DESC and the work area DIMCA, creates the lines in the
// current model and view and returns them with the text record of the value text.
//
// A description holds DIM_DESCLEN doubles; slot k is desc[k - 1]. Slots 1-2 are the
// position point P, slot 3 the measured value. Linear, normal and datum kinds: 4-5 the
// first point A (a datum's origin), 6-7 the second point B (a datum's measured point),
// 8-9 the unit normal n of the dimension line. Radius and diameter: 6-7 the centre E,
// 8 the radius r; types 3016 and 3021: 4 the reversed flag (radius), 5 half the value
// text's length, 9 the shoulder length; other types: 4-5 the point C on the radius line's
// side, 10 the reversed flag (radius). The flags count when they equal 1.0.
//
// Every element made here goes on the list of elements made for the dimension being
// built (dim_made), so that a build that fails can remove what it made and nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"

// Where the value text goes: position, measured value, and the unit direction from which
// its reading angle is taken.
struct DIM_TXREC {
  double pos[2];
  double value;
  double dir[2];
};

// The most components a geometry routine returns, with the text element after them.
constexpr int32_t DIM_MAXCOMPS = 4;

// Elements made for the dimension being built, oldest first.
extern std::vector<ELEM_REF> dim_made;
void dim_track(const ELEM_REF& e);
// Takes e off the list (an element that its maker deletes again).
void dim_untrack(const ELEM_REF& e);

// The dimension line: pts holds P1, P2 and one further value (the diameter of kind 10),
// or for kinds 8 and 11 the five arc values. Terminator codes arrow1 and arrow2, raised
// for a short line. Status 0 or that of the creation (lineref then none).
void dim_mkdimline(const double* pts, ELEM_REF& lineref, int32_t& status);
// Witness line 1 (which 1 or 11) or 2 (2 or 12) from P1 to P2 with the unit normal of
// pts[4..5], running past P2 by the witness gap. One that would run backwards is turned
// round for which 1 and 2 and keeps zero length for 11 and 12.
void dim_mkwitness(const int32_t& which, const double* pts, ELEM_REF& lineref, int32_t& status);

// The dimension line of pts and witness lines which1 (pts w1) and which2 (pts w2), into
// comps[0..2]. Status 0, or that of the first creation that failed (the rest not made).
void dim_mklines(const double* pts, const int32_t& which1, const double* w1, const int32_t& which2,
                 const double* w2, ELEM_REF* comps, int32_t& status);

// Geometry routines by kind: count and comps receive the lines made (comps room
// DIM_MAXCOMPS), txrec the text record. Status 0, or the failing creation's.
void dim_klinear(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status);
void dim_knormal(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status);
void dim_kdatum(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status);
void dim_kradius(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status);
void dim_kdiameter(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                   int32_t& status);

// Angle (kind 8; desc 4-5 A and 6-7 B on the two lines, 8-9 their angles, 10-11 the angles
// of the witness normals), curve (kind 11; 4-5 A, 6-7 B, 8-9 the centre) and chamfer
// (kind 13; 4-5 the middle of the chamfer, 6-7 the unit normal of the dimension line).
// Status 9 for a degenerate measurement (nothing made).
void dim_kangle(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status);
void dim_kcurve(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status);
void dim_kchamfer(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                  int32_t& status);
// Spline (kind 12; 4-5 A, 6-7 B, 8 the measured curve's ELEM_REF in the slot's two words):
// the parallel of the measured curve through P between A and B, its text at the middle.
void dim_kspline(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status);

// The ends of a radial leader's shoulder on the view-horizontal line through pos, beside a
// text of half length half: end1 towards the centre, end2 towards the text.
void dim_shoulder(const double* centre, const double* pos, const double& shlen, const double& half,
                  double* end1, double* end2);
