// The meeting points and joints of area-fill boundary pieces: line with circle, circle with
// circle, line with curve, curve with curve, end-to-end joints of line pieces and of arcs,
// a circle as a curve element, and the choice between two candidate points.
//
// Records: line (a, b, c, p1, p2) in normal form, the point at position p being
// (b p + a c, b c - a p); circle (cx, cy, r, start, end), counter-clockwise in radians;
// intersection record (x, y, u, v, s, t): for a line with a curve (u, v) the curve's tangent,
// s the segment number and t the parameter; for two curves u, v the parameters on the first
// and second curve and s, t their segment numbers. Result lists hold at most 100 records.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t AF_MAXX = 100;

// Mode 1 reads both line records from the elements (written into r1 and r2 when they are
// given); other modes take r1 and r2. Status 0 the common end point, 1 collinear without a
// common end, 2 not collinear.
void af_linejoin(const int32_t& mode, const ELEM_REF& e1, const ELEM_REF& e2, double* r1,
                 double* r2, double* point, int32_t& status);
void af_linetouch(const int32_t& mode, const ELEM_REF& e1, const ELEM_REF& e2, double* r1,
                  double* r2, double* point, int32_t& status);
// Two circles or arcs: status 0 one joint, 1 they close the circle (the joint nearer ref),
// 2 more than a full turn, 3 not arcs of one circle or no joint on the chosen side.
void af_arcjoin(const ELEM_REF& e1, const ELEM_REF& e2, const double* unused, const double* ref,
                double* point, int32_t& status);
void af_circjoin(const ELEM_REF& e1, const ELEM_REF& e2, const double* unused, const double* ref,
                 double* point, int32_t& status);
// Mode 0 the full circle, 1 the arc, 2 the arc with each point's angle behind it (three
// values a point), 3 the arc with a slack of 0.01 degree. Status 0 (p1 = p2 for a single
// point), 1 none.
void af_xlinearc(const int32_t& mode, const double* line, const double* circle, double* p1,
                 double* p2, int32_t& status);
void af_xlincir(const int32_t& mode, const double* line, const double* circle, double* p1,
                double* p2, int32_t& status);
// points: two x, y pairs. Status 0 one point (tangent), 1 two (the first on ref's side), 2
// none.
void af_xcirccirc(const double* c1, const double* c2, const double* ref, double* points,
                  int32_t& status);
void af_xcircir(const double* c1, const double* c2, const double* ref, double* points,
                int32_t& status);
// Every crossing of two curves (records of six doubles, room for AF_MAXX). Status 1 none.
void af_xcurves(const ELEM_REF& c1, const ELEM_REF& c2, int32_t& count, double* records,
                int32_t& status);
void af_xconcon(const ELEM_REF& c1, const ELEM_REF& c2, int32_t& count, double* records,
                int32_t& status);
// Mode 0 the whole line, 1 the piece p1..p2 against the whole curve, 2 the piece against the
// curve's own range. Status 1 none.
void af_xlinecurve(const int32_t& mode, const double* line, const ELEM_REF& curve,
                   int32_t& count, double* records, int32_t& status);
void af_xlinecon(const int32_t& mode, const double* line, const ELEM_REF& curve, int32_t& count,
                 double* records, int32_t& status);
// A temporary curve element from a circle record (the caller deletes it).
void af_geomrec(const double* circle, ELEM_REF& curve, int32_t& status);
// choice 1 when A is nearer C, 2 when B is, preference + 1 when the squared distances
// differ by at most 1e-12.
void af_equidist(const int32_t& preference, const double* a, const double* b, const double* c,
                 int32_t& choice);
// The perpendicular foot with ties to the later candidate (option mask 1).
void af_nearpt(const double* p, const ELEM_REF& e, const double* q, double* point,
               double* tangent, int32_t& segment, double& param, int32_t& status);
