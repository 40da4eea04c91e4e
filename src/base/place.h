// Point placements: 2-D placements (PLACE2: origin, cosine, sine, scale) and 3-D
// placements (PLACE3: three axes and an origin) applied to points and directions.
// The output may be the same array as the input point.
#pragma once

#include <cstdint>

// PLACE2: x0, y0 (local origin, global coordinates), cos, sin, scale; identity (0,0,1,0,1).
struct PLACE2 {
  double x0, y0, c, s, k;
};
// PLACE3: local x, y and z axes and origin, in global coordinates (12 doubles).
struct PLACE3 {
  double x[3], y[3], z[3], o[3];
};

// mode 2 global to local, mode 3 local to global, other modes copy the point.
void xf_pt3(const int32_t& mode, const PLACE3& t, const double* p, double* r);
// mode 1 local to global, mode 2 global to local, other modes copy the point.
void xf_pt2(const int32_t& mode, const PLACE2& t, const double* p, double* r);
// A global point through A's local frame into B's, rescaled by B's scale over A's.
void xf_pt2to2(const PLACE2& a, const PLACE2& b, double* p);
// Rotates a direction: mode 1 forward, other modes backwards.
void xf_vec2(const int32_t& mode, const PLACE2& t, const double* d, double* r);

// The same routines for placements held as plain arrays of 5 (PLACE2) or 12 (PLACE3)
// doubles, as the element store hands them out.
inline PLACE2 xf_place2(const double* v) {
  return PLACE2{v[0], v[1], v[2], v[3], v[4]};
}
inline PLACE3 xf_place3(const double* v) {
  PLACE3 t;
  for (int i = 0; i < 3; ++i) {
    t.x[i] = v[i];
    t.y[i] = v[3 + i];
    t.z[i] = v[6 + i];
    t.o[i] = v[9 + i];
  }
  return t;
}
inline void xf_pt3(const int32_t& mode, const double* t, const double* p, double* r) {
  xf_pt3(mode, xf_place3(t), p, r);
}
inline void xf_pt2(const int32_t& mode, const double* t, const double* p, double* r) {
  xf_pt2(mode, xf_place2(t), p, r);
}
inline void xf_pt2to2(const double* a, const double* b, double* p) {
  xf_pt2to2(xf_place2(a), xf_place2(b), p);
}
inline void xf_vec2(const int32_t& mode, const double* t, const double* d, double* r) {
  xf_vec2(mode, xf_place2(t), d, r);
}
