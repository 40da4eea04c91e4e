// 3-D and n-vectors in double precision. Vectors are arrays of doubles, component 1
// first; component-wise routines work one component at a time, so an output may be an
// input. The zero-length, coincidence and parallel tolerances come from VECTOL.
#pragma once

#include <cstdint>

void vec_add3(const double* a, const double* b, double* c);
void vec_sub3(const double* a, const double* b, double* c);
void vec_scale3(const double& s, const double* a, double* c);
void vec_cross3(const double* a, const double* b, double* c);
void vec_copy3(const double* a, double* b);
double vec_dot3(const double* a, const double* b);
double vec_len3(const double* a);
// Second entries of the same routines, called by the spline approximation kernel.
void vec_add3b(const double* a, const double* b, double* c);
void vec_sub3b(const double* a, const double* b, double* c);
void vec_scale3b(const double& s, const double* a, double* c);
void vec_cross3b(const double* a, const double* b, double* c);
void vec_copy3b(const double* a, double* b);
double vec_dot3b(const double* a, const double* b);
double vec_len3b(const double* a);

// u = a / |a|; a length of 0, at or below the zero-length tolerance, or not a number
// gives length 0 and u = (0, 0, 0).
void vec_unit3(const double* a, double* u, double& length);
double vec_dist3(const double* a, const double* b);
void vec_ptdir3(const double* p, const double& t, const double* d, double* r);
void vec_ptuv3(const double* p, const double& s, const double* u, const double& t, const double* v,
               double* r);
void vec_mid3(const double* a, const double* b, double* m);
// Line record (8 doubles: point, unit direction, 0, length) from p1 towards p2; status
// 101 when the points coincide within the coincidence tolerance.
void vec_line3(const double* p1, const double* p2, double* line, int32_t& status);
// Line (q, e) and plane (o, w): status 0 with x the intersection, 1 parallel, 2 the line
// lies in the plane (x = q).
void vec_lnpln3(const double* q, const double* e, const double* o, const double* w, double* x,
                int32_t& status);

// n-vectors; n below 1 does nothing (results 0).
void vec_addn(const int32_t& n, const double* a, const double* b, double* c);
void vec_subn(const int32_t& n, const double* a, const double* b, double* c);
void vec_scalen(const int32_t& n, const double& s, const double* a, double* c);
// As vec_unit3, but a zero length leaves u a copy of a.
void vec_unitn(const int32_t& n, const double* a, double* u, double& length);
double vec_dotn(const int32_t& n, const double* a, const double* b);
void vec_copyn(const int32_t& n, const double* a, double* b);
double vec_normn(const int32_t& n, const double* a);
void vec_axpyn(const int32_t& n, const double* p, const double& t, const double* d, double* r);
void vec_lincombn(const int32_t& n, const double& s, const double* a, const double& t,
                  const double* b, double* r);
void vec_ptuvn(const int32_t& n, const double* p, const double& s, const double* u, const double& t,
               const double* v, double* r);
void vec_midn(const int32_t& n, const double* a, const double* b, double* m);
