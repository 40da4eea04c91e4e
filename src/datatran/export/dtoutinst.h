// Export of instances (types 2001 and 2002 subtypes 0, 1, 10 and 20): a placement record of
// kind 1, class 6, then a designation sub-record of kind 15 naming what the instance
// designates; type 3018 subtype 5 adds the texts of its related elements to its target's
// sub-record. In the long form the designation sub-record stands between the placement's
// first words and its extension. The code table of designated symbols.
//
// The converters take the frame's arguments (dtelrec.h); record code 0 converts.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// The host code b of designated word a (-30 to 169). Status 0; 1 for a = 1 (b = 1); -1 when
// a is outside the range or has no host code (b unchanged).
void dt_symcode(const int32_t& a, int32_t& b, int32_t& status);
void dt_out2002a(const int32_t& a, int32_t& b, int32_t& status);  // the same

// Subtypes 0 and 10: the index and designated word; a designated word above 200 gives 800262
// and status 100 with no designation. A colour gives 800235. Subtype 10 writes no attribute
// words and leaves its long form to the caller.
void dt_out2002s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Subtype 1: the designated word mapped by dt_symcode (short reals only); a word without a
// host code voids the placement (800102), one mapping to 1 voids it silently.
void dt_out2002s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Type 2001: the designation names the record number of the designated element; a colour
// under a version code below 2100 gives 800234 and status 100.
void dt_out2001(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Subtype 20 (model reference): the kind word and the 8-word name field of group (4
// characters), subgroup (6) and model name (20). Longer group or subgroup names: 800370
// with 800371 or 800372, status 100, nothing written.
void dt_out2002s20(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Type 3018 subtype 5: its target (a 2002/10 instance) and the texts of its further related
// elements, at most 2,000 characters (800252 and status 100 beyond, no text written); more
// than 256 related elements: 800251, status 100, nothing written.
void dt_out3018s5(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
