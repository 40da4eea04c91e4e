// Export of the curve, surface and layer elements of types 10000 to 19999: the converters of
// points, splines, 3-D arcs and lines and planes, each one coordinate group of kind 10 or 11
// whose first data word holds the record's form code as an integer word; the second
// dispatcher that hands those elements to them; and the layer counting for the layer table.
//
// The converters take the frame's arguments (dtelrec.h): record code, report message number,
// element, its unpacked header, its value count, the record number (out) and the status (out).
// dt_outspline converts for record code 0, the others for code 1; any other code reports the
// element (800157) and writes nothing. A block holding fewer values than the converter reads
// gives DT_SHORTELEM and writes nothing.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Mode 1: the first 11 (3) values of the element. dt_getvals11 gives status 102 for another
// mode; dt_getvals3 reads nothing then, status 0.
void dt_getvals11(const int32_t& mode, const ELEM_REF& elem, double* values, int32_t& status);
void dt_getvals3(const int32_t& mode, const ELEM_REF& elem, double* values, int32_t& status);

// 3-D point (10000/0): header font 1, kind 10; form 51, the three values, 0; count + 2 values.
void dt_out10000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Spline (11000): converted to a segment chain (spl_convert) at the point tolerance, retried
// at ten times the tolerance while it cannot be met, below 1.0. Form 3 and the chain's values
// from its fifth on. The chain element is deleted on every path. Order 5 or more: 800358,
// nothing written, counted as left out (status 100 or 101 by the report mode); no conversion:
// 800391 and the conversion's status; no work memory: 800299 and status 100.
void dt_outspline(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// 3-D arc (11004/0, form 4) and arc of type 11005/0 (form 5): the 11 values, an angle range
// within 0.001 of a full turn written as 0 to 2 pi.
void dt_out11004(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out11005(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// 3-D line 11008/0 (form 8: the 8 stored values) and 11008/1 (form 6: start point, unit
// direction, length).
void dt_out11008(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out11008s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Plane 16000/0 (header font 0) and 16000/1 (font 1), kind 11, form 50, the 12 values.
void dt_out16000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out16000s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);

// The converters under the names the element dispatch calls them by.
void dt_out2050g(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050a(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050f(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050b(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050e(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050d(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2050c(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);

// An element of types 10000 to 19999: recno 0, msg the kind's report message, skip 1 for a
// kind the transfer file cannot carry (the caller reports it), status 0 first. A convertible
// kind is converted after its record-code check (dt_getrec) passed; the check's status is
// returned otherwise. Layers of type 17000 subtypes 0 and 1 are counted and give status -1.
void dt_outcurve(const ELEM_REF& elem, const int32_t& type, const int32_t& subtype, int32_t& recno,
                 int32_t& msg, int32_t& skip, int32_t& status);

// Counts a layer element for the layer table (dt_layerstate): one more layer, and for a
// named 17000/0-1, 3013/2 or 3012/0-1 the words of its trimmed name rounded up plus one;
// the layer named "DTR compat approx" adds no words and its offset is kept.
void dt_cntnames(const ELEM_REF& elem, const ELEM_INFO& info);
