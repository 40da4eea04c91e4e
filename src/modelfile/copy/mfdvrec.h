// Copies of property sub-records from one element to another: one sub-record by code and
// subcode, or every user sub-record (codes 11 to 32767) at once.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Copies the sub-record (code, subcode) of src, n values, into dst: appended when dst has
// none (a property block is made when dst has no block), resized to n values when it has
// one (mode 2: status 2 instead). Codes 13, 19 and 21 are first counted against the size
// limit of dst's model when the model-file kind bit 1 is set. Status 0; 1 src has no such
// sub-record; 2 it exists (mode 2); 3 a bad code or count; -3 the size limit.
void mf_subcopy(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& dst, const int32_t& code,
                const int32_t& subcode, const int32_t& n, int32_t& status);
// Modes 1 and 2: copies the sub-record (code, subcode) of src into dst (mf_subcopy, same
// mode). Mode 3: copies every sub-record of src whose code is 11 to 32767; code and subcode
// return the last one handled, and the first failure ends the copying. Status 1 when src
// has no property block, no such sub-record (modes 1, 2) or no sub-records at all (mode 3);
// 3 a code below 2 (modes 1, 2). Another mode does nothing.
void mf_dvrec1(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& dst, int32_t& code,
               int32_t& subcode, int32_t& status);
