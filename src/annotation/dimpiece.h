// Small helpers over the pieces of a dimension that its component editing, leader and
// text placement share: a live reference, the five values of a line or arc, a point of
// a line by parameter and back, a piece taken out and deleted, the text moved.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/propblk.h"

namespace dimpiece {

inline bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

inline std::array<double, 5> values_of(const ELEM_REF& e) {
  std::array<double, 5> v{};
  el_getpts(e, 5, 0, v.data());
  return v;
}

// The point of line values (nx, ny, c, t1, t2) at parameter t, and the parameter of p.
inline void line_point(const std::array<double, 5>& v, double t, double* p) {
  p[0] = v[2] * v[0] + t * v[1];
  p[1] = v[2] * v[1] - t * v[0];
}
inline double param(const double* v, const double* p) {
  return v[1] * p[0] - v[0] * p[1];
}

// The piece taken out of the dimension's member list and deleted.
inline void drop(const ELEM_REF& dim, const ELEM_REF& piece) {
  if (!present(piece)) return;
  int32_t st = 0;
  el_delmember(dim, piece, st);
  el_delete(piece, st);
}

// The text's placement point moved to to.
inline void move_text(const ELEM_REF& text, const double* to) {
  int32_t types[2] = {0, 0}, st = 0;
  double pts[TXT_QPOINTS] = {};
  txt_queryw(1, text, types, pts, nullptr, {}, st);
  if (st != 0) return;
  pts[0] = to[0];
  pts[1] = to[1];
  txt_modtxent(1, text, types, pts, nullptr, 0, nullptr, st);
}

}  // namespace dimpiece
