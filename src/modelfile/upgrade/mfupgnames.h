// The format upgrade of models below level 6: precision and property bits of the headers,
// element names out of the old name directory, and the small helpers of these steps.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

// Precision class of a type and subtype: 0 and 2 store 8-byte values in a file whose
// header word 4 is 1, 1 stores 4-byte values.
int32_t mf_precls(const int32_t& type, const int32_t& subtype);
void mf_upg_names6(const int32_t& handle, MF_HDR& hdr, int32_t& status);
// Mode 1: the time (seconds, 0 or more) as year, month, day, day of the year, day of the
// week (Sunday 1), hour, minute, second in universal time. Status 11 for another mode or
// a negative time, 12 when it cannot be converted.
void mf_datestamp(const int32_t& mode, const int64_t& time, int32_t* out, int32_t& status);
// Room for n 8-byte values and the values written; status -3 at the model size limit.
void el_setpoints(const ELEM_REF& e, const int32_t& n, const double* values, int32_t& status);
// The first member (value naming an element) of e whose subtype is sub; offset 0 if none.
void mf_membysub(const int32_t& sub, const ELEM_REF& e, ELEM_REF& member);
