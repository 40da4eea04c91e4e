// Dimension group records of the export: the host's dimension and form codes of a
// dimension, the extent circle of its members, the approximation marker that gives an
// approximated dimension its former type back, and the group writers of dimensions and of
// polylines with end lines (type 3014 subtype 1).
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// The name of the layer into which the import puts the dimensions it approximates,
// blank-padded to 40 characters by the callers.
inline constexpr char DT_APXNAME[] = "DTR compat approx";

// Dimension code and form code of a dimension for translation mode 0, 1 or 2 (any other
// mode is taken as 0). Status 0; 1 for a spline dimension (dimension code 30).
void dt_dimcodes(const ELEM_REF& elem, const int32_t& mode, int32_t& dimcode, int32_t& formcode,
                 int32_t& status);
void dt_outdimpts(const ELEM_REF& elem, const int32_t& mode, int32_t& dimcode, int32_t& formcode,
                  int32_t& status);  // the same under its second name

// The circle round the members (at most the first 100) as three short hexadecimal reals:
// centre x, centre y, radius. Line ends carrying an arrow or a tick are extended outward by
// the mark size first. Status 0; 12 when a member of type 21 subtype 3 is met and the
// element's linked polyline cannot be read.
void dt_dimextent(const ELEM_REF& elem, int32_t& cx, int32_t& cy, int32_t& r, int32_t& status);
void dt_outdimgeo(const ELEM_REF& elem, int32_t& cx, int32_t& cy, int32_t& r,
                  int32_t& status);  // the same under its second name

// Status 0 when an element that elem belongs to bears the name (40 characters, compared
// with trailing blanks ignored); else 1.
void dt_apxmarked(const char* name, const ELEM_REF& elem, int32_t& status);
void dt_outdimref(const char* name, const ELEM_REF& elem,
                  int32_t& status);  // the same under its second name

// box: x minimum, x maximum, y minimum, y maximum; out receives the box widened to hold
// (x, y). in and out may be the same array.
void dt_bboxadd(const double& x, const double& y, const double* in, double* out);

// Converters of the frame (dtelrec.h). dt_outdim writes a dimension (types 3015, 3016,
// 3020, 3021, 3022) for record codes 0, 1 and 2 as one group record, then the member lines
// the group cannot hold as plain line records; dt_out3014s1 writes a type-3014 subtype-1
// element for record code 0. Both write every real in the short form, whatever the
// long-real option, and restore the option on every way out. recno: the group's position,
// 0 when it was given up (its words cleared, the fill position set back). Status 0, 99
// (the record buffer is full), or 100/101 after the failure was reported.
void dt_outdim(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out3014s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
