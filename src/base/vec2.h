// 2-D vectors and lines in double precision: points and directions as two doubles (x, y),
// lines in normal form (LINE2N) and circles (CIRCLE2). A result may be one of the inputs.
#pragma once

#include <cstdint>

// LINE2N: a, b (unit normal), c (a x + b y = c), t1, t2 (positions of the two defining
// points along the direction (b, -a)).
struct LINE2N {
  double a, b, c, t1, t2;
};
// CIRCLE2: centre and radius.
struct CIRCLE2 {
  double cx, cy, rad;
};

void vec_add2(const double* p, const double* q, double* r);
void vec_sub2(const double* p, const double* q, double* r);
void vec_scale2(const double& s, const double* v, double* r);
double vec_cross2(const double* u, const double* v);
double vec_dot2(const double* u, const double* v);
double vec_len2(const double* v);
double vec_dist2(const double* p, const double* q);
void vec_copy2(const double* p, double* r);
// u = v / |v| when |v| >= 5e-06, else u unchanged.
void vec_unit2(const double* v, double* u, double& length);
void vec_ptdir2(const double* p, const double& t, const double* d, double* r);
void vec_ptuv2(const double* p, const double& s, const double* u, const double& t, const double* v,
               double* r);
void vec_mid2(const double* p, const double* q, double* r);
// Line through p1 and p2; status 1 (line unchanged) when they are at most 0.0001 apart.
void vec_line2n(const double* p1, const double* p2, LINE2N& line, int32_t& status);
// Foot of the perpendicular from p on the line (reads a, b, c only).
void vec_ptonln2(const double* p, const LINE2N& line, double* r);
// Intersection of two lines; status 1 (r unchanged) when parallel.
void vec_xline2(const LINE2N& l1, const LINE2N& l2, double* r, int32_t& status);
// Intersection of a line and a circle on the reference point's side; status 1 when the
// line misses the circle (tangency within the point tolerance of DRWUNITS).
void vec_xlincir2(const LINE2N& line, const CIRCLE2& circle, const double* q, double* r,
                  int32_t& status);
// Point of the circle towards p from the centre, or the opposite one when nearer q;
// p becomes q when it lies at the centre.
void vec_cirpt2(double* p, const CIRCLE2& circle, const double* q, double* r, int32_t& status);
// 1 when a is not farther from p than b, 2 when b is strictly nearer.
void vec_nearer2(const double* a, const double* b, const double* p, int32_t& result);
// Acute angle between two directions, 0 to pi/2.
void vec_angle2(const double* u, const double* v, double& angle);
