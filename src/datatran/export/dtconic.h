// Export converters of associative and stored conics (type 12 subtypes 1 and 3) and of the
// three subtypes of type 21, with the arguments and statuses of the converter frame
// (dtelrec.h).
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Conic of subtype 1 recomputed by its construction: kind 4 with centre, the larger
// semi-diameter, the parameter range and both semi-diameter vectors. A construction that
// fails gives 800026 with the element's description and the status of code -8.
void dt_out12s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Conic of subtype 3 with count values: kind 10, form word 10, values 1-4, 0.0, the rest.
void dt_out12s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Polyline of subtype 0 (an integer word, then count - 1 coordinates): kind 10 with the
// words 49 and the integer word, written by its own writer; the long form's count word is
// 0x00003Fmm. recno is the fill position from the start; 99 without a message when the
// record does not fit.
void dt_out21s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Rectangle of subtype 1 (values 2-9 its corners): kind 1 class 3 with the centre, the
// half width (negated for line font 0) and the half height of the corners' box.
void dt_out21s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Sketch line of subtype 2 (its parameter entry): kind 10 in short reals, a form word of
// the scale with 100 in its low half, then the points; count becomes 2p + 1. Only a
// negative record code leaves it out.
void dt_out21s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
