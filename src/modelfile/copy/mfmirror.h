// Mirroring of elements about an axis: points, lines, circles and arcs, conics and curves,
// texts, instances, type-21 elements and parametric elements (mf_mirror), dimensions
// (mf_mirdim), group and symbol references, notes and area fills (mf_mirref), with the side
// flags and part roles of related elements kept in step; and the giving of an element its
// own relation element (mf_openel11).
//
// Mirror record: the axis placement (origin x, origin y, cos, sin, scale), the axis angle and
// twice the axis angle; the axis is the placement's x axis.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Mode 0 mirrors in place (result = e); other modes mirror a copy (result).
void mf_mirror(const int32_t& mode, const double* mirror, const ELEM_REF& e, ELEM_REF& result,
               int32_t& status);
// Workers: fill the mirrored values of the element (info: its header fields).
void mf_mirpnt(const double* mirror, const ELEM_REF& e, double* values, ELEM_INFO& info);
void mf_mirline(const double* mirror, const ELEM_REF& e, double* values, ELEM_INFO& info);
void mf_mircirc(const double* mirror, const ELEM_REF& e, double* values, ELEM_INFO& info);
void mf_mirsym(const double* mirror, const ELEM_REF& e, double* values, ELEM_INFO& info);
void mf_mir21(const ELEM_REF& e, const double* mirror);
void mf_mirparam(const int32_t& mode, const ELEM_REF& e, const double* mirror, int32_t& status);
// 1-based position of the first of n references (two words each) whose offset is offset.
int32_t mf_listpos(const int32_t& offset, const int32_t& n, const ELEM_REF* list);
// The first word of property sub-record 133/0, 0 when absent.
int32_t mf_xfmark(const ELEM_REF& e);

void mf_mirdim(const int32_t& mode, const double* mirror, const ELEM_REF& dim, ELEM_REF& result,
               int32_t& status);
void mf_mirref(const int32_t& mode, const double* mirror, const ELEM_REF& e, ELEM_REF& result,
               int32_t& status);
// Status 1 when a relation element was created here, 0 when an existing one was used.
void mf_openel11(const int32_t& mode, const ELEM_REF& e, ELEM_REF& result, ELEM_REF& relcopy,
                 int32_t& status);
// The owner record of the first relation element of a spline dimension's first part.
void mf_splineowner(const ELEM_REF& dim, ELEM_REF& owner);
// The mirror record of an axis through (x, y) at angle a.
void mf_mirrec(const double& x, const double& y, const double& a, double* mirror);
