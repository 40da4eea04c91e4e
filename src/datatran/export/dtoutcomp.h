// The export of a composite curve (type 3011 subtype 1, or the conic piece made from a conic
// for the export): one kind-12 curve record with every span of its exported geometry, one
// short kind-12 record per further member that points back to the curve record, and the
// spline dimensions found on its dimension pieces.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// The converter frame (dtelrec.h): code 0 converts, another code reports the element. recno
// receives the curve record's position. Status 0; 99 when a record does not fit (the export
// ends); 15 when the curve has no exported geometry or its spans lie outside it; or the
// status of a spline dimension's record-code look-up or record.
void dt_out3011s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
