// pending: the dimension text service that the element reference list calls; the
// dimension and text subsystem is not built yet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The dimensions (at most 5) that the element's view-set sub-record (-34000, 31) names.
void dim_gettxtel(const ELEM_REF& e, int32_t& count, ELEM_REF* refs, int32_t& status);
