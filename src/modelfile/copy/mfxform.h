// Transformation of the stored geometry of every element form: the 2-D affine matrix of an
// operation relative to a placement, the per-type transformation in place or on a copy,
// circles turned into ellipses under unequal scaling, the mirroring of copies by type, the
// rebuilding of a dimension after a scale change, and the range normalisers of lines, arcs,
// conic parts and 3-D curves.
//
// Matrix (m0..m5): x' = m0 x + m2 y + m4, y' = m1 x + m3 y + m5. Placement: x0, y0, cos,
// sin, scale. Operation codes: 0 frame to world, 1 move the frame, 2 frame to world with
// scale, 10 / -10 scaling (-10 unequal), 100 rotation, 1000 translation, 10000 reflection,
// 11000 general affine.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1: (a x + c y + e, b x + d y + f); mode 2 the inverse of an orthonormal matrix;
// other modes copy. result may be the point.
void mf_xfpt2(const int32_t& mode, const double* m, const double* p, double* result);
// The same without the translation.
void mf_xfvec2(const int32_t& mode, const double* m, const double* v, double* result);
// The matrix of an operation relative to a placement; status 1 for an unknown operation.
void mf_openel4(const int32_t& op, const double* place, const double* params, double* m,
                int32_t& status);
// Transforms the stored form of e in place as an element of the given type and subtype.
// params: scale factor, rotation angle, rotation centre (x, y).
void mf_openel3(const int32_t& op, const double* params, const double* m, const ELEM_REF& e,
                const int32_t& type, const int32_t& sub, int32_t& status);
// Transforms e (copy flag 0) or a copy of it (result) and routes the special kinds. This is
// also the circle transformation of the symbol copy (modes 10 and 100).
void mf_xfelement(const int32_t& op, const int32_t& copy, const double* params, const double* m,
                  const ELEM_REF& e, ELEM_REF& result, int32_t& status);
// A circle under unequal scaling becomes a conic (12/1) in the circle's own element; the
// temporary element is returned as leftover (type 3) for the caller to delete.
void mf_circ2conic(const double* params, const double* m, const ELEM_REF& circle,
                   ELEM_REF& leftover, int32_t& status);
// Mirrors an element in place by type (mirror record: axis placement, angle, twice angle).
void mf_openel2(const double* mirror, const ELEM_REF& e, int32_t& status);
// Mirrors a curve 3011/1 or a conic across the x axis of the mirror record's placement.
void mf_openel5(const int32_t& mode, const ELEM_REF& curve, const double* mirror);
// Rebuilds a dimension from its stored value after a scale change.
void mf_openel(const int32_t& mode, const ELEM_REF& e, const int32_t& a, const int32_t& b,
               int32_t& status);

// Normal form of the range of a line, arc, conic part or 3-D curve: 0, 1 an arc or conic
// part of zero length (or an arc angle that is not finite, left as it is), 101 a 3-D arc of
// zero length, 2 another type.
void mf_upg_arc(const ELEM_REF& e, int32_t& status);
// Mode 1 writes the 11 values of a 3-D arc; 2 and -2 create a type-11005 record; else 102.
void mf_upg_w3(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status);
// Writes the range of a conic part (five values for subtypes 2, 5, 6, 7, four for 1, 3, 4).
void mf_upg_w6(const ELEM_REF& e, const int32_t& i1, const double& d2, const int32_t& i3,
               const double& d4, const double& d5);

// Kind 1: the first 8 values of a 3-D line (origin, direction, two parameters). Kinds 11
// and 21: the two end points (kind 21: the second replaced by end minus start).
void mf_upg_w4(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status);
// Kind 1: the first 11 values of a 3-D arc.
void mf_upg_w5(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status);
