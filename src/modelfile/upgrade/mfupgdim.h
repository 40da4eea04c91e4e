// The dimension geometry record: what the upgrade of dimensions (and the dimension code)
// reads of a dimension's parts, 11 reals by kind.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// type and kind: the element's type and subtype; kind 100000 and the record untouched for
// an element that is no dimension. record: 11 doubles (22 words); a position the kind
// does not fill keeps what the caller left there.
void dim_georec(const ELEM_REF& dim, int32_t& type, int32_t& kind, double* record);
