// The element dispatcher of the export: each element goes by its type and subtype to the
// converter that writes its record, is named in the report as left out, or is passed over;
// a converted element gets the handled mark.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Status 0, the converter's status (99 ends the model; 100 and 101 are the omission
// outcome), 100 for an element reported as left out, or that of the record-code check.
void dt_outelem(const ELEM_REF& elem, int32_t& status);
