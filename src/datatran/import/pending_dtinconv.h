// The converters of the transfer records, one per record kind that the record dispatcher
// names; each is called with the conversion setting, the description message, the element
// position and the further arguments of its record kind.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// pending: the compact dimension records (dt_indimgeo): reports the element as not converted.
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status);
