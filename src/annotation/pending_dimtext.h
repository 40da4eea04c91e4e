// pending: the dimension text services that the element reference list calls; the
// dimension and text subsystem is not built yet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The text component (1002 sub-type 50-52) of a dimension: status 0, 103 not a dimension,
// 201 no such member.
void dim_findtext(const ELEM_REF& d, ELEM_REF& text, int32_t& status);
// The dimensions (at most 5) that the element's view-set sub-record (-34000, 31) names.
void dim_gettxtel(const ELEM_REF& e, int32_t& count, ELEM_REF* refs, int32_t& status);
